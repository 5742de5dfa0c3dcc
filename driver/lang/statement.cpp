#include "driver/lang/statement.h"

#include <exception>

#include "driver/lang/error.h"
#include "driver/vocab/builtins.h"
#include "driver/vocab/extensions.h"
#include "platform/combat/level_map.h"
#include "platform/engine/reflection.h"
#include "scenes/launch.h"

namespace commando::driver {

namespace {

const Builtin* find_builtin(std::span<const Builtin> table, std::string_view phrase) {
    for (const Builtin& b : table)
        if (b.phrase == phrase) return &b;
    return nullptr;
}

// The second words of the two-word commands that start with this word
// ("pref|field|slider" for "set"); empty when there are none.
std::string second_words(std::string_view word) {
    std::string out;
    for (const Builtin& b : builtin_commands())
        if (b.phrase.size() > word.size() && b.phrase.starts_with(word) && b.phrase[word.size()] == ' ')
            out += (out.empty() ? "" : "|") + std::string(b.phrase.substr(word.size() + 1));
    return out;
}

// The reader only views the caller's words, and read_command drops them once the line is compiled,
// so an action must keep its own copies of what it needs.
Statement compile_builtin(const Builtin& b, std::span<const Word> args, int fps) {
    ArgReader reader(std::string(b.phrase), std::string(b.usage), args, fps);
    return {b.compile(reader), b.acting};
}

Statement compile_expectation(std::span<const Word> words, const CompileContext& context) {
    if (words.size() < 2) throw DriverError("expect: missing what to expect (usage: expect KIND ...)");
    const Word& kind = words[1];
    // A quoted kind is plain text and names no expectation, so it falls through to the error.
    if (!kind.quoted) {
        if (const Builtin* b = find_builtin(builtin_expectations(), kind.text)) {
            ArgReader reader("expect " + kind.text, std::string(b->usage), words.subspan(2), context.fps);
            return {b->compile(reader), false};
        }
        // Asked only after the built-ins, so a built-in expectation wins over an extension with
        // the same name. Without extensions the lookup is skipped.
        if (const auto* e = context.extensions ? context.extensions->expectation(kind.text) : nullptr) {
            ArgReader reader("expect " + kind.text, e->usage, words.subspan(2), context.fps);
            return {e->compile(reader), false};
        }
    }
    throw DriverError("unknown command " + quote_word("expect " + kind.text));
}

}  // namespace

Statement compile_statement(std::span<const Word> words, const CompileContext& context) {
    const Word& first = words.front();
    if (first.quoted) throw DriverError("unknown command " + quote_word(first.text));
    if (first.text == "expect") return compile_expectation(words, context);
    // Two-word commands are tried before one-word ones; otherwise a command named by the first
    // word alone would take the second as its argument. A quoted second word is left as an
    // argument.
    if (words.size() >= 2 && !words[1].quoted)
        if (const Builtin* b = find_builtin(builtin_commands(), first.text + " " + words[1].text))
            return compile_builtin(*b, words.subspan(2), context.fps);
    if (const Builtin* b = find_builtin(builtin_commands(), first.text))
        return compile_builtin(*b, words.subspan(1), context.fps);
    if (const auto* e = context.extensions ? context.extensions->command(first.text) : nullptr) {
        ArgReader reader(first.text, e->usage, words.subspan(1), context.fps);
        // Extension commands are all marked as acting, while expectations from either source are
        // not.
        return {e->compile(reader), true};
    }
    // No command matched, but the word may begin a two-word one: "set" alone reports the possible
    // second words, and "set fly" is reported as unknown.
    if (const std::string seconds = second_words(first.text); !seconds.empty()) {
        if (words.size() < 2) throw DriverError(first.text + ": missing " + seconds);
        throw DriverError("unknown command " + quote_word(first.text + " " + words[1].text));
    }
    throw DriverError("unknown command " + quote_word(first.text));
}

Outcome execute(Session& session, const Statement& statement) {
    try {
        return statement.action(session);
    } catch (const DriverError& e) {
        return Outcome::error(e.what());
    } catch (const engine::ReflectionError& e) {
        return Outcome::error(e.what());
    } catch (const StoreOpenError&) {
        // A relaunch found no usable store: there is no game to go on with,
        // so the run ends with the store's error (status 2).
        throw;
    } catch (const combat::MapError&) {
        // The level played has a missing or broken map: no level may run on
        // it, so the run ends with the map's one line (status 2), after an
        // orderly exit that saves what the player had (done already when
        // the map was found in a frame).
        session.exit();
        throw;
    } catch (const std::exception& e) {
        return Outcome::error(std::string("the game raised an exception: ") + e.what());
    }
}

// Commands come before expectations, and within each group built-ins come before extensions. A
// null extensions pointer lists the built-ins alone.
std::vector<std::string> command_usages(const DriverExtensions* extensions) {
    std::vector<std::string> out;
    for (const Builtin& b : builtin_commands()) out.emplace_back(b.usage);
    if (extensions)
        for (const auto& e : extensions->commands()) out.push_back(e.usage);
    for (const Builtin& b : builtin_expectations()) out.emplace_back(b.usage);
    if (extensions)
        for (const auto& e : extensions->expectations()) out.push_back(e.usage);
    return out;
}

}  // namespace commando::driver
