/*
 * Turns UTF-8 text into glyph boxes backed by one shared picture. load must succeed before
 * anything is measured or laid out, since the other methods index fonts_ directly. A lookup in
 * glyph falls through to rasterise, which packs bitmaps left to right on shelves and widens the
 * range of changed rows that take_changed_rows hands over. When the shelves run out, start_again
 * empties the picture and both caches together and raises the generation, so boxes kept from
 * before then must be laid out again.
 */
#include "platform/client/glyph_atlas.h"

#include <stb_truetype.h>

#include "platform/engine/data_directory.h"
#include "platform/engine/safe_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace client {

namespace {

// The order matters: load fills fonts_ in it, and the lookups pick index 1 for bold and 0 for
// regular.
constexpr const char* kFontFiles[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
// Where Debian's fonts-dejavu-core puts them: the installed game uses the
// system's copy rather than carrying its own.
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";
constexpr std::size_t kMaxFontBytes = std::size_t{64} << 20;  // the two are under a megabyte
constexpr char32_t kReplacement = 0xFFFD;
constexpr int kPadding = 1;  // empty pixels around each glyph, so that sampling never bleeds

// The code point fills the low 32 bits, the size starts at bit 32 and bold is bit 52, so a size
// must stay below 2^20 to keep clear of the bold bit.
std::uint64_t glyph_key(char32_t codepoint, int px, bool bold) {
    return (static_cast<std::uint64_t>(bold) << 52) | (static_cast<std::uint64_t>(px) << 32) | codepoint;
}

}  // namespace

// stb_truetype keeps a pointer into data instead of copying it, so data must stay unchanged for as
// long as info is used.
struct GlyphAtlas::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    // Pixels per font unit at 1 px per em: the size names the em, as a
    // point size at 72 dpi does.
    float scale_per_px = 0;
    int ascent = 0, descent = 0;  // font units
};

// The regular face alone decides the choice. The error_code form makes a missing folder count as
// false instead of throwing.
std::string font_directory(const std::filesystem::path& data_dir, const std::filesystem::path& system_dir) {
    std::error_code error;
    const std::filesystem::path own = data_dir / "fonts";
    return std::filesystem::is_regular_file(own / kFontFiles[0], error) ? own.string() : system_dir.string();
}

// The game's own fonts (found apart from the maps, which may live anywhere),
// else the system's.
std::string font_directory() {
    // The overload appends "fonts" itself, hence the parent path.
    return font_directory(engine::own_data_folder("fonts").parent_path(), kSystemFontDir);
}

// Needs at < text.size(), and consumes at least one byte, so a caller's loop ends. For E2 82 AC
// the lead leaves 2, then (2 << 6) | 2 = 130 and (130 << 6) | 0x2C = 0x20AC.
char32_t next_codepoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at++);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) extra = 1, c = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) extra = 2, c = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) extra = 3, c = lead & 0x07;
    else return kReplacement;
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks the sequence is not consumed but read as the next lead: C3 41 gives
        // U+FFFD, then "A".
        if (at >= text.size() || (byte(at) & 0xC0) != 0x80) return kReplacement;
        c = (c << 6) | (byte(at++) & 0x3F);
    }
    return c;
}

GlyphAtlas::GlyphAtlas() : pixels_(static_cast<std::size_t>(kSize) * kSize, 0) {}

// Defined here because destroying the unique_ptrs needs the complete Font, which the header only
// declares.
GlyphAtlas::~GlyphAtlas() = default;

// The old faces go first and a failure can leave the list partly filled, so use the atlas only
// after a true result.
bool GlyphAtlas::load(const std::string& font_dir, std::string* error) {
    fonts_.clear();
    for (const char* name : kFontFiles) {
        const std::string path = font_dir + "/" + name;
        const engine::FileRead read = engine::read_regular_file(path, kMaxFontBytes, "a font");
        if (!read.ok()) {
            if (error) *error = "the font " + path + " cannot be read: " + read.reason;
            return false;
        }
        Font* font = fonts_.emplace_back(std::make_unique<Font>()).get();
        font->data.assign(read.bytes.begin(), read.bytes.end());
        // An empty file is turned away before stb_truetype looks for a header in it.
        const int offset = font->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&font->info, font->data.data(), offset)) {
            if (error) *error = "the font " + path + " cannot be read as TrueType";
            return false;
        }
        // Kept per pixel of size, so one value serves every size: at 2048 units per em it is
        // 1/2048, and a 1024-unit advance at 16 px is 8 pixels.
        font->scale_per_px = stbtt_ScaleForMappingEmToPixels(&font->info, 1.0f);
        int gap = 0;
        stbtt_GetFontVMetrics(&font->info, &font->ascent, &font->descent, &gap);
    }
    return true;
}

// Both are rounded up to whole pixels so the line covers its letters. The font's descent is
// negative and is flipped before rounding.
GlyphAtlas::LineMetrics GlyphAtlas::metrics(int px, bool bold) {
    const Font& f = *fonts_[bold ? 1 : 0];
    const float scale = f.scale_per_px * static_cast<float>(px);
    return {std::ceil(static_cast<float>(f.ascent) * scale), std::ceil(static_cast<float>(-f.descent) * scale)};
}

