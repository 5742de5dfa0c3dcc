// The gameplay scene "GamePlay": the player, the 14 mission roots and the
// survival root (all inactive until the UI picks one, and only that one
// built on its map), the two environment sets, the HUD, the dialogs and the
// result screens.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

#include "ads/AdsManager.h"
#include "gameplay/LevelHandler.h"
#include "gameplay/SurvivalStats.h"
#include "gameplay/Survival_LevelHandler.h"
#include "gameplay/UI_Custom.h"
#include "gameplay/tankTrigger.h"
#include "platform/combat/action_button.h"
#include "platform/combat/actions.h"
#include "platform/combat/combat_kit.h"
#include "platform/combat/geometry.h"
#include "platform/combat/level_geometry.h"
#include "platform/engine/modal_panel.h"
#include "platform/services/player_settings.h"
#include "progress/keys.h"
#include "progress/scene_names.h"
#include "scenes/level_data.h"
#include "scenes/level_maps.h"
#include "scenes/money_objects.h"
#include "scenes/play_state.h"
#include "scenes/scene_settings.h"
#include "scenes/scenes.h"
#include "transitions/AmmoBullets.h"
#include "transitions/AutoText.h"
#include "transitions/PlayerHealth.h"

namespace commando {

namespace {

using engine::GameObject;
using engine::Rect;

// A turn about the vertical axis to a compass heading (0 looks along +z,
// 90 along +x), as the maps give the player's facing.
engine::Quat heading(double degrees) {
    // The quaternion needs half the angle in radians, hence 360 and not 180. A heading of 90 gives
    // pi/4, so y and w are both about 0.707; a heading of 0 gives y = 0 and w = 1, which is no
    // turn.
    const double half = degrees * std::acos(-1.0) / 360.0;
    return {0, std::sin(half), 0, std::cos(half)};
}

engine::Vec3 centre_of(const std::vector<engine::Vec3>& posts) {
    engine::Vec3 sum;
    for (const engine::Vec3& p : posts) sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
    // An empty list divides by 1, which avoids a division by zero. With posts at x = 2, 4 and 9
    // the centre lies at x = 5.
    const double n = posts.empty() ? 1.0 : static_cast<double>(posts.size());
    return {sum.x / n, sum.y / n, sum.z / n};
}

// Builds the scene top to bottom; each panel has its own function, and the
// UI helpers give every UI object its rectangle and caption on the canvas.
class GameplaySceneBuilder {
public:
    // Keeps only a reference to the world, which must outlive the builder.
    explicit GameplaySceneBuilder(engine::World& world) : w_(world) {}

    void build() {
        // Before the gameplay UI, so that the banner exists when the UI's first frame shows it.
        AdsManager& ads = add_gameplay_ads(w_);
        build_reveal_sound();
        build_environments();
        build_player();
        build_canvas();
        // Every level has its root, but only the one the UI shows at its
        // awake (by the same mode and pref) is built, and only its map read:
        // the others stay bare and hidden.
        const UI_Custom::ShownLevel shown = UI_Custom::shown_level(w_);
        build_mission_levels(shown.mission);
        build_survival_level(shown.survival);
        ads.CrossAd = ui_->CrossAd;
    }

private:
    // ---- UI helpers ------------------------------------------------------------------
    GameObject& panel(GameObject* parent, std::string name, Rect rect, std::string caption, bool active = false) {
        // The rectangle is in canvas coordinates even for a child. AddHealth_text at {1120, 600},
        // for example, lies inside HealButton, which spans 1060 to 1160 across and 540 to 640
        // down. Panels start inactive unless the caller passes true.
        GameObject& o = w_.create_object(std::move(name), parent);
        o.add_component<engine::RectTransform>(rect, std::move(caption));
        o.set_active(active);
        return o;
    }

    GameObject& button(GameObject& parent, std::string name, Rect rect, std::string caption, std::string handler,
                       std::optional<int> argument = std::nullopt, bool active = true) {
        // Needs ui_, so no button can be made before build_canvas has added UI_Custom. The handler
        // is passed as a string, so the compiler does not notice a misspelt name; renaming a
        // handler means changing the string here too.
        GameObject& o = panel(&parent, std::move(name), rect, std::move(caption), active);
        o.add_component<engine::Button>().bind(*ui_, std::move(handler), argument);
        return o;
    }

