// The real program killed at random moments: `commando drive` plays a
// script on a real store file that flushes often (daily claims, gun buys,
// level wins, in-app purchases), is killed with SIGKILL somewhere along it,
// and a fresh `commando drive` on the same file checks that every value the
// run had reported durable before the kill is still there (or a value that
// later steps made durable), that every purchase the store had charged is
// granted, and that nothing was set aside.
//
// COMMANDO_KILLS (default 20) sets the number of kills and COMMANDO_KILL_SEED
// (default 1) the seed; scripts/kill-test.sh runs any number and prints the tally.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// ---- the play and its model --------------------------------------------------------------

struct Product {
    const char* handler;
    std::vector<std::pair<std::string, int>> grants;
};
const std::vector<Product> kProducts = {
    {"removeAds", {{"remove_ads", 1}}},
    {"unlockLevels", {{"Unlock_Level", 14}}},
    {"unlockWeapons", {{"gun2", 1}, {"gun3", 1}, {"gun4", 1}, {"gun5", 1}, {"gun6", 1}}},
};
constexpr int kGunPrices[7] = {0, 0, 1500, 2500, 3500, 4500, 5500};

// What each calendar day adds to (or, for a gun, sets on) its key.
struct DayGrant {
    const char* key;
    int amount;
    bool set;
};
constexpr DayGrant kDays[10] = {{"coins", 100, false},   {"grenades", 3, false}, {"gun4", 1, true},
                                {"health", 5, false},   {"gun6", 1, true},      {"coins", 300, false},
                                {"health", 8, false},   {"grenades", 8, false}, {"coins", 500, false},
                                {"grenades", 20, false}};

// The driver script, one command a line, with what it makes durable.
class Play {
public:
    struct Report {
        std::size_t line;
        std::string key;
        int value;
    };
    struct Charge {
        std::size_t line;  // `sdk store purchased`
        const Product* product;
    };

    explicit Play(std::mt19937& rng) {
        add("frames 1");
        add("sdk store initialized");
        add("frames 1");
        std::uniform_int_distribution<int> action(0, 9);
        for (int step = 0; step < 40; ++step) {
            const int a = action(rng);
            if (a < 5) claim(std::uniform_int_distribution<int>(1, 10)(rng));
            else if (a < 7) buy_gun(std::uniform_int_distribution<int>(2, 6)(rng));
            else if (a < 9) win_level();
            else purchase(kProducts[std::uniform_int_distribution<std::size_t>(0, kProducts.size() - 1)(rng)]);
        }
    }

