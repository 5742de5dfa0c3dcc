// Every file the game reads or writes, with each kind of thing a player or
// another program may have put at its path: the game never hangs, never
// runs out of memory, never writes through a link or into a device, FIFO
// or folder, and says what it refused in one line naming the file. Each
// case runs in a child process with a time limit, so that a hang fails it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run/modes.h"
#include "platform/client/frame_renderer.h"
#include "platform/client/settings_file.h"
#include "platform/combat/level_map.h"
#include "platform/combat/map_file_reader.h"
#include "platform/services/purchasing.h"
#include "purchases/InAppPurchaseManager.h"
#include "scenes/launch.h"
#include "tests/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::write_file;

enum class Kind { Regular, Link, Fifo, Folder, Device, Huge, MissingParent, LoopedParent };

const char* name(Kind k) {
    switch (k) {
        case Kind::Regular: return "a regular file";
        case Kind::Link: return "a link to a regular file";
        case Kind::Fifo: return "a FIFO";
        case Kind::Folder: return "a folder";
        case Kind::Device: return "a link to /dev/zero";
        case Kind::Huge: return "a sparse 3 GB file";
        case Kind::MissingParent: return "a missing parent";
        case Kind::LoopedParent: return "a parent that is a loop of links";
    }
    return "?";
}

// What the game did: carried on (perhaps with lines), or refused with lines.
struct Outcome {
    bool refused = false;
    std::string lines;
};

Outcome refused(std::string line) { return {true, std::move(line) + "\n"}; }

// The game's store under dir/data, launched, played a frame and left.
Outcome launch_on(const fs::path& prefs, const std::function<void(engine::World&)>& play = nullptr) {
    commando::Device device;
    device.prefs_path = prefs;
    try {
        auto world = commando::launch(device, {});
        world->step(1.0 / 60);
        if (play) play(*world);
        commando::exit_orderly(*world);
    } catch (const commando::StoreOpenError& e) {
        return refused(e.what());
    } catch (const fs::filesystem_error& e) {
        return refused(e.what());
    }
    return {};
}

// A purchase made and completed: the ledger is written.
void buy(engine::World& world) {
    auto& store = *world.service<services::PurchasingService>();
    (void)store.answer_initialization();
    world.step(1.0 / 60);
    commando::InAppPurchaseManager::inAppManager->BuyProduct("games.commando.remove_ads");
    (void)store.answer_purchase();
    for (int k = 0; k < 50 && world.store().get_int("remove_ads", 0) != 1; ++k) {
        store.wait_for_ledger();
        world.store().settle();
        world.step(1.0 / 60);
    }
    if (world.store().get_int("remove_ads", 0) != 1) throw commando::StoreOpenError("the purchase was not granted");
}

const std::vector<std::uint8_t> kPixels(2 * 2 * 4, 200);

struct GameFile {
    const char* what;
    // Where it lies in the case's folder.
    fs::path where;
    // What the game does with it.
    std::function<Outcome(const fs::path& dir, const fs::path& file)> use;
    // What a regular file, or a link's target, holds: something the game can use.
    std::string usable;
    // Per kind: refused ('R'), carried on ('O'), or not a case ('-'), in Kind's order.
    std::string expected;
    // What the case's folder holds before the kind is put in place.
    std::function<void(const fs::path& dir)> before = nullptr;
};

const fs::path kPrefs = fs::path("data") / "prefs.sqlite3";

std::vector<GameFile> game_files() {
    const auto settings_of = [](const fs::path& dir) { return dir / "config" / "settings.toml"; };
    const auto write_settings = [](const fs::path& file) {
        std::string error;
        return client::write_settings(file, services::PlayerSettings{}, error) ? Outcome{} : refused(error);
    };
    return {
        {"the store", kPrefs, [](const fs::path&, const fs::path& f) { return launch_on(f); }, "", "OORRROOR"},
        {"the ledger", fs::path(kPrefs.string() + ".store-ledger"),
         [](const fs::path& dir, const fs::path&) { return launch_on(dir / kPrefs, buy); }, "", "OORRRR--"},
        {"the ledger's temporary", fs::path(kPrefs.string() + ".store-ledger.tmp"),
         [](const fs::path& dir, const fs::path&) { return launch_on(dir / kPrefs, buy); }, "", "OOOOOO--"},
        {"the store's -journal", fs::path(kPrefs.string() + "-journal"),
         [](const fs::path& dir, const fs::path&) { return launch_on(dir / kPrefs); }, "", "ORRRRO--"},
        {"the store's -wal", fs::path(kPrefs.string() + "-wal"),
         [](const fs::path& dir, const fs::path&) { return launch_on(dir / kPrefs); }, "", "ORRRRO--"},
        {"the -wal beside a store", fs::path(kPrefs.string() + "-wal"),
         [](const fs::path& dir, const fs::path&) { return launch_on(dir / kPrefs); }, "", "ORRRRR--",
         [](const fs::path& dir) { (void)launch_on(dir / kPrefs); }},
        {"the settings, read", fs::path("config") / "settings.toml",
         [](const fs::path&, const fs::path& f) {
             std::ostringstream warnings;
             (void)client::read_settings(f, warnings);
             return Outcome{!warnings.str().empty(), warnings.str()};
         },
         "[mouse]\nsensitivity = 2.0\n", "OORRRROR"},
        {"the settings, reset", fs::path("config") / "settings.toml",
         [write_settings](const fs::path&, const fs::path& f) { return write_settings(f); }, "", "ORRRROOR"},
        {"the settings' temporary", fs::path("config") / "settings.toml.new",
         [=](const fs::path& dir, const fs::path&) { return write_settings(settings_of(dir)); }, "", "OOOOOO--"},
        {"a screenshot", fs::path("shots") / "shot.png",
         [](const fs::path&, const fs::path& f) {
             std::string error;
             return client::write_png(f.string(), kPixels, 2, 2, &error) ? Outcome{} : refused(error);
         },
         "", "ORRRRORR"},
        {"a scenario", fs::path("scenarios") / "a.scn",
         [](const fs::path&, const fs::path& f) {
             std::ostringstream out;
             const int status = commando::driver::run_files({f.string()}, {}, out);
             // The line about the file, without the run's count of files passed and failed.
             std::string lines = out.str();
             lines.erase(lines.rfind('\n', lines.size() - 2) + 1);
             return Outcome{status != 0, status != 0 ? lines : ""};
         },
         "", "OORRRRRR"},
        {"a map", fs::path("maps") / "level.tmj",
         [](const fs::path&, const fs::path& f) {
             try {
                 (void)combat::read_map_file(f);
             } catch (const combat::MapError& e) {
                 return refused(e.what());
             }
             return Outcome{};
         },
         "{}", "OORRRRRR"},
    };
}

