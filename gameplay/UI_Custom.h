#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/combat/combat_kit.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/game_object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world_static.h"
#include "gameplay/back_from_gameplay.h"

namespace commando {

// The gameplay scene's UI controller: which level root runs, the HUD
// counters, the objective, pause, loading and health dialogs, the vehicle
// texts and the use hint, the weapon-unlock offer, and the result screens
// with their rewarded offers and the ways out of the scene.
class UI_Custom : public engine::Behaviour {
public:
    // What a level leaves for the main menu.
    static constexpr const auto& BackFromGameplay = back_from_gameplay::BackFromGameplay;
    static constexpr const auto& BackForNextLevel = back_from_gameplay::BackForNextLevel;
    static constexpr const auto& weaponUnlock = back_from_gameplay::weaponUnlock;

    static inline const engine::WorldRef<UI_Custom> _instance;

    // The level a gameplay scene plays, decided by the menu's mode and the
    // store: a mission's number (its root in `levels`) in mission mode, the
    // survival level in survival mode, and neither for any other mode. The
    // scene builds that level alone and awake shows it, by this one rule.
    struct ShownLevel {
        int mission = 0;  // 0: no mission; a number outside the table shows none
        bool survival = false;
    };
    static ShownLevel shown_level(engine::World& world);

    // The coins the level-complete screen pays.
    static constexpr int kLevelCompleteCoins = 200;

    // ---- HUD, dialogs and pause ---------------------------------------------------
    engine::ObjectRef GP_Buttons;
    engine::ObjectRef ObjectiveDailoug;
    engine::ObjectRef PauseDailoug;
    engine::ObjectRef LoadingScreen;
    engine::ObjectRef tutorial;
    engine::ObjectRef weaponUnlockBox;
    engine::ObjectRef gun2ULBox, gun3ULBox, gun4ULBox, gun5ULBox, gun6ULBox;
    engine::ObjectRef TopCoinBar;
    engine::ObjectRef CrossAd;
    engine::ObjectRef HealthWarningPanel;
    engine::ObjectRef HealthgGotanel;
    engine::ObjectRef tankShow_text, heliShow_text, missileShow_text, weaponShow_text;
    engine::ObjectRef hintText;
    // The mission roots indexed by level number; entry 0 is not a level.
    std::vector<engine::ObjectRef> levels;
    engine::ObjectRef SurvivalLevel;
    engine::ObjectRef env1, env2;
    int selectedLevelPrefs = 0;
    int unlockedLevelPrefs = 0;
    engine::Ref<engine::Text> gretxt;
    engine::Ref<engine::Text> cointxt, TotalCoins;
    engine::Ref<engine::Text> LW_totalReward, LF_totalReward;
    engine::Ref<engine::Text> TotalGrenades;
    engine::Ref<engine::Text> TotalHealth, AddHealth_text;
    engine::Ref<combat::GrenadeWeapon> wb;
    engine::Ref<combat::FirstPersonPlayer> fp;

    // ---- result screens ---------------------------------------------------------------
    engine::ObjectRef RewardPanal;
    std::vector<engine::ObjectRef> RewardList;
    engine::ObjectRef LevelComplete;
    engine::ObjectRef rateDailoug;
    engine::Ref<engine::Text> levelwin_coins;
    engine::ObjectRef LWtitle, star1, star2, star3, LWbg, LWsub1, LWad, LWhomeBtn, LWrestartBtn, LWnextBtn;
    engine::ObjectRef LevelFailed;
    engine::ObjectRef LFtitle, LFbg, LFAd, LFgrenadePack, LFhealthPack, LFhomeBtn, LFrestartBtn;

    // Outbound pages, set by the scene: the game's store page (rate prompt)
    // and the two cross-promoted games (cross-promotion panel).
    std::string storePageLink, crossPromoLink1, crossPromoLink2;

    // ---- engine-driven -------------------------------------------------------------
    void awake() override;
    void start() override;
    void update() override;

    // The level is being played: the gameplay buttons are up, no pause
    // holds the clock (the briefing, the loading cover and death hide the
    // buttons) and no modal panel (pause, a result screen) holds the screen.
    bool level_in_play() const;

    // ---- handlers: HUD, dialogs and pause ----------------------------------------------
    void show_objectivedailoug();
    void hide_objectivedailoug();
    void show_hintText();
    void hide_hintText();
    void show_GPbuttons();
    void hide_GPbuttons();
    void start_Loading();
    void pauseGameplay();
    void resume();
    void skip();
    void AddHealth();
    void healthWarning_Skip();
    void healthGot_play();
    void Show_healthWarning();
    void TankShowText();
    void HeliShowText();
    void MissileShowText();
    void WeaponShowText();
    void exit_TankShowText();
    void exit_HeliShowText();
    void exit_MissileShowText();
    void exit_WeaponShowText();
    void CrossAd_Exit();
    void CrossAd1();
    void CrossAd2();
    void getWB_clicked();
    void notNowWB_clicked();

    // ---- handlers: result screens and rewarded offers -------------------------------------
    void show_rewardPanal();
    void RewardCollect_clicked(int reward_no);
    void show_levelComplete();
    void show_levelFailed();
    void hide_levelComplete();
    void hide_levelFailed();
    void rateUsGameplay();
    void notnow_button();
    void next();
    void restart();
    void home();
    void Rewarded_DoubleCoins();
    void Rewarded_200Coins();
    void Rewarded_3HealthKits();
    void Rewarded_3GrenadePack();

    // The body of the other controllers' delays: waits that many game
    // seconds, then calls the operation of the registered gameplay UI (none
    // registered: nothing).
    static engine::Sequence call_after(double seconds, void (UI_Custom::*operation)());

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }

    // One step of a result-screen reveal: the wait before it, then the element shown.
    struct RevealElement {
        double wait_before;
        engine::ObjectRef UI_Custom::*element;
    };

private:
    // The UI sound of the gameplay buttons.
    static constexpr std::string_view kButtonSound = "Button1";

    engine::Sequence waitObjective();
    engine::Sequence loadingcoruotine();
    engine::Sequence LWShowAnim();
    engine::Sequence LFShowAnim();
    engine::Sequence Reveal(std::string_view name, std::span<const RevealElement> steps);

    void show_environment(int level);
    void offer_weapon_unlock();
    void apply_unlock_rule();
    void offer_rewarded(std::string_view reward_code);
    void play_button_sound();
    void load_scene(std::string_view scene);
    int pref(std::string_view key, int fallback = 0);
    void add_to_pref(std::string_view key, int amount);

    bool levelUnlocked_ = false;
};

}  // namespace commando
