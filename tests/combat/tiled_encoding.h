/*
 * Turns a list of tile ids into the text a map layer stores: each id becomes four bytes, the bytes
 * may be compressed, and the result is written in base64. encode_tiles packs the ids and picks the
 * compressor, and each of its branches hands its bytes to to_base64. Neither function keeps state
 * between calls.
 */
#pragma once

// Tile data written as Tiled writes it, for tests that feed the loader
// (or the editor) a map stored in each of its layer formats.
#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace commando::testing {

inline std::string to_base64(const std::vector<std::uint8_t>& bytes) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t k = 0; k < bytes.size(); k += 3) {
        // Bytes past the end count as zero here and become padding below. The single byte 0x01
        // gives n = 0x010000, whose 6-bit digits are 0, 16, 0, 0, so the text is "AQ==".
        const std::uint32_t n = static_cast<std::uint32_t>(bytes[k]) << 16 |
                                (k + 1 < bytes.size() ? static_cast<std::uint32_t>(bytes[k + 1]) << 8 : 0) |
                                (k + 2 < bytes.size() ? static_cast<std::uint32_t>(bytes[k + 2]) : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += k + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += k + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

// `compression`: "", "zlib", "gzip" or "zstd".
inline std::string encode_tiles(const std::vector<std::uint32_t>& gids, const std::string& compression) {
    std::vector<std::uint8_t> raw;
    // Shifting puts the low byte first whatever the host's byte order: 258 becomes 2, 1, 0, 0.
    for (const std::uint32_t g : gids)
        for (int b = 0; b < 4; ++b) raw.push_back(static_cast<std::uint8_t>(g >> (8 * b)));
    if (compression == "zstd") {
        std::vector<std::uint8_t> out(ZSTD_compressBound(raw.size()));
        const std::size_t n = ZSTD_compress(out.data(), out.size(), raw.data(), raw.size(), 3);
        if (ZSTD_isError(n)) throw std::runtime_error("zstd failed");
        out.resize(n);
        return to_base64(out);
    }
    if (compression == "zlib" || compression == "gzip") {
        z_stream s{};
        // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its
        // own.
        if (deflateInit2(&s, 9, Z_DEFLATED, compression == "gzip" ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("zlib failed");
        // deflateBound must come after deflateInit2, since the bound depends on the stream's
        // settings; a buffer of that size lets one Z_FINISH call take the whole input.
        std::vector<std::uint8_t> out(deflateBound(&s, static_cast<uLong>(raw.size())) + 32);
        s.next_in = raw.data();
        s.avail_in = static_cast<uInt>(raw.size());
        s.next_out = out.data();
        s.avail_out = static_cast<uInt>(out.size());
        deflate(&s, Z_FINISH);
        // avail_out now holds the unused room, so the difference is the compressed length.
        out.resize(out.size() - s.avail_out);
        deflateEnd(&s);
        return to_base64(out);
    }
    return to_base64(raw);
}

}  // namespace commando::testing
