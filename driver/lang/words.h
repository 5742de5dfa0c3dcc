#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace commando::driver {

// One word of a command line. A quoted word is always text ("none", "5" and
// "true" in quotes are texts); an unquoted one may be a keyword or a number.
struct Word {
    std::string text;
    bool quoted = false;
};

struct Line {
    std::vector<Word> words;  // empty for a blank or comment-only line
    std::string text;         // the command as written, without comment or outer blanks
};

// Splits one line into words. Words are separated by spaces or tabs; '#'
// outside quotes starts a comment; a quoted word may hold spaces and the
// escapes \" \\ \n. Throws DriverError for an unterminated quote, an unknown
// escape, or a quote that does not stand as a word of its own.
Line split_line(std::string_view raw);

// The text as a quoted word that split_line reads back unchanged.
std::string quote_word(std::string_view text);

}  // namespace commando::driver
