// CPU-side pictures: storage layout, float conversion, copies and sampling.
#include "platform/image/image.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace pg {

// Holds pictures as packed rows of 3 or 4 bytes per pixel, and converts, fills, copies and samples
// them on the CPU. Sizes go through imageSizeAllowed before storage is made. Writers change bytes
// and note what they touched, as one growing rectangle or as the whole picture; apply closes these
// notes into a numbered revision, and changedSince joins the revisions after a given one, so edits
// show there only after apply. Cropping, converting and copying share one path: clip a block to
// both surfaces, then copy it row by row.
int bytesPerPixel(PixelFormat format) {
    return format == PixelFormat::RGB24 ? 3 : 4;
}

bool imageSizeAllowed(int width, int height, PixelFormat format) {
    // Checked before the multiplication, so a negative side never reaches the casts to size_t,
    // where it would become a huge number.
    if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension) {
        return false;
    }
    const std::size_t total = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                              static_cast<std::size_t>(bytesPerPixel(format));
    return total <= kMaxImageBytes;
}

// Maps 0..1 to 0..255, rounding to nearest: 0.5 gives 127.5 + 0.5 = 128. Values outside the range
// go to the nearer end.
std::uint8_t quantizeChannel(float value) {
    if (!(value > 0.0f)) return 0;  // also catches NaN
    if (value >= 1.0f) return 255;
    return static_cast<std::uint8_t>(value * 255.0f + 0.5f);
}

Color32 toColor32(ColorF c) {
    return {quantizeChannel(c.r), quantizeChannel(c.g), quantizeChannel(c.b), quantizeChannel(c.a)};
}

ColorF toColorF(Color32 c) {
    constexpr float k = 1.0f / 255.0f;
    return {c.r * k, c.g * k, c.b * k, c.a * k};
}

Image::Image(int width, int height, PixelFormat format) : format_(format) {
    // A refused size is not reported here; the image gets its format but no storage.
    if (!imageSizeAllowed(width, height, format)) return;
    width_ = width;
    height_ = height;
    bytes_.assign(static_cast<std::size_t>(width) * height * bytesPerPixel(), 0);
}

std::optional<Image> Image::fromBytes(int width, int height, PixelFormat format,
                                      std::vector<std::uint8_t> bytes) {
    if (!imageSizeAllowed(width, height, format)) return std::nullopt;
    // The buffer must fit exactly: 4 x 2 in RGB24 takes 24 bytes, and one more or less is refused.
    // The pixel accessors index by width and format and rely on this.
    if (bytes.size() != static_cast<std::size_t>(width) * height * pg::bytesPerPixel(format)) {
        return std::nullopt;
    }
    Image image;
    image.width_ = width;
    image.height_ = height;
    image.format_ = format;
    image.bytes_ = std::move(bytes);
    return image;
}

Image& Image::operator=(const Image& other) {
    // Copies first and then moves the copy in, so a failed allocation leaves this image as it was.
    // The revision steps on as in the move assignment.
    if (this != &other) *this = Image(other);
    return *this;
}

Image& Image::operator=(Image&& other) noexcept {
    if (this == &other) return *this;
    const std::uint64_t seen = revision_;
    log_ = other.log_;  // a new history: nothing is known of it but the whole
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    filter_ = other.filter_;
    bytes_ = std::move(other.bytes_);
    dirty_ = other.dirty_;
    // Goes past both old numbers, so a revision remembered from either image does not pass for the
    // current one: 7 here and 3 in the other give 8.
    revision_ = std::max(seen, other.revision_) + 1;
    other.width_ = other.height_ = 0;
    return *this;
}

// The whole picture is marked when the span is handed out, not when it is written to. Ask for the
// span again after apply, or later writes go unrecorded.
std::span<std::uint8_t> Image::bytesForWriting() {
    markWhole();
    return bytes_;
}

void Image::markWhole() {
    dirty_ = true;
    log_.pendingWhole_ = true;
}

std::size_t Image::offset(int x, int y) const {
    return (static_cast<std::size_t>(y) * width_ + x) * bytesPerPixel();
}

Color32 Image::pixel32(int x, int y) const {
    // Must precede the clamps: with a width of 0 the upper bound would be -1, below the lower one,
    // which std::clamp does not allow. Coordinates outside a filled image read the nearest edge
    // pixel.
    if (empty()) return {};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = bytes_.data() + offset(x, y);
    if (format_ == PixelFormat::RGB24) return {p[0], p[1], p[2], 255};
    return {p[0], p[1], p[2], p[3]};
}

