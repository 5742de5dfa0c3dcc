/*
 * Runs scenario files and turns what happens into printed lines and an exit status. A file is read
 * and parsed whole before its first command runs, so a problem on the last line keeps the first
 * from acting. run_files gives each file that loads a session of its own and sums up at the end,
 * while run_file_in plays one file in a session the caller holds, which it finds as earlier work
 * left it and leaves changed.
 */
#include <optional>
#include <sstream>

#include "driver/lang/script.h"
#include "driver/run/modes.h"
#include "driver/run/output.h"
#include "platform/engine/safe_file.h"

namespace commando::driver {

namespace {

// A scenario is a page or two of commands; a file far larger is not one.
constexpr std::size_t kMaxScenarioBytes = std::size_t{16} << 20;

// Failed comes from a command whose outcome is Fail; Misused covers a file that cannot be loaded
// as well as a command that ends in Error.
enum class FileResult { Passed, Failed, Misused };

// Runs a parsed script in the session, up to its first failure or error.
FileResult run_script(const std::string& file, const Script& script, Session& session, std::ostream& out) {
    for (const ScriptLine& line : script.lines) {
        const Outcome outcome = execute(session, line.command.statement);
        switch (outcome.kind) {
            case Outcome::Kind::Ok:
                if (!outcome.value.empty()) out << outcome.value << '\n';
                break;
            case Outcome::Kind::Fail:
                out << fail_line(file, line.number, line.command.text, outcome) << '\n';
                return FileResult::Failed;
            case Outcome::Kind::Error:
                out << error_line(file, line.number, outcome.message) << '\n';
                return FileResult::Misused;
        }
        // Looked at only after the outcome, so a script that quits early falls through to the pass
        // line like one that ran to its end.
        if (session.script_ended()) break;
    }
    out << pass_line(file) << '\n';
    return FileResult::Passed;
}

// Reads and parses the whole file; nothing when it cannot be read or parsed
// (its error lines are written).
std::optional<Script> load_script(const std::string& file, const SessionConfig& config, std::ostream& out) {
    const engine::FileRead read = engine::read_regular_file(file, kMaxScenarioBytes);
    if (!read.ok()) {
        out << unreadable_line(file, read.reason) << '\n';
        return std::nullopt;
    }
    std::istringstream in(read.bytes);
    Script script = parse_script(in, config.compile_context());
    if (!script.problems.empty()) {
        for (const ScriptProblem& p : script.problems) out << error_line(file, p.number, p.message) << '\n';
        return std::nullopt;
    }
    return script;
}

FileResult run_file(const std::string& file, const SessionConfig& config, std::ostream& out) {
    const std::optional<Script> script = load_script(file, config, out);
    if (!script) return FileResult::Misused;
    Session session(config);  // a fresh launch for each file
    return run_script(file, *script, session, out);
}

}  // namespace

int run_file_in(Session& session, const std::string& file, std::ostream& out) {
    const std::optional<Script> script = load_script(file, session.config(), out);
    if (!script) return 2;
    switch (run_script(file, *script, session, out)) {
        case FileResult::Passed: return 0;
        case FileResult::Failed: return 1;
        case FileResult::Misused: return 2;
    }
    return 2;
}

int run_files(const std::vector<std::string>& files, const SessionConfig& config, std::ostream& out) {
    std::size_t passed = 0, failed = 0;
    bool misused = false;
    for (const std::string& file : files) {
        const FileResult result = run_file(file, config, out);
        // A misused file counts as failed in the summary: one passed, one failed and one misused
        // give 1 passed and 2 failed.
        if (result == FileResult::Passed) ++passed;
        else ++failed;
        misused = misused || result == FileResult::Misused;
    }
    out << summary_line(passed, failed) << '\n';
    out.flush();
    // Misuse outweighs failure whatever the order of the files, so those three files return 2, not
    // 1.
    if (misused) return 2;
    return failed ? 1 : 0;
}

}  // namespace commando::driver
