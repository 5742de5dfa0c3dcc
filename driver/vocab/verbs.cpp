/*
 * Matches the next word of a script line against a table of verbs, only if it is unquoted, and
 * lets the first match read the rest.
 */
#include "driver/vocab/verbs.h"

namespace commando::driver {

Action compile_verb(ArgReader& args, std::string_view what, std::span<const Verb> verbs) {
    const Word& word = args.word(what);
    for (const Verb& verb : verbs)
        if (!word.quoted && word.text == verb.word) {
            Action action = verb.compile(args);
            args.finish();
            return action;
        }
    args.unknown(word);
}

}  // namespace commando::driver
