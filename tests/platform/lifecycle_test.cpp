/*
 * Drives a World frame by frame and checks, mostly through a shared journal of strings, which
 * behaviour hooks run and in what order. Probes write their hook calls as object.hook; a test sets
 * up objects, changes their active state or requests something, steps, then compares the journal,
 * which piles up until it is cleared. Frame lengths matter: physics advances in steps of 0.02 game
 * seconds, so a frame of 1/60 holds one step or none.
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

constexpr double kFrame = 1.0 / 60;

class Lifecycle : public testing_support::WorldFixture {
protected:
    // Leaves out the physics entries: with frames of 1/60, steps fall at 0.02 and 0.04 game
    // seconds, so fixed updates would show up in the second and third frame and tie these tests to
    // step timing.
    std::vector<std::string> calls() const { return testing_support::without_physics(journal); }
};

TEST_F(Lifecycle, AwakeOnceAtFirstActivationThenEnableDisableEachTime) {
    GameObject& panel = make("panel", nullptr, false);
    probe(panel);
    world.step(kFrame);
    EXPECT_THAT(journal, IsEmpty()) << "nothing runs on an object that was never active";

    panel.show();
    EXPECT_THAT(journal, ElementsAre("panel.awake", "panel.on_enable"));
    panel.hide();
    panel.show();
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_THAT(calls(), ElementsAre("panel.awake", "panel.on_enable", "panel.on_disable", "panel.on_enable",
                                     "panel.start", "panel.update", "panel.update"));
}

TEST_F(Lifecycle, ActivatingAParentWakesItsActiveChildrenOnly) {
    GameObject& root = make("root", nullptr, false);
    // A child's own flag counts apart from its parent's, so off stays asleep when root is shown
    // and wakes on its own show.
    GameObject& on = make("on", &root);
    GameObject& off = make("off", &root, false);
    probe(on);
    probe(off);
    root.show();
    EXPECT_THAT(journal, ElementsAre("on.awake", "on.on_enable"));
    off.show();
    root.hide();
    EXPECT_THAT(journal, ElementsAre("on.awake", "on.on_enable", "off.awake", "off.on_enable", "on.on_disable",
                                     "off.on_disable"));
}

TEST_F(Lifecycle, StartRunsOnceInTheFirstFrameAfterActivationBeforeTheFirstUpdate) {
    GameObject& a = make("a");
    GameObject& late = make("late", nullptr, false);
    probe(late);
    // a shows `late` during its update: late is neither started nor updated in that frame.
    struct Shower : engine::Behaviour {
        GameObject* target = nullptr;
        void update() override {
            // Clearing the pointer before the call makes this a single show, so a later update of
            // a cannot show late again after the test hides it.
            if (target) std::exchange(target, nullptr)->show();
        }
    };
    a.add_component<Shower>().target = &late;
    world.step(kFrame);
    EXPECT_THAT(journal, ElementsAre("late.awake", "late.on_enable"));
    world.step(kFrame);
    late.hide();
    late.show();
    world.step(kFrame);
    EXPECT_THAT(calls(), ElementsAre("late.awake", "late.on_enable", "late.start", "late.update", "late.on_disable",
                                     "late.on_enable", "late.update"));
}

TEST_F(Lifecycle, HiddenBeforeItsStartWaitsForTheNextActivation) {
    GameObject& o = make("o");
    probe(o);
    // Hidden before any frame, o is awake but not started; the two frames leave its start pending
    // rather than dropping it.
    o.hide();
    world.step(kFrame);
    world.step(kFrame);
    o.show();
    // The raw journal can be compared here though game time passes 0.04 in this frame: fixed
    // updates come before pending starts, and o has not started yet.
    world.step(kFrame);
    EXPECT_THAT(journal, ElementsAre("o.awake", "o.on_enable", "o.on_disable", "o.on_enable", "o.start", "o.update"));
}

TEST_F(Lifecycle, DisabledBehaviourGetsNoCallsUntilEnabled) {
    GameObject& o = make("o");
    Probe& p = probe(o);
    p.set_enabled(false);
    world.step(kFrame);
    p.set_enabled(true);
    world.step(kFrame);
    EXPECT_THAT(journal, ElementsAre("o.awake", "o.on_enable", "o.on_disable", "o.on_enable", "o.start", "o.update"));
}

TEST_F(Lifecycle, OnDestroyOnlyForWhatWasAwake) {
    GameObject& never = make("never", nullptr, false);
    probe(never);
    GameObject& asleep = make("asleep");
    probe(asleep);
    // Already disabled when destroyed, so on_destroy follows without a second on_disable.
    asleep.hide();
    world.destroy(never);
    world.destroy(asleep);
    world.step(kFrame);
    EXPECT_THAT(journal, ElementsAre("asleep.awake", "asleep.on_enable", "asleep.on_disable", "asleep.on_destroy"));
}

TEST_F(Lifecycle, FixedUpdateRunsOncePerPhysicsStepOfGameTime) {
    GameObject& o = make("o");
    struct Counter : engine::Behaviour {
        int fixed = 0;
        void fixed_update() override { ++fixed; }
    };
    auto& c = o.add_component<Counter>();
    world.step(0.001);  // starts it; no whole step has passed yet
    EXPECT_EQ(world.physics_steps(), 0u);
    struct Frame {
        double seconds;
        double scale;
        int steps_after;  // total steps since game time 0
    };
    // The expected total is game time divided by 0.02, rounded down: at 0.125 that is 6, and 0.5
    // seconds at scale 0.1 add 0.05, giving 0.175 and 8.
    const Frame frames[] = {
        {0.019, 1, 1},    // 0.020: the first whole step
        {0.005, 1, 1},    // 0.025: none this frame
        {0.1, 1, 6},      // 0.125: five in one frame
        {0.5, 0.1, 8},    // 0.175: scaled time
        {1000, 1e-7, 8},  // paused: 0.0001 game seconds
    };
    for (const Frame& f : frames) {
        world.set_time_scale(f.scale);
        world.step(f.seconds);
        EXPECT_EQ(world.physics_steps(), static_cast<std::uint64_t>(f.steps_after)) << "after " << f.seconds;
        // Equal to the world's count only because the behaviour started in a frame without a
        // physics step and so missed none.
        EXPECT_EQ(c.fixed, f.steps_after);
    }
}

// The loop knows a behaviour's hooks from its class: an override that also
// calls the empty base hook gets every call, and so does a class that takes
// its hooks from one between it and Behaviour.
TEST_F(Lifecycle, EveryOverriddenHookRunsEveryFrameWhateverItCalls) {
    struct CallsBase : engine::Behaviour {
        int updates = 0, fixed = 0;
        void update() override {
            Behaviour::update();
            ++updates;
        }
        void fixed_update() override {
            Behaviour::fixed_update();
            ++fixed;
        }
    };
    struct Inherits : CallsBase {};
    const CallsBase& own = make("own").add_component<CallsBase>();
    const CallsBase& inherited = make("inherited").add_component<Inherits>();
    world.step(0.001);  // starts them
    for (int k = 0; k < 3; ++k) world.step(0.02);
    for (const CallsBase* b : {&own, &inherited}) {
        // Four updates are the starting frame plus three; game time ends at 0.061, which holds
        // three whole steps.
        EXPECT_EQ(b->updates, 4);
        EXPECT_EQ(b->fixed, 3);
    }
}

TEST_F(Lifecycle, TriggerEntryReachesBothSidesWithTheOtherObjectInThePhysicsStep) {
    GameObject& player = make("player");
    player.set_tag("Player");
    GameObject& tank = make("tank");
    tank.set_tag("tank");
    tank.add_component<engine::TriggerVolume>();
    probe(tank);
    probe(player);
    // Starts both and ends exactly on a physics step, so the next 0.001 seconds cannot reach
    // another one.
    world.step(0.02);
    journal.clear();

    world.enter_trigger(player, tank);
    world.step(0.001);  // no physics step in this frame: the entry waits
    EXPECT_THAT(only(journal, "tank.trigger"), IsEmpty());
    world.step(0.02);
    // Each entry names the other side as name/tag; the player hears it too although only the tank
    // was given a TriggerVolume.
    EXPECT_THAT(only(journal, "player.trigger"), ElementsAre("player.trigger:tank/tank"));
    EXPECT_THAT(only(journal, "tank.trigger"), ElementsAre("tank.trigger:player/Player"));
    world.step(0.02);
    EXPECT_EQ(only(journal, "tank.trigger").size(), 1u) << "one entry is heard once";

    tank.hide();
    world.enter_trigger(player, tank);
    world.step(0.02);
    // Shown again before the last step, so an entry merely held back while tank was hidden would
    // be heard now.
    tank.show();
    world.step(0.02);
    EXPECT_EQ(only(journal, "tank.trigger").size(), 1u) << "an entry into an inactive volume is dropped";
}

class RecordingService : public engine::Service {
public:
    explicit RecordingService(std::vector<std::string>& j) : journal(&j) {}
    void on_frame(World&) override { journal->push_back("service"); }
    // Not owned: the journal must stay valid while the world can still call on_frame.
    std::vector<std::string>* journal;
};

// Everything that can happen in one frame, each part recording itself.
class FrameParts : public Probe {
public:
    using Probe::Probe;
    GameObject* victim = nullptr;
    bool go = false;
    void start() override {
        Probe::start();
        start_sequence("Seq", Wait());
    }
    void update() override {
        Probe::update();
        if (!go) return;
        // Cleared first so that only one frame makes these requests. All three are deferred, so
        // their journal entries show where the frame handles each, not the order of the calls
        // here.
        go = false;
        // The work holds this, which stays valid because the dispatcher drains before the scene
        // change destroys a.
        world().dispatcher().post([this] { note("dispatcher"); });
        world().destroy(*victim);
        world().load_scene("Next");
    }
    engine::Sequence Wait() {
        co_await engine::wait_seconds(0.02);
        note("sequence");
    }
};

TEST_F(Lifecycle, OneFrameRunsItsPartsInOrder) {
    world.add_service(std::make_shared<RecordingService>(journal));
    world.register_scene("Next", [this](World&) { journal.push_back("build Next"); });
    GameObject& a = make("a");
    auto& parts = a.add_component<FrameParts>(journal);
    GameObject& victim = make("victim");
    probe(victim);
    // Must be set before go, since update dereferences it without a check.
    parts.victim = &victim;
    GameObject& late = make("late", &a, false);
    probe(late);
    world.step(0.02);  // a starts; its sequence waits until game time 0.04

    late.show();
    world.enter_trigger(victim, a);
    parts.go = true;
    // Drops the awake and on_enable that show has just written, so the list below holds this frame
    // alone.
    journal.clear();
    world.step(0.02);
    // The scene change disables both a and late before either is destroyed. late has no
    // fixed_update because it starts only after physics.
    EXPECT_THAT(journal, ElementsAre(
                             // physics: fixed updates, then trigger entries
                             "a.fixed_update", "victim.fixed_update", "victim.trigger:a/Untagged", "a.trigger:victim/Untagged",
                             // pending starts
                             "late.start",
                             // updates (none for the object destroyed in this frame), then the services
                             "a.update", "late.update", "service",
                             // due sequences, then the dispatcher
                             "a.sequence", "a.dispatcher",
                             // end of frame: destroys, then the scene change
                             "victim.on_disable", "victim.on_destroy", "a.on_disable", "late.on_disable", "a.on_destroy",
                             "late.on_destroy", "build Next"));
}

TEST_F(Lifecycle, GameTimeIsFrameTimeScaledAndKeptInDoublePrecision) {
    static_assert(std::is_same_v<decltype(world.game_time()), double>);
    world.step(0.5);
    world.set_time_scale(World::kPauseTimeScale);
    world.step(0.25);
    EXPECT_DOUBLE_EQ(world.unscaled_delta_time(), 0.25);
    EXPECT_DOUBLE_EQ(world.delta_time(), 0.25 * 1e-7);
    EXPECT_DOUBLE_EQ(world.game_time(), 0.5 + 0.25e-7);
    EXPECT_DOUBLE_EQ(world.real_time(), 0.75);
    // The share is 2.5e-8, under half the gap between floats just above 0.5, so a float clock
    // would stand still here.
    EXPECT_GT(world.game_time(), 0.5) << "a paused frame still adds its tiny share";
    world.set_time_scale(1);
    // An hour of frames keeps its sub-millisecond share: a float clock would have
    // lost it long before.
    for (int i = 0; i < 216000; ++i) world.step(kFrame);
    // 216000 frames of 1/60 are 3600 seconds on top of the 0.5 from before; the tolerance leaves
    // room for summed rounding.
    EXPECT_NEAR(world.game_time(), 3600.5 + 0.25e-7, 1e-6);
}

}  // namespace
