/*
 * Tests how a world switches scenes: what is torn down, what is built, what survives and in which
 * order the hooks run. The fixture registers scenes A and B as functions that fill the world, with
 * Probes writing their hooks into a shared journal. load_scene_now takes effect at once, whereas
 * load_scene leaves a request that the next step carries out at its end, so tests step once before
 * looking at the new scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/world.h"
#include "tests/platform/probe.h"

namespace {

using engine::GameObject;
using engine::World;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::only;
using testing_support::Probe;
using testing_support::without_physics;

constexpr double kFrame = 1.0 / 60;

// Its update counts instead of calling the Probe version, so the journal shows no update entries
// for it and a repeated awake, enable or start would stand out.
class Lasting : public Probe {
public:
    using Probe::Probe;
    int updates = 0;
    std::vector<double> beats;
    void update() override { ++updates; }
    // Never finishes by itself; it runs until its owner or the world ends it, which makes it fit
    // to show that a sequence outlives a scene change.
    engine::Sequence Beat() {
        for (;;) {
            co_await engine::wait_seconds(0.1);
            beats.push_back(world().game_time());
        }
    }
};

class Scenes : public testing::Test {
protected:
    World world;
    std::vector<std::string> journal;
    int builds_of_b = 0;

    Scenes() {
        // Registering only stores the function. It runs on each load, so whatever it creates is
        // new every time.
        world.register_scene("A", [this](World& w) {
            GameObject& root = w.create_object("a_root");
            root.add_component<Probe>(journal);
            w.create_object("a_child", &root).add_component<Probe>(journal);
            GameObject& tex_holder = w.create_object("a_image");
            tex_holder.add_component<engine::Image>().texture = &w.create_texture();
        });
        world.register_scene("B", [this](World& w) {
            ++builds_of_b;
            w.create_object("b_root").add_component<Probe>(journal);
            GameObject& hidden = w.create_object("b_hidden");
            // Deactivated before the Probe is added, so none of its hooks run and b_hidden stays
            // out of the journal.
            hidden.set_active(false);
            hidden.add_component<Probe>(journal);
        });
    }
};

TEST_F(Scenes, LoadReplacesTheSceneAtTheEndOfTheFrame) {
    world.load_scene_now("A");
    EXPECT_EQ(world.active_scene(), "A");
    world.step(kFrame);
    // Drops the entries from building and starting A, leaving the frame of the switch to be
    // compared by itself.
    journal.clear();

    world.load_scene("B");
    EXPECT_EQ(world.active_scene(), "A") << "nothing changes before the end of the frame";
    EXPECT_TRUE(world.scene_change_requested());
    world.step(kFrame);
    EXPECT_EQ(world.active_scene(), "B");
    EXPECT_EQ(world.find("a_root"), nullptr);
    EXPECT_NE(world.find("b_root"), nullptr);
    EXPECT_EQ(world.live_texture_count(), 0u) << "the old scene's textures go with it";
    // This frame's updates ran in A; then A was disabled and destroyed, B built and woken.
    EXPECT_THAT(without_physics(journal), ElementsAre("a_root.update", "a_child.update", "a_root.on_disable", "a_child.on_disable",
                                     "a_root.on_destroy", "a_child.on_destroy", "b_root.awake", "b_root.on_enable"));
    journal.clear();
    world.step(kFrame);
    // The prefix would also match b_hidden, so this shows as well that the inactive object got
    // neither start nor update.
    EXPECT_THAT(only(without_physics(journal), "b_"), ElementsAre("b_root.start", "b_root.update")) << "starts run in the next frame";
}

TEST_F(Scenes, SurvivorsKeepTheirStateChildrenAndSequences) {
    world.load_scene_now("A");
    GameObject& keeper = world.create_object("keeper");
    world.create_object("keeper_child", &keeper);
    keeper.mark_survives_scene_loads();
    auto& lasting = keeper.add_component<Lasting>(journal);
    world.spawn(keeper);
    lasting.start_sequence("Beat", lasting.Beat());
    // Twelve frames are 0.2 game seconds, enough for the 0.1 s wait to have ended at least once
    // before the switch.
    for (int i = 0; i < 12; ++i) world.step(kFrame);
    const auto beats_before = lasting.beats.size();

    world.load_scene("B");
    world.step(kFrame);
    for (int i = 0; i < 12; ++i) world.step(kFrame);
    EXPECT_EQ(world.find("keeper"), &keeper);
    ASSERT_NE(keeper.child(0), nullptr);
    EXPECT_EQ(keeper.child(0)->name(), "keeper_child");
    // 12 frames before, 1 that performs the switch and 12 after: the survivor is updated in the
    // switching frame too.
    EXPECT_EQ(lasting.updates, 25);
    EXPECT_GT(lasting.beats.size(), beats_before) << "its sequence goes on in the new scene";
    EXPECT_THAT(only(without_physics(journal), "keeper."), ElementsAre("keeper.awake", "keeper.on_enable", "keeper.start"))
        << "no second awake, enable or start";
}

TEST_F(Scenes, SequencesOfTheOldSceneEndWithIt) {
    world.load_scene_now("A");
    auto* probe = world.find("a_root")->get_component<Probe>();
    // Lives inside the coroutine frame, so its destructor shows that the frame was really released
    // and not just left suspended.
    struct Flag {
        bool* alive;
        ~Flag() { *alive = false; }
    };
    bool alive = true;
    // The pointer is passed as a parameter because parameters are copied into the coroutine frame.
    // A capture would live in the lambda object, a temporary that is gone by the end of this
    // statement.
    probe->start_sequence("Long", [](bool* a) -> engine::Sequence {
        Flag f{a};
        co_await engine::wait_seconds(100);
    }(&alive));
    world.load_scene("B");
    world.step(kFrame);
    EXPECT_FALSE(alive);
    EXPECT_EQ(world.sequences().size(), 0u);
}

TEST_F(Scenes, ReloadingTheActiveSceneBuildsItAfresh) {
    world.load_scene_now("B");
    GameObject* first = world.find("b_root");
    world.load_scene(world.active_scene());
    world.step(kFrame);
    EXPECT_EQ(builds_of_b, 2);
    ASSERT_NE(world.find("b_root"), nullptr);
    // b_root and b_hidden from the second build; four would mean that the first pair had stayed
    // behind.
    EXPECT_EQ(world.objects().size(), 2u);
    EXPECT_EQ(world.scene_loads(), 2u);
    (void)first;
}

TEST_F(Scenes, AnUnregisteredSceneIsAnErrorLineAndNoChange) {
    engine::MemoryLogSink log(world.log());
    world.load_scene_now("A");
    world.load_scene("Nowhere");
    world.step(kFrame);
    EXPECT_EQ(world.active_scene(), "A");
    EXPECT_NE(world.find("a_root"), nullptr);
    // The unknown name is reported once, when the step tries the load, and A is left running.
    EXPECT_EQ(log.count(engine::LogLevel::Error,
                        "Scene 'Nowhere' couldn't be loaded because it has not been registered"),
              1);
    EXPECT_FALSE(world.has_scene("Nowhere"));
    EXPECT_TRUE(world.has_scene("B"));
}

TEST_F(Scenes, ObjectsOfASceneAreFoundInSceneOrder) {
    world.register_scene("Twins", [](World& w) {
        w.create_object("twin").set_tag("first");
        w.create_object("twin").set_tag("second");
    });
    world.load_scene_now("Twins");
    EXPECT_EQ(world.find("twin")->tag(), "first");
    // find passes over inactive objects, so hiding the first twin uncovers the second.
    world.find("twin")->hide();
    EXPECT_EQ(world.find("twin")->tag(), "second");
    EXPECT_THAT(world.find_components<Probe>(), IsEmpty());
}

}  // namespace
