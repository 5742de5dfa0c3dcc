// A launch that finds many purchases charged and never completed settles
// them all in time linear in their number, and the ledger's sync never
// holds a frame.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/services/purchasing.h"
#include "platform/services/purchasing_ledger_file.h"
#include "purchases/InAppPurchaseManager.h"
#include "scenes/launch.h"
#include "tests/platform/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Time bounds hold only in an optimised build without sanitizers.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__OPTIMIZE__)
constexpr bool kTimed = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr bool kTimed = false;
#else
constexpr bool kTimed = true;
#endif
#else
constexpr bool kTimed = true;
#endif

constexpr const char* kRemoveAds = "games.commando.remove_ads";

services::PurchaseRecord unfinished_record(std::size_t count) {
    services::PurchaseRecord record;
    // Built by append: GCC 12 at -O3 sees a false overflow in "T" + a string.
    for (std::size_t k = 1; k <= count; ++k) record.unfinished.push_back({kRemoveAds, std::string("T").append(std::to_string(k))});
    record.owned.insert(kRemoveAds);
    record.transactions_made = count;
    return record;
}

class LedgerSettlementThreads : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    fs::path prefs = dir / "prefs.sqlite3";
    services::PurchaseLedgerFile ledger{services::PurchaseLedgerFile::beside(prefs)};
    commando::Device device;
    std::unique_ptr<engine::World> world;

    void SetUp() override { device.prefs_path = prefs; }
    void launch() {
        world = commando::launch(device, {});
        world->step(1.0 / 60);
    }
    services::PurchasingService& store() { return *world->service<services::PurchasingService>(); }
};

TEST_F(LedgerSettlementThreads, TwentyThousandUnfinishedSettleInUnderASecond) {
    ASSERT_EQ(ledger.save(unfinished_record(20000)), std::nullopt);
    launch();
    ASSERT_FALSE(store().answer_initialization());
    const auto start = Clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    // Frames as fast as they come, while the disk answers in its own time.
    while ((store().pending_count() > 0 || store().ledger_behind()) && elapsed() < 20) world->step(1.0 / 60);
    const double seconds = elapsed();
    EXPECT_EQ(store().pending_count(), 0u);
    EXPECT_EQ(world->store().get_int("remove_ads", 0), 1);
    commando::exit_orderly(*world);
    world.reset();
    const auto after = ledger.load();
    ASSERT_FALSE(after.error);
    EXPECT_TRUE(after.record.unfinished.empty());
    EXPECT_TRUE(after.record.owned.contains(kRemoveAds));
    if (kTimed) {
        EXPECT_LT(seconds, 1.0);
    }
}

// The ledger's file is written by a save that waits as long as the disk
// does; the frames go on meanwhile, and the game hears of the charge only
// once its record is on disk.
class SlowLedgerFile : public services::PurchaseLedgerFile {
public:
    using PurchaseLedgerFile::PurchaseLedgerFile;
    std::optional<std::string> save(const services::PurchaseRecord& record) const override {
        std::unique_lock lock(mutex_);
        ++started_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        lock.unlock();
        return PurchaseLedgerFile::save(record);
    }
    void open_the_disk() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void wait_for_a_save() const {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return started_ > 0; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable int started_ = 0;
    bool open_ = false;
};

TEST_F(LedgerSettlementThreads, ASlowDiskHoldsNoFrameAndTheChargeWaitsForIt) {
    launch();
    auto slow = std::make_shared<SlowLedgerFile>(ledger.path());
    store().keep_ledger(services::make_thread_ledger_writer(slow));
    ASSERT_FALSE(store().answer_initialization());
    world->step(1.0 / 60);
    commando::InAppPurchaseManager::inAppManager->BuyProduct(kRemoveAds);
    ASSERT_TRUE(store().purchase_in_progress());

    // A disk that answers in a second, whether or not anyone waits for it.
    std::thread disk([&] {
        slow->wait_for_a_save();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        slow->open_the_disk();
    });
    const auto start = Clock::now();
    ASSERT_FALSE(store().answer_purchase());
    for (int frame = 0; frame < 10; ++frame) world->step(1.0 / 60);
    const double held = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(held, 0.8) << "the frames waited for the disk";
    EXPECT_EQ(world->store().get_int("remove_ads", 0), 0) << "granted before the charge was on disk";
    EXPECT_EQ(store().pending_count(), 1u);

    disk.join();
    store().wait_for_ledger();
    for (int frame = 0; frame < 10 && (store().pending_count() > 0 || store().ledger_behind()); ++frame) {
        world->store().settle();
        world->step(1.0 / 60);
        store().wait_for_ledger();
    }
    EXPECT_EQ(world->store().get_int("remove_ads", 0), 1);
    EXPECT_EQ(store().pending_count(), 0u);
    world.reset();
    EXPECT_TRUE(ledger.load().record.unfinished.empty());
}

}  // namespace
