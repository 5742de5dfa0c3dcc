// Reads of the preferences store: the menu and the HUD read several counters
// every frame, so a read must be an in-memory lookup that allocates nothing.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/alloc_counter.h"
#include "platform/engine/prefs_store.h"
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

// One flush of a 30-key store with one changed key, durable on disk (WAL,
// synchronous=FULL): the cost of every "flush" the game does.
void BM_SqliteFlushOneChangedKeyOf30(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "commando-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::filesystem::path dir = pattern;
    {
        auto opening = engine::SqlitePrefsBackend::open(dir / "prefs.sqlite3");
        if (!opening.backend) {
            state.SkipWithError(opening.error.c_str());
            return;
        }
        engine::PrefsStore store(std::move(opening.backend));
        fill(store);
        // A skip before the loop runs no iteration; the folder is still removed.
        if (!store.flush()) state.SkipWithError("the first flush failed");
        std::int32_t coins = 0;
        for (auto _ : state) {
            store.set_int(commando::keys::coins, ++coins);
            if (!store.flush()) state.SkipWithError("flush failed");
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SqliteFlushOneChangedKeyOf30)->Unit(benchmark::kMicrosecond);

}  // namespace
