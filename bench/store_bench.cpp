// Reads of the preferences store: the menu and the HUD read several counters
// every frame, so a read must be an in-memory lookup that allocates nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/prefs_writer.h"
#include "platform/engine/sqlite_prefs_backend.h"
#include "progress/keys.h"

namespace {

// A store the size of a played game's: the keys the game reads and writes.
void fill(engine::PrefsStore& store) {
    using namespace commando::keys;
    for (std::string_view k : {coins, grenades, health, gun1, gun2, gun3, gun4, gun5, gun6, Unlock_Level,
                               Selected_Level, Rated, remove_ads, HealthLess, points, Levels_Unlockd,
                               Levels_Unlockd2, Unlock_Level_IceMode, Selected_Level_IceMode})
        store.set_int(k, 1);
    store.set_string(AdString, "Get200Coins");
    for (int i = 0; i < 10; ++i) store.set_int("platform_key_" + std::to_string(i), i);  // 30 keys in all
}

void read_bench(benchmark::State& state, std::string_view key) {
    engine::PrefsStore store(std::make_unique<engine::MemoryPrefsBackend>());
    fill(store);
    const std::uint64_t before = allocations_so_far();
    for (auto _ : state) benchmark::DoNotOptimize(store.get_int(key, 0));
    const double per_read = double(allocations_so_far() - before) / double(state.iterations());
    state.counters["allocs_per_read"] = per_read;
    if (per_read > 0) state.SkipWithError("a store read allocated");
}

void BM_StoreReadExistingKey(benchmark::State& state) { read_bench(state, commando::keys::coins); }
void BM_StoreReadAbsentKey(benchmark::State& state) { read_bench(state, "no_such_key"); }
void BM_StoreReadStringKey(benchmark::State& state) {
    engine::PrefsStore store(std::make_unique<engine::MemoryPrefsBackend>());
    fill(store);
    const std::uint64_t before = allocations_so_far();
    for (auto _ : state) benchmark::DoNotOptimize(store.get_string(commando::keys::AdString));
    const double per_read = double(allocations_so_far() - before) / double(state.iterations());
    state.counters["allocs_per_read"] = per_read;
    if (per_read > 0) state.SkipWithError("a store read allocated");
}

BENCHMARK(BM_StoreReadExistingKey);
BENCHMARK(BM_StoreReadAbsentKey);
BENCHMARK(BM_StoreReadStringKey);

// A temp folder for a store file, removed with it.
class BenchFolder {
public:
    explicit BenchFolder(benchmark::State& state) {
        std::string pattern = (std::filesystem::temp_directory_path() / "commando-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        else state.SkipWithError("mkdtemp failed");
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    // The store file in it; empty (the benchmark skipped) when it cannot be had.
    std::unique_ptr<engine::SqlitePrefsBackend> open_store(benchmark::State& state) const {
        if (path_.empty()) return nullptr;
        auto opening = engine::SqlitePrefsBackend::open(path_ / "prefs.sqlite3");
        if (!opening.backend) state.SkipWithError(opening.error.c_str());
        return std::move(opening.backend);
    }

private:
    std::filesystem::path path_;
};

// One flush of a 30-key store with one changed key, durable on disk (WAL,
// synchronous=FULL): the cost of every "flush" the game does.
void BM_SqliteFlushOneChangedKeyOf30(benchmark::State& state) {
    const BenchFolder dir(state);
    if (auto backend = dir.open_store(state)) {
        engine::PrefsStore store(std::move(backend));
        fill(store);
        // A skip before the loop runs no iteration; the folder is still removed.
        if (!store.flush()) state.SkipWithError("the first flush failed");
        std::int32_t coins = 0;
        for (auto _ : state) {
            store.set_int(commando::keys::coins, ++coins);
            if (!store.flush()) state.SkipWithError("flush failed");
        }
    }
}
BENCHMARK(BM_SqliteFlushOneChangedKeyOf30)->Unit(benchmark::kMicrosecond);

// What a save costs the frame thread with the file store's writer thread:
// the same one-key change of a 30-key store, saved as the game saves
// (handed over, never waited for), at one save a frame for as long as the
// benchmark runs (the writer merges saves that arrive while it writes).
// Reports the median, 99th percentile and slowest save on the frame
// thread. The figure to hold: p99 at most 0.2 ms.
void BM_SqliteSaveFrameThreadTime(benchmark::State& state) {
    const BenchFolder dir(state);
    if (auto backend = dir.open_store(state)) {
        engine::PrefsStore store(engine::make_thread_writer(std::move(backend)));
        fill(store);
        if (!store.flush()) state.SkipWithError("the first flush failed");
        std::vector<double> micros;
        std::int32_t coins = 0;
        const auto frame = std::chrono::microseconds(1000);  // a fast frame: saves come quicker than the disk takes them
        for (auto _ : state) {
            store.set_int(commando::keys::coins, ++coins);
            const auto start = std::chrono::steady_clock::now();
            store.poll();
            store.save();
            const auto end = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            std::this_thread::sleep_until(start + frame);
        }
        if (!store.flush()) state.SkipWithError("a save failed");
        if (store.get_int(commando::keys::coins) != coins || !store.is_durable(store.hand_over()))
            state.SkipWithError("the last save is not durable");
        if (!micros.empty()) {
            std::sort(micros.begin(), micros.end());
            const auto at = [&](double q) { return micros[static_cast<std::size_t>(q * double(micros.size() - 1))]; };
            state.counters["median_us"] = at(0.5);
            state.counters["p99_us"] = at(0.99);
            state.counters["max_us"] = micros.back();
            state.counters["saves"] = double(micros.size());
        }
    }
}
BENCHMARK(BM_SqliteSaveFrameThreadTime)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
