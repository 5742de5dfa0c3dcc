/*
 * Compiles command lines one at a time, either singly or as a whole script whose bad lines are
 * collected beside the good ones.
 */
#include "driver/lang/script.h"

#include "driver/lang/error.h"
#include "driver/lang/words.h"

namespace commando::driver {

std::optional<Command> read_command(std::string_view raw, const CompileContext& context) {
    Line line = split_line(raw);
    // compile_statement needs at least one word, so blank lines must stop here.
    if (line.words.empty()) return std::nullopt;
    return Command{std::move(line.text), compile_statement(line.words, context)};
}

Script parse_script(std::istream& in, const CompileContext& context) {
    Script script;
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before parsing, so blank and bad lines keep later numbers in step with the file,
        // starting at 1.
        ++number;
        try {
            if (auto command = read_command(raw, context)) script.lines.push_back({number, std::move(*command)});
        } catch (const DriverError& e) {
            script.problems.push_back({number, e.what()});
        }
    }
    return script;
}

}  // namespace commando::driver
