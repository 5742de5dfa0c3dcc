/*
 * Tests sequences, the coroutines a behaviour starts under a name and the world resumes as it
 * steps. Sequencer's coroutines note each step as "what@frame", so a test starts some, steps the
 * world and compares the list with exact frame numbers. Waits are measured in game time, which the
 * time scale stretches or holds. The other tests cover the ways a sequence ends early: stopped by
 * name, or its owner hidden or destroyed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/world.h"

namespace {

using engine::GameObject;
using engine::Sequence;
using engine::World;
using testing::ElementsAre;

// Sixty of these make one game second at scale 1; the frame numbers expected below are worked out
// from that.
constexpr double kFrame = 1.0 / 60;

// Notes each step with the frame it ran in.
class Sequencer : public engine::Behaviour {
public:
    std::vector<std::string> steps;
    std::vector<std::string>* copy = nullptr;  // also noted here, to be read after the owner is gone
    bool* frame_alive = nullptr;               // cleared when a coroutine frame is destroyed

    void mark(const std::string& what) {
        // The count is 0 until the first step and already 1 during it, so "@0" marks what ran
        // inside a start call before any frame.
        steps.push_back(what + "@" + std::to_string(world().frame_count()));
        if (copy) copy->push_back(steps.back());
    }

    // The label is taken by value so that the coroutine frame owns it. A reference would dangle
    // after the first wait, since callers pass temporaries.
    Sequence Wait(double seconds, std::string label) {
        mark(label + ".begin");
        co_await engine::wait_seconds(seconds);
        mark(label + ".end");
    }
    Sequence Frames(int n) {
        // Marks before it yields, so after the last mark the sequence still needs one more frame
        // to run out of the loop and end.
        for (int i = 0; i < n; ++i) {
            mark("frame" + std::to_string(i));
            co_await engine::next_frame();
        }
    }
    // Two of these may run at once; whichever reaches its last step stops both.
    Sequence Reveal(std::string label, double first_wait) {
        co_await engine::wait_seconds(first_wait);
        mark(label + ".step1");
        co_await engine::wait_seconds(1.0);
        mark(label + ".last");
        // Stops the very sequence that is executing, so stopping has to cope with a caller inside
        // its own coroutine.
        stop_sequences("Reveal");
    }
    // A local of the coroutine, so it is destroyed both when the body ends normally and when a
    // suspended frame is thrown away. The pointer is null unless a test asks to watch.
    struct Guard {
        bool* alive;
        ~Guard() {
            if (alive) *alive = false;
        }
    };
    Sequence Guarded() {
        Guard g{frame_alive};
        mark("guarded.begin");
        co_await engine::wait_seconds(1.0);
        mark("guarded.end");
    }
    Sequence Outer() {
        mark("outer.begin");
        // Wait marks its begin before this call returns; even with a zero wait, its end comes in a
        // later frame.
        start_sequence("Inner", Wait(0, "inner"));
        mark("outer.after-inner-started");
        co_await engine::next_frame();
        mark("outer.end");
    }
};

class Sequences : public testing::Test {
protected:
    World world;
    GameObject& object = world.create_object("owner");
    Sequencer& seq = object.add_component<Sequencer>();

    // Spawned before any test starts a sequence, because an inactive owner would refuse it.
    Sequences() { world.spawn(object); }
    void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
};

TEST_F(Sequences, FirstStepRunsInsideTheStartCall) {
    seq.start_sequence("W", seq.Wait(1.0, "w"));
    EXPECT_THAT(seq.steps, ElementsAre("w.begin@0"));
    EXPECT_EQ(seq.running_sequences("W"), 1);
}

TEST_F(Sequences, WaitResumesInTheFirstFrameWhoseGameTimeReachesTheDeadline) {
    struct Case {
        double wait;
        double scale;
        const char* expected_end;
    };
    // Half speed doubles the frames: 2 game seconds at 0.5 take 4 real ones, or 240 frames. The
    // 0.001 s wait is shorter than one frame of about 0.0167 s, so the first frame already passes
    // its deadline.
    const Case cases[] = {
        {2.0, 1.0, "w.end@120"},   // 120 frames of 1/60 s are exactly 2 game seconds
        {2.0, 0.5, "w.end@240"},   // game seconds, not real ones
        {0.0, 1.0, "w.end@1"},     // a zero wait still yields to the next frame
        {0.001, 1.0, "w.end@1"},
    };
    for (const Case& c : cases) {
        // A fresh world for each case, so that frame numbers and game time count from zero again.
        World w;
        GameObject& o = w.create_object("o");
        auto& s = o.add_component<Sequencer>();
        w.spawn(o);
        w.set_time_scale(c.scale);
        s.start_sequence("W", s.Wait(c.wait, "w"));
        // Runs past the latest expected end, frame 240, so a second resume would show up as an
        // extra step.
        for (int i = 0; i < 300; ++i) w.step(kFrame);
        EXPECT_THAT(s.steps, ElementsAre("w.begin@0", c.expected_end)) << c.wait << " s at scale " << c.scale;
    }
}

TEST_F(Sequences, NextFrameResumesExactlyOnceAFrame) {
    // Starting after three frames shows that the first step carries the current frame number, 3,
    // and the next one follows in frame 4.
    frames(3);
    seq.start_sequence("F", seq.Frames(3));
    frames(5);
    EXPECT_THAT(seq.steps, ElementsAre("frame0@3", "frame1@4", "frame2@5"));
    EXPECT_EQ(seq.running_sequences("F"), 0);
}

TEST_F(Sequences, StoppingANameEndsEveryInstanceOfItOnly) {
    seq.start_sequence("A", seq.Wait(1, "a1"));
    seq.start_sequence("A", seq.Wait(1, "a2"));
    seq.start_sequence("B", seq.Wait(1, "b"));
    EXPECT_EQ(seq.running_sequences("A"), 2);
    seq.stop_sequences("A");
    EXPECT_EQ(seq.running_sequences("A"), 0);
    // Stopping a name that nothing runs under does nothing; b still ends on time.
    seq.stop_sequences("nothing by that name");
    frames(70);
    EXPECT_THAT(seq.steps, ElementsAre("a1.begin@0", "a2.begin@0", "b.begin@0", "b.end@60"));
}

TEST_F(Sequences, StoppingItsOwnNameFromInsideEndsEveryInstance) {
    seq.start_sequence("Reveal", seq.Reveal("first", 0.5));
    frames(30);  // 0.5 s: the second instance starts while the first runs
    seq.start_sequence("Reveal", seq.Reveal("second", 0.5));
    frames(200);
    // The second starts at frame 30, so its own last step would fall at 120. The first reaches its
    // end at 90 and stops both, and the 200 frames run well past 120.
    EXPECT_THAT(seq.steps, ElementsAre("first.step1@30", "second.step1@60", "first.last@90"));
    EXPECT_EQ(seq.running_sequences("Reveal"), 0);
}

TEST_F(Sequences, EndsWithItsOwnersObjectDeactivatedOrDestroyed) {
    bool alive = true;
    seq.frame_alive = &alive;
    seq.start_sequence("G", seq.Guarded());
    object.hide();
    EXPECT_FALSE(alive) << "the coroutine frame is released at once";
    // Showing the object again does not bring the sequence back; the 120 frames go beyond its 1 s
    // wait to prove it.
    object.show();
    frames(120);
    EXPECT_THAT(seq.steps, ElementsAre("guarded.begin@0"));

    alive = true;
    seq.start_sequence("G", seq.Guarded());
    world.destroy(object);
    world.step(kFrame);
    EXPECT_FALSE(alive);
    EXPECT_EQ(world.sequences().size(), 0u);
}

TEST_F(Sequences, NoneStartsOnAnInactiveOwner) {
    object.hide();
    seq.start_sequence("W", seq.Wait(0, "w"));
    // Creating the coroutine runs none of its body. The first step belongs to the start call,
    // which is refused here, so not even the begin mark appears.
    EXPECT_TRUE(seq.steps.empty());
    EXPECT_EQ(world.sequences().size(), 0u);
}

TEST_F(Sequences, DestroyedOwnerGetsNoResumeInItsLastFrame) {
    std::vector<std::string> steps;
    // The owner is gone after the step, so its own list can no longer be read; this copy outlives
    // it.
    seq.copy = &steps;
    seq.start_sequence("W", seq.Wait(0, "w"));
    // Another behaviour destroys the owner in the frame the sequence is due.
    struct Destroyer : engine::Behaviour {
        GameObject* target = nullptr;
        void update() override {
            // Clears the target while taking it, so later updates do not destroy the same object
            // again.
            if (target) world().destroy(*std::exchange(target, nullptr));
        }
    };
    GameObject& other = world.create_object("other");
    other.add_component<Destroyer>().target = &object;
    world.spawn(other);
    // The zero wait is due in this same frame, but updates run before due sequences are resumed,
    // so the owner is already marked for destruction and "w.end" must not appear.
    world.step(kFrame);  // Destroyer starts and updates in this frame
    EXPECT_THAT(steps, ElementsAre("w.begin@0"));
}

TEST_F(Sequences, APauseHoldsTheWaitAndResumingLetsItFinish) {
    seq.start_sequence("W", seq.Wait(1.0, "w"));
    world.set_time_scale(World::kPauseTimeScale);
    frames(6000);  // 100 real seconds
    EXPECT_THAT(seq.steps, ElementsAre("w.begin@0"));
    world.set_time_scale(1);
    frames(60);
    // Frames are still counted during the pause while the wait makes no progress: 6000 paused
    // frames plus 60 at normal speed give 6060.
    EXPECT_THAT(seq.steps, ElementsAre("w.begin@0", "w.end@6060"));
}

TEST_F(Sequences, ASequenceMayStartAnotherWhoseFirstStepRunsInside) {
    seq.start_sequence("Outer", seq.Outer());
    EXPECT_THAT(seq.steps, ElementsAre("outer.begin@0", "inner.begin@0", "outer.after-inner-started@0"));
    frames(1);
    // Due sequences resume by deadline: a frame wait is due before any timed one.
    EXPECT_THAT(seq.steps, ElementsAre("outer.begin@0", "inner.begin@0", "outer.after-inner-started@0", "outer.end@1",
                                       "inner.end@1"));
}

TEST_F(Sequences, StartedAndStoppedLongWaitsDoNotPileUp) {
    // A controller that restarts a long wait every frame must not leave
    // a trail of dead entries behind.
    for (int i = 0; i < 10000; ++i) {
        seq.stop_sequences("Long");
        // A million seconds never come due in 10000 frames, which are under 170 s, so these
        // entries have to be cleared by stopping and not by running out.
        seq.start_sequence("Long", seq.Wait(1e6, "long"));
        world.step(kFrame);
    }
    EXPECT_EQ(world.sequences().size(), 1u);
    // size() counts live sequences, here just the latest. The queue may hold some stopped entries
    // for a while, but their number must stay bounded and not grow with the 10000 restarts.
    EXPECT_LT(world.sequences().queued(), 200u);
}

}  // namespace
