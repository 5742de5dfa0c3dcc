/*
 * Fills a world with the platform services of one launch, taking some from the launch options and
 * making the others here. Purchases and daily claims also get a record that is kept outside the
 * service itself. The claim record is read from the world's store during this call, so the saved
 * progress has to be in the store beforehand.
 */
#include "scenes/services_setup.h"

#include <memory>

#include "platform/services/ad_sdk.h"
#include "platform/services/daily_rewards.h"
#include "platform/services/load_screen.h"
#include "platform/services/player_settings.h"
#include "platform/services/purchasing.h"
#include "platform/services/sound.h"
#include "platform/services/video_network.h"
#include "progress/daily_claim_record.h"
#include "scenes/combat_wiring.h"
#include "scenes/play_state.h"

namespace commando {

void attach_services(engine::World& world, Device& device, const LaunchOptions& options) {
    world.add_service(std::make_shared<services::LoadScreenService>(world));
    world.add_service(std::make_shared<services::SoundService>());
    world.add_service(options.settings ? options.settings : std::make_shared<services::PlayerSettingsService>());
    if (options.progress_backup) world.add_service(options.progress_backup);
    world.add_service(std::make_shared<services::AdSdk>(world, options.ads_auto));
    world.add_service(std::make_shared<services::VideoNetwork>(world, options.ads_auto));
    // The reference is kept because the ledger writer is attached after the service exists, and
    // only when the device has a prefs path.
    auto& purchasing = world.add_service(std::make_shared<services::PurchasingService>(
        world, device.purchases,
        options.store_auto ? services::PurchasingService::Mode::Automatic : services::PurchasingService::Mode::Manual));
    // Beside a store file, the store's record outlives the process in a file of its own.
    if (device.prefs_path)
        purchasing.keep_ledger(services::make_thread_ledger_writer(std::make_shared<services::PurchaseLedgerFile>(
            services::PurchaseLedgerFile::beside(*device.prefs_path))));
    // The calendar's record of claims is saved with the grants they pay.
    services::DailyRewardsService::Clock clock = &std::chrono::system_clock::now;
    // A given day freezes the clock at midnight UTC, that many days after the epoch: 1 gives 2
    // January 1970, however long the launch runs.
    if (options.day) clock = [at = std::chrono::system_clock::time_point(std::chrono::days(*options.day))] { return at; };
    world.add_service(std::make_shared<services::DailyRewardsService>(
        world, std::make_shared<services::DailyRewardsRecord>(read_daily_claim_record(world.store())), clock));
    attach_combat_kit(world, options.combat_start);
    world.add_service(std::make_shared<GamePlayState>());
}

}  // namespace commando
