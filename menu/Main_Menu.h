#pragma once

#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/game_object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world_static.h"
#include "platform/engine/widgets.h"
#include "progress/cross_scene_flags.h"

namespace commando {

// The front-end menu's controller: start-up and navigation, mode and level
// selection, the weapon panel and gun store, reward offers, daily rewards
// and purchase results. Scene objects are set by the scene; the handlers are
// bound to buttons by name.
class Main_Menu : public engine::Behaviour {
public:
    // ---- cross-scene flags and the published instance ------------------------
    static inline const engine::WorldRef<Main_Menu> instance;
    static inline const CrossSceneFlag<&CrossSceneFlags::gun_no> gun_no;
    static inline const CrossSceneFlag<&CrossSceneFlags::survivalMode> survivalMode;

    // ---- start-up and navigation -------------------------------------------------
    engine::ObjectRef MM;
    engine::ObjectRef LoadingImage;
    engine::ObjectRef effects;
    engine::ObjectRef Multi_Btn, W_Btn, M_Btn, T_Btn, Ad_Btn;
    engine::ObjectRef Exit_panal;
    engine::ObjectRef setting_panal;
    engine::Ref<engine::Slider> s1;
    engine::Ref<engine::Text> total_coins, TotalGrenades, TotalHealth;
    std::vector<engine::ObjectRef> levels;  // element k is the button of level k + 1
    int unlockLevelPrefs = 0;
    bool inLevelSelection = false;

    // ---- mode and level selection --------------------------------------------------
    engine::ObjectRef LSS, ModePanal, LevelPanel;
    engine::ObjectRef Mode1, Mode2, Mode3;

    // ---- weapon panel ------------------------------------------------------------
    engine::ObjectRef weapon_panal;
    engine::ObjectRef g1, g2, g3, g4, g5, g6;
    engine::Ref<engine::Text> gun_price;
    engine::ObjectRef buyBtn;
    engine::ObjectRef selectBtn;
    engine::ObjectRef prevBtn, nextBtn;
    engine::ObjectRef PriceLessBox;

    // ---- store panel, offers and purchases ---------------------------------------
    engine::ObjectRef StorePanal;
    engine::ObjectRef goldCard, medCard, gunCard, greCard;
    engine::ObjectRef CrossAd;
    engine::ObjectRef removeAdsButton, unlockAllLevels, unlockAllWeapon;
    // Outbound pages, set by the scene.
    std::string storePageLink, developerPageLink, privacyPolicyLink, crossPromoLink1, crossPromoLink2;

    // ---- engine-driven ---------------------------------------------------------------
    void awake() override;
    void start() override;
    void update() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    // ---- handlers: start-up and navigation -------------------------------------------
    void ExitPanal();
    void no();
    void yes();
    void SettingPanal();
    void ok_setting();
    void initialize_LSS();

    // ---- handlers: mode and level selection ---------------------------------------
    void play();
    void store();
    void play_survival();
    void select_weaponSelection();
    void MissonsBtns();
    void Mode1_Clicked();
    void back_levelSelection();
    void playLevel(int i);

    // ---- handlers: weapon panel -------------------------------------------------------
    void GunBtn_clicked(int gunNumber);
    void prevBtn_clicked();
    void buyGun_clicked();
    void Pricebox_ok();
    void back_weaponSelection();

    // ---- handlers: store panel, offers, purchases, links -------------------------------
    void Store_Clicked();
    void back_StorePanal();
    void Rewarded_200Coins();
    void Rewarded_500Coins();
    void Rewarded_1HealthKit();
    void Rewarded_3HealthKits();
    void Rewarded_1Grenade();
    void Rewarded_3GrenadePack();
    void Rewarded_1GunPack();
    void Rewarded_ULNextLevel();
    void dailyRewards();
    void removeAds();
    void unlockLevels();
    void unlockWeapons();
    void rateUs();
    void more();
    void privacy();
    void CrossAd1();
    void CrossAd2();
    void CrossAd_Exit();

    // The daily-rewards calendar's claim notification, with the day claimed.
    void DailyRewardClaimed(int day);

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }

private:
    void MainMenuBtns();
    // Hides the purchase buttons for what the player has already.
    void HideOwnedOffers();
    engine::Sequence LoadingDelay();
    engine::Sequence ButtonsShowing();
    engine::Sequence ModeButtonsShowing();
    engine::Sequence StoreCardsShowing();
    void InAppPurchaseManager_PurchaseSucessFull();
};

}  // namespace commando