ColorF Image::getPixel(int x, int y) const {
    return toColorF(pixel32(x, y));
}

void Image::setPixel32(int x, int y, Color32 c) {
    // Writes outside the picture are dropped, unlike reads, which clamp to the edge.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = bytes_.data() + offset(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    if (format_ == PixelFormat::RGBA32) p[3] = c.a;
    dirty_ = true;
    ChangeLog& l = log_;
    // The rectangle is half-open, so x1 <= x0 means nothing is noted yet. Pixels (2,2) and then
    // (5,1) give x 2..6 and y 1..3, which also covers pixels that did not change.
    if (l.x1_ <= l.x0_) {
        l.x0_ = x, l.y0_ = y, l.x1_ = x + 1, l.y1_ = y + 1;
    } else {
        l.x0_ = std::min(l.x0_, x), l.y0_ = std::min(l.y0_, y);
        l.x1_ = std::max(l.x1_, x + 1), l.y1_ = std::max(l.y1_, y + 1);
    }
}

void Image::setPixel(int x, int y, ColorF c) {
    setPixel32(x, y, toColor32(c));
}

std::vector<Color32> Image::getPixels32() const {
    std::vector<Color32> out;
    out.reserve(static_cast<std::size_t>(width_) * height_);
    const int bpp = bytesPerPixel();
    for (std::size_t i = 0; i < bytes_.size(); i += bpp) {
        const std::uint8_t* p = bytes_.data() + i;
        out.push_back({p[0], p[1], p[2], bpp == 4 ? p[3] : std::uint8_t{255}});
    }
    return out;
}

std::vector<ColorF> Image::getPixels() const {
    std::vector<ColorF> out;
    out.reserve(static_cast<std::size_t>(width_) * height_);
    for (const Color32& c : getPixels32()) out.push_back(toColorF(c));
    return out;
}

bool Image::setPixels32(std::span<const Color32> pixels) {
    // Needs one colour per pixel; any other count leaves the picture untouched.
    if (pixels.size() != static_cast<std::size_t>(width_) * height_) return false;
    const int bpp = bytesPerPixel();
    std::uint8_t* p = bytes_.data();
    for (const Color32& c : pixels) {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        if (bpp == 4) p[3] = c.a;
        p += bpp;
    }
    markWhole();
    return true;
}

void Image::fill(ColorF c) {
    const Color32 q = toColor32(c);
    const std::uint8_t channels[4] = {q.r, q.g, q.b, q.a};
    const auto bpp = static_cast<std::size_t>(bytesPerPixel());
    const std::size_t n = bytes_.size();
    if (n > 0) {
        // One pixel, then the filled part doubled: a handful of block copies instead of a loop per byte.
        if (std::all_of(channels, channels + bpp, [&](std::uint8_t b) { return b == channels[0]; })) {
            // Only the channels the format stores are compared, so an RGB24 grey takes this path
            // whatever its alpha.
            std::memset(bytes_.data(), channels[0], n);
        } else {
            std::memcpy(bytes_.data(), channels, std::min(bpp, n));
            // The count never exceeds the filled part, so source and target do not overlap, as
            // memcpy demands. With 12 bytes of RGBA32, 4 are filled, then 8, then the last 4 are
            // copied.
            for (std::size_t done = bpp; done < n; done *= 2) std::memcpy(bytes_.data() + done, bytes_.data(), std::min(done, n - done));
        }
    }
    markWhole();
}

// Keeps the pixels from (0, 0) up to the smaller of both sizes; the added area is zero. A size
// that is not allowed leaves the image empty. Rows are copied one at a time because their start
// offsets depend on the width.
void Image::resize(int width, int height) {
    Image next(width, height, format_);
    const int keepW = std::min(width_, next.width_);
    const int keepH = std::min(height_, next.height_);
    const std::size_t rowBytes = static_cast<std::size_t>(keepW) * bytesPerPixel();
    for (int y = 0; y < keepH; ++y) {
        std::memcpy(next.bytes_.data() + next.offset(0, y), bytes_.data() + offset(0, y), rowBytes);
    }
    width_ = next.width_;
    height_ = next.height_;
    bytes_ = std::move(next.bytes_);
    markWhole();
}

