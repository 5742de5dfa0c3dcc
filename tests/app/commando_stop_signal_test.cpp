// The real program in the terminal stopped by Ctrl+C or SIGTERM while it
// waits for the player's next line: it saves what was not yet saved and
// exits cleanly, as quit does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell_run.h"

// Starts the game as a child process on two pipes, has it change a preference without saving,
// sends it a signal, and then asks a second process what reached the store. TextGame owns the
// child and our pipe ends: say feeds its input, wait_for gathers output until a phrase appears,
// and wait_exit polls for its end. The order matters, because the signal may go out only after an
// answer proves that the change was taken in.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// `commando --text --prefs PREFS`, its standard input and output piped to us.
struct TextGame {
    // Stays -1 when no child was started, so the test checks it before using the object.
    pid_t pid = -1;
    int in = -1, out = -1;

    explicit TextGame(const fs::path& prefs) {
        int to_child[2], from_child[2];
        if (::pipe(to_child) != 0) return;
        if (::pipe(from_child) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
        posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // File actions run in the order added, so the child closes the original pipe ends only
        // after 0 and 1 are copies of them. Were its own copy of to_child[1] left open, it would
        // never see end of input.
        for (const int fd : {to_child[0], to_child[1], from_child[0], from_child[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        // These strings must outlive the spawn call, since argv holds pointers into them.
        const std::string binary = COMMANDO_BINARY, prefs_arg = prefs.string();
        std::vector<char*> argv{const_cast<char*>(binary.c_str()), const_cast<char*>("--text"),
                                const_cast<char*>("--prefs"), const_cast<char*>(prefs_arg.c_str()), nullptr};
        if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(to_child[0]);
        ::close(from_child[1]);
        in = to_child[1];
        out = from_child[0];
    }
    ~TextGame() {
        // A child already reaped by wait_exit is skipped, because its pid may belong to another
        // process by then.
        if (pid > 0 && !exited) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::close(in);
        ::close(out);
    }

    void say(const std::string& line) { ASSERT_EQ(::write(in, line.data(), line.size()), static_cast<ssize_t>(line.size())); }

    // Reads the output until it holds `what`; false after the timeout.
    bool wait_for(const std::string& what, std::chrono::milliseconds timeout = 20s) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        char buffer[4096];
        while (text.find(what) == std::string::npos) {
            pollfd p{out, POLLIN, 0};
            // Polling in slices of 100 ms lets a silent child still run into the deadline.
            if (std::chrono::steady_clock::now() > until || ::poll(&p, 1, 100) < 0) return false;
            if (p.revents == 0) continue;
            const ssize_t n = ::read(out, buffer, sizeof buffer);
            // Zero means that the child closed its output, so the phrase can no longer come.
            if (n <= 0) return false;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    // The raw wait status once it ended by itself; nullopt after the timeout.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout = 20s) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (std::chrono::steady_clock::now() < until) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                // waitpid gives 0 while the child runs and its pid once, when it is reaped; the
                // flag keeps the destructor from killing or waiting again.
                exited = true;
                return status;
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

    std::string text;
    bool exited = false;
};

TEST(CommandoStopSignal, TheTerminalGameSavesAndExitsCleanlyOnSigintAndSigterm) {
    const fs::path dir = fs::temp_directory_path() / ("commando_stop_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        const fs::path prefs = dir / ("prefs_" + std::to_string(signal) + ".sqlite3");
        {
            TextGame game(prefs);
            ASSERT_GT(game.pid, 0);
            // Changed, not saved; the game then waits for the next line
            // on an input that stays open.
            game.say("set pref stop_k " + std::to_string(signal) + "\necho \"ready\"\n");
            // The echo is answered after the set line before it, so seeing it proves the
            // preference was changed before the signal is sent.
            ASSERT_TRUE(game.wait_for("ready\n")) << game.text;
            ::kill(game.pid, signal);
            const std::optional<int> status = game.wait_exit();
            ASSERT_TRUE(status) << "still running after the signal";
            // A process killed by the signal's default action has no exit status, so this
            // separates a handled stop from a plain kill.
            EXPECT_TRUE(WIFEXITED(*status)) << "ended by the signal itself";
            EXPECT_EQ(WEXITSTATUS(*status), 0);
        }
        // A new process reads the same store, so a value held only in the game's memory would not
        // pass. For SIGINT, which is 2, it expects stop_k to be 2.
        const auto check = commando::testing::run_shell("echo 'expect durable stop_k " + std::to_string(signal) + "' | " +
                                                        COMMANDO_BINARY + " drive --prefs " + prefs.string() + " 2>&1");
        EXPECT_EQ(check.out, "ok\n");
    }
    fs::remove_all(dir);
}

}  // namespace
