// The menu controller: start-up and navigation, mode and level selection, the
// weapon panel and gun store. (The store panel, offers, daily rewards and
// purchase results are in Main_Menu_offers.cpp.)
#include "menu/Main_Menu.h"

#include <algorithm>
#include <string>

#include "gameplay/back_from_gameplay.h"
#include "menu/gun_displays.h"
#include "menu/gun_table.h"
#include "menu/menu_calls.h"
#include "transitions/timed_reveal.h"
#include "progress/keys.h"
#include "progress/counters.h"
#include "progress/scene_names.h"

namespace commando {

namespace {

// The fresh-start wait behind the loading picture, in game seconds.
constexpr double kLoadingDelaySeconds = 15.0;

// The phone's back key.
constexpr std::string_view kBackKey = "Escape";

constexpr std::string_view kUnlockedLevelsLine = "Unlocked Levels : ";
constexpr std::string_view kLevelChosenLine = "value of i :";

// A level button's label once its level can be played.
constexpr engine::Color kUnlockedLabelColor = engine::kWhite;

// Does nothing when the reference is empty or the object carries no Button, so callers can pass
// scene fields without checking them first.
void set_clickable(const engine::ObjectRef& object, bool clickable) {
    if (engine::GameObject* o = object.get())
        if (auto* button = o->get_component<engine::Button>()) button->clickable = clickable;
}

// The view is copied into the label's own string, so the caller's text may be a temporary, as the
// std::to_string results in update() are. An empty label reference is skipped.
void set_text(const engine::Ref<engine::Text>& label, std::string_view text) {
    if (engine::Text* t = label.get()) t->text = std::string(text);
}

}  // namespace

// ---- lifecycle ----------------------------------------------------------------------

void Main_Menu::awake() {
    instance = this;
    engine::show(MM);
}

// Chooses between two openings, then lets the cross-scene flags override the result. Coming back
// from gameplay drops the loading picture and reveals the buttons at once; a fresh start leaves
// that to LoadingDelay(). The weaponUnlock and BackForNextLevel blocks must stay below this
// choice, because they hide the MM it may have just shown.
void Main_Menu::start() {
    if (back_from_gameplay::BackFromGameplay == 1) {
        engine::hide(LoadingImage);
        engine::show(MM);
        start_sequence("ButtonsShowing", ButtonsShowing());
    } else {
        start_sequence("LoadingDelay", LoadingDelay());
    }
    // Written on every start, so gun 1 counts as owned before the weapon panel can be opened.
    // There is no save() here; the value waits for a later flush.
    world().store().set_int(keys::gun1, 1);
    HideOwnedOffers();
    set_text(gun_price, guns::kAvailableText);
    // A pause in the gameplay scene may have left the scale near 0.
    world().set_time_scale(1);
    menu_calls::play_music(world(), menu_calls::kMenuMusic);

    // The flag is put back to 0 once used, otherwise the next start of the menu would open the
    // weapon panel again.
    if (back_from_gameplay::weaponUnlock == 1) {
        engine::hide(LoadingImage);
        engine::hide(MM);
        engine::show(weapon_panal);
        back_from_gameplay::weaponUnlock = 0;
    }
    // Lands directly on the level buttons: LSS is opened with LevelPanel in place of ModePanal,
    // which skips the mode choice that MissonsBtns() begins with. The buttons are refreshed before
    // LSS is shown, so a newly unlocked level is already clickable when it appears.
    if (back_from_gameplay::BackForNextLevel == 1) {
        engine::hide(MM);
        initialize_LSS();
        engine::show(LSS);
        engine::hide(ModePanal);
        engine::show(LevelPanel);
    }
    menu_calls::show_banner();
}

// Polls rather than waiting for events: the volume is taken from the slider and the three counters
// are read back from the store on every update. Code that grants or spends coins, grenades or
// health therefore has no label to refresh. A missing key shows as 0.
void Main_Menu::update() {
    if (engine::Slider* volume = s1.get()) world().set_master_volume(volume->value());
    // The back key quits the game unless inLevelSelection is set; select_weaponSelection() sets it
    // and back_levelSelection() clears it.
    if (world().input().key_held(kBackKey) && !inLevelSelection) world().request_quit();

    const engine::PrefsStore& store = world().store();
    set_text(total_coins, std::to_string(store.get_int(keys::coins, 0)));
    set_text(TotalGrenades, std::to_string(store.get_int(keys::grenades, 0)));
    set_text(TotalHealth, std::to_string(store.get_int(keys::health, 0)));
}

void Main_Menu::on_destroy() {
    // Clears the published instance only while it still points here. If another menu's awake() has
    // already replaced it, destroying this one must not wipe the newer reference.
    if (instance.get() == this) instance.reset();
}

// ---- timed sequences --------------------------------------------------------------------

engine::Sequence Main_Menu::LoadingDelay() {
    // The wait runs in game seconds, so it depends on start() setting the time scale back to 1. At
    // a scale near 0 the loading picture would stay up almost indefinitely.
    co_await engine::wait_seconds(kLoadingDelaySeconds);
    engine::show(effects);
    engine::hide(LoadingImage);
    MainMenuBtns();
}

// Starts the same reveal that start() begins directly on a return from gameplay; on a fresh start
// it is reached at the end of LoadingDelay().
void Main_Menu::MainMenuBtns() { start_sequence("ButtonsShowing", ButtonsShowing()); }

// Not a coroutine itself: it hands back the sequence timed_reveal() builds from pairs of a time in
// seconds and the object that goes with it.
engine::Sequence Main_Menu::ButtonsShowing() {
    return timed_reveal(world(), {{0.5, Multi_Btn}, {0.4, W_Btn}, {0.3, M_Btn}, {0.3, T_Btn}, {0.2, Ad_Btn}});
}

// back_levelSelection() hides these three objects again, so that the next visit through
// MissonsBtns() can reveal them anew.
engine::Sequence Main_Menu::ModeButtonsShowing() {
    return timed_reveal(world(), {{0.4, Mode1}, {0.2, Mode2}, {0.2, Mode3}});
}

// ---- start-up and navigation ------------------------------------------------------------

void Main_Menu::ExitPanal() {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    engine::hide(MM);
    engine::show(Exit_panal);
    menu_calls::show_ads();
}

void Main_Menu::no() {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    engine::show(MM);
    engine::hide(Exit_panal);
}

void Main_Menu::yes() {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    world().request_quit();
}

// MM is left showing, unlike in ExitPanal(), so ok_setting() has nothing to restore and just hides
// the panel.
void Main_Menu::SettingPanal() {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    engine::show(setting_panal);
}

void Main_Menu::ok_setting() {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    engine::hide(setting_panal);
}

// Brings the level buttons in line with the stored unlock count. It is called before level buttons
// are presented and again after the level purchase, so it has to be repeatable. With a stored
// count of 3, indexes 0 to 2 become clickable, which are the buttons of levels 1 to 3.
void Main_Menu::initialize_LSS() {
    unlockLevelPrefs = world().store().get_int(keys::Unlock_Level, keys::kUnlockLevelDefault);
    world().log().info(std::string(kUnlockedLevelsLine) + std::to_string(unlockLevelPrefs));
    // Buttons past the unlocked count keep the scene's locked look; a refresh never locks one again.
    const auto unlocked = static_cast<std::size_t>(std::max(unlockLevelPrefs, 0));
    // Bounded by both numbers, since the stored count may exceed the buttons the scene supplies.
    // The count was raised to at least 0 before the cast; a negative value would otherwise turn
    // into a huge unsigned one and unlock every button.
    for (std::size_t k = 0; k < unlocked && k < levels.size(); ++k) {
        engine::GameObject* button = levels[k].get();
        if (!button) continue;
        if (auto* b = button->get_component<engine::Button>()) b->clickable = true;
        // The label is expected as the button's first child. Without that child or its Text, the
        // button still becomes clickable and just keeps its colour.
        if (engine::GameObject* label = button->child(0))
            if (auto* text = label->get_component<engine::Text>()) text->color = kUnlockedLabelColor;
    }
}

// ---- mode and level selection -------------------------------------------------------------

void Main_Menu::play() {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    engine::hide(MM);
    engine::show(weapon_panal);
    // The mode is only recorded here; select_weaponSelection() acts on it once the player leaves
    // the weapon panel.
    survivalMode = 0;
}

void Main_Menu::store() {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    engine::hide(MM);
    engine::show(weapon_panal);
    menu_calls::show_ads();
    survivalMode = 0;
}

void Main_Menu::play_survival() {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    engine::hide(MM);
    engine::show(weapon_panal);
    survivalMode = 1;
}

// Leaves the weapon panel according to the mode that play(), store() or play_survival() recorded.
// Mode 0 goes back to MM, from where MissonsBtns() opens the level screens; mode 1 loads gameplay
// straight away. With another value nothing happens, not even the click sound.
void Main_Menu::select_weaponSelection() {
    if (survivalMode == 0) {
        menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
        inLevelSelection = true;
        initialize_LSS();
        engine::show(MM);
        engine::hide(weapon_panal);
    } else if (survivalMode == 1) {
        // "Selected_Level" stays as it is: the gameplay scene runs survival from the mode alone.
        menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
        menu_calls::load_scene(world(), scene_names::GamePlay);
    }
}

void Main_Menu::MissonsBtns() {
    engine::hide(MM);
    engine::hide(weapon_panal);
    engine::show(LSS);
    engine::show(ModePanal);
    initialize_LSS();
    start_sequence("ModeButtonsShowing", ModeButtonsShowing());
    menu_calls::show_ads();
}

// Second step inside LSS: the mode panel gives way to the level buttons while LSS itself stays
// open.
void Main_Menu::Mode1_Clicked() {
    engine::hide(ModePanal);
    engine::show(LevelPanel);
    initialize_LSS();
}

void Main_Menu::back_levelSelection() {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    // Gives the back key its quitting role in update() again.
    inLevelSelection = false;
    engine::show(MM);
    // The list holds pointers, so the references are not copied just to be looped over.
    for (const engine::ObjectRef* o : {&LevelPanel, &LSS, &weapon_panal, &Mode1, &Mode2, &Mode3}) engine::hide(*o);
    menu_calls::show_ads();
}

// Stores the chosen number exactly as the button passes it, then changes scene. The store is
// written before load_scene() so that the choice is in place when gameplay starts.
void Main_Menu::playLevel(int i) {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    world().log().info(std::string(kLevelChosenLine) + std::to_string(i));
    world().store().set_int(keys::Selected_Level, i);
    menu_calls::load_scene(world(), scene_names::GamePlay);
    menu_calls::show_ads();
}

// ---- weapon panel ---------------------------------------------------------------------------

namespace {

// Gun `number`'s display alone on the panel.
void show_only_gun(Main_Menu& menu, int number) {
    // Goes through the full range so that whichever gun was showing before gets hidden. A number
    // outside 1 to kGunCount would leave no display visible.
    for (int n = 1; n <= guns::kGunCount; ++n) {
        if (n == number) engine::show(*gun_display(menu, n));
        else engine::hide(*gun_display(menu, n));
    }
}

// The panel as it stands for an owned gun.
void show_available(Main_Menu& menu) {
    // Sets the same three widgets as show_for_sale(), with opposite button states, so either one
    // can follow the other without leftovers. A widget added to one needs its counterpart in the
    // other.
    set_text(menu.gun_price, guns::kAvailableText);
    engine::hide(menu.buyBtn);
    set_clickable(menu.selectBtn, true);
}

// The panel for a gun on sale.
void show_for_sale(Main_Menu& menu, const guns::Gun& gun) {
    set_text(menu.gun_price, guns::price_text_of(gun));
    engine::show(menu.buyBtn);
    set_clickable(menu.selectBtn, false);
}

// The common display rule of gun 1 to 6.
void show_gun(Main_Menu& menu, const guns::Gun& gun) {
    show_only_gun(menu, gun.number);
    if (guns::gun_owned(menu.world().store(), gun.number)) show_available(menu);
    else show_for_sale(menu, gun);
}

}  // namespace

void Main_Menu::GunBtn_clicked(int gunNumber) {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    // Remembered before the lookup because prevBtn_clicked() and buyGun_clicked() work from
    // gun_no, not from what is displayed. An unknown number is therefore kept too, while the panel
    // stays unchanged.
    gun_no = gunNumber;
    const guns::Gun* gun = guns::find_gun(gunNumber);
    if (!gun) return;
    if (gunNumber == 1) {
        // Gun 1 always reads "AVAILABLE"; only the buttons follow its key.
        show_only_gun(*this, 1);
        set_text(gun_price, guns::kAvailableText);
        const bool owned = guns::gun_owned(world().store(), 1);
        if (owned) engine::hide(buyBtn);
        else engine::show(buyBtn);
        set_clickable(selectBtn, owned);
        return;
    }
    show_gun(*this, *gun);
    // There is no gun after the last one. prevBtn_clicked() makes this arrow clickable again when
    // it steps back.
    if (gunNumber == guns::kGunCount) set_clickable(nextBtn, false);
}

// Lowers gun_no first, then draws the panel from the new value. From gun 3 it becomes 2, both
// arrows are clickable and gun 2 is shown. From gun 2 it becomes 1, and the back arrow, just
// enabled, is disabled again. At gun 1 nothing is lowered and gun 1 is simply redrawn; at 0 or
// below the panel is untouched.
void Main_Menu::prevBtn_clicked() {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    if (gun_no >= 2) {
        --gun_no;
        set_clickable(prevBtn, true);
        set_clickable(nextBtn, true);
    }
    if (gun_no == 1) {
        show_only_gun(*this, 1);
        set_clickable(prevBtn, false);
        // Not owned: the price text and the two buttons stay as they were.
        if (guns::gun_owned(world().store(), 1)) show_available(*this);
    } else if (gun_no >= 2 && gun_no < guns::kGunCount) {
        // The lookup result is used without a null check, which relies on the gun table holding
        // every number from 2 to kGunCount - 1.
        show_gun(*this, *guns::find_gun(gun_no));
    }
}

void Main_Menu::buyGun_clicked() {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    const guns::Gun* gun = guns::find_gun(gun_no);
    // Gun 1 is not for sale, and a gun_no without a table entry has no price to charge.
    if (!gun || gun->number == 1) return;
    engine::PrefsStore& prefs = world().store();
    // An owned gun is never charged again, even if its buy button is reached.
    if (guns::gun_owned(prefs, gun->number)) {
        show_available(*this);
        return;
    }
    const int price = guns::price_of(*gun);
    // Having exactly the price is enough: with 500 coins and a price of 500 the purchase goes
    // through and leaves 0.
    if (prefs.get_int(keys::coins, 0) < price) {
        engine::show(PriceLessBox);
        return;
    }
    // The ownership mark and the charge are both written before the single save(), so one flush
    // carries the two together. Saving between them could keep a gun that was not paid for.
    prefs.set_int(gun->key, 1);
    counters::add(prefs, keys::coins, 0, -price);
    prefs.save();
    show_available(*this);
}

void Main_Menu::Pricebox_ok() {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    // Nothing else needs resetting, since a refused purchase returned before touching the store or
    // the panel.
    engine::hide(PriceLessBox);
}

// gun_no and survivalMode are left as they are, so the last gun looked at stays the current one.
void Main_Menu::back_weaponSelection() {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    engine::show(MM);
    engine::hide(weapon_panal);
    menu_calls::show_ads();
}

// ---- reflection -----------------------------------------------------------------------------

const engine::ClassInfo& Main_Menu::reflect() {
    using M = Main_Menu;
    // Built on the first call and shared by later ones. The scene binds buttons to handlers by
    // these names, so renaming a method is harmless only while its string here stays the same. A
    // new handler or scene field also has to be added to this chain to be reachable by name.
    static const engine::ClassInfo info =
        engine::ClassBuilder<M>("Main_Menu")
            .instance("instance", &M::instance)
            .static_field("gun_no", &M::gun_no)
            .static_field("survivalMode", &M::survivalMode)
            // start-up and navigation
            .handler("ExitPanal", &M::ExitPanal)
            .handler("no", &M::no)
            .handler("yes", &M::yes)
            .handler("SettingPanal", &M::SettingPanal)
            .handler("ok_setting", &M::ok_setting)
            .handler("initialize_LSS", &M::initialize_LSS)
            // mode and level selection
            .handler("play", &M::play)
            .handler("store", &M::store)
            .handler("play_survival", &M::play_survival)
            .handler("select_weaponSelection", &M::select_weaponSelection)
            .handler("MissonsBtns", &M::MissonsBtns)
            .handler("Mode1_Clicked", &M::Mode1_Clicked)
            .handler("back_levelSelection", &M::back_levelSelection)
            .handler("playLevel", &M::playLevel)
            // weapon panel
            .handler("GunBtn_clicked", &M::GunBtn_clicked)
            .handler("prevBtn_clicked", &M::prevBtn_clicked)
            .handler("buyGun_clicked", &M::buyGun_clicked)
            .handler("Pricebox_ok", &M::Pricebox_ok)
            .handler("back_weaponSelection", &M::back_weaponSelection)
            // store panel, offers, purchases, links
            .handler("Store_Clicked", &M::Store_Clicked)
            .handler("back_StorePanal", &M::back_StorePanal)
            .handler("Rewarded_200Coins", &M::Rewarded_200Coins)
            .handler("Rewarded_500Coins", &M::Rewarded_500Coins)
            .handler("Rewarded_1HealthKit", &M::Rewarded_1HealthKit)
            .handler("Rewarded_3HealthKits", &M::Rewarded_3HealthKits)
            .handler("Rewarded_1Grenade", &M::Rewarded_1Grenade)
            .handler("Rewarded_3GrenadePack", &M::Rewarded_3GrenadePack)
            .handler("Rewarded_1GunPack", &M::Rewarded_1GunPack)
            .handler("Rewarded_ULNextLevel", &M::Rewarded_ULNextLevel)
            .handler("dailyRewards", &M::dailyRewards)
            .handler("removeAds", &M::removeAds)
            .handler("unlockLevels", &M::unlockLevels)
            .handler("unlockWeapons", &M::unlockWeapons)
            .handler("rateUs", &M::rateUs)
            .handler("more", &M::more)
            .handler("privacy", &M::privacy)
            .handler("CrossAd1", &M::CrossAd1)
            .handler("CrossAd2", &M::CrossAd2)
            .handler("CrossAd_Exit", &M::CrossAd_Exit)
            .handler("DailyRewardClaimed", &M::DailyRewardClaimed)
            // fields: start-up and navigation
            .field("MM", &M::MM)
            .field("LoadingImage", &M::LoadingImage)
            .field("effects", &M::effects)
            .field("Multi_Btn", &M::Multi_Btn)
            .field("W_Btn", &M::W_Btn)
            .field("M_Btn", &M::M_Btn)
            .field("T_Btn", &M::T_Btn)
            .field("Ad_Btn", &M::Ad_Btn)
            .field("Exit_panal", &M::Exit_panal)
            .field("setting_panal", &M::setting_panal)
            .field("s1", &M::s1)
            .field("total_coins", &M::total_coins)
            .field("TotalGrenades", &M::TotalGrenades)
            .field("TotalHealth", &M::TotalHealth)
            .field("levels", &M::levels)
            .field("unlockLevelPrefs", &M::unlockLevelPrefs)
            .field("inLevelSelection", &M::inLevelSelection)
            // fields: mode and level selection
            .field("LSS", &M::LSS)
            .field("ModePanal", &M::ModePanal)
            .field("LevelPanel", &M::LevelPanel)
            .field("Mode1", &M::Mode1)
            .field("Mode2", &M::Mode2)
            .field("Mode3", &M::Mode3)
            // fields: weapon panel
            .field("weapon_panal", &M::weapon_panal)
            .field("g1", &M::g1)
            .field("g2", &M::g2)
            .field("g3", &M::g3)
            .field("g4", &M::g4)
            .field("g5", &M::g5)
            .field("g6", &M::g6)
            .field("gun_price", &M::gun_price)
            .field("buyBtn", &M::buyBtn)
            .field("selectBtn", &M::selectBtn)
            .field("prevBtn", &M::prevBtn)
            .field("nextBtn", &M::nextBtn)
            .field("PriceLessBox", &M::PriceLessBox)
            // fields: store panel, offers, purchases, links
            .field("StorePanal", &M::StorePanal)
            .field("goldCard", &M::goldCard)
            .field("medCard", &M::medCard)
            .field("gunCard", &M::gunCard)
            .field("greCard", &M::greCard)
            .field("CrossAd", &M::CrossAd)
            .field("removeAdsButton", &M::removeAdsButton)
            .field("unlockAllLevels", &M::unlockAllLevels)
            .field("unlockAllWeapon", &M::unlockAllWeapon)
            .field("storePageLink", &M::storePageLink)
            .field("developerPageLink", &M::developerPageLink)
            .field("privacyPolicyLink", &M::privacyPolicyLink)
            .field("crossPromoLink1", &M::crossPromoLink1)
            .field("crossPromoLink2", &M::crossPromoLink2)
            .build();
    return info;
}

ENGINE_REGISTER_CLASS(Main_Menu)

}  // namespace commando