namespace {

float clampUnit(float t) {
    // Written as a negation so that NaN becomes 0 too; converting NaN to an integer index would be
    // undefined.
    if (!(t > 0.0f)) return 0.0f;
    return t > 1.0f ? 1.0f : t;
}

// Texel index for a clamped coordinate t in 0..1 over n texels.
int nearestIndex(float t, int n) {
    // The min is for t = 1: over 4 texels it gives 4, one past the last, and becomes 3. A t of 0.6
    // gives 2.4 and so texel 2.
    return std::min(static_cast<int>(clampUnit(t) * static_cast<float>(n)), n - 1);
}

ColorF lerp(ColorF a, ColorF b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

ColorF Image::sampleNearest(float u, float v) const {
    if (empty()) return {};
    return getPixel(nearestIndex(u, width_), nearestIndex(v, height_));
}

ColorF Image::sampleBilinear(float u, float v) const {
    if (empty()) return {};
    // Texel centres sit at (i + 0.5) / n, as on the GPU with clamp-to-edge.
    const float fx = clampUnit(u) * static_cast<float>(width_) - 0.5f;
    const float fy = clampUnit(v) * static_cast<float>(height_) - 0.5f;
    // floor, not a cast, since a cast rounds toward zero. With 4 texels, u = 0 gives fx = -0.5, so
    // x0 = -1 and tx = 0.5, and both neighbours clamp to texel 0. At u = 0.5, fx = 1.5 mixes
    // texels 1 and 2 equally.
    const float x0f = std::floor(fx);
    const float y0f = std::floor(fy);
    const float tx = fx - x0f;
    const float ty = fy - y0f;
    const int x0 = static_cast<int>(x0f);
    const int y0 = static_cast<int>(y0f);
    // getPixel clamps x0 = -1 and x0 + 1 = width to the edge.
    const ColorF bottom = lerp(getPixel(x0, y0), getPixel(x0 + 1, y0), tx);
    const ColorF top = lerp(getPixel(x0, y0 + 1), getPixel(x0 + 1, y0 + 1), tx);
    return lerp(bottom, top, ty);
}

ColorF Image::sample(float u, float v) const {
    return filter_ == FilterMode::Nearest ? sampleNearest(u, v) : sampleBilinear(u, v);
}

// Closes the edits made so far into a new revision and starts an empty note for the next. The
// number goes up even when nothing was touched; the entry then holds an empty rectangle.
void Image::apply() {
    dirty_ = false;
    ChangeLog& l = log_;
    ++revision_;
    if (!l.known_) {
        // History starts after this revision: what it holds is only known whole.
        l.known_ = true;
        l.knownFrom_ = revision_;
        l.pendingWhole_ = true;
    }
    // A ring: each revision overwrites the one kKept before it. The stored number lets
    // changedSince tell whether a slot still holds the revision it wants.
    auto& e = l.entries_[revision_ % ChangeLog::kKept];
    e = {revision_, l.pendingWhole_, l.x0_, l.y0_, l.x1_, l.y1_};
    l.pendingWhole_ = false;
    l.x0_ = l.y0_ = l.x1_ = l.y1_ = 0;
}

std::uint64_t Image::ChangeLog::nextId() {
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough, as the ids only need to differ and order no other memory.
    return next.fetch_add(1, std::memory_order_relaxed);
}

// True means `changed` covers everything applied since `revision`, and is empty if that is
// nothing. False means the log cannot tell, or a whole-picture change lies between, so the caller
// has to take the full image.
bool Image::changedSince(std::uint64_t revision, Region& changed) const {
    changed = {};
    if (revision == revision_) return true;
    const ChangeLog& l = log_;
    // Refuses revisions from before the history began, from the future, or so old that their
    // successors have left the ring.
    if (!l.known_ || revision > revision_ || revision < l.knownFrom_ || revision_ - revision > ChangeLog::kKept) return false;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (std::uint64_t r = revision + 1; r <= revision_; ++r) {
        const auto& e = l.entries_[r % ChangeLog::kKept];
        if (e.revision != r || e.whole) return false;
        if (e.x1 <= e.x0) continue;
        if (x1 <= x0) {
            x0 = e.x0, y0 = e.y0, x1 = e.x1, y1 = e.y1;
        } else {
            x0 = std::min(x0, e.x0), y0 = std::min(y0, e.y0), x1 = std::max(x1, e.x1), y1 = std::max(y1, e.y1);
        }
    }
    // Turns corners into a size: x 2..6 and y 1..3 become {2, 1, 4, 2}.
    if (x1 > x0) changed = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

namespace {

// A plain view of pixel memory that owns nothing. The source side fills `in` and the target side
// `out`; clipping needs only the sizes.
struct Surface {
    const std::uint8_t* in = nullptr;
    std::uint8_t* out = nullptr;
    long long width = 0;
    long long height = 0;
    int bpp = 4;
};

struct Block {
    long long sx, sy, w, h, dx, dy;
};

// Clips the block to both surfaces; false when nothing is left. 64-bit so that hostile
// coordinates cannot overflow.
bool clipBlock(const Surface& src, const Surface& dst, Block& b) {
    // Cutting the source's left edge moves the target along by the same amount: sx = -2, w = 5, dx
    // = 0 become sx = 0, w = 3, dx = 2. The target's own edges come after; they can only raise sx
    // and sy, so the source stays in range.
    if (b.sx < 0) { b.dx -= b.sx; b.w += b.sx; b.sx = 0; }
    if (b.sy < 0) { b.dy -= b.sy; b.h += b.sy; b.sy = 0; }
    if (b.dx < 0) { b.sx -= b.dx; b.w += b.dx; b.dx = 0; }
    if (b.dy < 0) { b.sy -= b.dy; b.h += b.dy; b.dy = 0; }
    b.w = std::min({b.w, src.width - b.sx, dst.width - b.dx});
    b.h = std::min({b.h, src.height - b.sy, dst.height - b.dy});
    return b.w > 0 && b.h > 0;
}

// Copies an already clipped block, converting between 3 and 4 bytes per pixel.
void copyBlock(const Surface& src, const Surface& dst, const Block& b) {
    for (long long row = 0; row < b.h; ++row) {
        const std::uint8_t* s = src.in + ((b.sy + row) * src.width + b.sx) * src.bpp;
        std::uint8_t* d = dst.out + ((b.dy + row) * dst.width + b.dx) * dst.bpp;
        if (src.bpp == dst.bpp) {
            // Equal formats copy a row in one go, alpha included.
            std::memmove(d, s, static_cast<std::size_t>(b.w) * src.bpp);
            continue;
        }
        for (long long i = 0; i < b.w; ++i, s += src.bpp, d += dst.bpp) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            // Reached only when the source has 3 bytes per pixel, so the new alpha is opaque. In
            // the other direction alpha is dropped.
            if (dst.bpp == 4) d[3] = 255;
        }
    }
}

Surface readSurface(const Image& image) {
    return {image.bytes().data(), nullptr, image.width(), image.height(), image.bytesPerPixel()};
}

// A fresh w x h image in `format` holding the block of src at (x, y); outside is zero.
Image extract(const Image& src, int x, int y, int width, int height, PixelFormat format) {
    if (!imageSizeAllowed(width, height, format)) {
        Image none(0, 0, format);
        none.setFilter(src.filter());
        return none;
    }
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(width) * height *
                                     bytesPerPixel(format));
    const Surface from = readSurface(src);
    const Surface to{nullptr, buffer.data(), width, height, bytesPerPixel(format)};
    Block b{x, y, width, height, 0, 0};
    if (clipBlock(from, to, b)) copyBlock(from, to, b);
    // The size was checked above and the buffer was made to match it, so fromBytes returns an
    // image here.
    Image out = *Image::fromBytes(width, height, format, std::move(buffer));
    out.setFilter(src.filter());
    return out;
}

}  // namespace

void copyPixels(const Image& src, int srcX, int srcY, int width, int height,
                Image& dst, int dstX, int dstY) {
    if (&src == &dst) {
        // Rows may overlap in either direction; copying from a snapshot keeps it simple.
        const Image snapshot = src;
        // The snapshot is a different object, so this call goes past the branch and does not
        // recurse again.
        copyPixels(snapshot, srcX, srcY, width, height, dst, dstX, dstY);
        return;
    }
    const Surface from = readSurface(src);
    Surface to = readSurface(dst);
    Block b{srcX, srcY, width, height, dstX, dstY};
    if (!clipBlock(from, to, b)) return;
    // Asked for only after clipping has left something to copy, so a copy that falls wholly
    // outside does not mark the target as changed.
    to.out = dst.bytesForWriting().data();
    copyBlock(from, to, b);
}

// The result has the requested size even where the block leaves the source; those pixels are zero,
// alpha included in RGBA32.
Image crop(const Image& src, int x, int y, int width, int height) {
    return extract(src, x, y, width, height, src.format());
}

Image convert(const Image& src, PixelFormat format) {
    return extract(src, 0, 0, src.width(), src.height(), format);
}

}  // namespace pg
