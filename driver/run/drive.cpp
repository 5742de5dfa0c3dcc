/*
 * Answers commands one at a time against a single session, turning a DriverError from parsing or
 * execution into an error answer so that the loop goes on to the next line.
 */
#include "driver/lang/error.h"
#include "driver/lang/script.h"
#include "driver/run/modes.h"
#include "driver/run/output.h"

namespace commando::driver {

int drive(std::istream& in, std::ostream& out, const SessionConfig& config) {
    Session session(config);
    std::string raw;
    while (!session.script_ended() && std::getline(in, raw)) {
        try {
            const std::optional<Command> command = read_command(raw, config.compile_context());
            if (!command) out << "ok\n";
            else out << answer_line(command->text, execute(session, command->statement)) << '\n';
        } catch (const DriverError& e) {
            out << error_answer(e.what()) << '\n';
        }
        // A caller on a pipe may wait for this answer before it sends its next line.
        out.flush();
    }
    session.exit();
    return 0;
}

}  // namespace commando::driver
