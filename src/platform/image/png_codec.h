// PNG reading and writing for pictures, progress files, previews and thumbnails.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/image/image.h"

namespace pg {

// Any colour type and bit depth becomes 8 bits per channel: RGBA32 when the file carries alpha
// (an alpha channel or a tRNS chunk), else RGB24. The result is bottom-up like every Image and
// is not dirty. Corrupt, truncated or oversized data gives nullopt and, if asked, a reason.
std::optional<Image> decodePng(std::span<const std::uint8_t> data, std::string* error = nullptr);

// The width and height a PNG's header states, read from its first 24 bytes without decoding
// anything; nullopt when the data does not start like a PNG.
struct PngSize {
    int width = 0;
    int height = 0;
};
std::optional<PngSize> readPngSize(std::span<const std::uint8_t> data);

// How rows are filtered and compressed. The defaults are the library's (every filter tried on every
// row, deflate level 6); pixelArt() suits pictures of flat cells, whose repeats deflate finds without
// filtering: rows left unfiltered and a light deflate level, several times faster.
struct PngWriteSettings {
    enum class Filters { Adaptive, None };
    Filters filters = Filters::Adaptive;
    int level = -1;  // deflate level 0..9; -1 the library's default
    static PngWriteSettings pixelArt() { return {Filters::None, 3}; }
};

// RGBA32 is written as colour type RGBA, RGB24 as RGB, 8 bits per channel. Empty on failure
// (an empty image cannot be a PNG).
std::vector<std::uint8_t> encodePng(const Image& image, std::string* error = nullptr,
                                    const PngWriteSettings& settings = {});

std::optional<Image> loadPngFile(const std::filesystem::path& path, std::string* error = nullptr);

// Writes the whole file or nothing: the bytes go to a temporary file beside the target, are
// flushed to disk and then renamed over it, so a crash never leaves half a picture.
bool savePngFile(const std::filesystem::path& path, const Image& image,
                 std::string* error = nullptr);

}  // namespace pg
