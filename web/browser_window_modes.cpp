// The window modes of the site: the game plays in the page's canvas, one
// turn of the window each animation frame (the browser calls us; nothing
// here waits). With ?automation=1 in the page's address the page also gets
// window.commando.run(LINE) and window.commando.rect(PATH), the automation
// face a browser test drives; without it neither exists. Pictures are not
// written: a page has no files of its own; a recording made with the Settings
// panel's Record button is downloaded when the button is turned off.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "driver/run/automation.h"
#include "driver/vocab/extensions.h"
#include "app/window_modes.h"
#include "platform/client/game_window.h"
#include "platform/client/pictures_folder.h"
#include "platform/combat/level_map.h"
#include "web/progress_backup_web.h"

namespace commando::driver {

namespace {

constexpr const char* kNoPictures = "a browser page writes no files (no screenshots here)";

// A query parameter of the page's address, or empty.
EM_JS(char*, commando_page_param, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    return value === null ? 0 : allocateUTF8(value);
});

// One notice over the page (the game has ended, or cannot start).
EM_JS(void, commando_show_notice, (const char* text), {
    const notice = document.getElementById('notice');
    if (notice) {
        notice.textContent = UTF8ToString(text);
        notice.hidden = false;
    }
});

EM_JS(void, commando_page_ready, (), {
    const loading = document.getElementById('loading');
    if (loading) loading.hidden = true;
    document.documentElement.dataset.commando = 'playing';
});

// The steps of the start, as the page's performance marks (the site's
// benchmark reads them); the first frame is also an event for the page.
EM_JS(void, commando_mark, (const char* name), { performance.mark('commando:' + UTF8ToString(name)); });
EM_JS(void, commando_first_frame_drawn, (), {
    performance.mark('commando:first-frame');
    window.dispatchEvent(new Event('commando-first-frame'));
});

EM_JS(void, commando_install_automation, (), {
    window.commando = {
        run: function(line) { return ccall('commando_automation_run', 'string', ['string'], [String(line)]); },
        rect: function(path) {
            const answer = ccall('commando_automation_rect', 'string', ['string'], [String(path)]);
            if (answer.startsWith('error: ')) throw new Error(answer);
            const [x, y, width, height] = answer.split(' ').map(Number);
            const box = document.getElementById('canvas').getBoundingClientRect();
            return {x: box.left + x, y: box.top + y, width: width, height: height};
        },
    };
});

// A recording, handed to the player as a download of its own.
EM_JS(void, commando_download, (const char* name, const char* text), {
    const blob = new Blob([UTF8ToString(text)], {type: 'text/plain'});
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
});

// The recording's file name, from the time it ended: commando-YYYYMMDD-HHMMSS.scn.
std::string recording_name() { return client::kept_file_stem(std::time(nullptr)) + ".scn"; }

std::string page_param(const char* name) {
    char* value = commando_page_param(name);
    if (!value) return {};
    std::string s(value);
    std::free(value);
    return s;
}

// Everything the game needs while the page lives. On the heap: the browser
// calls us back long after play_in_window has handed the page its loop.
// The game plays on its own, the window's loop stepping its session; with
// the automation face the scenario driver wraps that session (the words a
// test drives it with, and their counts).
struct PageGame {
    DriverExtensions extensions;
    client::GameWindow window;
    std::unique_ptr<GameSession> plain;
    std::unique_ptr<Session> driven;  // with ?automation=1 only
    std::unique_ptr<WindowLoop> loop;

    GameSession& session() { return driven ? driven->game() : *plain; }
};
PageGame* game = nullptr;

void turn() {
    static bool drawn = false;
    try {
        if (game->loop->turn()) {
            if (!drawn) commando_first_frame_drawn();
            drawn = true;
            return;
        }
    } catch (const combat::MapError& e) {
        // A level's map is broken: the session has saved and ended; the
        // page says why the game stopped.
        emscripten_cancel_main_loop();
        game->loop.reset();
        std::cerr << "commando: " << e.what() << "\n";
        commando_show_notice(("The game cannot go on: " + std::string(e.what())).c_str());
        return;
    }
    // The exit dialog: saved, and the page says so; a recording under way
    // is downloaded.
    emscripten_cancel_main_loop();
    game->loop->end_recording();
    game->loop.reset();
    game->session().exit();
    const std::string error = game->session().world().store().flush_error();
    commando_show_notice(error.empty() ? "The game has ended. Reload the page to play again."
                                       : ("The game could not be saved: " + error).c_str());
}

}  // namespace

int play_in_window(const SessionConfig& given, const client::WindowOptions& options, std::ostream& err) {
    commando_mark("main");
    game = new PageGame;
    const bool automation = page_param("automation") == "1";
    SessionConfig config = given;
    config.launch.progress_backup = web::page_progress_backup();
    // The session (the level maps, the saves) before the window: the
    // browser's GPU side, started as the page loaded, comes up meanwhile.
    try {
        if (automation) {
            register_game_extensions(game->extensions);
            config.extensions = &game->extensions;
            game->driven = std::make_unique<Session>(config);
        } else {
            Device device;
            device.prefs_path = config.prefs_path;
            game->plain = std::make_unique<GameSession>(std::move(device), config.launch, config.launcher);
        }
    } catch (const std::exception& e) {  // saves the browser will not give
        err << "commando: " << e.what() << "\n";
        commando_show_notice(("The game cannot start: " + std::string(e.what())).c_str());
        return 2;
    }
    commando_mark("session");
    std::string why;
    if (!game->window.open(options, &why)) {
        err << "commando: " << why << "\n";
        commando_show_notice(("The game cannot start here: " + why + ".").c_str());
        return 2;
    }
    commando_mark("window");
    game->loop = std::make_unique<WindowLoop>(game->session(), game->window, 1.0 / config.fps);
    // The Settings panel's Record button: the recording downloads when it is turned off.
    game->loop->record_to([](const std::string& text) { commando_download(recording_name().c_str(), text.c_str()); });
    if (automation) commando_install_automation();
    commando_page_ready();
    // Never returns: the page runs turn() each animation frame from now on.
    emscripten_set_main_loop(turn, 0, true);
    return 0;
}

int screenshot_mode(const SessionConfig&, const std::optional<std::string>&, const std::string&, std::ostream&,
                    std::ostream& err) {
    err << "commando: " << kNoPictures << "\n";
    return 2;
}

void attach_window(SessionConfig& config, bool) {
    config.screenshot = [](engine::World&, const std::string&) -> std::string { return kNoPictures; };
}

}  // namespace commando::driver

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* commando_automation_run(const char* line) {
    using namespace commando::driver;
    static std::string answer;
    answer = game && game->driven && game->loop ? automation_answer(*game->driven, line)
                                                : "error: the game is not running";
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* commando_automation_rect(const char* path) {
    using namespace commando::driver;
    static std::string answer;
    if (!game || !game->driven || !game->loop) return (answer = "error: the game is not running").c_str();
    const AutomationRect found = automation_rect(*game->driven, path);
    if (!found.rect) return (answer = found.error).c_str();
    const engine::Rect r = game->window.to_window(*found.rect);
    std::ostringstream s;
    s << r.x << ' ' << r.y << ' ' << r.w << ' ' << r.h;
    return (answer = s.str()).c_str();
}
}
