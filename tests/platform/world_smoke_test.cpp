/*
 * Takes one component from scene load through forty steps, checking when its lifecycle methods run
 * and when its sequence resumes.
 */
#include <gtest/gtest.h>

#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

namespace {

class Counter : public engine::Behaviour {
public:
    int awakes = 0, starts = 0, updates = 0;
    std::vector<double> stamps;
    void awake() override { ++awakes; }
    void start() override { ++starts; }
    void update() override { ++updates; }
    engine::Sequence Steps() {
        stamps.push_back(world().game_time());
        co_await engine::wait_seconds(0.5);
        stamps.push_back(world().game_time());
        co_await engine::next_frame();
        stamps.push_back(world().game_time());
    }
};

TEST(WorldSmoke, LifecycleAndSequence) {
    engine::World w;
    w.register_scene("S", [](engine::World& world) {
        auto& o = world.create_object("A");
        o.add_component<Counter>();
    });
    w.load_scene_now("S");
    auto* c = w.find("A")->get_component<Counter>();
    // Loading the scene already calls awake, while start waits for the first step.
    EXPECT_EQ(c->awakes, 1);
    EXPECT_EQ(c->starts, 0);
    c->start_sequence("Steps", c->Steps());
    // The sequence runs up to its first co_await inside start_sequence.
    EXPECT_EQ(c->stamps.size(), 1u);
    for (int i = 0; i < 40; ++i) w.step(1.0 / 60);
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 40);
    // Forty steps make about 0.67 seconds, enough for the half-second wait and the extra frame.
    ASSERT_EQ(c->stamps.size(), 3u);
    EXPECT_GE(c->stamps[1], 0.5 - 1e-9);
}

}  // namespace
