#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Text as glyphs packed into one single-channel picture, rasterised from
// DejaVu Sans (regular and bold) by stb_truetype. Each pixel size is laid
// out once: its printable ASCII is rasterised on first use, any other
// letter when it is first shown. Nothing here touches OpenGL: the renderer
// uploads the rows that changed.
namespace client {

class GlyphAtlas {
public:
    static constexpr int kSize = 2048;  // the picture's width and height in pixels

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Reads DejaVuSans.ttf and DejaVuSans-Bold.ttf from `font_dir`; false
    // with a reason naming the file when one cannot be read or parsed.
    bool load(const std::string& font_dir, std::string* error);

    // One letter at one size: its box around the pen on the baseline (y
    // down, in pixels) and where it lies in the picture (0..1).
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
    };
    struct LineMetrics {
        float ascent = 0, descent = 0;  // above and below the baseline, in pixels (descent positive)
    };

    LineMetrics metrics(int px, bool bold);
    // The pen's advance over the whole text, kerning included.
    float width(std::string_view utf8, int px, bool bold);
    // Calls `place(glyph, pen_x)` for each letter of the text, the pen
    // starting at 0.
    template <class Place>
    void lay_out(std::string_view utf8, int px, bool bold, Place&& place);

    // The picture, kSize x kSize bytes, and the rows changed since the last
    // call (an empty range when none).
    const std::uint8_t* pixels() const { return pixels_.data(); }
    void take_changed_rows(int& first, int& end);
    // Bumped whenever the picture was full and started again: glyph boxes
    // handed out before it are stale.
    std::uint64_t generation() const { return generation_; }

private:
    struct Font;
    const Glyph& glyph(char32_t codepoint, int px, bool bold);
    float kerning(char32_t left, char32_t right, int px, bool bold);
    void rasterise(Glyph& out, char32_t codepoint, int px, bool bold);
    void start_again();

    std::vector<std::unique_ptr<Font>> fonts_;  // regular, bold
    std::vector<std::uint8_t> pixels_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::unordered_map<std::uint32_t, bool> sizes_;  // the sizes whose ASCII is laid out
    int shelf_x_ = 1, shelf_y_ = 1, shelf_h_ = 0;
    int changed_first_ = 0, changed_end_ = 0;
    std::uint64_t generation_ = 0;
};

// Where the fonts live: the fonts folder of the game's data (the source
// tree's data/fonts, or $COMMANDO_DATA_DIR/fonts) when it holds them, else
// the system's DejaVu folder, where the installed game finds them.
std::string font_directory();
std::string font_directory(const std::filesystem::path& data_dir, const std::filesystem::path& system_dir);

// The next code point of UTF-8 text at `at` (advanced past it); malformed
// bytes read as U+FFFD.
char32_t next_codepoint(std::string_view text, std::size_t& at);

template <class Place>
void GlyphAtlas::lay_out(std::string_view utf8, int px, bool bold, Place&& place) {
    float pen = 0;
    char32_t previous = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = next_codepoint(utf8, at);
        if (previous) pen += kerning(previous, c, px, bold);
        const Glyph& g = glyph(c, px, bold);
        place(g, pen);
        pen += g.advance;
        previous = c;
    }
}

}  // namespace client
