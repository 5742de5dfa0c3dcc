/*
 * Checks the engine's widgets, input, random numbers, quit and URL requests, and log, each test
 * with a World or a bare Log of its own. Some effects are tied to frames: destruction waits for
 * the end of one, and pointer movement and release are visible during just one, so the order of
 * calls and steps is part of what is tested. Settings such as the seed or the launching of URLs go
 * in through WorldConfig before the World exists.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <set>
#include <thread>

#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "tests/platform/temp_dir.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::World;
using testing::ElementsAre;

constexpr double kFrame = 1.0 / 60;

// Gives a root object that is already in the world; children made later under it work without a
// spawn of their own.
GameObject& live(World& w, const std::string& name) {
    GameObject& o = w.create_object(name);
    w.spawn(o);
    return o;
}

// ---- widgets ------------------------------------------------------------------

class Clicked : public engine::Behaviour {
public:
    std::vector<int> calls;
    void plain() { calls.push_back(-1); }
    void level(int n) { calls.push_back(n); }
    // Built once on first use and shared by all instances. Button binds by handler name, so the
    // strings here must match those the tests pass to bind.
    static const engine::ClassInfo& reflect() {
        static const engine::ClassInfo info = engine::ClassBuilder<Clicked>("Clicked")
                                                  .handler("plain", &Clicked::plain)
                                                  .handler("level", &Clicked::level)
                                                  .build();
        return info;
    }
    const engine::ClassInfo* class_info() const override { return &reflect(); }
};

TEST(Widgets, ButtonCallsItsHandlerOnlyWhenClickableAndShown) {
    World w;
    GameObject& menu = live(w, "menu");
    auto& target = menu.add_component<Clicked>();
    GameObject& button_object = w.create_object("level3", &menu);
    auto& button = button_object.add_component<engine::Button>();
    EXPECT_FALSE(button.click()) << "an unbound button does nothing";
    button.bind(target, "level", 3);
    EXPECT_TRUE(button.click());
    button.clickable = false;
    EXPECT_FALSE(button.click());
    button.clickable = true;
    button_object.hide();
    EXPECT_FALSE(button.click()) << "a hidden button cannot be pressed";
    button_object.show();
    auto& plain = w.create_object("plain", &menu).add_component<engine::Button>();
    plain.bind(target, "plain");
    EXPECT_TRUE(plain.click());
    // Exactly two entries, so the clicks that returned false did not reach the target either.
    EXPECT_THAT(target.calls, ElementsAre(3, -1));
    EXPECT_EQ(button.handler(), "level");
    EXPECT_EQ(button.argument(), 3);
}

TEST(Widgets, ButtonWhoseTargetIsGoneDoesNothing) {
    World w;
    GameObject& holder = live(w, "holder");
    GameObject& menu = live(w, "menu");
    auto& button = holder.add_component<engine::Button>();
    button.bind(menu.add_component<Clicked>(), "plain");
    w.destroy(menu);
    // destroy takes effect at the end of a frame; the button must then see its target as gone
    // instead of keeping a dangling pointer.
    w.step(kFrame);
    EXPECT_EQ(button.target(), nullptr);
    EXPECT_FALSE(button.click());
    EXPECT_FALSE(button.invoke());
}

TEST(Widgets, TextSliderImageAndTexture) {
    World w;
    GameObject& o = live(w, "hud");
    auto& text = o.add_component<engine::Text>("0");
    text.text = "1500";
    text.color = engine::kBlack;
    EXPECT_EQ(text.text, "1500");
    EXPECT_EQ(text.color, (engine::Color{0, 0, 0, 1}));

    auto& slider = o.add_component<engine::Slider>();
    // Values outside 0 to 1 are clamped to the nearer end: -1 gives 0 and 7 gives 1.
    const std::pair<double, double> moves[] = {{0.25, 0.25}, {-1, 0}, {7, 1}};
    for (auto [to, expected] : moves) {
        slider.set_value(to);
        EXPECT_DOUBLE_EQ(slider.value(), expected) << to;
    }

    auto& image = o.add_component<engine::Image>();
    engine::Texture& tex = w.create_texture();
    tex.pixel = engine::kBlack;
    image.texture = &tex;
    EXPECT_EQ(w.live_texture_count(), 1u);
    w.destroy(tex);
    // The image does not keep the texture alive: its reference turns false once the frame ends,
    // after which tex must not be used.
    EXPECT_TRUE(image.texture) << "destroyed at the end of the frame";
    w.step(kFrame);
    EXPECT_FALSE(image.texture);
    EXPECT_EQ(w.live_texture_count(), 0u);

    auto& rect = o.add_component<engine::RectTransform>(engine::Rect{10, 20, 300, 80}, "PLAY");
    EXPECT_EQ(rect.caption, "PLAY");
    EXPECT_LE(rect.rect.x + rect.rect.w, engine::kCanvasWidth);
}

TEST(Widgets, AudioSourceCountsPlaysAndTheWorldKeepsTheMasterVolume) {
    World w;
    auto& source = live(w, "M4_Fire").add_component<engine::AudioSource>("m4_fire");
    EXPECT_EQ(source.play_count(), 0);
    source.play_from_start();
    source.play_from_start();
    EXPECT_EQ(source.play_count(), 2);
    EXPECT_EQ(source.clip, "m4_fire");
    EXPECT_DOUBLE_EQ(w.master_volume(), 1.0);
    w.set_master_volume(0.3);
    EXPECT_DOUBLE_EQ(w.master_volume(), 0.3);
}

TEST(Widgets, RigidBodySumsTheTorqueOfEachStep) {
    World w;
    auto& body = live(w, "model").add_component<engine::RigidBody>();
    body.add_torque({0, -2, 0});
    body.add_torque({0, -2.5, 0});
    EXPECT_EQ(body.torque_calls, 2);
    EXPECT_EQ(body.last_torque, (engine::Vec3{0, -2.5, 0}));
    EXPECT_DOUBLE_EQ(body.accumulated_torque.y, -4.5);
}

// ---- input --------------------------------------------------------------------

class Dragged : public engine::Behaviour {
public:
    int drags = 0;
    std::vector<double> axis_seen;
    std::vector<bool> released_seen;
    void on_mouse_drag() override { ++drags; }
    void update() override {
        // Sampled inside update, so each frame leaves one entry and the vectors show in which
        // frame a value was visible.
        axis_seen.push_back(world().input().axis("Mouse X"));
        released_seen.push_back(world().input().pointer_released(0));
    }
};

TEST(Input, KeysStayHeldUntilReleased) {
    World w;
    w.input().press_key("Escape");
    w.step(kFrame);
    w.step(kFrame);
    EXPECT_TRUE(w.input().key_held("Escape"));
    EXPECT_FALSE(w.input().key_held("escape"));
    w.input().release_key("Escape");
    EXPECT_FALSE(w.input().key_held("Escape"));
}

TEST(Input, DragReleaseAndAxisAreSeenForOneFrame) {
    World w;
    GameObject& model = live(w, "model");
    auto& d = model.add_component<Dragged>();
    w.step(kFrame);  // starts it

    w.input().begin_drag(model);
    w.input().set_axis("Mouse X", 1.5);
    w.step(kFrame);
    w.step(kFrame);  // nobody moved the pointer this frame
    w.input().end_drag();
    w.step(kFrame);
    w.step(kFrame);
    EXPECT_EQ(d.drags, 2);
    // Five entries for five frames, the starting one included: 1.5 shows in the second and is back
    // to zero in the third without being set. The release, made after the third, shows in the
    // fourth.
    EXPECT_THAT(d.axis_seen, ElementsAre(0.0, 1.5, 0.0, 0.0, 0.0)) << "\"Mouse X\" is this frame's movement";
    EXPECT_THAT(d.released_seen, ElementsAre(false, false, false, true, false)) << "a release is seen in one frame";
    EXPECT_FALSE(w.input().pointer_released(1));
}

// ---- random, quit, platform -----------------------------------------------------

TEST(Platform, RandomIntIsSeedableAndStaysInItsRange) {
    // A fresh World for each call, so the draws start at the head of the seed's sequence and two
    // runs can be compared.
    auto draw = [](std::uint32_t seed) {
        engine::WorldConfig c;
        c.seed = seed;
        World w(std::move(c));
        std::vector<int> out;
        for (int i = 0; i < 200; ++i) out.push_back(w.random_int(1, 9));
        return out;
    };
    const auto a = draw(42);
    EXPECT_EQ(a, draw(42));
    EXPECT_NE(a, draw(43));
    const std::set<int> seen(a.begin(), a.end());
    // 200 draws over eight values; the fixed seed makes it certain, not merely likely, that each
    // one turns up.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "the upper bound is exclusive";
    World w;
    // An empty range, and a reversed one, give the first argument instead of failing.
    EXPECT_EQ(w.random_int(5, 5), 5);
    EXPECT_EQ(w.random_int(5, 2), 5);
}

// A seed plays the same game with every standard library (the web build's
// libc++ and the desktop's libstdc++ scale draws differently): the numbers
// GCC's std::uniform_int_distribution gives on the same Mersenne Twister.
TEST(Platform, RandomIntGivesTheSameNumbersOnEveryStandardLibrary) {
    struct Case {
        std::uint32_t seed;
        int min, max_exclusive;
        std::vector<int> first;
    };
    // The ranges go from a width of 4 up to INT_MIN to INT_MAX, whose width of 4294967295 does not
    // fit an int, so the span has to be worked out in a wider or unsigned type.
    const Case cases[] = {
        {1, 0, 4, {1, 3, 2, 3, 0, 0}},
        {42, 1, 9, {3, 7, 8, 2, 6, 7}},
        {7, -100, 100, {-85, -55, 55, -37, -13, 95}},
        {3, 0, 1000000007, {550797908, 70724880, 708147827, 839949048, 290904745, 121328580}},
        {9, INT_MIN, INT_MAX, {-2102926979, -582135461, 8051325, -3735052, -18153547, -2115086281}},
    };
    for (const Case& c : cases) {
        engine::WorldConfig config;
        config.seed = c.seed;
        World w(std::move(config));
        std::vector<int> got;
        for (std::size_t i = 0; i < c.first.size(); ++i) got.push_back(w.random_int(c.min, c.max_exclusive));
        EXPECT_EQ(got, c.first) << "seed " << c.seed << ", [" << c.min << ", " << c.max_exclusive << ")";
    }
}

TEST(Platform, QuitIsARequestAndThePlatformNameIsConfigured) {
    engine::WorldConfig c;
    c.platform_name = "Android";
    World w(std::move(c));
    EXPECT_EQ(w.platform_name(), "Android");
    EXPECT_FALSE(w.quit_requested());
    w.request_quit();
    w.step(kFrame);
    EXPECT_TRUE(w.quit_requested());
    EXPECT_EQ(World().platform_name(), "LinuxPlayer");
}

TEST(Platform, OpenUrlTakesOnlyHttpAndHttps) {
    World w;
    engine::MemoryLogSink log(w.log());
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/store?id=1", true},
        {"http://example.com/", true},
        {"https://example.com/?q=$(touch${IFS}x)", true},  // just bytes to the opener, never a shell
        {"ftp://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"HTTPS//example.com", false},
        {"https://", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n--help", false},
        {"https://example.com/\x01", false},
        {"", false},
    };
    std::vector<std::string> accepted;
    for (auto [url, ok] : cases) {
        EXPECT_EQ(w.open_url(url), ok) << url;
        if (ok) accepted.push_back(url);
    }
    EXPECT_EQ(w.opened_urls(), accepted);
    int errors = 0;
    for (const auto& l : log.lines()) errors += l.level == LogLevel::Error;
    // Nine of the twelve cases are refused: one error for each, and none for an accepted URL.
    EXPECT_EQ(errors, 9);
}

TEST(Platform, LaunchedUrlReachesTheOpenerAsOneArgument) {
    testing_support::TempDir dir;
    const auto opener = dir / "xdg-open";
    // Records how many arguments came and the first of them. It writes to a temporary name and
    // renames, so the loop below never finds a half-written file.
    testing_support::write_file(opener, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/opened.tmp\"\n"
                                        "mv \"$(dirname \"$0\")/opened.tmp\" \"$(dirname \"$0\")/opened\"\n");
    ::chmod(opener.c_str(), 0755);
    // Kept on the end of the new PATH as well as for restoring it: the script's own dirname and mv
    // are found through it.
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.path().string() + ":" + old_path).c_str(), 1);

    engine::WorldConfig c;
    c.launch_urls = true;
    World w(std::move(c));
    const std::string url = "https://example.com/?a=1&b=$(id)";
    ASSERT_TRUE(w.open_url(url));
    ::setenv("PATH", old_path.c_str(), 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The opener's file may appear some time after open_url returns; the deadline keeps a failed
    // launch from hanging the test.
    while (!std::filesystem::exists(dir / "opened") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The 1 shows that the ampersand did not split the URL, and the unchanged $(id) that no shell
    // expanded it.
    EXPECT_EQ(testing_support::read_file(dir / "opened"), "1|" + url);
}

TEST(Platform, OpenUrlIsOnlyRecordedByDefault) {
    World w;
    EXPECT_TRUE(w.open_url("https://example.com/"));
    EXPECT_THAT(w.opened_urls(), ElementsAre("https://example.com/"));
}

// ---- log --------------------------------------------------------------------------

TEST(Log, LinesReachEverySinkAtTheirLevelUntilRemoved) {
    engine::Log log;
    std::vector<engine::LogLine> a, b;
    const int ida = log.add_sink([&](const engine::LogLine& l) { a.push_back(l); });
    log.add_sink([&](const engine::LogLine& l) { b.push_back(l); });
    log.info("PACK COUNTER: 5");
    log.error("The ad failed to be shown.");
    // Removed after two of the three lines, so a ends with 2 and b, which stays, with 3.
    log.remove_sink(ida);
    log.info("after");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].level, LogLevel::Info);
    EXPECT_EQ(a[0].text, "PACK COUNTER: 5");
    EXPECT_EQ(a[1].level, LogLevel::Error);
    EXPECT_EQ(b.size(), 3u);

    // Sees only lines logged from here on. The same text goes in at two levels: count by text
    // gives 2, by level and text 1.
    engine::MemoryLogSink memory(log);
    log.info("x");
    log.error("x");
    EXPECT_EQ(memory.count("x"), 2);
    EXPECT_EQ(memory.count(LogLevel::Error, "x"), 1);
}

TEST(Log, StderrSinkWritesOneLinePerEntryWithItsLevel) {
    engine::Log log;
    log.add_sink(engine::stderr_log_sink());
    // Capture must start before the first line is logged, or that line would go to the real
    // stderr.
    testing::internal::CaptureStderr();
    log.info("OnInitialized: PASS");
    log.error("The ad failed to be shown.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[info] OnInitialized: PASS\n[error] The ad failed to be shown.\n");
}

TEST(Log, ASinkMayRemoveItselfWhileALineIsWritten) {
    engine::Log log;
    // Declared ahead of add_sink because the lambda reads id by reference, and only when a line
    // arrives, after the assignment.
    int id = 0, first = 0, second = 0;
    id = log.add_sink([&](const engine::LogLine&) {
        ++first;
        log.remove_sink(id);
    });
    log.add_sink([&](const engine::LogLine&) { ++second; });
    log.info("a");
    log.info("b");
    EXPECT_EQ(first, 1);
    // 2 means the removal during the first line did not make the log skip the sink after it.
    EXPECT_EQ(second, 2);
}

}  // namespace
