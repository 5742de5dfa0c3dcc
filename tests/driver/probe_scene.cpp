/*
 * Builds the small world the driver tests run in and feeds command lines to it. A session gets
 * launch_probe as its launcher through probe_config; the launch creates the world, adds services,
 * registers the scenes and loads "Probe", whose builder makes the controller first and then binds
 * buttons to it. The class table from reflect ties names in command lines and paths to
 * DriverProbe's members, and the handlers leave traces a test can look for, such as counters, log
 * lines and service calls. A line goes through run_line from text to command to outcome.
 */
#include "tests/driver/probe_scene.h"

#include "driver/lang/error.h"
#include "driver/lang/script.h"
#include "platform/services/load_screen.h"
#include "platform/services/sound.h"

namespace probe {

using engine::GameObject;
using engine::World;

// The static slot follows the probe that woke last, and DriverProbe.instance reads it.
void DriverProbe::awake() { instance = this; }

void DriverProbe::update() {
    // Counts updates with the key down, not key presses: holding Escape through three updates adds
    // 3.
    if (world().input().key_held("Escape")) ++escapes;
    // The slider is polled, so a master volume set elsewhere lasts just until the next update. The
    // reference is empty until build_probe assigns it, hence the check.
    if (auto* s = volume.get()) world().set_master_volume(s->value());
}

void DriverProbe::press() {
    ++presses;
    world().log().info("pressed");
}

// Stores k unchecked. A pick of -1 looks the same as no pick, since picked starts at -1.
void DriverProbe::pick(int k) { picked = k; }
void DriverProbe::save() { world().store().save(); }
void DriverProbe::open_page() { world().open_url("https://example.org/a"); }
void DriverProbe::leave() { world().request_quit(); }

void DriverProbe::beep() {
    // The two sounds are independent: the click needs a sound service in the world, the other an
    // audio source on the probe's own object, and either may be absent.
    if (auto* s = world().service<services::SoundService>()) s->play_ui_sound("Click");
    if (auto* a = game_object().get_component<engine::AudioSource>()) a->play_from_start();
}

void DriverProbe::complain() { world().log().error("broken"); }

void DriverProbe::go_other() {
    // Both scene names must match those registered in launch_probe.
    if (auto* l = world().service<services::LoadScreenService>()) l->load_scene("Other", false, "Loading");
}

const engine::ClassInfo& DriverProbe::reflect() {
    // Built on the first call and kept for the life of the program, so class_info can hand out its
    // address. A new member is not reachable by name until it is added to this chain, and the
    // strings, not the C++ names, are what paths and bindings use.
    static const engine::ClassInfo info = engine::ClassBuilder<DriverProbe>("DriverProbe")
                                              .handler("press", &DriverProbe::press)
                                              .handler("pick", &DriverProbe::pick)
                                              .handler("save", &DriverProbe::save)
                                              .handler("open_page", &DriverProbe::open_page)
                                              .handler("leave", &DriverProbe::leave)
                                              .handler("beep", &DriverProbe::beep)
                                              .handler("complain", &DriverProbe::complain)
                                              .handler("go_other", &DriverProbe::go_other)
                                              .field("presses", &DriverProbe::presses)
                                              .field("picked", &DriverProbe::picked)
                                              .field("speed", &DriverProbe::speed)
                                              .field("armed", &DriverProbe::armed)
                                              .field("title", &DriverProbe::title)
                                              .field("note", &DriverProbe::note)
                                              .field("escapes", &DriverProbe::escapes)
                                              .field("panel", &DriverProbe::panel)
                                              .field("nothing", &DriverProbe::nothing)
                                              .field("label", &DriverProbe::label)
                                              .field("volume", &DriverProbe::volume)
                                              .field("items", &DriverProbe::items)
                                              .static_field("level", &DriverProbe::level)
                                              .instance("instance", &DriverProbe::instance)
                                              .build();
    return info;
}

ENGINE_REGISTER_CLASS(DriverProbe)

namespace {

// A null parent makes a root object. All objects made here share the same 100 by 40 rectangle at
// the origin, so position cannot tell them apart.
GameObject& ui(World& w, const std::string& name, GameObject* parent, const std::string& caption = {}) {
    GameObject& o = w.create_object(name, parent);
    o.add_component<engine::RectTransform>(engine::Rect{0, 0, 100, 40}, caption);
    return o;
}

GameObject& button(World& w, const std::string& name, GameObject* parent, DriverProbe& target, const std::string& label) {
    GameObject& o = ui(w, name, parent);
    o.add_component<engine::Text>(label);
    // Binds by name, so "press" has to stay in step with the handler entry in reflect.
    o.add_component<engine::Button>().bind(target, "press");
    return o;
}

// Canvas "Probe screen"
//   Panel "Main": PressBtn, LockedBtn, Label
//   Items: Item0, Item1 (hidden), Item2
//   Hidden (hidden): HiddenBtn
//   Volume (slider), Unbound (button bound to nothing)
// Probe (the controller, an audio source "Shot")
void build_probe(World& w) {
    // The controller comes first because the buttons below need a reference to it.
    GameObject& root = w.create_object("Probe");
    auto& p = root.add_component<DriverProbe>();
    root.add_component<engine::AudioSource>("Shot");

    GameObject& canvas = ui(w, "Canvas", nullptr, "Probe screen");
    GameObject& panel = ui(w, "Panel", &canvas, "Main");
    // Creation order fixes the child numbers that paths use: PressBtn is 0, LockedBtn 1 and Label
    // 2.
    button(w, "PressBtn", &panel, p, "Press");
    // LockedBtn is bound to press like its neighbour, so clickable is what sets the two apart.
    button(w, "LockedBtn", &panel, p, "Locked").get_component<engine::Button>()->clickable = false;
    GameObject& label = w.create_object("Label", &panel);
    auto& text = label.add_component<engine::Text>("Hello");
    text.color = engine::Color{1, 0, 0, 1};

    GameObject& items = w.create_object("Items", &canvas);
    for (int i = 0; i < 3; ++i) p.items.emplace_back(&w.create_object("Item" + std::to_string(i), &items));
    // Item1 keeps its place as child 1 of Items and as items[1], so it can still be reached by
    // number though not by name.
    p.items[1]->hide();
    p.items.emplace_back(nullptr);  // an entry the scene left empty

    GameObject& hidden = ui(w, "Hidden", &canvas);
    button(w, "HiddenBtn", &hidden, p, "Secret");
    // The parent is hidden, not the button, so HiddenBtn is inactive only through Hidden.
    hidden.hide();

    GameObject& volume = ui(w, "Volume", &canvas);
    p.volume = &volume.add_component<engine::Slider>();
    GameObject& unbound = ui(w, "Unbound", &canvas);
    unbound.add_component<engine::Button>();

    // The nothing field is never assigned, which gives tests an empty object field to read.
    p.panel = &panel;
    p.label = &text;
}

}  // namespace

std::unique_ptr<World> launch_probe(commando::Device& device, const commando::LaunchOptions& options) {
    // A static outlives the world, so without this a level set in one session would show up in the
    // next.
    DriverProbe::level = 0;
    engine::WorldConfig config;
    config.store = std::make_unique<engine::PrefsStore>(std::make_unique<engine::MemoryPrefsBackend>(device.memory_prefs));
    config.seed = options.seed;
    config.platform_name = options.platform_name;
    auto world = std::make_unique<World>(std::move(config));
    // This service takes a reference to the world, so the world has to exist before it.
    world->add_service(std::make_shared<services::LoadScreenService>(*world));
    world->add_service(std::make_shared<services::SoundService>());
    world->register_scene("Probe", build_probe);
    world->register_scene("Other", [](World& w) { ui(w, "OtherRoot", nullptr, "Elsewhere"); });
    world->register_scene("Loading", [](World& w) { w.create_object("Spinner"); });
    // Loads by name, so it must follow the registration of "Probe".
    world->load_scene_now("Probe");
    return world;
}

commando::driver::SessionConfig probe_config(int fps) {
    commando::driver::SessionConfig config;
    config.fps = fps;
    config.launcher = launch_probe;
    return config;
}

commando::driver::Outcome run_line(commando::driver::Session& session, const std::string& line) {
    using namespace commando::driver;
    try {
        const auto command = read_command(line, session.config().compile_context());
        // A line that holds no command counts as success.
        if (!command) return Outcome::ok();
        // Inside the try, so a DriverError thrown while the command runs becomes an error outcome
        // just like one from reading the line.
        return execute(session, command->statement);
    } catch (const DriverError& e) {
        return Outcome::error(e.what());
    }
}

commando::driver::Outcome run_lines(commando::driver::Session& session, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        commando::driver::Outcome outcome = run_line(session, line);
        // Later lines are not run, and the session stays as the failing line left it. An empty
        // list gives ok.
        if (!outcome.is_ok()) return outcome;
    }
    return commando::driver::Outcome::ok();
}

}  // namespace probe