    const std::vector<std::string>& lines() const { return lines_; }
    const std::vector<Report>& reports() const { return reports_; }
    const std::vector<Charge>& charges() const { return charges_; }
    // What the key may durably hold once the report on that line was
    // answered: its value then, or one that a later flush wrote.
    std::set<int> allowed_after(const Report& r) const {
        std::set<int> out{r.value};
        for (const auto& [line, value] : history_.at(r.key))
            if (line > r.line) out.insert(value);
        return out;
    }

private:
    void add(std::string line) { lines_.push_back(std::move(line)); }
    int value(const std::string& key) const {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    // The last command flushed these values.
    void flushed(const std::vector<std::pair<std::string, int>>& values) {
        for (const auto& [key, v] : values) {
            values_[key] = v;
            history_[key].emplace_back(lines_.size() - 1, v);
        }
    }
    void report(const std::string& key) {
        add("expect durable " + key + " " + std::to_string(value(key)));
        reports_.push_back({lines_.size() - 1, key, value(key)});
    }

    void claim(int day) {
        const DayGrant& g = kDays[day - 1];
        add("sdk daily claim " + std::to_string(day));
        flushed({{g.key, g.set ? g.amount : value(g.key) + g.amount}});
        report(g.key);
    }
    void buy_gun(int gun) {
        const std::string key = "gun" + std::to_string(gun);
        add("set field Main_Menu.gun_no " + std::to_string(gun));
        add("call Main_Menu.buyGun_clicked");
        if (value(key) == 1 || value("coins") < kGunPrices[gun]) {
            add("call Main_Menu.Pricebox_ok");
            return;  // owned, or too dear: nothing is written
        }
        flushed({{key, 1}, {"coins", value("coins") - kGunPrices[gun]}});
        report(key);
        report("coins");
    }
    void win_level() {
        add("call Main_Menu.playLevel 1");
        add("await scene GamePlay");
        add("kit kill 10");
        add("wait 2.2");
        add("call UI_Custom.RewardCollect_clicked 1");  // the 100-coin card, then 200 for the level
        flushed({{"coins", value("coins") + 100}});
        flushed({{"coins", value("coins") + 200}});
        report("coins");
        add("call UI_Custom.home");
        add("await scene Main_Menu");
    }
    void purchase(const Product& p) {
        if (bought_.contains(p.handler)) return;
        bought_.insert(p.handler);
        add(std::string("call Main_Menu.") + p.handler);
        add("sdk store purchased");
        charges_.push_back({lines_.size() - 1, &p});
        add("frames 1");
        flushed(p.grants);
        for (const auto& [key, v] : p.grants) report(key);
        add("expect store pending 0");
    }

    std::vector<std::string> lines_;
    std::vector<Report> reports_;
    std::vector<Charge> charges_;
    std::map<std::string, int> values_;
    std::map<std::string, std::vector<std::pair<std::size_t, int>>> history_;
    std::set<std::string> bought_;
};

// ---- running the program ----------------------------------------------------------------------

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

void write_script(const fs::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file);
    for (const auto& l : lines) out << l << "\n";
}

// Starts `commando drive --prefs PREFS --store manual` on the script; the
// child's stdout is read through the returned fd.
pid_t spawn_drive(const fs::path& prefs, const fs::path& script, int& out_fd) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, script.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    const std::string binary = COMMANDO_BINARY;
    const std::string prefs_arg = prefs.string();
    std::vector<char*> argv{const_cast<char*>(binary.c_str()), const_cast<char*>("drive"),
                            const_cast<char*>("--prefs"),      const_cast<char*>(prefs_arg.c_str()),
                            const_cast<char*>("--store"),      const_cast<char*>("manual"),
                            nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    out_fd = pipe_fds[0];
    return pid;
}

// Reads answers until `after_lines` have come, waits `delay`, then kills the
// child. Returns the answers read before the kill (a line cut short by the
// kill is not an answer); nullopt when the program could not be started.
std::optional<std::vector<std::string>> run_and_kill(const fs::path& prefs, const fs::path& script,
                                                     std::size_t after_lines, std::chrono::microseconds delay) {
    int fd = -1;
    const pid_t pid = spawn_drive(prefs, script, fd);
    if (pid < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    while (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) < after_lines) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!text.empty() && text.back() != '\n') text.erase(text.rfind('\n') + 1);
    return split_lines(text);
}

std::vector<std::string> run_to_end(const fs::path& prefs, const fs::path& script, int& status) {
    int fd = -1;
    const pid_t pid = spawn_drive(prefs, script, fd);
    status = -1;
    if (pid < 0) return {};
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return split_lines(text);
}

