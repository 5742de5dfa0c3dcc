/*
 * Turns one raw script line into words, and one text back into a quoted word. split_line walks the
 * line once with a single index, taking a quoted or an unquoted run at each step, and reports
 * malformed input by throwing DriverError with a 1-based column. quote_word writes just the
 * escapes that split_line reads, so a change to one needs the matching change in the other.
 */
#include "driver/lang/words.h"

#include "driver/lang/error.h"

namespace commando::driver {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string column(std::size_t index) { return "column " + std::to_string(index + 1); }

}  // namespace

Line split_line(std::string_view raw) {
    // getline leaves the '\r' of a CRLF line in place, and is_blank does not count it, so it would
    // otherwise stick to the last word.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    Line line;
    std::size_t first = std::string_view::npos;
    std::size_t last = 0;
    std::size_t i = 0;
    while (i < raw.size()) {
        if (is_blank(raw[i])) {
            ++i;
            continue;
        }
        if (raw[i] == '#') break;
        const std::size_t start = i;
        Word word;
        if (raw[i] == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < raw.size()) {
                const char c = raw[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    word.text += c;
                    continue;
                }
                // A backslash at the very end leaves closed false, so it is reported as an
                // unterminated quote instead of reading past the line.
                if (i == raw.size()) break;
                const char e = raw[i++];
                // By the time of the throw, i is two past the backslash, hence i - 2.
                if (e == '"' || e == '\\') word.text += e;
                else if (e == 'n') word.text += '\n';
                else throw DriverError("unknown escape \\" + std::string(1, e) + " at " + column(i - 2));
            }
            if (!closed) throw DriverError("unterminated quote starting at " + column(start));
            if (i < raw.size() && !is_blank(raw[i]) && raw[i] != '#')
                throw DriverError("a quoted word must end before the next word at " + column(i));
        } else {
            while (i < raw.size() && !is_blank(raw[i]) && raw[i] != '#') {
                if (raw[i] == '"') throw DriverError("a quote inside a word at " + column(i));
                word.text += raw[i++];
            }
        }
        if (first == std::string_view::npos) first = start;
        // Tracking the end of the last word keeps trailing blanks and the comment out of the text:
        // "  wait 2  # x" gives first 2, last 8 and the text "wait 2".
        last = i;
        line.words.push_back(std::move(word));
    }
    if (first != std::string_view::npos) line.text = std::string(raw.substr(first, last - first));
    return line;
}

std::string quote_word(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace commando::driver
