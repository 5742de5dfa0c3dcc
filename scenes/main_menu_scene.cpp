// The front-end menu scene: the menu controller and every object its fields
// name, laid out on the 1280x720 landscape canvas, in the state the controller
// expects when the scene loads (loading picture up, everything else but the
// main-menu panel hidden until the controller shows it).
#include <optional>
#include <string>
#include <string_view>

#include "ads/AdsManager.h"
#include "menu/GunForwardArrow.h"
#include "menu/Main_Menu.h"
#include "menu/gun_table.h"
#include "platform/services/progress_backup.h"
#include "platform/services/settings_panel.h"
#include "platform/engine/modal_panel.h"
#include "progress/keys.h"
#include "progress/scene_names.h"
#include "scenes/money_objects.h"
#include "scenes/scene_settings.h"
#include "scenes/scenes.h"
#include "transitions/Rotator.h"

namespace commando {

namespace {

using engine::GameObject;
using engine::Rect;

// A level button's label while its level is locked.
constexpr engine::Color kLockedLabelColor{0.5, 0.5, 0.5, 1};

constexpr Rect kFullCanvas{0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
// Everything below the counters' bar.
constexpr Rect kPanelArea{0, 60, engine::kCanvasWidth, engine::kCanvasHeight - 60};
constexpr Rect kBackButton{20, 70, 110, 84};

class MenuSceneBuilder {
public:
    MenuSceneBuilder(engine::World& world, Main_Menu& menu) : world_(world), menu_(menu) {}

    // The canvas comes first because every panel hangs from it. Later siblings are drawn over
    // earlier ones, so moving a call here changes what covers what.
    void build() {
        GameObject& canvas = ui(nullptr, "Canvas", kFullCanvas);
        counters(canvas);
        main_menu_panel(canvas);
        weapon_panel(canvas);
        level_selection(canvas);
        store_panel(canvas);
        settings_panel(canvas);
        exit_dialog(canvas);
        cross_promotion(canvas);
        // Drawn last, so they cover the menu.
        menu_.effects = &hidden(ui(&canvas, "effects", kFullCanvas));
        menu_.LoadingImage = &ui(&canvas, "LoadingImage", kFullCanvas, "Loading...");
    }

private:
    // ---- building blocks ----------------------------------------------------------

    GameObject& ui(GameObject* parent, std::string name, Rect rect, std::string caption = {}) {
        GameObject& o = world_.create_object(std::move(name), parent);
        o.add_component<engine::RectTransform>(rect, std::move(caption));
        return o;
    }

    // A button with a caption, bound by name to one of the menu's handlers.
    GameObject& button(GameObject& parent, std::string name, Rect rect, std::string caption, std::string handler,
                       std::optional<int> argument = std::nullopt) {
        GameObject& o = ui(&parent, std::move(name), rect, std::move(caption));
        // The handler is looked up by its name as a string, so renaming one in the menu gives no
        // compile error here; change both together. The argument stays empty except for handlers
        // that need a number, such as playLevel.
        o.add_component<engine::Button>().bind(menu_, std::move(handler), argument);
        return o;
    }

    // Returns the Text component rather than its object, because the menu's counter and price
    // fields refer to the component.
    engine::Text& text(GameObject& parent, std::string name, Rect rect, std::string initial) {
        return ui(&parent, std::move(name), rect).add_component<engine::Text>(std::move(initial));
    }

    // Hands the same object back, so that creating, hiding and storing it in a field fit in one
    // expression.
    static GameObject& hidden(GameObject& o) {
        o.hide();
        return o;
    }

    // The object must already have a Button: the lookup's result is used without a check.
    static void set_clickable(GameObject& o, bool clickable) { o.get_component<engine::Button>()->clickable = clickable; }

    // ---- panels ----------------------------------------------------------------------

    void counters(GameObject& canvas) {
        // The bar's height of 60 is also where kPanelArea starts; change the two together or the
        // panels slide under the counters or leave a gap.
        GameObject& bar = ui(&canvas, "Counters", {0, 0, engine::kCanvasWidth, 60});
        menu_.total_coins = &text(bar, "total_coins", {20, 10, 200, 40}, "0");
        menu_.TotalGrenades = &text(bar, "TotalGrenades", {240, 10, 200, 40}, "0");
        menu_.TotalHealth = &text(bar, "TotalHealth", {460, 10, 200, 40}, "0");
    }

    void main_menu_panel(GameObject& canvas) {
        GameObject& mm = ui(&canvas, "MM", kPanelArea, "Main Menu");
        menu_.MM = &mm;

        // Revealed one by one by the controller.
        menu_.Multi_Btn = &hidden(button(mm, "Multi_Btn", {490, 150, 300, 84}, "Play", "play"));
        menu_.W_Btn = &hidden(button(mm, "W_Btn", {490, 250, 300, 84}, "Weapons", "store"));
        menu_.M_Btn = &hidden(button(mm, "M_Btn", {490, 350, 300, 84}, "Missions", "MissonsBtns"));
        menu_.T_Btn = &hidden(button(mm, "T_Btn", {490, 450, 300, 84}, "Survival", "play_survival"));
        menu_.Ad_Btn = &hidden(button(mm, "Ad_Btn", {490, 550, 300, 84}, "Free Rewards", "Store_Clicked"));

        button(mm, "SettingsBtn", {20, 70, 220, 84}, "Settings", "SettingPanal");
        button(mm, "ExitBtn", {20, 170, 220, 84}, "Exit", "ExitPanal");
        button(mm, "DailyRewardsBtn", {20, 270, 220, 84}, "Daily Rewards", "dailyRewards");
        button(mm, "RateBtn", {20, 370, 220, 84}, "Rate Us", "rateUs");
        button(mm, "MoreBtn", {20, 470, 220, 84}, "More Games", "more");
        button(mm, "PrivacyBtn", {20, 570, 220, 84}, "Privacy Policy", "privacy");

        menu_.removeAdsButton = &button(mm, "removeAdsButton", {1040, 70, 220, 84}, "Remove Ads", "removeAds");
        menu_.unlockAllLevels = &button(mm, "unlockAllLevels", {1040, 170, 220, 84}, "Unlock All Levels", "unlockLevels");
        menu_.unlockAllWeapon =
            &button(mm, "unlockAllWeapon", {1040, 270, 220, 84}, "Unlock All Weapons", "unlockWeapons");
    }

    void weapon_panel(GameObject& canvas) {
        GameObject& panel = hidden(ui(&canvas, "weapon_panal", kPanelArea, "Select Weapon"));
        menu_.weapon_panal = &panel;

        // Gun 1 is shown when the scene loads; the others wait for the arrows.
        // Each gun is a model the player turns by dragging it.
        engine::ObjectRef* displays[] = {&menu_.g1, &menu_.g2, &menu_.g3, &menu_.g4, &menu_.g5, &menu_.g6};
        for (const guns::Gun& gun : guns::kGuns) {
            const std::string n = std::to_string(gun.number);
            GameObject& display = ui(&panel, "g" + n, {440, 140, 400, 260}, "Gun " + n);
            display.add_component<engine::RigidBody>();
            display.add_component<Rotator>();
            if (gun.number != 1) display.hide();
            *displays[gun.number - 1] = &display;
        }

        GameObject& prev = button(panel, "prevBtn", {330, 225, 90, 90}, "<", "prevBtn_clicked");
        set_clickable(prev, false);
        menu_.prevBtn = &prev;

        GameObject& next = ui(&panel, "nextBtn", {860, 225, 90, 90}, ">");
        auto& arrow = next.add_component<GunForwardArrow>();
        arrow.menu = &menu_;
        next.add_component<engine::Button>().bind(arrow, "next_clicked");
        menu_.nextBtn = &next;

        menu_.gun_price = &text(panel, "gun_price", {490, 420, 300, 50}, std::string(guns::kAvailableText));
        menu_.buyBtn = &hidden(button(panel, "buyBtn", {440, 486, 190, 84}, "Buy", "buyGun_clicked"));
        menu_.selectBtn = &button(panel, "selectBtn", {650, 486, 190, 84}, "Select", "select_weaponSelection");
        button(panel, "WeaponBackBtn", kBackButton, "Back", "back_weaponSelection");

        GameObject& box = hidden(ui(&panel, "PriceLessBox", {390, 220, 500, 260}, "Not enough coins"));
        box.add_component<engine::ModalBackdrop>();  // a message box: answered before the store goes on
        button(box, "PriceLessOkBtn", {565, 380, 150, 84}, "OK", "Pricebox_ok");
        menu_.PriceLessBox = &box;
    }

    void level_selection(GameObject& canvas) {
        GameObject& lss = hidden(ui(&canvas, "LSS", kPanelArea, "Level Selection"));
        menu_.LSS = &lss;
        button(lss, "LevelSelectionBackBtn", kBackButton, "Back", "back_levelSelection");

        // The mode and level panels fill the same rectangle and both start hidden, so showing LSS
        // alone brings up just its Back button. One of the two has to be shown as well, and
        // showing both would stack them.
        GameObject& modes = hidden(ui(&lss, "ModePanal", {140, 140, 1000, 500}, "Select Mode"));
        menu_.ModePanal = &modes;
        // Revealed by the controller; only the missions mode has a handler.
        menu_.Mode1 = &hidden(button(modes, "Mode1", {190, 300, 280, 180}, "Missions", "Mode1_Clicked"));
        menu_.Mode2 = &hidden(ui(&modes, "Mode2", {500, 300, 280, 180}, "Coming Soon"));
        menu_.Mode3 = &hidden(ui(&modes, "Mode3", {810, 300, 280, 180}, "Coming Soon"));

        GameObject& levels = hidden(ui(&lss, "LevelPanel", {140, 140, 1000, 500}, "Select Level"));
        menu_.LevelPanel = &levels;
        constexpr int kPerRow = 7;
        for (int k = 0; k < keys::kMissionLevels; ++k) {
            const std::string n = std::to_string(k + 1);
            // Seven to a row, with whole-number division giving the row. For level 10, k is 9:
            // column 2, row 1, so x is 180 + 270 = 450 and y is 240 + 170 = 410. The seventh
            // column ends at 1110, inside the panel's right edge at 1140.
            const Rect rect{180.0 + (k % kPerRow) * 135, 240.0 + (k / kPerRow) * 170, 120, 120};
            // Locked until the controller's refresh: not clickable, label greyed.
            GameObject& level = button(levels, "Level" + n, rect, "Level " + n, "playLevel", k + 1);
            set_clickable(level, false);
            text(level, "Label", rect, n).color = kLockedLabelColor;
            // Appended in level order, so element k is the button of level k + 1, the same number
            // its click passes to playLevel.
            menu_.levels.emplace_back(&level);
        }
    }

    void store_panel(GameObject& canvas) {
        GameObject& panel = hidden(ui(&canvas, "StorePanal", kPanelArea, "Store"));
        menu_.StorePanal = &panel;
        button(panel, "StoreBackBtn", kBackButton, "Back", "back_StorePanal");

        struct Offer {
            const char* name;
            const char* caption;
            const char* handler;
        };
        struct Card {
            engine::ObjectRef Main_Menu::*field;
            const char* name;
            const char* caption;
            Offer offers[2];
        };
        const Card cards[] = {
            {&Main_Menu::goldCard, "goldCard", "Coins",
             {{"Offer200Coins", "200 Coins", "Rewarded_200Coins"}, {"Offer500Coins", "500 Coins", "Rewarded_500Coins"}}},
            {&Main_Menu::medCard, "medCard", "Health Kits",
             {{"Offer1HealthKit", "1 Health Kit", "Rewarded_1HealthKit"},
              {"Offer3HealthKits", "3 Health Kits", "Rewarded_3HealthKits"}}},
            {&Main_Menu::gunCard, "gunCard", "Guns and Levels",
             {{"Offer1Gun", "1 Gun", "Rewarded_1GunPack"}, {"OfferNextLevel", "Unlock Next Level", "Rewarded_ULNextLevel"}}},
            {&Main_Menu::greCard, "greCard", "Grenades",
             {{"Offer1Grenade", "1 Grenade", "Rewarded_1Grenade"},
              {"Offer3Grenades", "3 Grenades", "Rewarded_3GrenadePack"}}},
        };
        double x = 80;
        for (const Card& card : cards) {
            GameObject& c = hidden(ui(&panel, card.name, {x, 150, 260, 440}, card.caption));
            double y = 392;
            for (const Offer& offer : card.offers) {
                button(c, offer.name, {x + 20, y, 220, 84}, offer.caption, offer.handler);
                y += 100;
            }
            menu_.*card.field = &c;
            x += 290;
        }
    }

    // Settings in three columns across the screen. The sounds and the view
    // on the left, above OK; in the middle, for every player, the view's
    // quality, the difficulty, the frame-rate counter and what some
    // platforms offer (the Record button and a copy of the progress, in the
    // browser); on the right the mouse, the window and the keys (a
    // desktop's) or how a finger looks (a touch screen's). A slider's
    // caption stands above it; on a touch screen every target keeps a
    // thumb's size and spacing.
    static constexpr double kLeft = 60, kMiddle = 460, kRight = 880;
    static constexpr double kColumnWidth = 360, kMiddleWidth = 400;
    // A thumb-high slider takes presses half its height beyond each end: it
    // is drawn that much inside its column.
    static constexpr double kSliderReach = 42, kSliderWidth = kColumnWidth - 2 * kSliderReach;

    void settings_panel(GameObject& canvas) {
        GameObject& panel = hidden(ui(&canvas, "setting_panal", {20, 10, 1240, 700}, "Settings"));
        menu_.setting_panal = &panel;
        auto& volume = ui(&panel, "s1", {kLeft + kSliderReach, 100, kSliderWidth, 84}, "Volume").add_component<engine::Slider>();
        volume.min_value = 0;
        volume.max_value = 1;
        volume.set_value(1);
        menu_.s1 = &volume;
        pc_settings(panel);
        progress_backup(panel);
        button(panel, "SettingsOkBtn", {kLeft, 590, kColumnWidth, 84}, "OK", "ok_setting");
    }

    // Where the platform offers it (the browser): a copy of the progress
    // the player keeps, as a file.
    void progress_backup(GameObject& panel) {
        auto& backup = panel.add_component<services::ProgressBackupButtons>();
        const auto entry = [&](const char* name, double x, const char* caption, const char* handler) {
            GameObject& o = ui(&panel, name, {x, 500, 190, 84}, caption);
            o.add_component<engine::Button>().bind(backup, handler);
            return engine::ObjectRef(&o);
        };
        backup.export_button = entry("ExportProgress", kMiddle, "Export progress", "export_progress");
        backup.import_button = entry("ImportProgress", kMiddle + kMiddleWidth - 190, "Import progress", "import_progress");
    }

    // Beside the master volume: the music's and the effects' own, the view's
    // width and quality, the difficulty, and the settings a PC player
    // expects (the mouse, the window, a key for every action); on a touch
    // screen, in place of the mouse, the window and the keys, how a finger
    // looks.
    void pc_settings(GameObject& panel) {
        auto& pc = panel.add_component<services::SettingsPanel>();
        const auto slider = [&](GameObject& parent, const char* name, Rect rect) {
            return engine::Ref<engine::Slider>(&ui(&parent, name, rect, name).add_component<engine::Slider>());
        };
        const auto toggle = [&](GameObject& parent, const char* name, Rect rect, const char* handler) {
            GameObject& o = ui(&parent, name, rect, name);
            o.add_component<engine::Button>().bind(pc, handler);
            return engine::Ref<engine::RectTransform>(o.get_component<engine::RectTransform>());
        };
        pc.music_volume = slider(panel, "MusicVolume", {kLeft + kSliderReach, 230, kSliderWidth, 84});
        pc.effects_volume = slider(panel, "EffectsVolume", {kLeft + kSliderReach, 360, kSliderWidth, 84});
        pc.field_of_view = slider(panel, "FieldOfView", {kLeft + kSliderReach, 490, kSliderWidth, 84});

        pc.quality_button = toggle(panel, "Quality", {kMiddle, 100, kMiddleWidth, 84}, "cycle_quality");
        pc.difficulty_button = toggle(panel, "Difficulty", {kMiddle, 200, kMiddleWidth, 84}, "next_difficulty");
        pc.frame_rate_button = toggle(panel, "FrameRateCounter", {kMiddle, 300, kMiddleWidth, 84}, "toggle_frame_rate");
        // Where the front end records sessions (the browser); hidden elsewhere.
        pc.record_button = toggle(panel, "Record", {kMiddle, 400, kMiddleWidth, 84}, "toggle_record");

        // The right column holds the desktop's rows or, in the same box, a
        // touch screen's: one or the other is shown.
        constexpr Rect kRightColumn{kRight, 96, kColumnWidth, 480};
        GameObject& window = ui(&panel, "MouseWindowAndKeys", kRightColumn);
        pc.desktop_rows.emplace_back(&window);
        pc.sensitivity = slider(window, "MouseSensitivity", {kRight + 10, 140, kColumnWidth - 20, 36});
        pc.frame_rate_cap = slider(window, "FrameRateCap", {kRight + 10, 216, kColumnWidth - 20, 36});
        pc.invert_y_button = toggle(window, "InvertY", {kRight, 262, 110, 40}, "toggle_invert_y");
        pc.vsync_button = toggle(window, "Vsync", {kRight + 120, 262, 110, 40}, "toggle_vsync");
        pc.fullscreen_button = toggle(window, "FullScreen", {kRight + 240, 262, 120, 40}, "toggle_fullscreen");
        // Two columns of keys.
        const auto bindings = services::PlayerSettings::default_key_bindings();
        const std::size_t rows = (bindings.size() + 1) / 2;
        for (std::size_t k = 0; k < bindings.size(); ++k) {
            const double x = k < rows ? kRight : kRight + 185;
            const double y = 320 + 49.0 * static_cast<double>(k % rows);
            GameObject& o = ui(&window, "Key" + bindings[k].first, {x, y, 175, 44}, bindings[k].first);
            o.add_component<engine::Button>().bind(pc, "bind_key", static_cast<int>(k));
            pc.key_buttons.emplace_back(o.get_component<engine::RectTransform>());
        }
        GameObject& touch = hidden(ui(&panel, "TouchSettings", kRightColumn));
        pc.touch_rows = &touch;
        pc.touch_sensitivity = slider(touch, "TouchSensitivity", {kRight + kSliderReach, 140, kSliderWidth, 84});
        pc.touch_invert_y_button = toggle(touch, "TouchInvertY", {kRight, 240, 170, 84}, "toggle_touch_invert_y");
        pc.aim_assist_button = toggle(touch, "AimAssist", {kRight + 190, 240, 170, 84}, "toggle_aim_assist");
    }

    void exit_dialog(GameObject& canvas) {
        GameObject& dialog = hidden(ui(&canvas, "Exit_panal", {390, 220, 500, 280}, "Do you want to exit?"));
        menu_.Exit_panal = &dialog;
        button(dialog, "yes", {440, 396, 180, 84}, "Yes", "yes");
        button(dialog, "no", {660, 396, 180, 84}, "No", "no");
    }

    void cross_promotion(GameObject& canvas) {
        GameObject& panel = hidden(ui(&canvas, "CrossAd", {240, 110, 800, 500}, "More Games"));
        // The cross-promotion holds the screen while it is up.
        panel.add_component<engine::ModalBackdrop>();
        menu_.CrossAd = &panel;
        button(panel, "CrossAd1", {300, 250, 320, 200}, "Play Sniper Mission", "CrossAd1");
        button(panel, "CrossAd2", {660, 250, 320, 200}, "Play Street Racer", "CrossAd2");
        button(panel, "CrossAd_Exit", {950, 116, 84, 84}, "X", "CrossAd_Exit");
    }

    engine::World& world_;
    Main_Menu& menu_;
};

void set_links(Main_Menu& menu) {
    menu.storePageLink = std::string(settings::kStorePageLink);
    menu.developerPageLink = std::string(settings::kDeveloperPageLink);
    menu.privacyPolicyLink = std::string(settings::kPrivacyPolicyLink);
    menu.crossPromoLink1 = std::string(settings::kCrossPromoLink1);
    menu.crossPromoLink2 = std::string(settings::kCrossPromoLink2);
}

// The order matters. The ads manager is made before its cross-promotion panel exists and so starts
// without one; the builder then creates the panel, and the manager receives it. The daily rewards
// need the finished menu component, since a claim is passed on to it.
void build_main_menu(engine::World& world) {
    // Before the menu, so that the banner exists when the menu's first frame shows it.
    AdsManager& ads = add_menu_ads(world);
    Main_Menu& menu = world.create_object("Main_Menu").add_component<Main_Menu>();
    // The reveal sound: every reveal step plays it from its start.
    world.create_object("M4_Fire").add_component<engine::AudioSource>("M4_Fire");
    // The builder is a temporary, gone once build() returns; the objects it made belong to the
    // world.
    MenuSceneBuilder(world, menu).build();
    set_links(menu);
    // Must follow the build: until then the menu's CrossAd refers to nothing.
    ads.CrossAd = menu.CrossAd;
    add_purchase_manager(world);
    add_daily_rewards(world, menu);
}

}  // namespace

// Nothing is built here: the world keeps the function under the scene's name and runs it when that
// scene loads.
void register_main_menu_scene(engine::World& world) {
    world.register_scene(std::string(scene_names::Main_Menu), build_main_menu);
}

}  // namespace commando
