/*
 * Compiles a scenario line by line, keeping each bad line as a numbered problem and reading on, so
 * one pass finds them all.
 */
#include "app/driver_script.h"

#include "app/driver_error.h"
#include "app/driver_words.h"

namespace commando::driver {

// A line without words gives no command and no problem.
std::optional<Command> read_command(std::string_view raw, const DriverExtensions* extensions) {
    Line line = split_line(raw);
    if (line.words.empty()) return std::nullopt;
    return Command{std::move(line.text), compile_statement(line.words, extensions)};
}

Script parse_script(std::istream& in, const DriverExtensions* extensions) {
    Script script;
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before the line is read, so blank lines count too.
        ++number;
        try {
            if (auto command = read_command(raw, extensions)) script.lines.push_back({number, std::move(*command)});
        } catch (const DriverError& e) {
            script.problems.push_back({number, e.what()});
        }
    }
    return script;
}

}  // namespace commando::driver
