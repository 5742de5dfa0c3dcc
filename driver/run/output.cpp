/*
 * Formats results as text: run's lines carry a file and line number, drive's answers do not. Both
 * build an unmet expectation through failure_text, so its wording stays the same. Only the drive
 * side passes its text through one_line; run's lines keep newlines as they are.
 */
#include "driver/run/output.h"

namespace commando::driver {

namespace {

std::string where(std::string_view file, int line) { return std::string(file) + ":" + std::to_string(line) + ": "; }

}  // namespace

std::string failure_text(std::string_view command, const Outcome& outcome) {
    return std::string(command) + ": expected " + outcome.expected + ", got " + outcome.got;
}

std::string pass_line(std::string_view file) { return "pass " + std::string(file); }

std::string fail_line(std::string_view file, int line, std::string_view command, const Outcome& outcome) {
    return where(file, line) + "fail: " + failure_text(command, outcome);
}

std::string error_line(std::string_view file, int line, std::string_view message) {
    return where(file, line) + "error: " + std::string(message);
}

std::string unreadable_line(std::string_view file, std::string_view reason) {
    return std::string(file) + ": error: cannot read the file: " + std::string(reason);
}

std::string summary_line(std::size_t passed, std::size_t failed) {
    return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
}

std::string answer_line(std::string_view command, const Outcome& outcome) {
    switch (outcome.kind) {
        // An empty value gives a bare "ok" with no trailing space.
        case Outcome::Kind::Ok: return outcome.value.empty() ? "ok" : "ok " + one_line(outcome.value);
        case Outcome::Kind::Fail: return "fail: " + one_line(failure_text(command, outcome));
        case Outcome::Kind::Error: return error_answer(outcome.message);
    }
    // Reached only if kind holds none of the three enumerators.
    return "ok";
}

std::string error_answer(std::string_view message) { return "error: " + one_line(message); }

std::string one_line(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        // Escaping the backslash too keeps the result reversible: a real newline becomes \n, while
        // a backslash followed by the letter n becomes \\n.
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

}  // namespace commando::driver