// Measuring rasterises glyphs not yet cached, so it can also change the picture and the
// generation. Empty text never calls back and gives 0.
float GlyphAtlas::width(std::string_view utf8, int px, bool bold) {
    float end = 0;
    lay_out(utf8, px, bold, [&](const Glyph& g, float pen) { end = pen + g.advance; });
    return end;
}

float GlyphAtlas::kerning(char32_t left, char32_t right, int px, bool bold) {
    const Font& f = *fonts_[bold ? 1 : 0];
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(left), static_cast<int>(right))) *
           f.scale_per_px * static_cast<float>(px);
}

// The reference points into glyphs_. Adding entries leaves it valid, but start_again does not, so
// use it before the next lookup, as lay_out does.
const GlyphAtlas::Glyph& GlyphAtlas::glyph(char32_t codepoint, int px, bool bold) {
    const std::uint32_t size_key = static_cast<std::uint32_t>(px) << 1 | static_cast<std::uint32_t>(bold);
    if (!sizes_.contains(size_key)) {
        // If the picture fills up during the loop, start_again clears this mark too. The next
        // lookup then runs the loop again, and the contains test skips what already survived.
        sizes_.emplace(size_key, true);
        for (char32_t c = 32; c < 127; ++c) {
            if (glyphs_.contains(glyph_key(c, px, bold))) continue;
            Glyph made;
            rasterise(made, c, px, bold);
            glyphs_.emplace(glyph_key(c, px, bold), made);
        }
    }
    const std::uint64_t key = glyph_key(codepoint, px, bold);
    if (const auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // Built outside the map because rasterise may clear glyphs_; a slot taken beforehand would be
    // gone.
    Glyph made;
    rasterise(made, codepoint, px, bold);
    return glyphs_.emplace(key, made).first->second;
}

void GlyphAtlas::rasterise(Glyph& out, char32_t codepoint, int px, bool bold) {
    const Font& f = *fonts_[bold ? 1 : 0];
    const float scale = f.scale_per_px * static_cast<float>(px);
    const int index = stbtt_FindGlyphIndex(&f.info, static_cast<int>(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f.info, index, &advance, &bearing);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&f.info, index, scale, scale, &x0, &y0, &x1, &y1);
    out = {};
    // Set before the early returns, so the pen still moves past a space or a glyph too large to
    // show.
    out.advance = static_cast<float>(advance) * scale;
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;  // a space
    if (w + 2 * kPadding > kSize || h + 2 * kPadding > kSize) return;  // larger than the picture: not shown
    // The next shelf begins below the tallest glyph of this one. At x 2030 a 20-pixel glyph needs
    // 2051 > 2048, so with shelf_y_ 1 and shelf_h_ 18 it goes to y 20.
    if (shelf_x_ + w + kPadding > kSize) {
        shelf_x_ = kPadding;
        shelf_y_ += shelf_h_ + kPadding;
        shelf_h_ = 0;
    }
    if (shelf_y_ + h + kPadding > kSize) {
        // Full: every size is laid out again as it is next shown.
        start_again();
        // Recurses once at most: the size test above ensures that the glyph fits an empty picture.
        return rasterise(out, codepoint, px, bold);
    }
    std::uint8_t* at = pixels_.data() + static_cast<std::size_t>(shelf_y_) * kSize + shelf_x_;
    stbtt_MakeGlyphBitmap(&f.info, at, w, h, kSize, scale, scale, index);
    const float texel = 1.0f / static_cast<float>(kSize);
    out.x0 = static_cast<float>(x0);
    out.y0 = static_cast<float>(y0);
    out.x1 = static_cast<float>(x1);
    out.y1 = static_cast<float>(y1);
    out.u0 = static_cast<float>(shelf_x_) * texel;
    out.v0 = static_cast<float>(shelf_y_) * texel;
    out.u1 = static_cast<float>(shelf_x_ + w) * texel;
    out.v1 = static_cast<float>(shelf_y_ + h) * texel;
    // An empty range is replaced, not widened, or it would drag in every row from 0.
    if (changed_end_ <= changed_first_) changed_first_ = shelf_y_, changed_end_ = shelf_y_ + h;
    changed_first_ = std::min(changed_first_, shelf_y_);
    changed_end_ = std::max(changed_end_, shelf_y_ + h);
    shelf_x_ += w + kPadding;
    shelf_h_ = std::max(shelf_h_, h);
}

void GlyphAtlas::start_again() {
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    glyphs_.clear();
    sizes_.clear();
    shelf_x_ = shelf_y_ = kPadding;
    shelf_h_ = 0;
    // The wiped rows must be uploaded too, so the whole picture counts as changed.
    changed_first_ = 0;
    changed_end_ = kSize;
    ++generation_;
}

// Taking the range empties it: a second call with nothing rasterised between gives 0, 0.
void GlyphAtlas::take_changed_rows(int& first, int& end) {
    first = changed_first_;
    end = changed_end_;
    changed_first_ = changed_end_ = 0;
}

}  // namespace client
