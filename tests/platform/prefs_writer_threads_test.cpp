// The store's writer thread: saves never wait for the disk, every flush
// becomes durable in order, a failed commit is carried into the next, and
// the store learns of each at its next poll.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/engine/prefs_store.h"
#include "platform/engine/prefs_writer.h"

namespace {

using engine::PrefMap;
using engine::PrefsStore;

// A backend in memory whose commits wait at a gate while it is closed, and
// fail while it is told to: a slow or full disk.
struct Disk {
    std::mutex mutex;
    std::condition_variable opened;
    bool gate_open = true;
    bool full = false;
    PrefMap committed;
    int commits = 0;
    void set_gate(bool open) {
        {
            std::lock_guard lock(mutex);
            gate_open = open;
        }
        opened.notify_all();
    }
};

class GatedBackend : public engine::PrefsBackend {
public:
    explicit GatedBackend(Disk& disk) : disk_(disk) {}
    PrefMap load() override { return {}; }
    bool commit(const PrefMap& changes) override {
        std::unique_lock lock(disk_.mutex);
        disk_.opened.wait(lock, [&] { return disk_.gate_open; });
        if (disk_.full) return false;
        for (const auto& [k, v] : changes) disk_.committed.insert_or_assign(k, v);
        ++disk_.commits;
        return true;
    }
    std::string last_error() const override { return "No space left on device"; }

private:
    Disk& disk_;
};

std::unique_ptr<PrefsStore> threaded_store(Disk& disk) {
    return std::make_unique<PrefsStore>(engine::make_thread_writer(std::make_unique<GatedBackend>(disk)));
}

PrefMap committed(Disk& disk) {
    std::lock_guard lock(disk.mutex);
    return disk.committed;
}

TEST(PrefsWriterThreads, ASaveReturnsWhileTheDiskIsBusyAndIsDurableOnceWritten) {
    Disk disk;
    auto store = threaded_store(disk);
    disk.set_gate(false);  // the disk takes its time
    store->set_int("coins", 5);
    const auto start = std::chrono::steady_clock::now();
    const PrefsStore::Ticket ticket = store->hand_over();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    bool completed = false;
    store->when_durable(ticket, [&] { completed = true; });
    store->poll();
    EXPECT_FALSE(store->is_durable(ticket));
    EXPECT_EQ(store->find_durable("coins"), nullptr);
    EXPECT_EQ(store->pending_changes(), 1u);
    EXPECT_FALSE(completed);

    disk.set_gate(true);
    store->settle();
    EXPECT_TRUE(store->is_durable(ticket));
    EXPECT_TRUE(completed) << "told in the poll that learns it";
    EXPECT_EQ(*store->find_durable("coins"), engine::PrefValue(5));
    EXPECT_EQ(store->pending_changes(), 0u);
}

// Saves that pile up behind a slow commit go together in one later commit,
// with the latest value of each key; what is durable is always a state
// that some save had.
TEST(PrefsWriterThreads, SavesThatPileUpAreCommittedTogetherInOrder) {
    Disk disk;
    auto store = threaded_store(disk);
    disk.set_gate(false);
    for (int i = 1; i <= 200; ++i) {
        store->set_int("gen", i);
        store->set_int(std::string("k").append(std::to_string(i % 7)), i);
        store->save();
        if (i == 100) disk.set_gate(true);
        store->poll();
        if (const auto* gen = store->find_durable("gen")) {
            const int g = std::get<std::int32_t>(*gen);
            for (int k = 0; k < 7; ++k) {
                const auto* v = store->find_durable(std::string("k").append(std::to_string(k)));
                if (v) {
                    EXPECT_LE(std::get<std::int32_t>(*v), g) << "nothing later than the durable generation";
                }
            }
        }
    }
    store->settle();
    EXPECT_EQ(committed(disk), store->values());
    EXPECT_LT(disk.commits, 200) << "saves that waited were merged";
}

TEST(PrefsWriterThreads, AFailedCommitIsCarriedIntoTheNextFlush) {
    Disk disk;
    auto store = threaded_store(disk);
    disk.full = true;
    store->set_int("coins", 1);
    const PrefsStore::Ticket first = store->hand_over();
    store->settle();
    EXPECT_TRUE(store->has_failed(first));
    EXPECT_EQ(store->flush_error(), "No space left on device");
    EXPECT_EQ(store->pending_changes(), 1u);

    {
        std::lock_guard lock(disk.mutex);
        disk.full = false;
    }
    store->set_int("health", 2);
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(store->is_durable(first));
    EXPECT_EQ(committed(disk), (PrefMap{{"coins", 1}, {"health", 2}}));
    EXPECT_EQ(disk.commits, 1) << "both in one transaction";
    EXPECT_EQ(store->flush_error(), "");
}

// A store dropped without an exit (a crash in a script) still lets its
// writer finish what was handed over: nothing handed over is half-written.
TEST(PrefsWriterThreads, DroppingTheStoreWaitsForWhatWasHandedOver) {
    Disk disk;
    auto store = threaded_store(disk);
    disk.set_gate(false);
    store->set_int("coins", 7);
    store->save();
    std::thread open_later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        disk.set_gate(true);
    });
    store.reset();
    open_later.join();
    EXPECT_EQ(committed(disk), (PrefMap{{"coins", 7}}));
}

}  // namespace
