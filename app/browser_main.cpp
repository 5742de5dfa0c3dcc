// The game in a web page. Plain: the game for a player, one turn of the
// window each animation frame. ?run=FILE.scn: the scenario (fetched by the
// page before we start) run as `commando run` runs it, as fast as it goes,
// every answer line on the console and the tally as the page's title.
// ?automation=1: the game for a player plus window.commando.run(LINE) and
// window.commando.rect(PATH), the automation face a browser test drives.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/driver_automation.h"
#include "app/driver_extensions.h"
#include "app/driver_modes.h"
#include "app/window_modes.h"
#include "platform/client/game_window.h"
#include "platform/combat/level_map.h"
#include "scenes/launch.h"

namespace {

using namespace commando::driver;

// ---- the page ----

// A query parameter of the page's address, or empty.
EM_JS(char*, commando_page_param, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    return value === null ? 0 : allocateUTF8(value);
});

// Why the page could not fetch the scenario it was asked to run, or empty.
EM_JS(char*, commando_run_fetch_error, (), {
    return Module.commandoRunError ? allocateUTF8(String(Module.commandoRunError)) : 0;
});

EM_JS(void, commando_set_title, (const char* title), { document.title = UTF8ToString(title); });

// One line the player sees over the page (a launch that cannot go on).
EM_JS(void, commando_show_notice, (const char* text), {
    const notice = document.getElementById('notice');
    if (notice) {
        notice.textContent = UTF8ToString(text);
        notice.hidden = false;
    }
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

std::string take(char* text) {
    if (!text) return {};
    std::string s(text);
    std::free(text);
    return s;
}

EM_JS(char*, commando_user_agent, (), { return allocateUTF8(navigator.userAgent); });

// The running platform as the page's browser says.
std::string platform_name() {
    const std::string agent = take(commando_user_agent());
    if (agent.find("iPhone") != std::string::npos || agent.find("iPad") != std::string::npos) return "IPhonePlayer";
    if (agent.find("Android") != std::string::npos) return "Android";
    return "LinuxPlayer";
}

// Writes to the console line by line and keeps the last line (the tally).
class TallyBuffer : public std::stringbuf {
public:
    std::string last;

protected:
    int sync() override {
        std::string text = str();
        std::size_t start = 0;
        for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
            last = text.substr(start, nl - start);
            std::cout << last << std::endl;
        }
        str(text.substr(start));
        return 0;
    }
};

int run_scenario(const std::string& file, SessionConfig config) {
    TallyBuffer buffer;
    std::ostream out(&buffer);
    int status = 0;
    if (const std::string why = take(commando_run_fetch_error()); !why.empty()) {
        out << file << ": error: the site could not give it (" << why << ")\n0 passed, 1 failed" << std::endl;
        status = 2;
    } else {
        try {
            status = run_files({file}, config, out);
        } catch (const std::exception& e) {  // a broken level map, a store in use
            out << file << ": error: " << e.what() << "\n0 passed, 1 failed" << std::endl;
            status = 2;
        }
    }
    out.flush();
    commando_set_title(buffer.last.c_str());
    return status;
}

// ---- the game for a player ----

struct Game {
    DriverExtensions extensions;
    client::GameWindow window;
    std::unique_ptr<Session> session;
    std::unique_ptr<WindowLoop> loop;
};
Game* game = nullptr;  // lives as long as the page

void turn() {
    if (game->loop->turn()) return;
    // The exit dialog: saved, and the page says so.
    emscripten_cancel_main_loop();
    game->loop.reset();
    game->session->exit();
    commando_show_notice("The game has ended. Reload the page to play again.");
}

int play(const CommandLine& line, bool automation) {
    game = new Game;
    register_game_extensions(game->extensions);
    SessionConfig config = session_config(line, commando::default_prefs_path());
    config.extensions = &game->extensions;
    config.launch.live_combat = true;
    std::string why;
    if (!game->window.open({}, &why)) {
        std::cerr << "commando: " << why << "\n";
        commando_show_notice(("The game cannot start: " + why + ".").c_str());
        return 2;
    }
    try {
        game->session = std::make_unique<Session>(config);
    } catch (const std::exception& e) {  // a store the browser will not give, a broken level map
        std::cerr << "commando: " << e.what() << "\n";
        commando_show_notice(("The game cannot start: " + std::string(e.what())).c_str());
        return 2;
    }
    game->loop = std::make_unique<WindowLoop>(*game->session, game->window);
    if (automation) commando_install_automation();
    emscripten_set_main_loop(turn, 0, false);
    return 0;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* commando_automation_run(const char* line) {
    static std::string answer;
    answer = game && game->session ? automation_answer(*game->session, line) : "error: the game is not running";
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* commando_automation_rect(const char* path) {
    static std::string answer;
    if (!game || !game->session) return (answer = "error: the game is not running").c_str();
    const AutomationRect found = automation_rect(*game->session, path);
    if (!found.rect) return (answer = found.error).c_str();
    const engine::Rect r = game->window.to_window(*found.rect);
    std::ostringstream s;
    s << r.x << ' ' << r.y << ' ' << r.w << ' ' << r.h;
    return (answer = s.str()).c_str();
}
}

int main() {
    // The level maps and the font are in the site's data, mounted at /data.
    setenv("COMMANDO_DATA_DIR", "/data", 0);
    std::vector<std::string> args;
    const std::string run = take(commando_page_param("run"));
    if (!run.empty()) args = {"run", run};
    args.insert(args.end(), {"--platform", platform_name()});
    const CommandLine line = parse_command_line(args);
    if (!line.error.empty()) {
        std::cout << "commando: " << line.error << std::endl;
        return 2;
    }
    if (line.mode == Mode::Run) {
        DriverExtensions extensions;
        register_game_extensions(extensions);
        SessionConfig config = session_config(line, std::nullopt);
        config.extensions = &extensions;
        return run_scenario(run, config);
    }
    return play(line, take(commando_page_param("automation")) == "1");
}
