// The window's frame rate on the busiest mission: frames per second and the
// frame time's median and 99th percentile at 1280x720, each frame one game
// step, its canvas and 3D view drawn and shown. Then the frames in which a
// save is flushed: the store is a file, as on the desktop, committed by its
// writer thread; a grenade is thrown every second (each throw saves the
// grenade count), and the slowest frame that flushed a save is printed,
// and the slowest of those and the frames while its commit ran.
// Run by hand on a display (scripts/bench_window.sh runs it under Xvfb on
// Mesa's llvmpipe with two rasteriser threads, as on a small machine).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/lang/error.h"
#include "driver/lang/script.h"
#include "driver/lang/statement.h"
#include "driver/run/session.h"
#include "driver/vocab/extensions.h"
#include "platform/client/game_window.h"
#include "scenes/level_data.h"

namespace {

using namespace commando::driver;

// The mission with the most enemies (the last of them when several tie).
int busiest_level() {
    int best = 1, most = 0;
    for (const commando::LevelData& level : commando::mission_levels())
        if (level.total_enemies() >= most) {
            most = level.total_enemies();
            best = level.number;
        }
    return best;
}

bool run(Session& session, const std::string& line) {
    try {
        const auto command = read_command(line, session.config().compile_context());
        const Outcome outcome = execute(session, command->statement);
        if (outcome.is_ok()) return true;
        std::fprintf(stderr, "window_bench: %s: %s%s\n", line.c_str(), outcome.message.c_str(), outcome.got.c_str());
    } catch (const DriverError& e) {
        std::fprintf(stderr, "window_bench: %s: %s\n", line.c_str(), e.what());
    }
    return false;
}

// A scratch folder for the bench's store file, removed with it.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        char name[] = "/tmp/commando-window-bench-XXXXXX";
        if (mkdtemp(name)) path = name;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// Runs one frame as the window does; its time in milliseconds.
double frame(Session& session, client::GameWindow& window) {
    const auto t0 = std::chrono::steady_clock::now();
    engine::World& world = session.world();
    window.pump();
    window.before_step(world, 1.0 / 60);
    world.step(1.0 / 60);
    window.after_step(world);
    window.draw(world);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double percentile(std::vector<double> sorted, double p) {
    std::sort(sorted.begin(), sorted.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[at];
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 1200;
    client::GameWindow window;
    std::string why;
    if (!window.open({}, &why)) {
        std::fprintf(stderr, "window_bench: %s\n", why.c_str());
        return 2;
    }
    const ScratchFolder scratch;
    if (scratch.path.empty()) {
        std::fprintf(stderr, "window_bench: no scratch folder in /tmp\n");
        return 2;
    }
    DriverExtensions extensions;
    register_game_extensions(extensions);
    SessionConfig config;
    config.extensions = &extensions;
    config.prefs_path = scratch.path / "prefs.db";
    Session session(config);
    const int level = busiest_level();
    for (const std::string& line :
         {std::string("set pref grenades 99"), std::string("frames 1"),
          "call Main_Menu.playLevel " + std::to_string(level), std::string("await scene GamePlay"),
          std::string("wait 1.1"), std::string("click @ObjectiveOkButton"), std::string("wait 2")})
        if (!run(session, line)) return 2;

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(frames));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) ms.push_back(frame(session, window));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("level %d, %d frames at 1280x720: %.1f fps, frame time median %.2f ms, p99 %.2f ms\n", level, frames,
                frames / seconds, percentile(ms, 0.5), percentile(ms, 0.99));

    // A save is flushed in the frame whose step throws the grenade; the
    // writer thread commits it during that frame and the next ones.
    std::vector<double> flushing, committing;
    for (int i = 0; i < 10 * 60; ++i) {
        if (i % 60 == 0 && !run(session, "kit grenade")) return 2;
        const engine::PrefsStore& store = session.world().store();
        const std::uint64_t flushes = store.flush_count();
        const bool in_flight = store.pending_changes() > 0;
        const double took = frame(session, window);
        if (session.world().store().flush_count() != flushes) flushing.push_back(took);
        else if (in_flight) committing.push_back(took);
    }
    session.world().store().settle();
    if (flushing.empty()) {
        std::fprintf(stderr, "window_bench: no frame flushed a save\n");
        return 2;
    }
    committing.insert(committing.end(), flushing.begin(), flushing.end());
    std::printf("%zu frames flushing a save: slowest %.2f ms, median %.2f ms; with the frames while it commits, %zu: "
                "slowest %.2f ms\n",
                flushing.size(), *std::max_element(flushing.begin(), flushing.end()), percentile(flushing, 0.5),
                committing.size(), *std::max_element(committing.begin(), committing.end()));
    return 0;
}
