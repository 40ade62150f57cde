// CPU-side pictures: RGBA32/RGB24 pixel buffers with float access, pending writes and sampling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/image/color32.h"

namespace pg {

// Float colour, channels 0..1. Kept a plain aggregate so it can later become an alias of the
// engine's shared colour type.
struct ColorF {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    friend bool operator==(const ColorF&, const ColorF&) = default;
};

enum class PixelFormat { RGBA32, RGB24 };
enum class FilterMode { Nearest, Bilinear };

// Sizes above these are refused everywhere (construction and decoding) so that a hostile
// file cannot make us allocate without bound.
inline constexpr int kMaxImageDimension = 16384;
inline constexpr std::size_t kMaxImageBytes = std::size_t{256} << 20;

int bytesPerPixel(PixelFormat format);
// True when w x h in this format is positive and within the limits above.
bool imageSizeAllowed(int width, int height, PixelFormat format);

// Float channel -> byte: clamped to 0..1 (NaN counts as 0), rounded to nearest.
std::uint8_t quantizeChannel(float value);
Color32 toColor32(ColorF c);
ColorF toColorF(Color32 c);

// Pixels are stored row by row starting with the BOTTOM row (y up, like the game's picture
// coordinates), tightly packed, 4 or 3 bytes per pixel.
//
// Writes land in the buffer at once but only mark the image dirty; apply() publishes them by
// bumping revision(), which renderers compare against what they last uploaded.
class Image {
public:
    // An empty 0 x 0 RGBA32 image.
    Image() = default;
    // A w x h image of transparent black (RGB24: black). Sizes that are not allowed give an empty
    // image rather than a huge allocation; check empty() when the size comes from outside.
    Image(int width, int height, PixelFormat format);
    // Adopts a ready buffer laid out as described above; nullopt when its length does not match.
    static std::optional<Image> fromBytes(int width, int height, PixelFormat format,
                                          std::vector<std::uint8_t> bytes);

    Image(const Image&) = default;
    Image(Image&&) = default;
    // An image assigned over another publishes a revision the target never had (past both its own
    // and the source's), so whoever saw the old pixels at some revision takes the new ones whole.
    Image& operator=(const Image& other);
    Image& operator=(Image&& other) noexcept;

    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    int bytesPerPixel() const { return pg::bytesPerPixel(format_); }

    FilterMode filter() const { return filter_; }
    void setFilter(FilterMode mode) { filter_ = mode; }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // For code that fills the buffer itself (screen copies); marks the image dirty.
    std::span<std::uint8_t> bytesForWriting();

    // Reads clamp coordinates to the nearest edge pixel; an empty image reads as (0,0,0,0).
    // RGB24 reads alpha as opaque.
    Color32 pixel32(int x, int y) const;
    ColorF getPixel(int x, int y) const;
    // Writes outside the image are ignored. RGB24 ignores alpha.
    void setPixel(int x, int y, ColorF c);
    void setPixel32(int x, int y, Color32 c);

    // Whole-image access, row-major from the bottom row. setPixels32 refuses (returns false,
    // image unchanged) a span whose length is not width * height.
    std::vector<ColorF> getPixels() const;
    std::vector<Color32> getPixels32() const;
    bool setPixels32(std::span<const Color32> pixels);
    void fill(ColorF c);

    // Changes the size; the overlapping bottom-left part is kept, new pixels are transparent
    // black. A size that is not allowed leaves the image empty.
    void resize(int width, int height);

    // Texture-style sampling, u to the right and v up, both 0..1 across the whole image;
    // outside values clamp to the edge.
    ColorF sampleNearest(float u, float v) const;
    ColorF sampleBilinear(float u, float v) const;
    // Uses filter().
    ColorF sample(float u, float v) const;

    bool dirty() const { return dirty_; }
    std::uint64_t revision() const { return revision_; }
    // Publishes pending writes: clears dirty and counts one more revision.
    void apply();

    // The pixels changed by the revisions after `revision` up to now, as the smallest rectangle
    // holding them (x, y, width, height; empty when none). False when only the whole image can say:
    // too many revisions ago, or a whole-buffer write among them. Revisions count within one
    // history(): a copy or assignment starts a new one, so a renderer keeps both to compare.
    struct Region {
        int x = 0, y = 0, width = 0, height = 0;
        bool empty() const { return width <= 0 || height <= 0; }
    };
    bool changedSince(std::uint64_t revision, Region& changed) const;
    std::uint64_t history() const { return log_.id_; }

private:
    std::size_t offset(int x, int y) const;
    void markWhole();

    // What the last few revisions changed. A copy starts without history: whoever saw the image it
    // was copied from must take this one whole.
    class ChangeLog {
    public:
        static constexpr int kKept = 8;
        ChangeLog() : id_(nextId()) {}
        ChangeLog(const ChangeLog&) : id_(nextId()) { forget(); }
        ChangeLog& operator=(const ChangeLog&) {
            id_ = nextId();
            forget();
            return *this;
        }
        void forget() { known_ = false; }
        static std::uint64_t nextId();
        std::uint64_t id_;
        bool known_ = true;           // false: nothing known before the next apply
        std::uint64_t knownFrom_ = 0;  // the revision the first kept entry follows
        int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;  // pending, x1/y1 exclusive; empty when x1 <= x0
        bool pendingWhole_ = false;
        struct Entry {
            std::uint64_t revision = 0;
            bool whole = false;
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        };
        Entry entries_[kKept];
    };
    ChangeLog log_;

    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA32;
    FilterMode filter_ = FilterMode::Bilinear;
    std::vector<std::uint8_t> bytes_;
    bool dirty_ = false;
    std::uint64_t revision_ = 0;
};

// A w x h piece of src whose bottom-left corner is (x, y) in src; the parts that fall outside src
// are transparent black. Same format and filter as src; empty when w x h is not allowed.
Image crop(const Image& src, int x, int y, int width, int height);

// Same pixels in another format (RGBA -> RGB drops alpha, RGB -> RGBA is opaque).
Image convert(const Image& src, PixelFormat format);

// Copies a w x h block from src at (srcX, srcY) into dst at (dstX, dstY), clipped to both
// images, converting formats as needed. Marks dst dirty when anything was copied.
void copyPixels(const Image& src, int srcX, int srcY, int width, int height,
                Image& dst, int dstX, int dstY);

}  // namespace pg
