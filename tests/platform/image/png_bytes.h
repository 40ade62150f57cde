// Test-side PNG assembly and inspection, independent of the codec under test.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pg::test {

// Assembles small PNG files from raw scanlines and reads back the header fields the tests compare.
// buildPng writes the signature, then sends IHDR, the caller's extra chunks, the compressed rows
// and an empty IEND through putChunk, which frames each with a length and a CRC. readFileHeader
// walks the same framing in the other direction. Integers go high byte first, as PNG stores them,
// so putU32 turns 258 into 0, 0, 1, 2 and readU32 must mirror it.
inline void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The caller must make sure that four bytes exist from this offset on.
inline std::uint32_t readU32(const std::vector<std::uint8_t>& in, std::size_t at) {
    return (std::uint32_t{in[at]} << 24) | (std::uint32_t{in[at + 1]} << 16) |
           (std::uint32_t{in[at + 2]} << 8) | std::uint32_t{in[at + 3]};
}

inline void putChunk(std::vector<std::uint8_t>& out, const std::string& type,
                     const std::vector<std::uint8_t>& data) {
    putU32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so the start is taken after the
    // length is written.
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    putU32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

// A non-interlaced PNG from packed scanlines (top row first, no filter byte); `before` goes
// between IHDR and IDAT (PLTE, tRNS).
inline std::vector<std::uint8_t> buildPng(std::uint32_t width, std::uint32_t height, int depth,
                                          int colorType,
                                          const std::vector<std::vector<std::uint8_t>>& rows,
                                          const std::vector<Chunk>& before = {}) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> ihdr;
    putU32(ihdr, width);
    putU32(ihdr, height);
    ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colorType), 0, 0, 0});
    putChunk(out, "IHDR", ihdr);
    for (const Chunk& c : before) putChunk(out, c.type, c.data);
    std::vector<std::uint8_t> raw;
    for (const auto& row : rows) {
        // Filter type 0 means the row's bytes are stored unchanged.
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // compress reads this as the room available and overwrites it with the size used, hence the
    // resize below.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

struct FileHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colorType = -1;
    bool hasTrns = false;
};

// Reads IHDR and looks for tRNS by walking the chunk list; only for well-formed files.
inline FileHeader readFileHeader(const std::vector<std::uint8_t>& png) {
    FileHeader h;
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk: 4 length, 4 type, 13 data, 4
    // CRC.
    if (png.size() < 33) return h;
    h.width = readU32(png, 16);
    h.height = readU32(png, 20);
    h.colorType = png[25];
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = readU32(png, at);
        const std::string type(png.begin() + at + 4, png.begin() + at + 8);
        if (type == "tRNS") h.hasTrns = true;
        if (type == "IDAT" || type == "IEND") break;  // tRNS must come before IDAT
        // Length, type and CRC take 12 bytes besides the data, so IHDR at 8 leads to 8 + 12 + 13 =
        // 33.
        at += 12 + std::size_t{length};
    }
    return h;
}

}  // namespace pg::test
