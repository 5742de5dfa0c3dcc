// The gameplay UI while a level runs: set-up of the level root, HUD
// counters, dialogs, pause, health kits, vehicle texts, the weapon-unlock
// offer and the cross-promotion panel. The result screens are in
// UI_Custom_results.cpp.
#include "gameplay/UI_Custom.h"

#include <array>
#include <string>

#include "ads/AdsManager.h"
#include "gameplay/LevelHandler.h"
#include "platform/engine/modal_panel.h"
#include "platform/engine/world.h"
#include "platform/services/sound.h"
#include "progress/counters.h"
#include "progress/economy_overrides.h"
#include "progress/keys.h"
#include "progress/menu_choices.h"
#include "progress/scene_change.h"
#include "progress/scene_names.h"

namespace commando {

namespace {

// Seconds between start and the objective dialog. waitObjective keeps the gameplay buttons down
// for that time, so level_in_play is false throughout.
constexpr double kObjectiveDelay = 1.0;
constexpr double kLoadingCoverSeconds = 3.0;
constexpr double kHealPerKit = 50;
// An absolute value, not an addition: healthGot_play takes a player at 30 hit points to 200, not
// to 230. A kit, by contrast, heals by kHealPerKit.
constexpr double kHealthGotHitPoints = 200;

// The offer of the weapon-unlock box: the first gun in this order that is
// not owned and whose threshold the coin balance reaches.
struct UnlockOffer {
    // Also the index into economy_overrides().gun_price and the argument of keys::gun_key, so a
    // new entry needs a number that both accept.
    int gun;
    // The coins needed when gun_price holds no value for this gun; an override replaces it.
    int threshold;
    // A pointer to member rather than an object, so that the table can be a compile-time constant
    // and offer_weapon_unlock can apply it to its own instance.
    engine::ObjectRef UI_Custom::*card;
};
// The order decides the offer. With 3000 coins, no overrides and no gun owned, gun 2 is offered;
// once gun 2 is owned, gun 3 (2500); once both are owned, nothing, because gun 4 asks 3500.
constexpr std::array<UnlockOffer, 5> kUnlockOffers{{
    {2, 1500, &UI_Custom::gun2ULBox},
    {3, 2500, &UI_Custom::gun3ULBox},
    {4, 3500, &UI_Custom::gun4ULBox},
    {5, 4500, &UI_Custom::gun5ULBox},
    {6, 5500, &UI_Custom::gun6ULBox},
}};

// Which environment set a mission level shows: 1 (env1), 2 (env2), or 0 for
// a number that is no mission level.
constexpr int environment_of(int level) {
    // Level 13 gives 1, level 12 gives 2, and 0 or 15 gives 0. A new mission level needs a case
    // here, or show_environment leaves both sets as they are.
    switch (level) {
        case 1: case 2: case 3: case 7: case 8: case 9: case 13: case 14: return 1;
        case 4: case 5: case 6: case 10: case 11: case 12: return 2;
        default: return 0;
    }
}

// A reference that resolves to nothing is skipped, so a scene may leave out a counter without
// stopping the others from being updated.
void set_number(const engine::Ref<engine::Text>& text, int value) {
    if (auto* t = text.get()) t->text = std::to_string(value);
}

}  // namespace

// ---- engine-driven -------------------------------------------------------------------

UI_Custom::ShownLevel UI_Custom::shown_level(engine::World& world) {
    // An unset key falls back to kSelectedLevelLoadDefault. next() starts its count from the same
    // default, so the two have to stay in step.
    if (menu_choices::survivalMode == 0)
        return {.mission = world.store().get_int(keys::Selected_Level, keys::kSelectedLevelLoadDefault)};
    // Mode 1 is survival. For a mode that is neither 0 nor 1 both members stay at their defaults,
    // and awake then shows and hides no level root.
    return {.survival = menu_choices::survivalMode == 1};
}

void UI_Custom::awake() {
    if (auto* sound = world().service<services::SoundService>()) sound->stop_music();
    const ShownLevel shown = shown_level(world());
    if (menu_choices::survivalMode == 0) {
        // Read once per scene. apply_unlock_rule compares against this copy, so a later write to
        // Unlock_Level in the store does not change which level counts as the highest in this run.
        unlockedLevelPrefs = pref(keys::Unlock_Level, keys::kUnlockLevelDefault);
        // Stays fixed for the scene: the rating prompt, the unlock rule and next() all judge by
        // the level actually played, even after next() has moved the stored number on.
        selectedLevelPrefs = shown.mission;
        world().log().info("SelectedPlayerPref is: " + std::to_string(selectedLevelPrefs));
        // Every root is hidden first, so that one left active in the scene cannot run beside the
        // chosen one.
        for (const auto& level : levels) engine::hide(level);
        // A number outside the table activates no level root.
        if (selectedLevelPrefs >= 0 && static_cast<std::size_t>(selectedLevelPrefs) < levels.size())
            engine::show(levels[static_cast<std::size_t>(selectedLevelPrefs)]);
        engine::hide(SurvivalLevel);
    } else if (shown.survival) {
        engine::show(SurvivalLevel);
        // Survival always plays in the first environment. It is shown here because start calls
        // show_environment only in mission mode.
        engine::show(env1);
    }
}

void UI_Custom::start() {
    // The hand gets its grenades from the store before the first update; an unset key gives 0.
    if (auto* weapon = wb.get()) weapon->set_ammo(pref(keys::grenades));
    // From here on call_after can reach this UI; a delay that ends while no UI is registered does
    // nothing.
    _instance = this;
    if (menu_choices::survivalMode == 0) {
        // Only missions have an objective dialog, so in survival the buttons are not hidden at
        // this point.
        start_sequence("waitObjective", waitObjective());
        show_environment(pref(keys::Selected_Level, keys::kSelectedLevelCompareDefault));
    }
    // Runs in every mode and only once per scene, so coins earned during the level count towards
    // an offer at the next scene start.
    offer_weapon_unlock();
    if (auto* ads = AdsManager::instance.get()) ads->ShowBanner();
}

// The counters are read from the store on each update, so code that changes coins, grenades or
// health only has to write the store and need not touch a text.
void UI_Custom::update() {
    // The store holds the grenades; those in hand follow it at once. A
    // throw and a pick-up change both, but a reward card or a rewarded ad
    // only the store, and the hand would lag until the next level.
    if (auto* weapon = wb.get()) {
        const int grenades = pref(keys::grenades);
        // The store wins. With 2 grenades in hand, a reward card worth 3 makes the store 5, and
        // the next update sets the hand to 5. A change made to the hand alone would be undone here
        // in the same way.
        if (weapon->ammo() != grenades) weapon->set_ammo(grenades);
        set_number(gretxt, weapon->ammo());
    }
    const int coins = pref(keys::coins);
    // One balance for the HUD and the screens alike. levelwin_coins is left out on purpose of this
    // loop's refresh: show_levelComplete writes it once, before it pays the level's coins.
    for (const auto* text : {&cointxt, &TotalCoins, &LW_totalReward, &LF_totalReward}) set_number(*text, coins);
    // Outside the weapon check, so this total is right even when wb resolves to nothing, while
    // gretxt is then left alone.
    set_number(TotalGrenades, pref(keys::grenades));
    const int health = pref(keys::health);
    set_number(AddHealth_text, health);
    set_number(TotalHealth, health);
}

// Shows one set and never hides the other, which stays as the scene has it.
void UI_Custom::show_environment(int level) {
    switch (environment_of(level)) {
        case 1: engine::show(env1); break;
        case 2: engine::show(env2); break;
        default: break;
    }
}

void UI_Custom::offer_weapon_unlock() {
    const int coins = pref(keys::coins);
    for (const auto& offer : kUnlockOffers) {
        // An override changes a threshold but not the order. With gun 2 overridden to 1000, a
        // balance of 1200 gets the offer although the table says 1500; a cheap gun 6 still waits
        // behind an affordable gun 2.
        const int threshold =
            economy_overrides().gun_price[static_cast<std::size_t>(offer.gun)].value_or(offer.threshold);
        // Only a stored 1 means owned; an unset key reads 0 and counts as not owned. A balance
        // equal to the threshold qualifies: 1500 coins are enough for a threshold of 1500.
        if (pref(keys::gun_key(offer.gun)) == 1 || threshold > coins) continue;
        engine::show(weaponUnlockBox);
        engine::show(this->*offer.card);
        // Stops at the first match, so at most one card is shown in the box.
        return;
    }
}

// ---- timed sequences ---------------------------------------------------------------------

engine::Sequence UI_Custom::waitObjective() {
    // The buttons come back in hide_objectivedailoug, when the player closes the briefing, and not
    // at the end of this sequence.
    hide_GPbuttons();
    co_await engine::wait_seconds(kObjectiveDelay);
    show_objectivedailoug();
}

engine::Sequence UI_Custom::loadingcoruotine() {
    // With the buttons down level_in_play is false, so the level does not count as played while
    // the cover is up.
    hide_GPbuttons();
    engine::show(LoadingScreen);
    co_await engine::wait_seconds(kLoadingCoverSeconds);
    engine::hide(LoadingScreen);
    show_GPbuttons();
}

engine::Sequence UI_Custom::call_after(double seconds, void (UI_Custom::*operation)()) {
    co_await engine::wait_seconds(seconds);
    // Looked up after the wait, not before it: the scene may have changed meanwhile, and a UI
    // pointer taken earlier could be dangling.
    if (UI_Custom* ui = _instance.get()) (ui->*operation)();
}

// ---- handlers: dialogs and HUD --------------------------------------------------------------

void UI_Custom::show_objectivedailoug() {
    if (!LevelHandler::_instance) return;
    engine::show(ObjectiveDailoug);
}

void UI_Custom::hide_objectivedailoug() {
    play_button_sound();
    // Undoes the hiding done by waitObjective; without it level_in_play would stay false after the
    // briefing.
    show_GPbuttons();
    engine::hide(ObjectiveDailoug);
}

bool UI_Custom::level_in_play() const {
    const engine::GameObject* buttons = GP_Buttons.get();
    // An unresolved button group counts as not in play. The comparison includes the pause scale
    // itself, while a slowed clock above that scale still counts as play.
    if (!buttons || !buttons->active_in_hierarchy() || world().time_scale() <= engine::World::kPauseTimeScale)
        return false;
    // A modal panel (pause, the result screens, the rate prompt) holds the
    // screen, and ends the play even where a level's flow left the buttons up.
    return !engine::top_modal_panel(world());
}

void UI_Custom::show_hintText() { engine::show(hintText); }
void UI_Custom::hide_hintText() { engine::hide(hintText); }
void UI_Custom::show_GPbuttons() { engine::show(GP_Buttons); }
void UI_Custom::hide_GPbuttons() { engine::hide(GP_Buttons); }

void UI_Custom::start_Loading() { start_sequence("loadingcoruotine", loadingcoruotine()); }

void UI_Custom::pauseGameplay() {
    play_button_sound();
    // Stops the level as level_in_play sees it; resume has to undo the clock, the dialog and the
    // coin bar together.
    world().set_time_scale(engine::World::kPauseTimeScale);
    engine::show(PauseDailoug);
    engine::show(TopCoinBar);
    if (auto* ads = AdsManager::instance.get()) ads->showAds();
}

void UI_Custom::resume() {
    play_button_sound();
    // Sets normal speed rather than the speed before the pause, so a slowed clock does not survive
    // a pause. skip, healthWarning_Skip and healthGot_play do the same.
    world().set_time_scale(1);
    engine::hide(PauseDailoug);
    engine::hide(TopCoinBar);
}

void UI_Custom::skip() {
    world().set_time_scale(1);
    engine::hide(tutorial);
}

void UI_Custom::AddHealth() {
    const int health = pref(keys::health);
    // Without a kit nothing is spent or healed, which also keeps the stored count from going below
    // zero.
    if (health == 0) return;
    // Takes one kit: 2 become 1 and the player is healed by 50. The write is not saved here, and
    // the kit counters follow at the next update.
    counters::add(world().store(), keys::health, 0, -1);
    if (auto* player = fp.get()) player->heal(kHealPerKit);
}

void UI_Custom::healthWarning_Skip() {
    world().set_time_scale(1);
    engine::hide(HealthWarningPanel);
    world().store().set_int(keys::HealthLess, 0);
}

void UI_Custom::healthGot_play() {
    world().set_time_scale(1);
    engine::hide(HealthgGotanel);
    world().store().set_int(keys::HealthLess, 0);
    // Sets the hit points outright and takes no kit from the stored count.
    if (auto* player = fp.get()) player->set_hit_points(kHealthGotHitPoints);
}

void UI_Custom::Show_healthWarning() {}

// Each vehicle text has its own show and exit handler and none touches another, so two can be up
// at once if their triggers overlap.
void UI_Custom::TankShowText() { engine::show(tankShow_text); }
void UI_Custom::HeliShowText() { engine::show(heliShow_text); }
void UI_Custom::MissileShowText() { engine::show(missileShow_text); }
void UI_Custom::WeaponShowText() { engine::show(weaponShow_text); }
void UI_Custom::exit_TankShowText() { engine::hide(tankShow_text); }
void UI_Custom::exit_HeliShowText() { engine::hide(heliShow_text); }
void UI_Custom::exit_MissileShowText() { engine::hide(missileShow_text); }
void UI_Custom::exit_WeaponShowText() { engine::hide(weaponShow_text); }

void UI_Custom::CrossAd_Exit() { engine::hide(CrossAd); }
void UI_Custom::CrossAd1() { world().open_url(crossPromoLink1); }
void UI_Custom::CrossAd2() { world().open_url(crossPromoLink2); }

void UI_Custom::getWB_clicked() {
    // Set before the scene change so that the main menu finds it. Unlike home(), this way out
    // leaves BackFromGameplay alone.
    weaponUnlock = 1;
    load_scene(scene_names::Main_Menu);
}

// The refusal is not recorded: while the gun is not owned and the coins suffice, the offer returns
// at the next scene start.
void UI_Custom::notNowWB_clicked() { engine::hide(weaponUnlockBox); }

// ---- helpers ----------------------------------------------------------------------------------

void UI_Custom::play_button_sound() {
    if (auto* sound = world().service<services::SoundService>()) sound->play_ui_sound(kButtonSound);
}

void UI_Custom::load_scene(std::string_view scene) { change_scene(world(), scene); }

int UI_Custom::pref(std::string_view key, int fallback) { return world().store().get_int(key, fallback); }

void UI_Custom::add_to_pref(std::string_view key, int amount) {
    // The 0 is the count an unset key starts from, so a first reward of 100 coins gives 100.
    // Nothing is saved here; show_levelComplete, for one, saves after its own addition.
    counters::add(world().store(), key, 0, amount);
}

// ---- reflection ---------------------------------------------------------------------------------

const engine::ClassInfo& UI_Custom::reflect() {
    using U = UI_Custom;
    // Built on the first call and then shared, so class_info returns the same address for every
    // instance. The strings are the names by which handlers and fields are known outside the code;
    // renaming a member must leave its string alone, odd spelling included.
    static const engine::ClassInfo info =
        engine::ClassBuilder<U>("UI_Custom")
            .instance("_instance", &U::_instance)
            .static_field("BackFromGameplay", &U::BackFromGameplay)
            .static_field("BackForNextLevel", &U::BackForNextLevel)
            .static_field("weaponUnlock", &U::weaponUnlock)
            // HUD, dialogs and pause
            .handler("show_objectivedailoug", &U::show_objectivedailoug)
            .handler("hide_objectivedailoug", &U::hide_objectivedailoug)
            .handler("show_hintText", &U::show_hintText)
            .handler("hide_hintText", &U::hide_hintText)
            .handler("show_GPbuttons", &U::show_GPbuttons)
            .handler("hide_GPbuttons", &U::hide_GPbuttons)
            .handler("start_Loading", &U::start_Loading)
            .handler("pauseGameplay", &U::pauseGameplay)
            .handler("resume", &U::resume)
            .handler("skip", &U::skip)
            .handler("AddHealth", &U::AddHealth)
            .handler("healthWarning_Skip", &U::healthWarning_Skip)
            .handler("healthGot_play", &U::healthGot_play)
            .handler("Show_healthWarning", &U::Show_healthWarning)
            .handler("TankShowText", &U::TankShowText)
            .handler("HeliShowText", &U::HeliShowText)
            .handler("MissileShowText", &U::MissileShowText)
            .handler("WeaponShowText", &U::WeaponShowText)
            .handler("exit_TankShowText", &U::exit_TankShowText)
            .handler("exit_HeliShowText", &U::exit_HeliShowText)
            .handler("exit_MissileShowText", &U::exit_MissileShowText)
            .handler("exit_WeaponShowText", &U::exit_WeaponShowText)
            .handler("CrossAd_Exit", &U::CrossAd_Exit)
            .handler("CrossAd1", &U::CrossAd1)
            .handler("CrossAd2", &U::CrossAd2)
            .handler("getWB_clicked", &U::getWB_clicked)
            .handler("notNowWB_clicked", &U::notNowWB_clicked)
            // result screens and rewarded offers
            .handler("show_rewardPanal", &U::show_rewardPanal)
            .handler("RewardCollect_clicked", &U::RewardCollect_clicked)
            .handler("show_levelComplete", &U::show_levelComplete)
            .handler("show_levelFailed", &U::show_levelFailed)
            .handler("hide_levelComplete", &U::hide_levelComplete)
            .handler("hide_levelFailed", &U::hide_levelFailed)
            .handler("rateUsGameplay", &U::rateUsGameplay)
            .handler("notnow_button", &U::notnow_button)
            .handler("next", &U::next)
            .handler("restart", &U::restart)
            .handler("home", &U::home)
            .handler("Rewarded_DoubleCoins", &U::Rewarded_DoubleCoins)
            .handler("Rewarded_200Coins", &U::Rewarded_200Coins)
            .handler("Rewarded_3HealthKits", &U::Rewarded_3HealthKits)
            .handler("Rewarded_3GrenadePack", &U::Rewarded_3GrenadePack)
            // fields: HUD, dialogs and pause
            .field("GP_Buttons", &U::GP_Buttons)
            .field("ObjectiveDailoug", &U::ObjectiveDailoug)
            .field("PauseDailoug", &U::PauseDailoug)
            .field("LoadingScreen", &U::LoadingScreen)
            .field("tutorial", &U::tutorial)
            .field("weaponUnlockBox", &U::weaponUnlockBox)
            .field("gun2ULBox", &U::gun2ULBox)
            .field("gun3ULBox", &U::gun3ULBox)
            .field("gun4ULBox", &U::gun4ULBox)
            .field("gun5ULBox", &U::gun5ULBox)
            .field("gun6ULBox", &U::gun6ULBox)
            .field("TopCoinBar", &U::TopCoinBar)
            .field("CrossAd", &U::CrossAd)
            .field("HealthWarningPanel", &U::HealthWarningPanel)
            .field("HealthgGotanel", &U::HealthgGotanel)
            .field("tankShow_text", &U::tankShow_text)
            .field("heliShow_text", &U::heliShow_text)
            .field("missileShow_text", &U::missileShow_text)
            .field("weaponShow_text", &U::weaponShow_text)
            .field("hintText", &U::hintText)
            .field("levels", &U::levels)
            .field("SurvivalLevel", &U::SurvivalLevel)
            .field("env1", &U::env1)
            .field("env2", &U::env2)
            .field("selectedLevelPrefs", &U::selectedLevelPrefs)
            .field("unlockedLevelPrefs", &U::unlockedLevelPrefs)
            .field("gretxt", &U::gretxt)
            .field("cointxt", &U::cointxt)
            .field("TotalCoins", &U::TotalCoins)
            .field("LW_totalReward", &U::LW_totalReward)
            .field("LF_totalReward", &U::LF_totalReward)
            .field("TotalGrenades", &U::TotalGrenades)
            .field("TotalHealth", &U::TotalHealth)
            .field("AddHealth_text", &U::AddHealth_text)
            .field("wb", &U::wb)
            .field("fp", &U::fp)
            // fields: result screens
            .field("RewardPanal", &U::RewardPanal)
            .field("RewardList", &U::RewardList)
            .field("LevelComplete", &U::LevelComplete)
            .field("rateDailoug", &U::rateDailoug)
            .field("levelwin_coins", &U::levelwin_coins)
            .field("LWtitle", &U::LWtitle)
            .field("star1", &U::star1)
            .field("star2", &U::star2)
            .field("star3", &U::star3)
            .field("LWbg", &U::LWbg)
            .field("LWsub1", &U::LWsub1)
            .field("LWad", &U::LWad)
            .field("LWhomeBtn", &U::LWhomeBtn)
            .field("LWrestartBtn", &U::LWrestartBtn)
            .field("LWnextBtn", &U::LWnextBtn)
            .field("LevelFailed", &U::LevelFailed)
            .field("LFtitle", &U::LFtitle)
            .field("LFbg", &U::LFbg)
            .field("LFAd", &U::LFAd)
            .field("LFgrenadePack", &U::LFgrenadePack)
            .field("LFhealthPack", &U::LFhealthPack)
            .field("LFhomeBtn", &U::LFhomeBtn)
            .field("LFrestartBtn", &U::LFrestartBtn)
            .field("storePageLink", &U::storePageLink)
            .field("crossPromoLink1", &U::crossPromoLink1)
            .field("crossPromoLink2", &U::crossPromoLink2)
            .build();
    return info;
}

ENGINE_REGISTER_CLASS(UI_Custom)

}  // namespace commando