// Puts that kind of thing at `file`; the link's target, when there is one.
fs::path place(Kind kind, const fs::path& file, const std::string& usable) {
    const fs::path parent = file.parent_path();
    if (kind == Kind::MissingParent) return {};
    if (kind == Kind::LoopedParent) {
        fs::create_directories(parent.parent_path());
        fs::create_symlink(parent.filename().string() + "-loop", parent);
        fs::create_symlink(parent.filename(), parent.string() + "-loop");
        return {};
    }
    fs::create_directories(parent);
    switch (kind) {
        case Kind::Regular: write_file(file, usable); break;
        case Kind::Link: {
            const fs::path target = parent.parent_path() / (file.filename().string() + ".target");
            write_file(target, usable);
            fs::create_symlink(target, file);
            return target;
        }
        case Kind::Fifo: EXPECT_EQ(::mkfifo(file.c_str(), 0600), 0); break;
        case Kind::Folder: fs::create_directory(file); break;
        case Kind::Device: fs::create_symlink("/dev/zero", file); break;
        case Kind::Huge:
            write_file(file, "");
            fs::resize_file(file, std::uintmax_t{3} << 30);
            break;
        default: break;
    }
    return {};
}

// Runs `use` in a child, at most `seconds`; nullopt when it hung or died.
std::optional<Outcome> in_child(const std::function<Outcome()>& use, int seconds) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        // What the game says on standard error as it carries on is not the case's to show.
        if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) ::dup2(null, STDERR_FILENO);
        ::alarm(static_cast<unsigned>(seconds));
        const Outcome o = use();
        const std::string text = std::string(o.refused ? "R" : "O") + o.lines;
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(pipe_fds[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return std::nullopt;
    return Outcome{text[0] == 'R', text.substr(1)};
}

std::string file_type(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return "nothing";
    return S_ISLNK(st.st_mode) ? "link" : S_ISFIFO(st.st_mode) ? "fifo" : S_ISDIR(st.st_mode) ? "folder" : "file";
}

TEST(HostilePaths, EveryFileTheGameTouchesRefusesWhatIsNotARegularFileInOneLineAndWritesNothingThrough) {
    const Kind kinds[] = {Kind::Regular, Kind::Link, Kind::Fifo,          Kind::Folder,
                          Kind::Device,  Kind::Huge, Kind::MissingParent, Kind::LoopedParent};
    for (const GameFile& file : game_files()) {
        for (std::size_t k = 0; k < std::size(kinds); ++k) {
            const char expected = file.expected[k];
            if (expected == '-') continue;
            const Kind kind = kinds[k];
            SCOPED_TRACE(std::string(file.what) + " is " + name(kind));
            testing_support::TempDir dir;
            const fs::path path = dir / file.where.string();
            if (file.before) file.before(dir.path());
            const fs::path target = place(kind, path, file.usable);
            const std::string type_before = file_type(path);
            const std::optional<Outcome> outcome = in_child([&] { return file.use(dir.path(), path); }, 20);
            ASSERT_TRUE(outcome) << "it hung or crashed";
            EXPECT_EQ(outcome->refused, expected == 'R') << outcome->lines;
            if (outcome->refused) {
                EXPECT_EQ(std::count(outcome->lines.begin(), outcome->lines.end(), '\n'), 1) << outcome->lines;
                const fs::path named = kind == Kind::MissingParent || kind == Kind::LoopedParent ? path.parent_path() : path;
                EXPECT_NE(outcome->lines.find(named.string()), std::string::npos) << outcome->lines;
            }
            // Nothing written through a link, and nothing not a regular file replaced.
            if (!target.empty()) {
                EXPECT_EQ(read_file(target), file.usable);
            }
            if (kind == Kind::Fifo || kind == Kind::Folder || kind == Kind::Device) {
                EXPECT_EQ(file_type(path), type_before);
            }
        }
    }
}

}  // namespace
