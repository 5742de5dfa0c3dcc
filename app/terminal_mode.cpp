/*
 * Runs a read-and-answer loop over one Session: help is answered here, and other lines go through
 * read_command and then execute. A DriverError raised by a line is printed and the loop carries
 * on. The script ending, a stop signal and the end of input all leave the loop towards the same
 * session.exit().
 */
#include "app/terminal_mode.h"

#include "app/help_text.h"
#include "app/stop_signals.h"
#include "driver/lang/error.h"
#include "driver/lang/script.h"
#include "driver/run/output.h"
#include "driver/vocab/look.h"

namespace commando::driver {

namespace {

// Only the whole trimmed line counts: "  help\r" gives first 2 and last 5, so four characters are
// compared, while "help me" goes on to the command reader. The \r is trimmed for input with CRLF
// line ends.
bool is_help(std::string_view raw) {
    const std::size_t first = raw.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    const std::size_t last = raw.find_last_not_of(" \t\r");
    return raw.substr(first, last - first + 1) == "help";
}

// Runs one line and says how it went; the screen follows a command that acted.
void play_line(Session& session, const std::string& raw, const SessionConfig& config, std::ostream& out) {
    try {
        const std::optional<Command> command = read_command(raw, config.compile_context());
        if (!command) return;
        const Outcome outcome = execute(session, command->statement);
        if (!outcome.is_ok()) {
            out << answer_line(command->text, outcome) << '\n';
            return;
        }
        if (!outcome.value.empty()) out << outcome.value << '\n';
        if (command->statement.acting) out << render_look(session.world()) << '\n';
    } catch (const DriverError& e) {
        out << error_answer(e.what()) << '\n';
    }
}

}  // namespace

int play(std::istream& in, std::ostream& out, const SessionConfig& config, bool interactive) {
    Session session(config);
    // Ctrl+C and SIGTERM end the play as quit does: the game saves on the way out.
    const StopSignals signals(StopSignals::Input::Ended);
    out << "Commando. Type help for the commands, quit to leave.\n" << render_look(session.world()) << '\n';
    std::string raw;
    while (!session.script_ended() && !signals.raised()) {
        if (interactive) out << "> " << std::flush;
        // The signal is tested again because it can arrive during the wait; a line read by then is
        // dropped, not run.
        if (!std::getline(in, raw) || signals.raised()) break;
        if (is_help(raw)) out << commands_help(config.extensions) << '\n';
        else play_line(session, raw, config, out);
        out.flush();
    }
    session.exit();
    if (interactive) out << '\n';
    return 0;
}

}  // namespace commando::driver
