// The scene as built: every field wired, the start states the controllers
// expect, the level data, the button bindings and the canvas layout.
#include <functional>
#include <string>
#include <vector>

#include "gameplay/Survival_LevelHandler.h"
#include "gameplay/tankTrigger.h"
#include "gameplay_fixture.h"
#include "scenes/level_data.h"

namespace commando::testing {
namespace {

using GameplayScene = GameplayTest;

// Visits an object before its children, depth first. Hidden objects are reached as well: the level
// test below finds an inactive vehicle this way, and the layout test measures screens that have
// not been shown yet.
void walk(engine::GameObject& o, const std::function<void(engine::GameObject&)>& visit) {
    visit(o);
    for (engine::GameObject* c : o.children()) walk(*c, visit);
}

// The tag alone is not enough, because an object must also carry a TriggerVolume to be counted.
// The root itself is a candidate, and results come in walk order, parents before children.
std::vector<engine::GameObject*> tagged(engine::GameObject& root, std::string_view tag) {
    std::vector<engine::GameObject*> out;
    walk(root, [&](engine::GameObject& o) {
        if (o.tag() == tag && o.get_component<engine::TriggerVolume>()) out.push_back(&o);
    });
    return out;
}

// Reads the field through reflection, so a test can loop over field names as strings. Null comes
// back both when the field holds something other than a GameObject and when the reference is
// unset, so callers assert on the result before using it.
engine::GameObject* field_object(UI_Custom& ui, std::string_view name) {
    const engine::FieldValue v = UI_Custom::reflect().field(name).get(&ui);
    auto* const* o = std::get_if<engine::GameObject*>(&v);
    return o ? *o : nullptr;
}

TEST_F(GameplayScene, EveryReferenceOfTheUiIsSet) {
    play_level(1);
    for (const engine::FieldInfo& f : UI_Custom::reflect().fields()) {
        const engine::FieldValue v = f.get(&ui());
        // Plain values such as numbers and strings are left out. For a reference, std::monostate
        // is the variant's empty state and here means the field was never wired.
        if (f.kind == engine::FieldKind::Object || f.kind == engine::FieldKind::Component) {
            EXPECT_FALSE(std::holds_alternative<std::monostate>(v)) << f.name;
        }
    }
    // Fifteen slots for fourteen missions: the index is the level number itself, so slot 0 has to
    // stay empty.
    ASSERT_EQ(ui().levels.size(), 15u);
    EXPECT_FALSE(ui().levels[0]);
    for (int level = 1; level <= 14; ++level) {
        ASSERT_TRUE(ui().levels[level]);
        EXPECT_EQ(ui().levels[level]->name(), "Level" + std::to_string(level));
    }
    EXPECT_EQ(ui().RewardList.size(), 8u);
    EXPECT_EQ(ui().fp.get(), &player());
    EXPECT_FALSE(ui().storePageLink.empty());
}

TEST_F(GameplayScene, StartsWithEveryDialogAndScreenHidden) {
    // play_level would also run a frame, in which the controllers could already change what is
    // shown. Setting the mode and level by hand and loading directly keeps the state as built.
    Main_Menu::survivalMode = 0;
    world().store().set_int("Selected_Level", 1);
    world().load_scene_now("GamePlay");  // built and awake, no frame yet
    UI_Custom* ui = world().find("Canvas")->get_component<UI_Custom>();
    for (const char* name :
         {"ObjectiveDailoug", "PauseDailoug", "LoadingScreen", "tutorial", "weaponUnlockBox", "gun2ULBox",
          "gun3ULBox", "gun4ULBox", "gun5ULBox", "gun6ULBox", "TopCoinBar", "CrossAd", "HealthWarningPanel",
          "HealthgGotanel", "tankShow_text", "heliShow_text", "missileShow_text", "weaponShow_text", "hintText",
          "RewardPanal", "LevelComplete", "rateDailoug", "LWtitle", "star1", "star2", "star3", "LWbg", "LWsub1",
          "LWad", "LWhomeBtn", "LWrestartBtn", "LWnextBtn", "LevelFailed", "LFtitle", "LFbg", "LFAd",
          "LFgrenadePack", "LFhealthPack", "LFhomeBtn", "LFrestartBtn", "env1", "env2"}) {
        engine::GameObject* o = field_object(*ui, name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_FALSE(o->active_self()) << name;
    }
    EXPECT_EQ(shown_count(ui->RewardList), 0);
    EXPECT_TRUE(shown(ui->GP_Buttons));
    // A lookup by name passes over inactive objects. The bar does exist, as the player's trigger
    // holds a reference to it, so null here means it starts hidden.
    EXPECT_EQ(world().find("BarfillerOuter"), nullptr);
    engine::GameObject* fire = world().find("M4_Fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_NE(fire->get_component<engine::AudioSource>(), nullptr);
}

TEST_F(GameplayScene, LevelRootsFollowTheLevelTable) {
    const auto levels = mission_levels();
    ASSERT_EQ(levels.size(), 14u);
    for (const LevelData& data : levels) {
        SCOPED_TRACE("level " + std::to_string(data.number));
        // Each pass loads the scene again, so the objects looked up below belong to this pass and
        // must not be kept for the next one.
        play_level(data.number);
        // Only the level played is built: the other roots stay bare.
        for (std::size_t other = 1; other <= levels.size(); ++other)
            if (other != static_cast<std::size_t>(data.number)) {
                // The table index is the level number here too. When level 3 is played, roots 1, 2
                // and 4 to 14 must exist but have no children.
                EXPECT_TRUE(ui().levels[other]->children().empty()) << "level " << other;
            }
        EXPECT_TRUE(ui().SurvivalLevel->children().empty());
        engine::GameObject& root = *ui().levels[static_cast<std::size_t>(data.number)].get();
        auto* h = root.get_component<LevelHandler>();
        ASSERT_NE(h, nullptr);
        EXPECT_GE(data.packs, 2);
        EXPECT_LE(data.packs, 5);
        // Packs hold five enemies each, so a level with 3 packs must start its count at 15. The
        // loop below checks that the packs really contain that many, since a mismatch would put
        // the HUD count out of step with the deaths.
        EXPECT_EQ(h->totalEnemies, 5 * data.packs);
        ASSERT_EQ(static_cast<int>(h->EnemiesPack.size()), data.packs);
        for (int p = 0; p < data.packs; ++p) {
            engine::GameObject& pack = *h->EnemiesPack[static_cast<std::size_t>(p)].get();
            // Just the first pack starts active. The later ones wait hidden until the handler
            // reveals them as deaths are counted.
            EXPECT_EQ(pack.active_self(), p == 0) << "pack " << p;
            int enemies = 0;
            // The comparison yields a bool, which adds 1 for a child with an Enemy component and 0
            // for anything else in the pack.
            for (auto* c : pack.children()) enemies += c->get_component<combat::Enemy>() != nullptr;
            EXPECT_EQ(enemies, 5);
        }
        EXPECT_TRUE(h->PlayerSpawnPosition);
        EXPECT_EQ(h->Player.get(), &player().game_object());
        EXPECT_EQ(h->eneTxt.get(), handler().eneTxt.get());
        EXPECT_GE(tagged(root, "healthing").size(), 1u);
        EXPECT_GE(tagged(root, "grenading").size(), 1u);

        // The handler's group name and the level table are separate sources and must agree on
        // which levels have a vehicle objective.
        const std::string_view group_name = LevelHandler::vehicle_group_of(data.number);
        EXPECT_EQ(group_name.empty(), data.vehicle.empty());
        const auto vehicles = tagged(root, "tank");
        // A level without a vehicle must not contain a "tank" volume either. The remaining checks
        // need a group, so the pass ends here.
        if (group_name.empty()) {
            EXPECT_TRUE(vehicles.empty());
            continue;
        }
        engine::GameObject* group = nullptr;
        for (auto* c : root.children())
            if (c->name() == group_name) group = c;
        ASSERT_NE(group, nullptr);
        // The group is active while its first child is hidden, so showing that child alone is
        // enough to reveal the objective.
        EXPECT_TRUE(group->active_self());
        ASSERT_NE(group->child(0), nullptr);
        EXPECT_FALSE(group->child(0)->active_self());
        // The "tank" tag marks the objective whatever the vehicle is. A second volume with that
        // tag would give the level another place where it could be won.
        ASSERT_EQ(vehicles.size(), 1u);
        EXPECT_EQ(vehicles[0], group->child(0));
    }
    // The briefings name these counts.
    EXPECT_EQ(levels[0].packs, 2);
    EXPECT_EQ(levels[1].packs, 3);
    EXPECT_EQ(levels[3].packs, 4);
}

TEST_F(GameplayScene, SurvivalRootRunsWavesOfItsOwn) {
    play_survival();
    engine::GameObject& root = *ui().SurvivalLevel.get();
    auto* waves = root.get_component<LevelHandler>();
    ASSERT_NE(waves, nullptr);
    // Survival has no packs to reveal. The handler has three spawn points and a template to make
    // enemies from, and its count of 3 matches one wave.
    EXPECT_EQ(waves->totalEnemies, 3);
    ASSERT_EQ(waves->Enemies.size(), 3u);
    for (const auto& spawn : waves->Enemies) EXPECT_TRUE(spawn);
    EXPECT_TRUE(static_cast<bool>(waves->enemyTemplate));
    // Both handlers sit on the same root: LevelHandler counts the wave, and Survival_LevelHandler
    // is required beside it.
    EXPECT_NE(root.get_component<Survival_LevelHandler>(), nullptr);
    EXPECT_GE(tagged(root, "healthing").size(), 1u);
    EXPECT_GE(tagged(root, "grenading").size(), 1u);
}

TEST_F(GameplayScene, PlayerCarriesTheWiredTrigger) {
    play_level(1);
    auto* trigger = player().game_object().get_component<tankTrigger>();
    ASSERT_NE(trigger, nullptr);
    // The trigger and the UI must share one grenade weapon, and the last check ties it to the one
    // the kit finds on the player. With two separate weapons, grenades picked up would not match
    // the number on the HUD.
    EXPECT_EQ(trigger->wb.get(), ui().wb.get());
    EXPECT_EQ(trigger->GameplayButtons.get(), ui().GP_Buttons.get());
    ASSERT_TRUE(trigger->BarfillerOuter);
    EXPECT_FALSE(trigger->BarfillerOuter->active_self());
    EXPECT_TRUE(trigger->pick_sound);
    EXPECT_EQ(ui().wb.get(), combat::grenade_weapon_of(player().game_object()));
}

// Every button reaches a handler its target declares, with the argument it
// takes; every UI object sits on the canvas.
TEST_F(GameplayScene, ButtonsAndLayout) {
    play_level(1);
    int buttons = 0;
    // An ASSERT inside this lambda returns from the lambda alone, so a failing object is reported
    // and the walk goes on to the next one.
    walk(*world().find("Canvas"), [&](engine::GameObject& o) {
        const auto* rect = o.get_component<engine::RectTransform>();
        ASSERT_NE(rect, nullptr) << o.name();
        EXPECT_GE(rect->rect.x, 0) << o.name();
        EXPECT_GE(rect->rect.y, 0) << o.name();
        // The bounds are inclusive: a rectangle may touch the right or bottom edge of the canvas
        // but not cross it.
        EXPECT_LE(rect->rect.x + rect->rect.w, engine::kCanvasWidth) << o.name();
        EXPECT_LE(rect->rect.y + rect->rect.h, engine::kCanvasHeight) << o.name();
        const auto* button = o.get_component<engine::Button>();
        // Objects without a button need the layout checks only.
        if (!button) return;
        ++buttons;
        ASSERT_NE(button->target(), nullptr) << o.name();
        const engine::HandlerInfo* h = button->target()->class_info()->find_handler(button->handler());
        ASSERT_NE(h, nullptr) << o.name() << " -> " << button->handler();
        // The match is required both ways: a handler taking an int needs a bound argument, and one
        // taking none must not have one.
        EXPECT_EQ(h->takes_int, button->argument().has_value()) << o.name();
    });
    // Without this, a canvas with no buttons would pass with nothing checked.
    EXPECT_GT(buttons, 0);
}

TEST_F(GameplayScene, ControllersAreRegisteredByName) {
    for (const char* name : {"UI_Custom", "LevelHandler", "Survival_LevelHandler", "tankTrigger"})
        EXPECT_NE(engine::ClassRegistry::global().find(name), nullptr) << name;
    UI_Custom::BackForNextLevel = 1;
    // The field is static, so it is read with a null instance and needs no loaded scene.
    const auto v = UI_Custom::reflect().field("BackForNextLevel").get(nullptr);
    EXPECT_EQ(std::get<int>(v), 1);
}

}  // namespace
}  // namespace commando::testing
