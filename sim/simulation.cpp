/*
 * Splits players into shards and plays one shard on threads. Workers draw player numbers from one
 * shared counter, and each copies its player's days into the part of the result set aside for that
 * player. The first failure stops further draws and is thrown again on the calling thread once the
 * workers have ended.
 */
#include "sim/simulation.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "sim/simulated_player.h"

namespace commando::sim {

ShardPlan shard_of(int players, int rank, int ranks) {
    ShardPlan plan;
    // Each shard ends where the next begins, so none is skipped or played twice: 10 players over 3
    // ranks give 0-2, 3-5 and 6-9. The product is 64-bit because it can outgrow an int.
    const auto begin = static_cast<std::int64_t>(players) * rank / ranks;
    const auto end = static_cast<std::int64_t>(players) * (rank + 1) / ranks;
    plan.first = static_cast<int>(begin);
    plan.count = static_cast<int>(end - begin);
    return plan;
}

std::vector<DayRow> play_shard(const PlayerModel& model, const ShardPlan& plan, const Progress& progress) {
    const auto days = static_cast<std::size_t>(plan.days);
    std::vector<DayRow> rows(static_cast<std::size_t>(plan.count) * days);
    std::atomic<int> next{0}, done{0};
    std::atomic<bool> failed{false};
    std::mutex error_mutex;
    std::string error;

    const auto work = [&] {
        for (int i = next.fetch_add(1); i < plan.count && !failed; i = next.fetch_add(1)) {
            const int index = plan.first + i;
            try {
                SimulatedPlayer player(model, plan.seed, index, plan.economy);
                std::vector<DayRow> mine = player.play(plan.days);
                // Needs no lock, as the blocks never overlap: with 7 days, i = 2 fills rows 14 to
                // 20.
                std::copy(mine.begin(), mine.end(), rows.begin() + static_cast<std::ptrdiff_t>(i * days));
            } catch (const std::exception& e) {
                const std::lock_guard lock(error_mutex);
                if (!failed.exchange(true)) error = "player " + std::to_string(index) + ": " + e.what();
            }
            done.fetch_add(1);
        }
    };
    const int workers = std::max(1, std::min(plan.workers, plan.count));
    {
        // Leaving this block joins the threads, so error and rows are read only after the last
        // write.
        std::vector<std::jthread> threads;
        for (int t = 0; t < workers; ++t) threads.emplace_back(work);
        while (progress && done.load() < plan.count && !failed) {
            progress(done.load(), plan.count);
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }
    if (failed) throw SimulationError(error);
    if (progress) progress(plan.count, plan.count);
    return rows;
}

}  // namespace commando::sim
