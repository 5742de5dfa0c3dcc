/*
 * Turns the text of a tile layer into tile numbers: base64 to bytes, bytes through a decompressor
 * when one is named, then every four bytes into one number. The caller's tile count bounds the
 * output, since each decompressor fills a buffer one byte larger than expected and
 * decode_tile_data then rejects any other size than the expected one. Without COMMANDO_MAP_CODECS,
 * stubs with the same signatures throw in place of the decompressors.
 */
#include "platform/combat/tile_data.h"

#if COMMANDO_MAP_CODECS
#include <zlib.h>
#include <zstd.h>
#endif

#include <array>
#include <memory>

namespace combat {

namespace {

// Gathers six bits per character and writes three bytes for each full group of four; a shorter
// last group is finished after the loop. The '=' signs may be absent, but once one is met no
// further symbol is accepted.
std::vector<std::uint8_t> from_base64(const std::string& text) {
    static const std::array<int, 256> kValues = [] {
        std::array<int, 256> v{};
        v.fill(-1);
        const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::size_t k = 0; k < alphabet.size(); ++k) v[static_cast<unsigned char>(alphabet[k])] = static_cast<int>(k);
        return v;
    }();
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0, padding = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;  // Tiled's XML writes it indented
        if (c == '=') {
            ++padding;
            continue;
        }
        // char may be signed, so without the cast a byte above 127 could index before the table.
        const int v = kValues[static_cast<unsigned char>(c)];
        if (v < 0 || padding > 0) throw TileDataError("the tile data is not base64");
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        // "AQID" has the values 0, 16, 8 and 3, which make 0x010203 and so the bytes 1, 2, 3.
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    if (count == 1 || padding > 2) throw TileDataError("the tile data is not base64");
    // Two left-over characters hold 12 bits, one byte and 4 spare bits: "AQ" gives 16, and 16 >> 4
    // is 1. Three hold 18 bits, two bytes and 2 spare. A single one holds too few for a byte,
    // hence the refusal above.
    if (count == 2) out.push_back(static_cast<std::uint8_t>(bits >> 4));
    if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return out;
}

#if COMMANDO_MAP_CODECS
// zlib and gzip: inflate with header detection; at most `limit` bytes, and
// one more to tell "too long" from "just right".
std::vector<std::uint8_t> inflate_bytes(const std::vector<std::uint8_t>& in, std::size_t limit, const std::string& name) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) throw TileDataError("zlib cannot start");
    // Made only after inflateInit2 succeeded, so inflateEnd frees zlib's state on the throw below
    // as well as on return.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&stream, inflateEnd);
    std::vector<std::uint8_t> out(limit + 1);
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    // A full buffer with data still to come is let through here, so that the caller's size check
    // can report too many tiles.
    if (result != Z_STREAM_END && !(result == Z_BUF_ERROR && stream.avail_out == 0))
        throw TileDataError("the " + name + " tile data does not decompress" + (stream.msg ? std::string(": ") + stream.msg : ""));
    out.resize(out.size() - stream.avail_out);
    return out;
}

std::vector<std::uint8_t> unzstd_bytes(const std::vector<std::uint8_t>& in, std::size_t limit) {
    const std::unique_ptr<ZSTD_DStream, std::size_t (*)(ZSTD_DStream*)> stream(ZSTD_createDStream(), ZSTD_freeDStream);
    if (!stream) throw TileDataError("zstd cannot start");
    std::vector<std::uint8_t> out(limit + 1);
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    ZSTD_outBuffer output{out.data(), out.size(), 0};
    // Nonzero means the frame is unfinished; starting at 1 makes empty input fail as ending early.
    std::size_t left = 1;
    while (input.pos < input.size && output.pos < output.size) {
        left = ZSTD_decompressStream(stream.get(), &output, &input);
        if (ZSTD_isError(left)) throw TileDataError(std::string("the zstd tile data does not decompress: ") + ZSTD_getErrorName(left));
        if (left == 0) break;
    }
    // When the output is full the frame may be unfinished: the result is then limit + 1 bytes,
    // which the caller refuses as too many.
    if (left != 0 && output.pos < output.size) throw TileDataError("the zstd tile data ends early");
    out.resize(output.pos);
    return out;
}

#else
// A build without the decompressors (the web's) reads plain base64 and CSV.
[[noreturn]] std::vector<std::uint8_t> unread(const std::string& name) {
    throw TileDataError(name + "-compressed tile data is not read by this build: save the map with CSV or uncompressed base64");
}
std::vector<std::uint8_t> inflate_bytes(const std::vector<std::uint8_t>&, std::size_t, const std::string& name) { unread(name); }
std::vector<std::uint8_t> unzstd_bytes(const std::vector<std::uint8_t>&, std::size_t) { unread("zstd"); }
#endif

}  // namespace

std::vector<std::uint32_t> decode_tile_data(const std::string& base64, const std::string& compression,
                                            std::size_t cells) {
    std::vector<std::uint8_t> bytes = from_base64(base64);
    const std::size_t expected = cells * 4;
    if (compression == "zlib" || compression == "gzip") bytes = inflate_bytes(bytes, expected, compression);
    else if (compression == "zstd") bytes = unzstd_bytes(bytes, expected);
    else if (!compression.empty())
        throw TileDataError("unknown compression \"" + compression + "\" (zlib, gzip, zstd or none)");
    if (bytes.size() != expected)
        throw TileDataError(std::string("the tile data holds ") + (bytes.size() > expected ? "more" : "fewer") +
                            " than the layer's " + std::to_string(cells) + " tiles");
    std::vector<std::uint32_t> gids(cells);
    // Built by shifts, so the host's byte order does not matter: bytes 1, 2, 0, 0 give 1 + 2 * 256
    // = 513. The casts keep a high last byte from overflowing a signed int.
    for (std::size_t k = 0; k < cells; ++k)
        gids[k] = static_cast<std::uint32_t>(bytes[4 * k]) | static_cast<std::uint32_t>(bytes[4 * k + 1]) << 8 |
                  static_cast<std::uint32_t>(bytes[4 * k + 2]) << 16 | static_cast<std::uint32_t>(bytes[4 * k + 3]) << 24;
    return gids;
}

}  // namespace combat