    // A panel that holds the screen while it is up: a backdrop under it takes
    // every press outside it, and an opaque one hides the level.
    GameObject& modal(GameObject& o, bool opaque = false) {
        o.add_component<engine::ModalBackdrop>().opaque = opaque;
        return o;
    }

    engine::Text& text(GameObject& parent, std::string name, Rect rect, std::string caption, std::string initial = {}) {
        // The text object itself is active, so it appears together with its parent. The caption
        // goes to the rectangle, while the initial string is the Text's own content.
        GameObject& o = panel(&parent, std::move(name), rect, std::move(caption), true);
        return o.add_component<engine::Text>(std::move(initial));
    }

    // ---- world ------------------------------------------------------------------------
    void build_reveal_sound() {
        // No pointer to this object is kept in the builder or handed to the UI.
        w_.create_object("M4_Fire").add_component<engine::AudioSource>("M4_Fire");
    }

    void build_environments() {
        GameObject& root = w_.create_object("Environment");
        env1_ = &w_.create_object("env1", &root);
        env2_ = &w_.create_object("env2", &root);
        // Both sets start hidden. build_canvas hands them to the UI, which can then show the one a
        // level needs.
        env1_->hide();
        env2_->hide();
    }

    void build_player() {
        player_ = &combat::build_player(w_);
        // The behaviour is added without its fields, because the buttons, the bar and the UI it
        // refers to do not exist yet. wire_vehicle_trigger fills them in at the end of
        // build_canvas.
        player_->add_component<tankTrigger>();
        GameObject& sound = w_.create_object("PickSound", player_);
        pick_sound_ = &sound.add_component<engine::AudioSource>("pick");
    }

