// PNG reading and writing for pictures, progress files, previews and thumbnails.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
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

// The same decoding a few rows at a time, so that a large picture can be read over several frames.
// The data must outlive the decoder.
//
//     PngDecoder d(bytes);
//     while (!d.step(budget)) co_await pg::NextFrame{};
//     auto image = d.take(&error);
class PngDecoder {
public:
    // Keep::OneRow holds a single row, read with nextRow(), never the whole picture: for a reader
    // that takes each row once (the import's scaler). An interlaced file cannot be read so.
    enum class Keep { Picture, OneRow };
    explicit PngDecoder(std::span<const std::uint8_t> data, Keep keep = Keep::Picture);
    ~PngDecoder();
    PngDecoder(PngDecoder&&) noexcept;
    PngDecoder& operator=(PngDecoder&&) noexcept;

    // The size the header states (known once constructed, unless the data is not a PNG).
    std::optional<PngSize> size() const;
    // Decodes whole rows, about maxPixels pixels (at least one row); true once finished, whether
    // the picture came out or the data proved broken.
    bool step(std::size_t maxPixels);
    bool finished() const;
    // Rows still to read (each pass of an interlaced file reads every row once).
    int rowsLeft() const;
    // The picture once finished (as decodePng gives it); nullopt and a reason if it is broken.
    std::optional<Image> take(std::string* error = nullptr);
    // Keep::OneRow: the next row from the top, width pixels of format(); nullptr once every row is
    // read (then error() is empty if the whole file proved sound) or on a fault.
    const std::uint8_t* nextRow();
    PixelFormat format() const;
    bool interlaced() const;
    const std::string& error() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Encoding a few rows at a time; the image must outlive the encoder and stay unchanged meanwhile.
class PngEncoder {
public:
    explicit PngEncoder(const Image& image, const PngWriteSettings& settings = {});
    ~PngEncoder();
    PngEncoder(PngEncoder&&) noexcept;
    PngEncoder& operator=(PngEncoder&&) noexcept;

    // Encodes whole rows, about maxPixels pixels (at least one row); true once finished.
    bool step(std::size_t maxPixels);
    bool finished() const;
    int rowsLeft() const;
    // The file's bytes once finished (as encodePng gives them); empty and a reason on failure.
    std::vector<std::uint8_t> take(std::string* error = nullptr);

private:
    struct State;
    std::unique_ptr<State> s_;
};

std::optional<Image> loadPngFile(const std::filesystem::path& path, std::string* error = nullptr);

// Writes the whole file or nothing: the bytes go to a temporary file beside the target, are
// flushed to disk and then renamed over it, so a crash never leaves half a picture.
bool savePngFile(const std::filesystem::path& path, const Image& image,
                 std::string* error = nullptr);

}  // namespace pg
