/*
 * Chooses button colours, tests points against rectangles, and fits text to boxes from estimated
 * letter widths. text_width is the base of the text functions: fit scales a size down by it, and
 * paragraph uses it to break lines and then fit to size each line it emits as a label.
 */
#include "platform/client/canvas_style.h"

#include <algorithm>
#include <vector>

namespace client::style {

engine::Color button_color(ButtonLook look) {
    switch (look) {
        case ButtonLook::Normal: return {0.29, 0.42, 0.20, 1};
        case ButtonLook::Hovered: return {0.40, 0.56, 0.27, 1};
        case ButtonLook::Pressed: return {0.18, 0.27, 0.12, 1};
        case ButtonLook::Unclickable: return {0.30, 0.31, 0.30, 1};
    }
    // Reached only by a value outside the enumeration.
    return {};
}

// The left and top edges belong to the rectangle, the right and bottom ones do not, so a point on
// the border of two adjoining rectangles hits just one.
bool contains(engine::Rect r, double x, double y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

double text_width(std::string_view text, double size, bool bold) {
    // Average advance of DejaVu Sans in ems; narrow and wide letters
    // balance out over a caption.
    double ems = 0;
    for (const unsigned char c : text) {
        // A character of several bytes is counted once, by its first byte, at the default width of
        // 0.60.
        if ((c & 0xC0) == 0x80) continue;  // a UTF-8 continuation byte
        if (c == ' ' || c == 'i' || c == 'l' || c == '.' || c == ',' || c == ':' || c == '!' || c == '1') ems += 0.32;
        else if (c == 'm' || c == 'w' || c == 'M' || c == 'W') ems += 0.9;
        else if (c >= 'A' && c <= 'Z') ems += 0.70;
        else ems += 0.60;
    }
    // "Gun 4" adds up to 0.70 + 0.60 + 0.60 + 0.32 + 0.60 = 2.82 ems, so at size 20 it is 56.4
    // wide, or about 60.3 in bold.
    return ems * size * (bold ? 1.07 : 1.0);
}

double fit(std::string_view text, double size, double width) {
    const double w = text_width(text, size);
    return w <= width || w <= 0 ? size : std::max(8.0, size * width / w);
}

void paragraph(CanvasFrame& f, engine::Rect box, std::string_view text, double size, engine::Color color) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find_first_of(" \n", at);
        const std::size_t end = space == std::string_view::npos ? text.size() : space;
        const std::string word(text.substr(at, end - at));
        const std::string tried = line.empty() ? word : line + " " + word;
        // A word too long for the box is not split: it gets a line of its own, which fit makes
        // smaller below.
        if (!line.empty() && text_width(tried, size, false) > box.w * 0.94) {
            lines.push_back(line);
            line = word;
        } else {
            line = tried;
        }
        // A newline ends the line even when it is empty, so two in a row leave a blank line.
        if (end < text.size() && text[end] == '\n') {
            lines.push_back(line);
            line.clear();
        }
        at = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    const double line_h = size * 1.3;
    // Three lines at size 20 take 78, so in a box 100 high they start 11 down. Text taller than
    // the box starts at its top and runs out below.
    double y = box.y + std::max(0.0, (box.h - line_h * static_cast<double>(lines.size())) / 2);
    for (std::string& l : lines) {
        // Computed before the call because l is moved from there, and the order in which arguments
        // are evaluated is not fixed.
        const double fitted = fit(l, size, box.w);
        f.label({box.x, y, box.w, line_h}, std::move(l), fitted, color);
        y += line_h;
    }
}

}  // namespace client::style
