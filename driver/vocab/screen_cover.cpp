/*
 * Tells what lies over an object and which overlay button a path names. An overlay on show counts
 * as covering whatever object is asked about; only without one is a modal panel looked for.
 */
#include "driver/vocab/screen_cover.h"

#include "driver/lang/words.h"
#include "driver/vocab/look.h"
#include "platform/engine/modal_panel.h"

namespace commando::driver {

std::string covering_path(engine::World& world, const engine::GameObject& object) {
    if (const auto overlay = services::overlay_on_screen(world)) return "@" + overlay->name;
    const engine::GameObject* panel = engine::covering_panel(world, object);
    if (!panel) return {};
    const std::string path = path_to(world, *panel);
    return path.empty() ? quote_word(panel->name()) : path;
}

std::optional<services::OverlayButton> overlay_button_at(engine::World& world, const PathSpec& path) {
    // Overlay buttons have no children, so a path with child steps, such as @StoreBuy/0, cannot
    // name one.
    if (path.object_name.empty() || !path.children.empty()) return std::nullopt;
    const auto overlay = services::overlay_on_screen(world);
    if (!overlay) return std::nullopt;
    const services::OverlayButton* button = overlay->button(path.object_name);
    if (!button) return std::nullopt;
    return *button;
}

}  // namespace commando::driver
