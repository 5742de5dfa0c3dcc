/*
 * Lets menu tests find, read and press interface objects by a short text path, and wait for scene
 * changes. Everything rests on object(), which turns a path into a game object by reflecting on
 * the live Main_Menu or by searching the world; clickable(), text() and click() then look for the
 * component they need on it. Malformed paths throw, while well-formed ones that lead to no object
 * give nullptr.
 */
#include "tests/menu/menu_fixture.h"

#include <charconv>
#include <stdexcept>
#include <variant>

#include "platform/engine/reflection.h"

namespace menu_test {

namespace {

// The whole text must be a number: "" and "6x" both throw. A minus sign is accepted, so an array
// caller has to check the range itself.
int parse_index(std::string_view digits) {
    int value = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) throw std::invalid_argument("bad index in path");
    return value;
}

}  // namespace

// Steps before it looks, so at least one frame runs even if the scene is already active. The limit
// is measured on the world's real_time(), not in frames.
double MenuFixture::await_scene(std::string_view scene, double limit) {
    const double started = world->real_time();
    while (world->real_time() - started < limit) {
        frames(1);
        if (world->active_scene() == scene && !world->scene_change_pending() && world->frames_in_scene() >= 1)
            return world->real_time() - started;
    }
    return -1;
}

commando::Main_Menu& MenuFixture::menu() {
    commando::Main_Menu* m = commando::Main_Menu::instance.get();
    if (!m) throw std::logic_error("no live Main_Menu");
    return *m;
}

// For "levels[6]/0" the name is "levels" and the rest "[6]/0"; the array branch takes element 6
// and leaves "/0", and the loop then steps to child 0. A component field stands for the object
// that carries it.
engine::GameObject* MenuFixture::object(std::string_view path) {
    const std::size_t name_end = path.find_first_of("[/");
    const std::string_view name = path.substr(0, name_end);
    std::string_view rest = name_end == std::string_view::npos ? std::string_view{} : path.substr(name_end);

    engine::GameObject* o = nullptr;
    engine::FieldValue value;
    if (name.starts_with('@')) o = world->find(name.substr(1));
    else value = commando::Main_Menu::reflect().field(name).get(&menu());
    if (auto* obj = std::get_if<engine::GameObject*>(&value)) o = *obj;
    else if (auto* comp = std::get_if<engine::Component*>(&value)) o = &(*comp)->game_object();
    else if (auto* array = std::get_if<std::vector<engine::GameObject*>>(&value)) {
        const std::size_t close = rest.find(']');
        if (!rest.starts_with('[') || close == std::string_view::npos) throw std::invalid_argument("array needs [k]");
        const int k = parse_index(rest.substr(1, close - 1));
        if (k < 0 || static_cast<std::size_t>(k) >= array->size()) return nullptr;
        o = (*array)[static_cast<std::size_t>(k)];
        rest = rest.substr(close + 1);
    }
    while (o && rest.starts_with('/')) {
        const std::size_t next = rest.find('/', 1);
        // In "/0/2" the next slash is at 2, so one character, "0", is parsed and "/2" is left for
        // the next round.
        o = o->child(static_cast<std::size_t>(parse_index(rest.substr(1, next == std::string_view::npos ? next : next - 1))));
        rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next);
    }
    return o;
}

// False also covers an object that is not found or has no button, not just a locked one.
bool MenuFixture::clickable(std::string_view path) {
    engine::GameObject* o = object(path);
    auto* button = o ? o->get_component<engine::Button>() : nullptr;
    return button && button->clickable;
}

std::string MenuFixture::text(std::string_view path) {
    engine::GameObject* o = object(path);
    auto* t = o ? o->get_component<engine::Text>() : nullptr;
    return t ? t->text : "<no text>";
}

void MenuFixture::click(std::string_view path) {
    engine::GameObject* o = object(path);
    auto* button = o ? o->get_component<engine::Button>() : nullptr;
    // ADD_FAILURE() is not fatal: the test carries on after the return, with the button not
    // pressed.
    if (!button) return ADD_FAILURE() << std::string(path) << " has no button";
    if (!o->active_in_hierarchy()) return ADD_FAILURE() << std::string(path) << " is not shown";
    if (!button->clickable) return ADD_FAILURE() << std::string(path) << " is not clickable";
    button->invoke();
}

}  // namespace menu_test
