#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/prefs_store.h"
#include "platform/engine/world.h"
#include "platform/services/daily_rewards_record.h"
#include "platform/services/purchasing_record.h"

namespace commando {

// What outlives one launch of the program on this machine: the preferences
// file (or, for tests and scenarios, storage held in memory), and the records
// that the platform services keep outside the game, as their real
// counterparts keep them on a server or in their own files.
struct Device {
    std::optional<std::filesystem::path> prefs_path;  // empty: memory_prefs
    std::shared_ptr<engine::MemoryPrefsStorage> memory_prefs = std::make_shared<engine::MemoryPrefsStorage>();
    // The store's record of this player's purchases (its servers, really).
    std::shared_ptr<services::PurchaseRecord> purchases = std::make_shared<services::PurchaseRecord>();
    // The daily-rewards calendar's claim date and day counter.
    std::shared_ptr<services::DailyRewardsRecord> daily_rewards = std::make_shared<services::DailyRewardsRecord>();
};

struct LaunchOptions {
    std::uint32_t seed = 1;
    std::string platform_name = "LinuxPlayer";
    bool ads_auto = false;    // ads load and close by themselves
    bool store_auto = false;  // purchases complete by themselves
    bool launch_urls = false; // hand opened pages to the desktop's opener
    bool log_to_stderr = false;
};

// A fresh launch: every cross-scene flag and static of the game back at its
// start value, the store opened from the device, the services attached, the
// scenes registered and the start scene "Main_Menu" loaded (objects created
// and awake, no frame run yet).
std::unique_ptr<engine::World> launch(Device& device, const LaunchOptions& options);

// An orderly exit: the store flushes. The world may be dropped afterwards.
void exit_orderly(engine::World& world);

}  // namespace commando
