/*
 * Exercises the driver's extension mechanism end to end with a small made-up vocabulary built by
 * kit_extensions(). The tests hand that table to a Session through its config, feed it script
 * lines, and check outcomes, error texts, launch hooks and name clashes. Reading and running are
 * separate stages: a compile function parses its arguments and returns an action, and the action
 * alone touches the session. Commands, expectations and hooks meet in one KitState that the
 * session holds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "driver/lang/statement.h"
#include "driver/vocab/extensions.h"
#include "tests/driver/probe_scene.h"

namespace {

using commando::driver::Action;
using commando::driver::ArgReader;
using commando::driver::DriverExtensions;
using commando::driver::Outcome;
using commando::driver::Session;

// Reached through s.state<KitState>(), so it belongs to the session and outlives a relaunch. hits
// only grows; a mark copies it to hits_at_mark, and the difference is the count since the mark.
struct KitState {
    int hits = 0;
    int hits_at_mark = 0;
    std::vector<std::string> events;
};

// A stand-in's commands as the kit side would add them: `kit hit N` presses
// the probe N times, `expect kit hits N` counts since the mark.
DriverExtensions kit_extensions() {
    DriverExtensions ext;
    // Arguments are taken in the order they are written, and finish() closes the list, which is
    // how `kit hit 1 2` is refused for its extra "2". The returned action copies n, so running it
    // needs nothing from the reader.
    ext.add_command("kit", "kit hit N", [](ArgReader& args) -> Action {
        const auto& verb = args.word("hit");
        if (verb.text != "hit") args.unknown(verb);
        const int n = args.count("N");
        args.finish();
        return [n](Session& s) {
            for (int i = 0; i < n; ++i) probe::DriverProbe::instance->press();
            s.state<KitState>().hits += n;
            return Outcome::ok();
        };
    });
    ext.add_expectation("kit", "expect kit hits N", [](ArgReader& args) -> Action {
        const auto& what = args.word("hits");
        if (what.text != "hits") args.unknown(what);
        const int n = args.count("N");
        args.finish();
        return [n](Session& s) {
            const KitState& k = s.state<KitState>();
            const int since = k.hits - k.hits_at_mark;
            // A miss carries both numbers as text, so a caller can compare them separately.
            return since == n ? Outcome::ok() : Outcome::fail(std::to_string(n), std::to_string(since));
        };
    });
    ext.on_mark([](Session& s) { s.state<KitState>().hits_at_mark = s.state<KitState>().hits; });
    ext.on_launch([](Session& s) {
        s.state<KitState>().events.push_back("launch " + std::to_string(s.world().frame_count()));
    });
    ext.on_launch_end([](Session& s) {
        s.state<KitState>().events.push_back("end after " + std::to_string(s.world().frame_count()));
    });
    return ext;
}

TEST(DriverExtensions, RegisteredWordsBecomeCommandsAndExpectations) {
    const DriverExtensions ext = kit_extensions();
    auto config = probe::probe_config();
    config.extensions = &ext;
    Session session(config);
    // Hits go 2, then the mark stores 2, then 3, so the second expectation sees 3 - 2 = 1 while
    // the probe itself counts 3 presses.
    const Outcome o = probe::run_lines(session, {"kit hit 2", "expect kit hits 2", "mark", "kit hit 1", "expect kit hits 1",
                                                 "expect field DriverProbe.presses 3"});
    EXPECT_TRUE(o.is_ok()) << o.expected << " / " << o.got << " / " << o.message;
    const Outcome miss = probe::run_line(session, "expect kit hits 4");
    EXPECT_EQ(miss.kind, Outcome::Kind::Fail);
    EXPECT_EQ(miss.expected, "4");
    EXPECT_EQ(miss.got, "1");
}

TEST(DriverExtensions, MisuseOfAnExtensionIsAnErrorWhenTheLineIsRead) {
    // The config keeps a pointer to ext, so ext is declared before the session and is destroyed
    // after it.
    const DriverExtensions ext = kit_extensions();
    auto config = probe::probe_config();
    config.extensions = &ext;
    Session session(config);
    const std::pair<const char*, const char*> cases[] = {
        {"kit hit", "kit: missing N (usage: kit hit N)"},
        {"kit hit x", "kit: bad number \"x\" for N"},
        {"kit hit 1 2", "kit: extra argument \"2\""},
        {"kit fly", "unknown command \"kit fly\""},
        {"expect kit hp 3", "unknown command \"expect kit hp\""},
    };
    for (const auto& [line, message] : cases) {
        const Outcome o = probe::run_line(session, line);
        EXPECT_EQ(o.kind, Outcome::Kind::Error) << line;
        EXPECT_NE(o.message.find(message), std::string::npos) << line << ": " << o.message;
    }
    // Zero presses shows that even `kit hit 1 2`, whose count is valid, ran nothing.
    EXPECT_EQ(probe::DriverProbe::instance->presses, 0);
}

TEST(DriverExtensions, HooksFollowEveryLaunch) {
    const DriverExtensions ext = kit_extensions();
    auto config = probe::probe_config();
    config.extensions = &ext;
    Session session(config);
    ASSERT_TRUE(probe::run_lines(session, {"frames 2", "restart-app", "frames 1", "crash-app"}).is_ok());
    // The end hook still sees the old launch's frame count, 2 and then 1, while a launch hook sees
    // 0. A crash triggers the end hook as a restart does.
    EXPECT_EQ(session.state<KitState>().events,
              (std::vector<std::string>{"launch 0", "end after 2", "launch 0", "end after 1", "launch 0"}));
}

TEST(DriverExtensions, RefusesWordsAlreadyTaken) {
    DriverExtensions ext = kit_extensions();
    const auto compile = [](ArgReader&) -> Action { return [](Session&) { return Outcome::ok(); }; };
    // "kit" clashes with the extension's own command; the others belong to the driver's built-in
    // words.
    for (const char* word : {"kit", "frames", "set", "await", "expect"})
        EXPECT_THROW(ext.add_command(word, word, compile), std::logic_error) << word;
    for (const char* kind : {"kit", "shown", "log"}) EXPECT_THROW(ext.add_expectation(kind, kind, compile), std::logic_error);
    // A free word is still accepted after the refusals, and its usage text is then listed beside
    // the expectations' usages.
    ext.add_command("sdk", "sdk video ready PLACEMENT on|off", compile);
    const auto usages = commando::driver::command_usages(&ext);
    EXPECT_NE(std::find(usages.begin(), usages.end(), "sdk video ready PLACEMENT on|off"), usages.end());
    EXPECT_NE(std::find(usages.begin(), usages.end(), "expect kit hits N"), usages.end());
}

}  // namespace