    // ---- canvas -------------------------------------------------------------------------
    void build_canvas() {
        canvas_ = &panel(nullptr, "Canvas", {0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, "", true);
        ui_ = &canvas_->add_component<UI_Custom>();
        ui_->env1 = env1_;
        ui_->env2 = env2_;
        ui_->fp = player_->get_component<combat::FirstPersonPlayer>();
        ui_->wb = combat::grenade_weapon_of(*player_);
        ui_->storePageLink = settings::kStorePageLink;
        ui_->crossPromoLink1 = settings::kCrossPromoLink1;
        ui_->crossPromoLink2 = settings::kCrossPromoLink2;

        build_hud();
        build_gameplay_buttons();
        build_top_coin_bar();
        build_objective_dialog();
        build_pause_dialog();
        build_loading_and_tutorial();
        build_health_panels();
        build_vehicle_texts();
        build_weapon_unlock_box();
        build_reward_panel();
        build_level_complete();
        build_rate_dialog();
        build_level_failed();
        // Above the result screens, which show it.
        build_cross_ad();
        wire_vehicle_trigger();
    }

    void build_hud() {
        GameObject& hud = panel(canvas_, "HUD", {0, 0, 1280, 120}, "", true);
        hud_ = &hud;
        ene_txt_ = &text(hud, "EnemiesLeft", {560, 20, 160, 50}, "Enemies", "0");
        engine::Text& health = text(hud, "HealthCounter", {20, 20, 200, 40}, "Health");
        health.game_object().add_component<PlayerHealth>().txt = &health;
        engine::Text& ammo = text(hud, "AmmoCounter", {20, 70, 200, 40}, "Ammo");
        ammo.game_object().add_component<AmmoBullets>().txt = &ammo;
        ui_->hintText = &panel(canvas_, "hintText", {540, 420, 200, 40}, "Use");
    }

    // Sized and spaced for thumbs on a phone's screen: at 390 CSS px of
    // height a canvas unit is 0.54 px, so each target is at least 44 px and
    // 8 px from the next. The right thumb's cluster sits about Fire.
    void build_gameplay_buttons() {
        GameObject& gp = panel(canvas_, "GP_Buttons", {0, 0, 1280, 720}, "", true);
        ui_->GP_Buttons = &gp;
        GameObject& pause = button(gp, "PauseButton", {1176, 16, 88, 88}, "Pause", "pauseGameplay");
        if (auto* play_state = w_.service<GamePlayState>()) play_state->set_pause_button(*pause.get_component<engine::Button>());
        GameObject& heal = button(gp, "HealButton", {990, 470, 100, 100}, "Heal", "AddHealth");
        ui_->AddHealth_text = &text(heal, "AddHealth_text", {1050, 540, 40, 30}, "Health kits", "0");
        // The grenade throw, the reload and the trigger belong to the combat
        // kit's touch controls, which press its actions as the G and R keys
        // and the left button do; the grenade button also carries the count
        // of grenades in hand.
        GameObject& grenade =
            kit_button(gp, "GrenadeButton", {1150, 420, 100, 100}, "Grenade", combat::actions::kGrenade);
        ui_->gretxt = &text(grenade, "gretxt", {1210, 490, 40, 30}, "Grenades", "0");
        kit_button(gp, "ReloadButton", {990, 590, 100, 100}, "Reload", combat::actions::kReload);
        GameObject& fire = kit_button(gp, "FireButton", {1110, 540, 150, 150}, "Fire", combat::actions::kFire);
        fire.get_component<combat::ActionButton>()->acts_while_held = true;
    }

    GameObject& kit_button(GameObject& parent, std::string name, Rect rect, std::string caption,
                           std::string_view action) {
        GameObject& o = panel(&parent, std::move(name), rect, std::move(caption), true);
        // The button is bound to its own ActionButton and not to the UI, so a press goes to the
        // combat kit's action. The component must therefore exist before the bind below.
        auto& hands = o.add_component<combat::ActionButton>();
        hands.action = std::string(action);
        o.add_component<engine::Button>().bind(hands, "press");
        return o;
    }

    void build_top_coin_bar() {
        // The bar starts inactive while its text is active, so turning on the bar alone shows the
        // count.
        GameObject& bar = panel(canvas_, "TopCoinBar", {880, 10, 280, 50}, "Coins");
        ui_->TopCoinBar = &bar;
        ui_->cointxt = &text(bar, "cointxt", {960, 15, 180, 40}, "Coins", "0");
    }

    void build_objective_dialog() {
        GameObject& dialog = panel(canvas_, "ObjectiveDailoug", {290, 160, 700, 400}, "Mission Objective");
        ui_->ObjectiveDailoug = &dialog;
        engine::Text& briefing = text(dialog, "ObjectiveText", {320, 220, 640, 240}, "Briefing");
        // On the canvas, which is active from the start, so the briefing is
        // written on the first frame, before the dialog comes up.
        canvas_->add_component<AutoText>().objectiveText = &briefing;
        button(dialog, "ObjectiveOkButton", {565, 466, 150, 84}, "OK", "hide_objectivedailoug");
    }

    void build_pause_dialog() {
        GameObject& dialog = modal(panel(canvas_, "PauseDailoug", {390, 160, 500, 400}, "Paused"));
        ui_->PauseDailoug = &dialog;
        ui_->TotalCoins = &text(dialog, "TotalCoins", {420, 220, 140, 40}, "Coins", "0");
        ui_->TotalGrenades = &text(dialog, "TotalGrenades", {570, 220, 140, 40}, "Grenades", "0");
        ui_->TotalHealth = &text(dialog, "TotalHealth", {720, 220, 140, 40}, "Health kits", "0");
        button(dialog, "ResumeButton", {440, 276, 400, 84}, "Resume", "resume");
        button(dialog, "PauseRestartButton", {440, 376, 190, 84}, "Restart", "restart");
        button(dialog, "PauseHomeButton", {650, 376, 190, 84}, "Home", "home");
    }

    void build_loading_and_tutorial() {
        ui_->LoadingScreen = &panel(canvas_, "LoadingScreen", {0, 0, 1280, 720}, "Loading...");
        GameObject& tutorial = panel(canvas_, "tutorial", {240, 120, 800, 480}, "How to play");
        ui_->tutorial = &tutorial;
        button(tutorial, "TutorialSkipButton", {565, 500, 150, 84}, "Skip", "skip");
    }

    void build_health_panels() {
        GameObject& warning = panel(canvas_, "HealthWarningPanel", {390, 210, 500, 300}, "Health is low");
        ui_->HealthWarningPanel = &warning;
        button(warning, "HealthWarningSkipButton", {565, 410, 150, 84}, "Skip", "healthWarning_Skip");
        GameObject& got = panel(canvas_, "HealthgGotanel", {390, 210, 500, 300}, "Health restored");
        ui_->HealthgGotanel = &got;
        button(got, "HealthGotPlayButton", {565, 410, 150, 84}, "Play", "healthGot_play");
    }

    void build_vehicle_texts() {
        struct VehicleText {
            engine::ObjectRef UI_Custom::*field;
            const char* name;
            const char* caption;
            const char* close_handler;
        };
        static constexpr VehicleText kTexts[] = {
            {&UI_Custom::tankShow_text, "tankShow_text", "Plant the bomb in the TANK", "exit_TankShowText"},
            {&UI_Custom::heliShow_text, "heliShow_text", "Plant the bomb in the helicopter", "exit_HeliShowText"},
            {&UI_Custom::missileShow_text, "missileShow_text", "Plant the bomb in the missile truck",
             "exit_MissileShowText"},
            {&UI_Custom::weaponShow_text, "weaponShow_text", "Plant the bomb in the weapon truck",
             "exit_WeaponShowText"},
        };
        for (const auto& t : kTexts) {
            GameObject& o = panel(canvas_, t.name, {340, 120, 500, 100}, t.caption);
            ui_->*t.field = &o;
            button(o, std::string(t.name) + "Close", {856, 128, 84, 84}, "X", t.close_handler);
        }
    }

    void build_weapon_unlock_box() {
        GameObject& box = panel(canvas_, "weaponUnlockBox", {340, 140, 600, 440}, "Unlock a new weapon");
        ui_->weaponUnlockBox = &box;
        engine::ObjectRef UI_Custom::*cards[] = {&UI_Custom::gun2ULBox, &UI_Custom::gun3ULBox, &UI_Custom::gun4ULBox,
                                                 &UI_Custom::gun5ULBox, &UI_Custom::gun6ULBox};
        for (int gun = 2; gun <= 6; ++gun) {
            const std::string name = "gun" + std::to_string(gun) + "ULBox";
            ui_->*cards[gun - 2] = &panel(&box, name, {440, 200, 400, 240}, "Gun " + std::to_string(gun));
        }
        button(box, "GetWeaponButton", {400, 466, 220, 84}, "Get it", "getWB_clicked");
        button(box, "NotNowWeaponButton", {660, 466, 220, 84}, "Not now", "notNowWB_clicked");
    }

    void build_cross_ad() {
        GameObject& ad = modal(panel(canvas_, "CrossAd", {240, 120, 800, 480}, "More games"));
        ui_->CrossAd = &ad;
        button(ad, "CrossAd1Button", {300, 226, 320, 320}, "Sniper", "CrossAd1");
        button(ad, "CrossAd2Button", {660, 226, 320, 320}, "Racer", "CrossAd2");
        button(ad, "CrossAdCloseButton", {950, 126, 84, 84}, "X", "CrossAd_Exit");
    }

    // ---- result screens ------------------------------------------------------------------
    void build_reward_panel() {
        static constexpr const char* kCards[] = {"100 Coins",  "150 Coins",  "200 Coins",   "1 Grenade",
                                                 "2 Grenades", "3 Grenades", "1 Health Kit", "2 Health Kits"};
        GameObject& reward = modal(panel(canvas_, "RewardPanal", {340, 120, 600, 480}, "Your reward"));
        ui_->RewardPanal = &reward;
        for (int n = 1; n <= 8; ++n) {
            GameObject& card = panel(&reward, "RewardCard" + std::to_string(n), {490, 200, 300, 260}, kCards[n - 1]);
            button(card, "CollectButton" + std::to_string(n), {540, 476, 200, 84}, "Collect",
                   "RewardCollect_clicked", n);
            ui_->RewardList.emplace_back(&card);
        }
    }

    void build_level_complete() {
        GameObject& screen = modal(panel(canvas_, "LevelComplete", {0, 0, 1280, 720}, ""), true);
        ui_->LevelComplete = &screen;
        ui_->LWtitle = &panel(&screen, "LWtitle", {440, 78, 400, 72}, "LEVEL COMPLETE");
        ui_->star1 = &panel(&screen, "star1", {500, 150, 80, 80}, "*");
        ui_->star2 = &panel(&screen, "star2", {600, 140, 80, 80}, "*");
        ui_->star3 = &panel(&screen, "star3", {700, 150, 80, 80}, "*");
        ui_->LWbg = &panel(&screen, "LWbg", {340, 240, 600, 300}, "");
        GameObject& sub = panel(&screen, "LWsub1", {380, 270, 520, 60}, "");
        ui_->LWsub1 = &sub;
        ui_->levelwin_coins = &text(sub, "levelwin_coins", {400, 280, 480, 40}, "Points earned");
        ui_->LW_totalReward = &text(screen, "LW_totalReward", {960, 15, 180, 40}, "Coins", "0");
        ui_->LWad = &button(screen, "LWad", {440, 346, 400, 84}, "Double your coins", "Rewarded_DoubleCoins",
                            std::nullopt, false);
        ui_->LWhomeBtn = &button(screen, "LWhomeBtn", {390, 556, 150, 84}, "Home", "home", std::nullopt, false);
        ui_->LWrestartBtn =
            &button(screen, "LWrestartBtn", {565, 556, 150, 84}, "Restart", "restart", std::nullopt, false);
        ui_->LWnextBtn = &button(screen, "LWnextBtn", {740, 556, 150, 84}, "Next", "next", std::nullopt, false);
    }

    void build_rate_dialog() {
        GameObject& dialog = modal(panel(canvas_, "rateDailoug", {390, 210, 500, 300}, "Enjoying the game? Rate us!"));
        ui_->rateDailoug = &dialog;
        button(dialog, "RateButton", {420, 410, 200, 84}, "Rate", "rateUsGameplay");
        button(dialog, "RateNotNowButton", {660, 410, 200, 84}, "Not now", "notnow_button");
    }

    void build_level_failed() {
        GameObject& screen = modal(panel(canvas_, "LevelFailed", {0, 0, 1280, 720}, ""), true);
        ui_->LevelFailed = &screen;
        ui_->LFtitle = &panel(&screen, "LFtitle", {440, 78, 400, 72}, "LEVEL FAILED");
        ui_->LFbg = &panel(&screen, "LFbg", {340, 160, 600, 360}, "");
        ui_->LF_totalReward = &text(screen, "LF_totalReward", {960, 15, 180, 40}, "Coins", "0");
        ui_->LFAd = &button(screen, "LFAd", {380, 180, 520, 84}, "Get 200 coins", "Rewarded_200Coins",
                            std::nullopt, false);
        ui_->LFgrenadePack = &button(screen, "LFgrenadePack", {380, 280, 520, 84}, "Get 3 grenades",
                                     "Rewarded_3GrenadePack", std::nullopt, false);
        ui_->LFhealthPack = &button(screen, "LFhealthPack", {380, 380, 520, 84}, "Get 3 health kits",
                                    "Rewarded_3HealthKits", std::nullopt, false);
        ui_->LFhomeBtn = &button(screen, "LFhomeBtn", {440, 556, 180, 84}, "Home", "home", std::nullopt, false);
        ui_->LFrestartBtn =
            &button(screen, "LFrestartBtn", {660, 556, 180, 84}, "Restart", "restart", std::nullopt, false);
    }

    // The bar shown while the bomb is planted in a vehicle, and the player's
    // trigger behaviour that shows it.
    void wire_vehicle_trigger() {
        GameObject& bar = panel(canvas_, "BarfillerOuter", {440, 640, 400, 30}, "Planting the bomb");
        // Not checked for null, because build_player adds this component to the player before the
        // canvas is built.
        auto* trigger = player_->get_component<tankTrigger>();
        trigger->wb = ui_->wb;
        trigger->GameplayButtons = ui_->GP_Buttons;
        trigger->BarfillerOuter = &bar;
        trigger->pick_sound = pick_sound_;
    }

    // ---- level roots -----------------------------------------------------------------------
    GameObject& spawn_point(GameObject& root, const combat::LevelMap& map) {
        GameObject& spawn = w_.create_object("SpawnPoint", &root);
        spawn.position = map.player_spawn;
        // The map gives the facing in degrees, which heading() turns into a rotation.
        spawn.rotation = heading(map.player_facing);
        return spawn;
    }

    GameObject& trigger_volume(GameObject& parent, std::string name, std::string_view tag, engine::Vec3 at) {
        GameObject& o = w_.create_object(std::move(name), &parent);
        // The tag tells tankTrigger what kind of volume this is, so it must be one of that class's
        // tag constants. The radius keeps the component's default unless the caller sets it, as
        // build_vehicle_group does.
        o.set_tag(std::string(tag));
        o.position = at;
        o.add_component<engine::TriggerVolume>();
        return o;
    }

    // The loader admits only these two kinds of pick-up.
    void add_pickups(GameObject& root, const combat::LevelMap& map) {
        for (const combat::MapSpot& spot : map.pickups) {
            // Everything not named HealthPickup gets the grenade tag, so a third kind of pick-up
            // would need its own case here as well as in the loader.
            const std::string_view tag =
                spot.name == "HealthPickup" ? tankTrigger::kHealthTag : tankTrigger::kGrenadeTag;
            trigger_volume(root, spot.name, tag, spot.at);
        }
    }

    // The kit fights on this map, and a renderer draws it, while the root is active.
    void add_geometry(GameObject& root, std::shared_ptr<const combat::LevelMap> map) {
        // The component holds a share of the map, so the map lives at least as long as the level
        // root. It is const, as the same map is also held by level_maps().
        root.add_component<combat::LevelGeometry>().map = std::move(map);
    }

    LevelHandler& add_level_handler(GameObject& root, GameObject& spawn) {
        // Sets only what missions and survival have in common. The callers add what differs: packs
        // and a total for a mission, spawn points and an enemy template for survival.
        auto& handler = root.add_component<LevelHandler>();
        handler.Player = player_;
        handler.PlayerSpawnPosition = &spawn;
        handler.eneTxt = ene_txt_;
        return handler;
    }

    void build_mission_levels(int shown) {
        GameObject& levels = w_.create_object("Levels");
        ui_->levels.assign(mission_levels().size() + 1, engine::ObjectRef());  // entry 0 is not a level
        for (const LevelData& data : mission_levels()) {
            GameObject& root = w_.create_object("Level" + std::to_string(data.number), &levels);
            root.hide();
            ui_->levels[static_cast<std::size_t>(data.number)] = &root;
            if (data.number != shown) continue;
            const std::shared_ptr<const combat::LevelMap> map = mission_map(data.number);
            LevelHandler& handler = add_level_handler(root, spawn_point(root, *map));
            // A mission of its own in this level's place: its packs and its objective are its map's.
            const bool own = plays_own_mission(data.number);
            const int packs = own ? static_cast<int>(map->packs.size()) : data.packs;
            handler.totalEnemies = packs * kEnemiesPerPack;
            for (int p = 0; p < packs; ++p) handler.EnemiesPack.emplace_back(&build_pack(root, *map, p));
            int vehicle_level = data.number;
            if (own) {
                handler.objectiveLevel = vehicle_level = map->objective ? level_of_objective(map->objective->name) : 0;
                canvas_->get_component<AutoText>()->ownBriefing = own_mission_briefing(*map);
            }
            if (const std::string_view group = LevelHandler::vehicle_group_of(vehicle_level); !group.empty())
                build_vehicle_group(root, group, map->objective ? map->objective->name : std::string(data.vehicle), *map);
            add_pickups(root, *map);
            add_geometry(root, map);
        }
    }

    // What the briefing says of a mission of its own: its map's name, packs and objective.
    static std::string own_mission_briefing(const combat::LevelMap& map) {
        const std::size_t packs = map.packs.size();
        std::string text = "- " + map.title + ": " + std::to_string(packs) + (packs == 1 ? " group" : " groups") +
                           " of " + std::to_string(kEnemiesPerPack) + " enemies.\n- Kill all " +
                           std::to_string(packs * kEnemiesPerPack) + ".";
        if (map.objective) text += "\n- Then plant the bomb in the " + map.objective->name + ".";
        return text;
    }

    // The map holds five posts for every pack of the level table.
    GameObject& build_pack(GameObject& root, const combat::LevelMap& map, int p) {
        const std::vector<engine::Vec3>& posts = map.packs[static_cast<std::size_t>(p)];
        // Read with the same index as the posts, so each pack needs at least as many facings as
        // posts.
        const std::vector<double>& facings = map.pack_facings[static_cast<std::size_t>(p)];
        GameObject& pack = w_.create_object("EnemiesPack" + std::to_string(p), &root);
        pack.position = centre_of(posts);
        for (std::size_t e = 0; e < posts.size(); ++e) {
            GameObject& enemy = combat::build_enemy(w_, "Enemy" + std::to_string(e), &pack);
            // The posts are used as the map gives them, without subtracting the pack's centre set
            // above.
            enemy.position = posts[e];
            // yaw_rotation is given radians: a facing of 180 degrees becomes pi.
            enemy.rotation = combat::yaw_rotation(facings[e] * std::numbers::pi / 180);
        }
        // Only the first pack starts active; the others stay off until something turns them on.
        pack.set_active(p == 0);
        return pack;
    }

    // The vehicle group stays active; its first child, the objective with
    // the vehicle trigger, waits inactive until the last pack is down.
    // The map of a vehicle level holds its objective.
    void build_vehicle_group(GameObject& root, std::string_view group_name, const std::string& vehicle,
                             const combat::LevelMap& map) {
        GameObject& group = w_.create_object(std::string(group_name), &root);
        const engine::Vec3 at = map.objective ? map.objective->at : map.player_spawn;
        GameObject& objective = trigger_volume(group, vehicle, tankTrigger::kVehicleTag, at);
        // The body plants the bomb once it comes within the objective's reach.
        if (map.objective) objective.get_component<engine::TriggerVolume>()->radius = map.objective->radius;
        objective.hide();
    }

    void build_survival_level(bool shown) {
        GameObject& root = w_.create_object("SurvivalLevel");
        root.hide();
        ui_->SurvivalLevel = &root;
        if (!shown) return;
        const std::shared_ptr<const combat::LevelMap> map = survival_map();
        GameObject& spawn = spawn_point(root, *map);
        LevelHandler& waves = add_level_handler(root, spawn);
        for (std::size_t k = 0; k < map->enemy_spawns.size(); ++k) {
            GameObject& point = w_.create_object("EnemySpawn" + std::to_string(k), &root);
            point.position = map->enemy_spawns[k];
            waves.Enemies.emplace_back(&point);
        }
        // Each wave aims as one level further on, from the first level's
        // aim up to the last's: survival is learnt as the missions are.
        waves.enemyTemplate = [](engine::World& world) -> GameObject& {
            GameObject& enemy = combat::build_hunting_enemy(world, "Enemy");
            if (const SurvivalStats* stats = SurvivalStats::instance.get())
                enemy.get_component<combat::Enemy>()->aim_level = std::clamp(stats->wave, 1, keys::kMissionLevels);
            return enemy;
        };
        // The waves are the LevelHandler's, so this behaviour's first enemy
        // group is an empty placeholder.
        auto& survival = root.add_component<Survival_LevelHandler>();
        survival.Player = player_;
        survival.PlayerSpawnPosition = &spawn;
        GameObject& arena = w_.create_object("SurvivalEnemies", &root);
        arena.hide();
        survival.Enemies.emplace_back(&arena);
        add_pickups(root, *map);
        add_geometry(root, map);
        add_survival_stats(root);
    }

    // The run's figures: on the HUD below the enemy counter, and on the
    // level-failed screen between its offers and its buttons.
    void add_survival_stats(GameObject& root) {
        auto& stats = root.add_component<SurvivalStats>();
        stats.hudText = &text(*hud_, "SurvivalStats", {440, 74, 400, 36}, "Survival", "");
        if (GameObject* screen = ui_->LevelFailed.get()) {
            stats.runText = &text(*screen, "SurvivalRun", {360, 456, 560, 30}, "This run", "");
            stats.bestText = &text(*screen, "SurvivalBest", {360, 488, 560, 28}, "Best", "");
        }
    }

    engine::World& w_;
    UI_Custom* ui_ = nullptr;
    GameObject* canvas_ = nullptr;
    GameObject* hud_ = nullptr;
    GameObject* player_ = nullptr;
    GameObject* env1_ = nullptr;
    GameObject* env2_ = nullptr;
    engine::AudioSource* pick_sound_ = nullptr;
    engine::Text* ene_txt_ = nullptr;
};

// The enemies of a level fight as hard as the player's settings say when
// it starts.
void take_difficulty(engine::World& w) {
    const auto* settings = w.service<services::PlayerSettingsService>();
    if (auto* kit = w.service<combat::CombatKit>(); kit && settings) kit->difficulty = settings->settings.difficulty;
}

}  // namespace

void register_gameplay_scene(engine::World& world) {
    // Each level's map is read when the level is first played: a broken
    // one stops the program there, with its one line.
    world.register_scene(std::string(scene_names::GamePlay), [](engine::World& w) {
        take_difficulty(w);
        GameplaySceneBuilder(w).build();
    });
}

}  // namespace commando
