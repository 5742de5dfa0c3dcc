/*
 * Turns the live world into text: the whole screen, one object's state, and the paths that both of
 * them print. The screen is appended to a single string in a set order: a header line, the UI tree
 * from each root, the combat contacts, then any overlay. Paths are worked out from names and child
 * positions at the moment of the call, so a path printed earlier may reach another object once the
 * hierarchy changes.
 */
#include "driver/vocab/look.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "driver/lang/numbers.h"
#include "driver/lang/words.h"
#include "platform/combat/geometry.h"
#include "platform/combat/surroundings.h"
#include "platform/engine/reflection.h"
#include "driver/vocab/screen_cover.h"

namespace commando::driver {

namespace {

bool is_ui(const engine::GameObject& o) {
    return o.get_component<engine::RectTransform>() || o.get_component<engine::Text>() ||
           o.get_component<engine::Button>();
}

// Walks depth first and writes a line only for UI objects. A plain object writes nothing and hands
// its own depth on, so UI under a non-UI holder is indented as if that holder were not there. An
// inactive object ends the walk for its whole subtree.
void look_at(engine::World& world, const engine::GameObject& o, int depth, std::string& out) {
    if (!o.active_in_hierarchy()) return;
    int child_depth = depth;
    if (is_ui(o)) {
        std::string line(static_cast<std::size_t>(depth) * 2, ' ');
        line += o.name();
        if (const auto* rect = o.get_component<engine::RectTransform>(); rect && !rect->caption.empty())
            line += " " + quote_word(rect->caption);
        if (const auto* text = o.get_component<engine::Text>()) line += " text " + quote_word(text->text);
        if (const auto* button = o.get_component<engine::Button>(); button && button->clickable) {
            const std::string path = path_to(world, o);
            // The cover is asked for before the path is printed, so a covered button never offers
            // a click. An uncovered button that no path reaches is still listed, as a bare
            // [button].
            if (const std::string cover = covering_path(world, o); !cover.empty()) line += " [covered by " + cover + "]";
            else line += path.empty() ? " [button]" : " [click " + path + "]";
        }
        out += line + "\n";
        child_depth = depth + 1;
    }
    for (const engine::GameObject* c : o.children()) look_at(world, *c, child_depth, out);
}

// A stand-in's screen (an ad, a video, the store's confirmation dialog),
// above the scene as in the window, with the path of each of its buttons.
void look_at_overlay(engine::World& world, std::string& out) {
    const auto on = services::overlay_on_screen(world);
    if (!on) return;
    out += on->name + " " + quote_word(on->title);
    // Rounded up, so 4.2 seconds left reads "5 s" and the count does not reach 0 while time
    // remains.
    if (on->seconds_left) out += " text " + quote_word(std::to_string(static_cast<int>(std::ceil(*on->seconds_left))) + " s");
    out += "\n";
    for (const services::OverlayButton& b : on->buttons)
        out += "  " + b.name + " " + quote_word(b.caption) + " [click @" + b.name + "]\n";
}

// An enemy is named through its pack (@EnemiesPack0/2), which tells the
// packs' like-named soldiers apart; the rest by their own path.
std::string contact_path(const engine::World& world, const combat::Contact& c) {
    const engine::GameObject* parent = c.object->parent();
    if (c.kind == combat::Contact::Kind::Enemy && parent) {
        const std::string pack = path_to(world, *parent);
        const auto& kids = parent->children();
        // The position counts all of the pack's children, hidden ones included, as path_to does
        // for its own child steps.
        const auto index = std::find(kids.begin(), kids.end(), c.object) - kids.begin();
        // A path that path_to had to quote starts with a quote mark, and a child step cannot
        // follow its closing quote. Such an enemy, like one whose pack has no path, falls through
        // to its own path below.
        if (!pack.empty() && pack.front() == '@') return pack + "/" + std::to_string(index);
    }
    const std::string path = path_to(world, *c.object);
    return path.empty() ? quote_word(c.object->name()) : path;
}

// Each word ends with a space because the path is put straight after it. An enemy gets no word, so
// its line begins with the path.
std::string contact_kind(combat::Contact::Kind kind) {
    switch (kind) {
        case combat::Contact::Kind::Objective: return "objective ";
        case combat::Contact::Kind::HealthPickup: return "health ";
        case combat::Contact::Kind::GrenadePickup: return "grenades ";
        case combat::Contact::Kind::Enemy: break;
    }
    return {};
}

// In a level: each living enemy of the active pack, the objective when it
// is shown and the pick-ups, each with its distance and direction from the
// player ("@EnemiesPack0/2 18 m ahead-left").
void look_at_surroundings(engine::World& world, std::string& out) {
    const combat::Surroundings s = combat::surroundings_of(world, combat::EnemiesListed::Always);
    if (!s.present) return;
    for (const combat::Contact& c : s.contacts) {
        // Rounded to the nearest metre: 18.4 prints as 18 and 18.5 as 19.
        const long metres = std::lround(combat::flat_distance(s.player, c.at));
        out += contact_kind(c.kind) + contact_path(world, c) + " " + std::to_string(metres) + " m " +
               combat::direction_word(combat::bearing_to(s, c.at)) + "\n";
    }
}

std::string yes_no(bool b) { return b ? "yes" : "no"; }

// A behaviour that carries class info is named by it. Anything else gets its C++ type name,
// demangled and cut after the last "::", so that namespaces do not show.
std::string type_name(const engine::Component& c) {
    if (const auto* b = dynamic_cast<const engine::Behaviour*>(&c); b && b->class_info()) return b->class_info()->name();
    const char* mangled = typeid(c).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter. When it fails,
    // the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (const std::size_t colons = name.rfind("::"); colons != std::string::npos) name = name.substr(colons + 2);
    return name;
}

std::string color_text(const engine::Color& c) {
    return format_number(c.r) + " " + format_number(c.g) + " " + format_number(c.b) + " " + format_number(c.a);
}

// The specific types are tried before the general behaviour: a component that matches one of them
// prints its values and does not reach the disabled mark. A rect comes out as (10,20 300x80
// "Play"): position, size, then the caption if it has one.
std::string describe_component(const engine::Component& c) {
    std::string out = type_name(c);
    if (const auto* rect = dynamic_cast<const engine::RectTransform*>(&c)) {
        out += " (" + format_number(rect->rect.x) + "," + format_number(rect->rect.y) + " " + format_number(rect->rect.w) +
               "x" + format_number(rect->rect.h) + (rect->caption.empty() ? "" : " " + quote_word(rect->caption)) + ")";
    } else if (const auto* slider = dynamic_cast<const engine::Slider*>(&c)) {
        out += " (" + format_number(slider->value()) + " in " + format_number(slider->min_value) + ".." +
               format_number(slider->max_value) + ")";
    } else if (const auto* audio = dynamic_cast<const engine::AudioSource*>(&c)) {
        out += " (" + quote_word(audio->clip) + ", played " + std::to_string(audio->play_count()) + ")";
    } else if (const auto* b = dynamic_cast<const engine::Behaviour*>(&c)) {
        if (!b->enabled()) out += " (disabled)";
    }
    return out;
}

}  // namespace

std::string render_look(engine::World& world) {
    std::string out = "scene " + world.active_scene() + ", time scale " + format_number(world.time_scale()) + "\n";
    for (const engine::GameObject* root : world.roots()) look_at(world, *root, 0, out);
    look_at_surroundings(world, out);
    look_at_overlay(world, out);
    // Drops the final newline. The header line has already been written, so the string cannot be
    // empty here.
    out.pop_back();
    return out;
}

// Nothing here filters on the active flags, so a hidden object can be dumped as well, unlike in
// render_look.
std::string render_dump(engine::World& world, const engine::GameObject& o) {
    std::string out = "object " + quote_word(o.name()) + ", tag " + quote_word(o.tag()) + ", layer " + std::to_string(o.layer());
    const std::string path = path_to(world, o);
    if (!path.empty()) out += ", path " + path;
    out += "\nactive self " + yes_no(o.active_self()) + ", in hierarchy " + yes_no(o.active_in_hierarchy());
    out += "\ncomponents";
    if (o.components().empty()) out += " none";
    for (std::size_t i = 0; i < o.components().size(); ++i)
        out += (i ? ", " : " ") + describe_component(*o.components()[i]);
    if (const auto* text = o.get_component<engine::Text>())
        out += "\ntext " + quote_word(text->text) + ", colour " + color_text(text->color);
    if (const auto* button = o.get_component<engine::Button>()) {
        out += "\nclickable " + yes_no(button->clickable);
        // A target without class info has no name to print, so it is reported like a missing one.
        if (const engine::Behaviour* target = button->target(); target && target->class_info()) {
            out += ", calls " + target->class_info()->name() + "." + button->handler();
            if (button->argument()) out += " " + std::to_string(*button->argument());
        } else {
            out += ", bound to nothing";
        }
    }
    out += "\nchildren";
    if (o.children().empty()) out += " none";
    for (std::size_t i = 0; i < o.children().size(); ++i) {
        const engine::GameObject& c = *o.children()[i];
        // The number is the one a path uses as its child step. The hidden mark reads the child's
        // own flag, so a child that is off only because its parent is off is not marked.
        out += (i ? ", " : " ") + std::to_string(i) + " " + quote_word(c.name()) + (c.active_self() ? "" : " (hidden)");
    }
    return out;
}

// Climbs from the object towards the root until a lookup by name gives back the very object it
// stands on, noting the child position at each level. For child 2 of child 1 of HUD, where only
// HUD is found by name, the steps are 2 then 1 and the path is @HUD/1/2.
std::string path_to(const engine::World& world, const engine::GameObject& object) {
    std::vector<std::size_t> steps;
    const engine::GameObject* o = &object;
    while (o) {
        // A name with '/' cannot start a path: the slash would read as a child step.
        if (o->name().find('/') == std::string::npos && world.find(o->name()) == o) {
            std::string path = "@" + o->name();
            // The steps were gathered from the object upwards, so they are read backwards to lead
            // down to it.
            for (auto it = steps.rbegin(); it != steps.rend(); ++it) path += "/" + std::to_string(*it);
            // Quoted as a whole, since a space or another of these characters would keep the path
            // from reading as one plain word.
            if (path.find_first_of(" \t#\"\\") != std::string::npos) return quote_word(path);
            return path;
        }
        const engine::GameObject* parent = o->parent();
        if (!parent) return {};
        const auto& kids = parent->children();
        steps.push_back(static_cast<std::size_t>(std::find(kids.begin(), kids.end(), o) - kids.begin()));
        o = parent;
    }
    return {};
}

}  // namespace commando::driver
