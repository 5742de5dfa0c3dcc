#pragma once

// A fresh launch on a store in memory with the client's hands on it, no
// display: time stepped at 60 frames a second, level 1 entered on request.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/client/canvas_layout.h"
#include "platform/client/input_router.h"
#include "platform/combat/combat_kit.h"
#include "platform/engine/reflection.h"
#include "platform/engine/widgets.h"
#include "scenes/launch.h"

namespace client_test {

class HandsFixture : public testing::Test {
protected:
    commando::Device device;
    std::unique_ptr<engine::World> world = commando::launch(device, {});
    client::InputRouter hands;
    const client::Viewport canvas = client::letterbox(1280, 720);

    void seconds(double s) {
        for (int i = 0; i < std::lround(s * 60); ++i) {
            hands.before_step(*world, 1.0 / 60);
            world->step(1.0 / 60);
        }
    }
    // Level 1, its briefing closed.
    void enter_level_one() {
        seconds(0.1);
        const engine::ClassInfo& menu = engine::ClassRegistry::global().get("Main_Menu");
        menu.invoke(*menu.live_instance(*world), "playLevel", 1);
        seconds(4);
        ASSERT_EQ(world->active_scene(), "GamePlay");
        ASSERT_TRUE(object("ObjectiveOkButton").get_component<engine::Button>()->click());
        seconds(0.5);
    }
    engine::GameObject& object(const char* name) {
        engine::GameObject* o = world->find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // The centre of a canvas object, in canvas units (x, y).
    engine::Vec3 centre(const char* name) {
        const engine::Rect r = object(name).get_component<engine::RectTransform>()->rect;
        return {r.x + r.w / 2, r.y + r.h / 2, 0};
    }
    combat::FirstPersonPlayer& player() { return *object("Player").get_component<combat::FirstPersonPlayer>(); }
};

}  // namespace client_test
