// commando-sim: simulated players' first days through the real game.
//
//   commando-sim --players N --days D --model FILE --seed S --out DIR [--workers W]
//
// Writes DIR/players.csv (one row per player-day) and DIR/report.html.
// Under mpirun each rank plays its shard of the players on its own
// threads, and rank 0 gathers the rows in player order and writes both.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "menu/gun_table.h"
#include "sim/day_row.h"
#include "sim/files.h"
#include "sim/player_model.h"
#include "sim/progress_line.h"
#include "sim/report.h"
#include "sim/simulation.h"
#include "sim/what_if.h"

#ifdef COMMANDO_SIM_MPI
#include <mpi.h>
#endif

extern const char* const kChartJs;  // Debian's Chart.js, put in by the build

namespace {

using namespace commando::sim;

// The defaults describe a run without MPI, so main can use the same sharding and output path in
// both builds.
struct Cluster {
    int rank = 0;
    int ranks = 1;
    int ranks_here = 1;  // the ranks on this machine, who share its cores
};

#ifdef COMMANDO_SIM_MPI
// Rank 0 ends with every rank's rows, in rank order (which is player order).
std::vector<DayRow> gather(const std::vector<DayRow>& mine, const Cluster& cluster) {
    // Both MPI calls below are collective: every rank has to reach them, or the others wait. Rows
    // travel as plain 64-bit numbers, and the counts are counts of numbers, not of rows.
    const std::vector<std::int64_t> flat = flatten(mine);
    const int count = static_cast<int>(flat.size());
    std::vector<int> counts(static_cast<std::size_t>(cluster.ranks)), offsets(counts.size());
    MPI_Gather(&count, 1, MPI_INT, counts.data(), 1, MPI_INT, 0, MPI_COMM_WORLD);
    std::vector<std::int64_t> all;
    // Only rank 0 receives the counts, so only it can size the result. On the other ranks the list
    // stays empty and unflatten returns no rows.
    if (cluster.rank == 0) {
        int total = 0;
        // Each rank's block starts where the one before it ends: counts of 146 and 73 give offsets
        // 0 and 146 and a total of 219, which is three rows.
        for (std::size_t r = 0; r < counts.size(); ++r) offsets[r] = total, total += counts[r];
        all.resize(static_cast<std::size_t>(total));
    }
    MPI_Gatherv(flat.data(), count, MPI_INT64_T, all.data(), counts.data(), offsets.data(), MPI_INT64_T, 0,
                MPI_COMM_WORLD);
    return unflatten(all);
}
#endif

// Returns the process's exit status: 0 when both files are in place, 2 when the folder or a file
// fails.
int write_outputs(const std::filesystem::path& out, const std::vector<DayRow>& rows, const ReportInputs& inputs) {
    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::cerr << "commando-sim: " << out.string() << ": cannot make the folder: " << ec.message() << "\n";
        return 2;
    }
    std::string csv = csv_header();
    csv.reserve(rows.size() * 200);
    for (const DayRow& r : rows) csv += csv_line(r);
    // Both contents are built before the first write, so an exception while making the report
    // leaves both old files alone. A failed write of the report, however, comes after the new
    // players.csv is in place.
    for (const auto& [name, bytes] : {std::pair{std::string("players.csv"), csv},
                                      std::pair{std::string("report.html"), report_html(rows, inputs, kChartJs)}}) {
        if (const auto error = write_file_atomically(out / name, bytes)) {
            std::cerr << "commando-sim: " << *error << "\n";
            return 2;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Cluster cluster;
#ifdef COMMANDO_SIM_MPI
    // MPI gets the arguments by pointer and may change them, so it starts before the command line
    // is parsed.
    MPI_Init(&argc, &argv);
    MPI_Comm_rank(MPI_COMM_WORLD, &cluster.rank);
    MPI_Comm_size(MPI_COMM_WORLD, &cluster.ranks);
    MPI_Comm here;
    // Groups the ranks that can share memory, which means those on one machine; the size of that
    // group is what divides the cores.
    MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, 0, MPI_INFO_NULL, &here);
    MPI_Comm_size(here, &cluster.ranks_here);
    MPI_Comm_free(&here);
    // Its destructor ends MPI on every return from main, after the gathering is done.
    struct Finalize {
        ~Finalize() { MPI_Finalize(); }
    } finalize;
#endif
    CLI::App app{"commando-sim: simulated players' first days through the real game"};
    int players = 1000, days = 7;
    std::uint64_t seed = 1;
    std::string model_file, out;
    // Every core, shared out among the ranks on this machine.
    const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    // With 8 cores and 3 ranks each gets 2 threads; with 4 cores and 8 ranks the division gives 0,
    // which is raised to 1.
    int workers = std::max(1, cores / cluster.ranks_here);
    bool quiet = false;
    std::vector<std::string> what_if;
    app.add_option("--players", players, "simulated players")->check(CLI::Range(1, 10'000'000));
    app.add_option("--days", days, "days each player is followed")->check(CLI::Range(1, 365));
    app.add_option("--model", model_file, "the player model (TOML); default: the model's built-in defaults");
    app.add_option("--seed", seed, "the run's seed: the same arguments give the same rows");
    app.add_option("--out", out, "the folder for players.csv and report.html")->required();
    app.add_option("--workers", workers, "threads per process (default: every core, shared among the MPI ranks on one machine)")->check(CLI::Range(1, 4096));
    app.add_flag("--quiet", quiet, "no progress line");
    // The help text is built from the what-if table itself, so an amount added there shows up here
    // with its normal value.
    std::string amounts = "a game amount to change for a what-if run, NAME=VALUE (repeatable):";
    for (const WhatIfAmount& a : what_if_amounts())
        amounts += "\n  " + std::string(a.name) + "  " + std::string(a.meaning) + " (" + std::to_string(a.game_value) + ")";
    app.add_option("--set", what_if, amounts);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports a request for help by this exception too. Only rank 0 prints, so the text
        // appears once.
        return cluster.rank == 0 ? app.exit(e) : 2;
    }
    try {
        const PlayerModel model = model_file.empty() ? PlayerModel{} : read_player_model(model_file);
        // Each rank works out its own part from the same player total; the remaining plan fields
        // are the same on every rank.
        ShardPlan plan = shard_of(players, cluster.rank, cluster.ranks);
        plan.days = days;
        plan.seed = seed;
        plan.workers = workers;
        plan.economy = read_what_if(what_if);
        const std::string label = cluster.ranks > 1 ? "rank 0 of " + std::to_string(cluster.ranks) + ": " : "";
        ProgressLine line(stderr, isatty(STDERR_FILENO) != 0, label);
        Progress progress;
        // Progress counts rank 0's own shard only, which is why the label names the rank when
        // there are several.
        if (!quiet && cluster.rank == 0) progress = [&](int done, int count) { line.update(done, count); };
        std::vector<DayRow> rows = play_shard(model, plan, progress);
        if (!quiet && cluster.rank == 0) line.finish(plan.count);
#ifdef COMMANDO_SIM_MPI
        if (cluster.ranks > 1) rows = gather(rows, cluster);
#endif
        // The other ranks have handed over their rows, and only rank 0 writes, so no two processes
        // replace the same files.
        if (cluster.rank != 0) return 0;
        // The report needs the price that the players really faced: the what-if value if one was
        // set, else the game's own.
        const int gun3_price = plan.economy.gun_price[3].value_or(commando::guns::find_gun(3)->price);
        return write_outputs(out, rows,
                             {players, days, seed, model_file.empty() ? "built-in defaults" : model_file,
                              describe(plan.economy), gun3_price});
    } catch (const WhatIfError& e) {
        // Bad input, here and in the model below, ends with status 2; other exceptions end with 1.
        std::cerr << "commando-sim: " << e.what() << "\n";
        return 2;
    } catch (const ModelError& e) {
        std::cerr << "commando-sim: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "commando-sim: " << e.what() << "\n";
#ifdef COMMANDO_SIM_MPI
        // The other ranks may be waiting in the gather for this one, so the whole job is stopped
        // rather than left hanging.
        if (cluster.ranks > 1) MPI_Abort(MPI_COMM_WORLD, 1);
#endif
        return 1;
    }
}
