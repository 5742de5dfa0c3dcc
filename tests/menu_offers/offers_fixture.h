#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "menu/Main_Menu.h"
#include "platform/engine/log.h"
#include "platform/engine/reflection.h"
#include "platform/services/daily_rewards.h"
#include "platform/services/purchasing.h"
#include "purchases/InAppPurchaseManager.h"
#include "scenes/launch.h"

namespace offers_test {

// Launches of the game on one device: the menu scene loaded, no frame run.
// crash() drops the world without an orderly exit and launches again.
class OffersTest : public ::testing::Test {
protected:
    commando::Device device;
    commando::LaunchOptions options;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::MemoryLogSink> log;

    void SetUp() override { launch(); }
    void TearDown() override { log.reset(); }

    void launch() {
        log.reset();
        world.reset();
        world = commando::launch(device, options);
        log = std::make_unique<engine::MemoryLogSink>(world->log());
    }
    void crash() { launch(); }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world->step(1.0 / 60);
    }
    // The menu's first frame, then the store's answer to the manager.
    void start_with_store() {
        frames(1);
        ASSERT_FALSE(store().answer_initialization());
        frames(1);
    }

    commando::Main_Menu& menu() { return *commando::Main_Menu::instance.get(); }
    commando::InAppPurchaseManager& manager() { return *commando::InAppPurchaseManager::inAppManager.get(); }
    services::PurchasingService& store() { return *world->service<services::PurchasingService>(); }
    services::DailyRewardsService& calendar() { return *world->service<services::DailyRewardsService>(); }

    // As a button bound to the handler would call it.
    void call(std::string_view handler) { commando::Main_Menu::reflect().invoke(menu(), handler, std::nullopt); }
    // Presses a button as a player would: only when it is shown and clickable.
    void click(const engine::ObjectRef& ref) {
        engine::GameObject* o = ref.get();
        ASSERT_NE(o, nullptr);
        auto* button = o->get_component<engine::Button>();
        ASSERT_NE(button, nullptr) << o->name();
        ASSERT_TRUE(o->active_in_hierarchy()) << o->name() << " is not shown";
        ASSERT_TRUE(button->clickable) << o->name() << " is not clickable";
        button->invoke();
    }
    static bool clickable(const engine::ObjectRef& ref) {
        auto* button = ref ? ref->get_component<engine::Button>() : nullptr;
        return button && button->clickable;
    }
    static bool shown(const engine::ObjectRef& ref) { return ref && ref->active_self(); }

    // The purchase manager's line for a refused purchase. (Built by append:
    // GCC 12 at -O3 sees a false overflow in a chain of + on strings.)
    static std::string purchase_failed_line(std::string_view product, std::string_view reason) {
        std::string line = "OnPurchaseFailed: FAIL. Product: '";
        line.append(product).append("', PurchaseFailureReason: ").append(reason);
        return line;
    }

    int pref(std::string_view key, int fallback = 0) { return world->store().get_int(key, fallback); }
    // What would survive a crash now, once the store's writer has answered.
    std::optional<int> durable(std::string_view key) {
        world->store().settle();
        const engine::PrefValue* v = world->store().find_durable(key);
        const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
        return i ? std::optional<int>(*i) : std::nullopt;
    }
};

}  // namespace offers_test
