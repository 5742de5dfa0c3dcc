/*
 * Answers single driver lines for a game that runs on the player's clock, and finds where a named
 * object lies on the canvas. A line is split, refused if its first word would step time or
 * relaunch, then compiled and executed on the session. A DriverError raised on the way becomes an
 * error line instead of reaching the caller.
 */
#include "driver/run/automation.h"

#include <array>

#include "driver/lang/error.h"
#include "driver/run/output.h"
#include "driver/lang/paths.h"
#include "driver/lang/script.h"
#include "driver/lang/words.h"
#include "driver/vocab/screen_cover.h"
#include "platform/engine/screen_reach.h"
#include "platform/engine/widgets.h"

namespace commando::driver {

namespace {

constexpr std::array<std::string_view, 6> kClockWords = {"frames", "wait", "await", "restart-app", "crash-app", "launch"};

}  // namespace

std::string automation_answer(Session& session, std::string_view raw) {
    try {
        const Line line = split_line(raw);
        if (line.words.empty()) return "ok";
        const Word& verb = line.words.front();
        for (const std::string_view word : kClockWords)
            if (!verb.quoted && verb.text == word)
                return error_answer(std::string(word) + " is not for a game that plays in real time");
        // Blank lines have returned by now, so read_command yields a command and the dereference
        // below holds. Refusing clock words earlier means `frames x` is refused, not reported as a
        // bad number.
        const std::optional<Command> command = read_command(raw, session.config().compile_context());
        return answer_line(command->text, execute(session, command->statement));
    } catch (const DriverError& e) {
        return error_answer(e.what());
    }
}

AutomationRect automation_rect(Session& session, std::string_view text) {
    try {
        const PathSpec path = parse_path(text);
        // A stand-in's screen and its buttons are above the scene.
        if (const auto button = overlay_button_at(session.world(), path)) return {button->box, {}};
        // The overlay itself matches only a path without children; one with /n that names no
        // overlay button is looked up in the scene.
        if (const auto overlay = services::overlay_on_screen(session.world());
            overlay && path.children.empty() && path.object_name == overlay->name)
            return {overlay->box, {}};
        const ObjectLookup found = resolve_object(session.world(), path);
        if (!found.object) return {std::nullopt, error_answer(found.missing)};
        const auto* rt = found.object->get_component<engine::RectTransform>();
        if (!rt) return {std::nullopt, error_answer(path.text + " is not on the canvas")};
        return {engine::placed_rect(session.world(), *found.object, rt->rect), {}};
    } catch (const DriverError& e) {
        return {std::nullopt, error_answer(e.what())};
    }
}

}  // namespace commando::driver
