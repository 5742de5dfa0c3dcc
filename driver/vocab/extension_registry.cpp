/*
 * Holds the words that extensions add to the driver, and runs their hooks. A new word is checked
 * against the built-in table and earlier entries before it is stored, so a lookup can stop at its
 * first match.
 */
#include <algorithm>
#include <stdexcept>

#include "driver/vocab/builtins.h"
#include "driver/vocab/extensions.h"

namespace commando::driver {

namespace {

bool taken(std::span<const Builtin> builtins, std::string_view word) {
    return std::any_of(builtins.begin(), builtins.end(), [&](const Builtin& b) {
        // A phrase of several words also reserves its first word. Without a space, find() gives
        // npos and substr() the whole phrase.
        return b.phrase == word || b.phrase.substr(0, b.phrase.find(' ')) == word;
    });
}

// The result points into the vector, so a later registration can invalidate it.
const DriverExtensions::Entry* find(const std::vector<DriverExtensions::Entry>& entries, std::string_view word) {
    for (const auto& e : entries)
        if (e.word == word) return &e;
    return nullptr;
}

}  // namespace

void DriverExtensions::add_command(std::string word, std::string usage, Compiler compile) {
    // `expect` is refused by name here. The checks precede the moves, so a refusal changes
    // nothing.
    if (word == "expect" || taken(builtin_commands(), word) || command(word))
        throw std::logic_error("driver command word already taken: " + word);
    commands_.push_back({std::move(word), std::move(usage), std::move(compile)});
}

void DriverExtensions::add_expectation(std::string kind, std::string usage, Compiler compile) {
    if (taken(builtin_expectations(), kind) || expectation(kind))
        throw std::logic_error("driver expectation kind already taken: " + kind);
    expectations_.push_back({std::move(kind), std::move(usage), std::move(compile)});
}

const DriverExtensions::Entry* DriverExtensions::command(std::string_view word) const { return find(commands_, word); }

const DriverExtensions::Entry* DriverExtensions::expectation(std::string_view kind) const {
    return find(expectations_, kind);
}

// Hooks run in the order they were added.
void DriverExtensions::launched(Session& session) const {
    for (const auto& h : launch_hooks_) h(session);
}

void DriverExtensions::launch_ending(Session& session) const {
    for (const auto& h : launch_end_hooks_) h(session);
}

void DriverExtensions::marked(Session& session) const {
    for (const auto& h : mark_hooks_) h(session);
}

}  // namespace commando::driver