int env_int(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// ---- the test ------------------------------------------------------------------------------------

TEST(CommandoKill, EveryValueReportedDurableOutlivesAKill) {
    const int kills = env_int("COMMANDO_KILLS", 20);
    const auto seed = static_cast<std::uint32_t>(env_int("COMMANDO_KILL_SEED", 1));
    const fs::path dir = fs::temp_directory_path() / ("commando_kill_" + std::to_string(::getpid()));
    // The game's own temp folder, to see what its kills leave there.
    const fs::path tmp = fs::temp_directory_path() / ("commando_kill_tmp_" + std::to_string(::getpid()));
    fs::create_directories(tmp);
    const std::string tmpdir_before = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", tmp.c_str(), 1);
    std::mt19937 rng(seed);
    int values_checked = 0, purchases_checked = 0, lost = 0;

    for (int trial = 0; trial < kills; ++trial) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", kill " + std::to_string(trial));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path prefs = dir / "prefs.sqlite3";
        const Play play(rng);
        write_script(dir / "play.txt", play.lines());
        const std::size_t after = std::uniform_int_distribution<std::size_t>(0, play.lines().size() - 1)(rng);
        const std::chrono::microseconds delay(std::uniform_int_distribution<int>(0, 3000)(rng));
        const auto killed = run_and_kill(prefs, dir / "play.txt", after, delay);
        ASSERT_TRUE(killed) << "cannot start " << COMMANDO_BINARY;
        const std::vector<std::string>& answers = *killed;
        for (std::size_t i = 0; i < answers.size(); ++i)
            ASSERT_EQ(answers[i], "ok") << "line " << i + 1 << ": " << play.lines()[i];

        // What the run confirmed before it died: the last report of each key,
        // and the purchases the store had charged.
        std::map<std::string, const Play::Report*> confirmed;
        for (const Play::Report& r : play.reports())
            if (r.line < answers.size()) confirmed[r.key] = &r;
        std::vector<const Product*> charged;
        for (const Play::Charge& c : play.charges())
            if (c.line < answers.size()) charged.push_back(c.product);

        // The relaunch: first the state on disk, before any frame runs; then
        // the store's initialisation, which delivers what it had charged.
        std::vector<std::string> check;
        std::vector<std::pair<std::string, std::set<int>>> expected;  // one entry per line
        for (const auto& [key, report] : confirmed)
            for (const int v : play.allowed_after(*report)) {
                check.push_back("expect durable " + key + " " + std::to_string(v));
                expected.emplace_back(key, play.allowed_after(*report));
            }
        const std::size_t disk_lines = check.size();
        for (const char* line : {"frames 1", "sdk store initialized", "frames 1"}) check.emplace_back(line);
        for (const Product* p : charged)
            for (const auto& [key, v] : p->grants) check.push_back("expect durable " + key + " " + std::to_string(v));
        check.emplace_back("expect store pending 0");
        write_script(dir / "check.txt", check);
        int status = -1;
        const std::vector<std::string> results = run_to_end(prefs, dir / "check.txt", status);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(results.size(), check.size());

        std::map<std::string, bool> found;
        for (std::size_t i = 0; i < disk_lines; ++i) found[expected[i].first] |= results[i] == "ok";
        for (const auto& [key, ok] : found) {
            ++values_checked;
            if (!ok) ++lost;
            EXPECT_TRUE(ok) << key << " lost: reported durable as " << confirmed[key]->value << " on line "
                            << confirmed[key]->line + 1 << ", killed after " << answers.size() << " answers";
        }
        for (std::size_t i = disk_lines; i < check.size(); ++i) {
            EXPECT_EQ(results[i], "ok") << check[i];
            if (check[i].starts_with("expect durable")) ++purchases_checked;
        }
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            EXPECT_EQ(name.find("unreadable"), std::string::npos) << name;
            EXPECT_EQ(name.find("damaged"), std::string::npos) << name;
            EXPECT_EQ(name.find(".store-ledger.tmp"), std::string::npos) << name << " outlived the launch after the kill";
        }
    }
    // A copy of the store that an examination stopped by a kill left is removed at the next launch.
    for (const auto& e : fs::directory_iterator(tmp))
        EXPECT_FALSE(fs::exists(e.path() / "store")) << e.path() << " outlived the launch after the kill";
    if (tmpdir_before.empty()) ::unsetenv("TMPDIR");
    else ::setenv("TMPDIR", tmpdir_before.c_str(), 1);
    fs::remove_all(tmp);
    fs::remove_all(dir);
    std::printf("kills: %d, durable values checked: %d, granted purchase values checked: %d, lost: %d\n", kills,
                values_checked, purchases_checked, lost);
}

}  // namespace
