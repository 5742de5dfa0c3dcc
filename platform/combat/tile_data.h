#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Tile numbers as Tiled stores a tile layer's (or an infinite map's
// chunk's) data in a map file: base64 of little-endian 32-bit numbers,
// plain or compressed with zlib, gzip or zstd.
namespace combat {

// Data that cannot be decoded; what() says why, without the file's name.
class TileDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Exactly `cells` tile numbers from `base64` compressed as `compression`
// ("" for none, "zlib", "gzip" or "zstd"); throws TileDataError when the
// text is not base64, does not decompress, or holds more or fewer numbers.
// Decompression stops at `cells` numbers, so a small file cannot blow up
// into a large one.
std::vector<std::uint32_t> decode_tile_data(const std::string& base64, const std::string& compression,
                                            std::size_t cells);

}  // namespace combat
