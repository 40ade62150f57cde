// The player's own pictures: decoding (libpng, libjpeg-turbo), box scaling, colour reduction in Oklab, storing.
#include "core/picture_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

#include <jpeglib.h>

#include "core/artwork_files.h"
#include "core/save_transaction.h"
#include "platform/core/journal.h"
#include "platform/image/colour_difference.h"
#include "platform/image/png_codec.h"
#include "platform/render/assets.h"
#include "platform/storage/data_folder.h"

namespace picture_import {

namespace {

const char* const kNotAPicture = "This file is not a picture the game can read.";
const char* const kTooLarge = "This picture is too large to import.";

// ---- decoding ----

struct JpegError {
    // Must stay the first member: libjpeg knows only the jpeg_error_mgr, and jpegFail casts that
    // pointer back to the whole struct to reach the jump buffer and the message.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegFail(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, e->message);
    std::longjmp(e->jump, 1);
}
// A progressive JPEG may repeat its scans without end, each one a pass over the whole picture; real
// encoders write about ten. Counted as they are read, so such a file is refused after a few passes.
constexpr int kMaxJpegScans = 40;

struct ScanLimit {
    jpeg_progress_mgr mgr;
    JpegError* err;
};

void jpegCountScans(j_common_ptr info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number <= kMaxJpegScans) return;
    auto* limit = reinterpret_cast<ScanLimit*>(info->progress);
    std::snprintf(limit->err->message, sizeof limit->err->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(limit->err->jump, 1);
}

// Warnings are counted, not printed: a JPEG that needed one (cut short, damaged data) is refused,
// since the decoder would otherwise fill what is missing with grey.
void jpegQuiet(j_common_ptr info, int level) {
    if (level < 0) ++info->err->num_warnings;
}

// The EXIF orientation (1 to 8) in an APP1 marker; 1 when there is none or it cannot be read.
int exifOrientation(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
        // Other data, XMP for one, also travels in APP1 markers, so a marker without the Exif head
        // is passed over and the search goes on. The 14 bytes are that 6-byte head plus the 8-byte
        // TIFF header, which makes the reads up to t[7] valid.
        if (m->marker != JPEG_APP0 + 1 || m->data_length < 14 || std::memcmp(m->data, "Exif\0\0", 6) != 0) continue;
        const std::uint8_t* t = m->data + 6;
        const std::size_t n = m->data_length - 6;
        const bool little = t[0] == 'I' && t[1] == 'I';
        if (!little && !(t[0] == 'M' && t[1] == 'M')) return 1;
        // The two letters at the start of the TIFF header set the byte order of all later numbers.
        // The readers check no bounds themselves, so each caller has to prove its offset lies
        // within n first.
        auto u16 = [&](std::size_t at) -> unsigned { return little ? t[at] | (t[at + 1] << 8) : (t[at] << 8) | t[at + 1]; };
        auto u32 = [&](std::size_t at) -> std::size_t {
            // The top byte is widened before its shift, since a byte of 0x80 or more moved up by
            // 24 would not fit a 32-bit int.
            return little ? t[at] | (t[at + 1] << 8) | (t[at + 2] << 16) | (static_cast<std::size_t>(t[at + 3]) << 24)
                          : (static_cast<std::size_t>(t[at]) << 24) | (t[at + 1] << 16) | (t[at + 2] << 8) | t[at + 3];
        };
        // Offsets count from the TIFF header, not from the marker's start, which is why t and n
        // leave out the 6-byte head.
        const std::size_t ifd = u32(4);
        if (ifd + 2 > n) return 1;
        const unsigned count = u16(ifd);
        for (unsigned i = 0; i < count; ++i) {
            // Entries are 12 bytes each and follow a 2-byte count. With the directory at 8, entry
            // 1 starts at 8 + 2 + 12 = 22. The count comes from the file, so each entry is checked
            // against n before it is read.
            const std::size_t e = ifd + 2 + static_cast<std::size_t>(i) * 12;
            if (e + 12 > n) return 1;
            if (u16(e) == 0x0112) {
                // A 16-bit value is stored in the entry itself, 8 bytes in, after the tag, type
                // and count.
                const unsigned v = u16(e + 8);
                return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
            }
        }
    }
    return 1;
}

// The picture as it is meant to be seen: phones store photos as taken and say how to turn them.
pg::Image oriented(const pg::Image& src, int orientation) {
    if (orientation <= 1) return src;
    const int w = src.width(), h = src.height();
    // Orientations 5 to 8 exchange rows and columns, so width and height change places.
    const bool swap = orientation >= 5;
    const int ow = swap ? h : w, oh = swap ? w : h;
    pg::Image out(ow, oh, pg::PixelFormat::RGBA32);
    // In top-down rows, as the orientation is defined; Images are bottom-up.
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            // For each output pixel this finds the source pixel that belongs there, so no output
            // pixel is left unset. Take orientation 6 and a source 4 wide and 3 high: the output
            // is 3 wide and 4 high, and its top-left pixel comes from column 0, row 2, the
            // source's bottom-left. That is a quarter turn clockwise.
            int sx = x, sy = y;
            switch (orientation) {
                case 2: sx = w - 1 - x; break;
                case 3: sx = w - 1 - x, sy = h - 1 - y; break;
                case 4: sy = h - 1 - y; break;
                case 5: sx = y, sy = x; break;
                case 6: sx = y, sy = h - 1 - x; break;
                case 7: sx = w - 1 - y, sy = h - 1 - x; break;
                case 8: sx = w - 1 - y, sy = x; break;
                default: break;
            }
            // Both rows are flipped here, turning the top-down coordinates of the switch into the
            // bottom-up rows of the images.
            out.setPixel32(x, oh - 1 - y, src.pixel32(sx, h - 1 - sy));
        }
    return out;
}

// Decodes at the smallest DCT scale that still leaves twice the cells' resolution, so a photo
// never sits in memory at full size. RGBA out; false with a log line on any fault.
bool decodeJpeg(std::span<const std::uint8_t> bytes, pg::Image& out, std::string& message) {
    jpeg_decompress_struct info{};
    JpegError err{};
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    std::vector<std::uint8_t> row;
    if (setjmp(err.jump)) {
        pg::log::error(std::string("imported JPEG cannot be read: ") + err.message);
        jpeg_destroy_decompress(&info);
        message = kNotAPicture;
        return false;
    }
    jpeg_create_decompress(&info);
    ScanLimit scans{{}, &err};
    scans.mgr.progress_monitor = jpegCountScans;
    info.progress = &scans.mgr;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    // Saved markers live until the decompression finishes.
    const int orientation = exifOrientation(info);
    const long long w = info.image_width, h = info.image_height;
    if (w <= 0 || h <= 0 || w > pg::kMaxImageDimension || h > pg::kMaxImageDimension || w * h > kPixelLimit) {
        pg::log::error("imported JPEG refused: " + std::to_string(w) + " x " + std::to_string(h));
        jpeg_destroy_decompress(&info);
        message = kTooLarge;
        return false;
    }
    info.out_color_space = JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = 1;
    for (unsigned d : {8u, 4u, 2u})
        if (std::max(w, h) / d >= 2 * kLongSide) {
            info.scale_denom = d;
            break;
        }
    jpeg_start_decompress(&info);
    const int ow = static_cast<int>(info.output_width), oh = static_cast<int>(info.output_height);
    out = pg::Image(ow, oh, pg::PixelFormat::RGBA32);
    row.resize(static_cast<std::size_t>(ow) * 3);
    auto px = out.bytesForWriting();
    while (info.output_scanline < info.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&info, &r, 1);
        // Images are bottom-up: the first scanline is the top row.
        const int y = oh - static_cast<int>(info.output_scanline);
        std::uint8_t* dst = px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(ow) * 4;
        for (int x = 0; x < ow; ++x) {
            dst[x * 4] = row[static_cast<std::size_t>(x) * 3];
            dst[x * 4 + 1] = row[static_cast<std::size_t>(x) * 3 + 1];
            dst[x * 4 + 2] = row[static_cast<std::size_t>(x) * 3 + 2];
            dst[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    const long warnings = err.mgr.num_warnings;
    jpeg_destroy_decompress(&info);
    if (warnings > 0) {
        pg::log::error("imported JPEG is damaged or cut short");
        message = kNotAPicture;
        return false;
    }
    if (orientation > 1) out = oriented(out, orientation);
    return true;
}

// ---- scaling: each cell the alpha-weighted mean of the source pixels it covers ----

struct Cell {
    float r = 0, g = 0, b = 0;  // 0..1, sRGB
    bool opaque = false;
};

// At most kLongSide cells on the long side, never more cells than pixels.
std::pair<int, int> cellsFor(int w, int h) {
    const int longSide = std::max(w, h);
    if (longSide <= kLongSide) return {w, h};
    auto scaled = [&](int side) { return std::max(1, static_cast<int>(std::lround(static_cast<double>(side) * kLongSide / longSide))); };
    return {scaled(w), scaled(h)};
}

// Sums the source rows into their cells as they come, in any order, so that a picture never needs
// to be held whole. The sums are of whole numbers, exact in a double whatever the order.
class RowScaler {
public:
    RowScaler(int w, int h) : w_(w), h_(h) {
        std::tie(tw_, th_) = cellsFor(w, h);
        sums_.assign(static_cast<std::size_t>(tw_) * static_cast<std::size_t>(th_) * 4, 0.0);
        for (int tx = 0; tx < tw_; ++tx) xs_.push_back(span(tx, w_, tw_));
    }
    int width() const { return tw_; }
    int height() const { return th_; }
    // Row y (0 the bottom row) of RGBA or RGB pixels.
    void addRow(int y, const std::uint8_t* px, int channels) {
        // The cell rows that cover y: one, or two where spans meet rounding.
        const int guess = static_cast<int>(static_cast<long long>(y) * th_ / h_);
        for (int ty = std::max(0, guess - 1); ty <= std::min(th_ - 1, guess + 1); ++ty) {
            const auto [y0, y1] = span(ty, h_, th_);
            if (y < y0 || y >= y1) continue;
            double* row = sums_.data() + static_cast<std::size_t>(ty) * static_cast<std::size_t>(tw_) * 4;
            for (int tx = 0; tx < tw_; ++tx) {
                const auto [x0, x1] = xs_[static_cast<std::size_t>(tx)];
                double r = 0, g = 0, b = 0, a = 0;
                const std::uint8_t* p = px + static_cast<std::size_t>(x0) * static_cast<std::size_t>(channels);
                for (int x = x0; x < x1; ++x, p += channels) {
                    const double al = channels == 4 ? p[3] : 255;
                    r += p[0] * al;
                    g += p[1] * al;
                    b += p[2] * al;
                    a += al;
                }
                double* c = row + static_cast<std::size_t>(tx) * 4;
                c[0] += r, c[1] += g, c[2] += b, c[3] += a;
            }
        }
    }
    std::vector<Cell> cells() const {
        std::vector<Cell> cells(static_cast<std::size_t>(tw_) * static_cast<std::size_t>(th_));
        for (int ty = 0; ty < th_; ++ty) {
            const auto [y0, y1] = span(ty, h_, th_);
            for (int tx = 0; tx < tw_; ++tx) {
                const auto [x0, x1] = xs_[static_cast<std::size_t>(tx)];
                const std::size_t i = static_cast<std::size_t>(ty) * static_cast<std::size_t>(tw_) + static_cast<std::size_t>(tx);
                const double* s = sums_.data() + i * 4;
                const double n = static_cast<double>(y1 - y0) * (x1 - x0);
                Cell& c = cells[i];
                // Mostly transparent: an empty cell, as the puzzle counts alpha below one half.
                c.opaque = s[3] / (n * 255.0) >= 0.5;
                if (c.opaque) {
                    c.r = static_cast<float>(s[0] / s[3] / 255.0);
                    c.g = static_cast<float>(s[1] / s[3] / 255.0);
                    c.b = static_cast<float>(s[2] / s[3] / 255.0);
                }
            }
        }
        return cells;
    }

private:
    // The source pixels [from, to) of cell t of n over size pixels.
    static std::pair<int, int> span(int t, int size, int n) {
        const int from = static_cast<int>(static_cast<long long>(t) * size / n);
        return {from, std::max(from + 1, static_cast<int>(static_cast<long long>(t + 1) * size / n))};
    }
    int w_, h_, tw_ = 0, th_ = 0;
    std::vector<std::pair<int, int>> xs_;
    std::vector<double> sums_;
};

struct Scaled {
    std::vector<Cell> cells;
    int width = 0, height = 0;
};

Scaled scaleImage(const pg::Image& src) {
    RowScaler scaler(src.width(), src.height());
    const int channels = static_cast<int>(pg::bytesPerPixel(src.format()));
    const std::size_t stride = static_cast<std::size_t>(src.width()) * static_cast<std::size_t>(channels);
    for (int y = 0; y < src.height(); ++y) scaler.addRow(y, src.bytes().data() + static_cast<std::size_t>(y) * stride, channels);
    return {scaler.cells(), scaler.width(), scaler.height()};
}

// A PNG a row at a time into the scaler: what is held is one row and the cells' sums, never the
// picture (an interlaced file, whose passes need the whole picture, only where that is small).
constexpr std::size_t kWholePngBytes = std::size_t{16} << 20;

bool scalePng(std::span<const std::uint8_t> bytes, pg::PngSize size, Scaled& out, std::string& message) {
    pg::PngDecoder rows(bytes, pg::PngDecoder::Keep::OneRow);
    if (rows.interlaced() && static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4 <= kWholePngBytes) {
        std::string error;
        auto image = pg::decodePng(bytes, &error);
        if (!image) {
            pg::log::error("imported PNG cannot be read: " + error);
            message = kNotAPicture;
            return false;
        }
        out = scaleImage(*image);
        return true;
    }
    if (rows.interlaced()) {
        pg::log::error("imported interlaced PNG refused: " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                       " would have to be held whole");
        message = kTooLarge;
        return false;
    }
    RowScaler scaler(size.width, size.height);
    const int channels = static_cast<int>(pg::bytesPerPixel(rows.format()));
    int y = size.height;
    while (const std::uint8_t* row = rows.nextRow()) scaler.addRow(--y, row, channels);
    if (!rows.error().empty() || y != 0) {
        pg::log::error("imported PNG cannot be read: " + rows.error());
        message = kNotAPicture;
        return false;
    }
    out = {scaler.cells(), scaler.width(), scaler.height()};
    return true;
}

bool decodeCells(std::span<const std::uint8_t> bytes, Scaled& out, std::string& message) {
    static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
    if (bytes.size() >= 3 && std::memcmp(bytes.data(), kJpeg, 3) == 0) {
        // At its reduced DCT scale a photo is small already; it is turned before it is scaled.
        pg::Image image;
        if (!decodeJpeg(bytes, image, message)) return false;
        out = scaleImage(image);
        return true;
    }
    const auto size = pg::readPngSize(bytes);
    if (!size) {
        message = kNotAPicture;
        return false;
    }
    if (size->width <= 0 || size->height <= 0 || static_cast<long long>(size->width) * size->height > kPixelLimit) {
        pg::log::error("imported PNG refused: " + std::to_string(size->width) + " x " + std::to_string(size->height));
        message = kTooLarge;
        return false;
    }
    return scalePng(bytes, *size, out, message);
}

// ---- colour reduction ----

struct Lab {
    float L = 0, a = 0, b = 0;
};

// Undoes the sRGB curve. Oklab's matrices are defined on linear light, so feeding them the stored
// values would give wrong distances.
float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// Takes sRGB from 0 to 1. Distances in Oklab follow seen differences better than distances in RGB,
// which is why both the clustering and the final choice of colour compare here.
Lab oklab(float r, float g, float b) {
    r = linear(r), g = linear(g), b = linear(b);
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s, 1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

float gammaOf(float c) {
    // A centre can fall outside what sRGB can show, so channels may be below 0 or above 1.
    // Clamping keeps the later steps within 0 to 10 and stops pow from getting a negative base.
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

// The inverse of oklab: back to the cube roots, cubed to linear light, then through the sRGB
// curve.
std::array<float, 3> srgbOf(Lab c) {
    const float l = c.L + 0.3963377774f * c.a + 0.2158037573f * c.b;
    const float m = c.L - 0.1055613458f * c.a - 0.0638541728f * c.b;
    const float s = c.L - 0.0894841775f * c.a - 1.2914855480f * c.b;
    const float l3 = l * l * l, m3 = m * m * m, s3 = s * s * s;
    return {gammaOf(4.0767416621f * l3 - 3.3077115913f * m3 + 0.2309699292f * s3),
            gammaOf(-1.2684380046f * l3 + 2.6097574011f * m3 - 0.3413193965f * s3),
            gammaOf(-0.0041960863f * l3 - 0.7034186147f * m3 + 1.7076147010f * s3)};
}

// Left squared, since finding the nearest needs only the order. The seeding score in kMeans uses
// the squared value too, so adding a root here would change the palettes.
float dist2(Lab p, Lab q) {
    const float dl = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
    return dl * dl + da * da + db * db;
}

// A palette colour as bytes that quantise to its 0.1 steps.
std::uint8_t stepByte(int step) { return static_cast<std::uint8_t>(std::lround(step * 25.5)); }

struct Weighted {
    Lab lab;
    double weight;
};

// Weighted k-means over the distinct colours, seeded by the most common colour and then the
// colour farthest from every seed (weighted): no randomness, so the same picture gives the same palette.
std::vector<Lab> kMeans(const std::vector<Weighted>& points, int k) {
    std::vector<Lab> centres;
    std::vector<float> nearest(points.size(), 1e30f);
    std::size_t first = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        if (points[i].weight > points[first].weight) first = i;
    centres.push_back(points[first].lab);
    while (static_cast<int>(centres.size()) < k) {
        std::size_t best = 0;
        double bestScore = -1;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Only the newest seed has to be compared, because nearest already holds the minimum
            // over the earlier ones. A chosen point drops to 0 in the next round and so is not
            // picked again.
            nearest[i] = std::min(nearest[i], dist2(points[i].lab, centres.back()));
            // The root lets common colours count for more without drowning rare ones. A squared
            // distance of 0.01 with 25 cells scores 0.05 and beats 0.04 with a single cell.
            const double score = nearest[i] * std::sqrt(points[i].weight);
            if (score > bestScore) {
                bestScore = score;
                best = i;
            }
        }
        // A best score of zero means each point already coincides with a seed, as when the picture
        // has fewer than k distinct colours. More seeds would be duplicates.
        if (bestScore <= 0) break;
        centres.push_back(points[best].lab);
    }
    // Four numbers per centre: the weighted sums of L, a and b, then the total weight they are
    // divided by.
    std::vector<double> sum(centres.size() * 4);
    for (int iteration = 0; iteration < 16; ++iteration) {
        std::fill(sum.begin(), sum.end(), 0.0);
        for (const Weighted& p : points) {
            std::size_t c = 0;
            float d = dist2(p.lab, centres[0]);
            for (std::size_t j = 1; j < centres.size(); ++j)
                if (const float dj = dist2(p.lab, centres[j]); dj < d) d = dj, c = j;
            sum[c * 4] += p.lab.L * p.weight;
            sum[c * 4 + 1] += p.lab.a * p.weight;
            sum[c * 4 + 2] += p.lab.b * p.weight;
            sum[c * 4 + 3] += p.weight;
        }
        // A centre that attracted no point keeps its place, as its weight of zero would otherwise
        // be divided by.
        for (std::size_t j = 0; j < centres.size(); ++j)
            if (sum[j * 4 + 3] > 0)
                centres[j] = {static_cast<float>(sum[j * 4] / sum[j * 4 + 3]), static_cast<float>(sum[j * 4 + 1] / sum[j * 4 + 3]),
                              static_cast<float>(sum[j * 4 + 2] / sum[j * 4 + 3])};
    }
    return centres;
}

}  // namespace

// Squeezes brightness into a pale band: black becomes 166 and white 242, so dark cells stay light
// while differences still show. Alpha is carried over, and fully transparent cells are skipped.
pg::Image greyRendition(const pg::Image& colour) {
    pg::Image grey(colour.width(), colour.height(), pg::PixelFormat::RGBA32);
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x) {
            const pg::Color32 c = colour.pixel32(x, y);
            if (c.a == 0) continue;
            const float l = (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) / 255.0f;
            const auto v = static_cast<std::uint8_t>(std::lround((0.65f + 0.30f * l) * 255.0f));
            grey.setPixel32(x, y, {v, v, v, c.a});
        }
    grey.setFilter(pg::FilterMode::Nearest);
    return grey;
}

Made makePuzzle(std::span<const std::uint8_t> bytes) {
    Made made;
    if (bytes.size() > kFileByteLimit) {
        made.message = kTooLarge;
        return made;
    }
    Scaled scaled;
    if (!decodeCells(bytes, scaled, made.message)) return made;
    const int tw = scaled.width, th = scaled.height;
    if (tw <= 0 || th <= 0) {
        made.message = kNotAPicture;
        return made;
    }
    const std::vector<Cell> cells = std::move(scaled.cells);

    // Distinct colours (at 8 bits) with how many cells have them, in a fixed order.
    std::map<std::uint32_t, int> counts;
    std::vector<std::uint32_t> keyOf(cells.size(), 0);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].opaque) continue;
        const auto r = static_cast<std::uint32_t>(std::lround(cells[i].r * 255)), g = static_cast<std::uint32_t>(std::lround(cells[i].g * 255)),
                   b = static_cast<std::uint32_t>(std::lround(cells[i].b * 255));
        keyOf[i] = (r << 16) | (g << 8) | b;
        ++counts[keyOf[i]];
    }
    if (counts.empty()) {
        made.message = "This picture is all transparent: there is nothing to colour.";
        return made;
    }
    std::vector<Weighted> points;
    points.reserve(counts.size());
    for (const auto& [key, n] : counts)
        points.push_back({oklab(static_cast<float>(key >> 16) / 255.0f, static_cast<float>((key >> 8) & 255) / 255.0f,
                                static_cast<float>(key & 255) / 255.0f),
                          static_cast<double>(n)});
    const std::vector<Lab> centres = kMeans(points, kMaxColours);

    // Each centre to the puzzle's 0.1 steps; centres that meet there become one colour.
    struct Entry {
        std::array<int, 3> steps;
        Lab lab;
    };
    std::vector<Entry> palette;
    for (const Lab& c : centres) {
        const auto rgb = srgbOf(c);
        const std::array<int, 3> steps{static_cast<int>(std::lround(rgb[0] * 10)), static_cast<int>(std::lround(rgb[1] * 10)),
                                       static_cast<int>(std::lround(rgb[2] * 10))};
        if (std::none_of(palette.begin(), palette.end(), [&](const Entry& e) { return e.steps == steps; }))
            palette.push_back({steps, oklab(steps[0] / 10.0f, steps[1] / 10.0f, steps[2] / 10.0f)});
    }
    // Colours a player could not tell apart become one: the closest pair goes first, and the colour
    // fewer cells are nearest to gives way.
    auto byteColour = [](const Entry& e) {
        return pg::Color32{stepByte(e.steps[0]), stepByte(e.steps[1]), stepByte(e.steps[2]), 255};
    };
    while (palette.size() > 1) {
        std::size_t a = 0, b = 1;
        double closest = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < palette.size(); ++i)
            for (std::size_t j = i + 1; j < palette.size(); ++j)
                if (const double d = pg::ciede2000(byteColour(palette[i]), byteColour(palette[j])); d < closest)
                    closest = d, a = i, b = j;
        if (closest >= pg::kMinPaletteDifference) break;
        std::vector<double> weight(palette.size(), 0.0);
        for (const Weighted& p : points) {
            std::size_t best = 0;
            for (std::size_t j = 1; j < palette.size(); ++j)
                if (dist2(p.lab, palette[j].lab) < dist2(p.lab, palette[best].lab)) best = j;
            weight[best] += p.weight;
        }
        palette.erase(palette.begin() + static_cast<std::ptrdiff_t>(weight[a] < weight[b] ? a : b));
    }
    // Colours that reduce to one leave nothing to tell apart; a single distinct colour the same.
    if (palette.size() < 2) {
        made.message = "This picture has only one colour: there is nothing to colour by numbers.";
        return made;
    }
    pg::Image colour(tw, th, pg::PixelFormat::RGBA32);
    colour.setFilter(pg::FilterMode::Nearest);
    std::map<std::uint32_t, std::size_t> chosen;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].opaque) continue;
        auto it = chosen.find(keyOf[i]);
        if (it == chosen.end()) {
            const Lab lab = oklab(cells[i].r, cells[i].g, cells[i].b);
            std::size_t best = 0;
            for (std::size_t j = 1; j < palette.size(); ++j)
                if (dist2(lab, palette[j].lab) < dist2(lab, palette[best].lab)) best = j;
            it = chosen.emplace(keyOf[i], best).first;
        }
        const auto& s = palette[it->second].steps;
        colour.setPixel32(static_cast<int>(i % static_cast<std::size_t>(tw)), static_cast<int>(i / static_cast<std::size_t>(tw)),
                          {stepByte(s[0]), stepByte(s[1]), stepByte(s[2]), 255});
    }
    made.puzzle = Puzzle{colour, greyRendition(colour)};
    return made;
}

std::string colourFile(int model) { return "Import/Color/" + std::to_string(model) + ".png"; }
std::string greyFile(int model) { return "Import/Grey/" + std::to_string(model) + ".png"; }

// Lists pictures by their colour files alone, so a stray grey file does not count. Names must be
// digits plus .png, and at most six digits keeps stoi within an int. Sorting by value puts the
// highest number last, where importBytes looks for it.
std::vector<int> storedPictures() {
    std::vector<int> out;
    for (const std::string& name : dataFolder().listFiles("Import/Color")) {
        if (name.size() < 5 || name.substr(name.size() - 4) != ".png") continue;
        const std::string digits = name.substr(0, name.size() - 4);
        if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        out.push_back(std::stoi(digits));
    }
    std::sort(out.begin(), out.end());
    return out;
}

int nextNumber() {
    const auto stored = storedPictures();
    int model = stored.empty() ? 0 : stored.back() + 1;
    if (auto next = dataFolder().readFile(kNextNumberFile, 16)) {
        const std::string text(next->begin(), next->end());
        if (!text.empty() && text.size() <= 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            model = std::max(model, std::stoi(text));
    }
    return model;
}

Imported importBytes(std::span<const std::uint8_t> bytes) {
    Imported result;
    Made made = makePuzzle(bytes);
    if (!made.puzzle) {
        result.message = made.message;
        return result;
    }
    // Numbers are never given twice, so nothing cached for a deleted picture can stand in for a new one.
    const int model = nextNumber();
    // Both files and the place in My Work as one save: a power cut leaves the picture whole or absent.
    const auto greyPng = pg::encodePng(made.puzzle->grey), colourPng = pg::encodePng(made.puzzle->colour);
    artwork::SaveTransaction save;
    save.writeFile(greyFile(model), greyPng);
    save.writeFile(colourFile(model), colourPng);
    save.listAtEnd(ProgressEntry::picture(kImportedCategory, model));
    if (greyPng.empty() || colourPng.empty() || !save.commit()) {
        result.message = artwork::kCouldNotSave;
        return result;
    }
    dataFolder().writeTextAtomic(kNextNumberFile, std::to_string(model + 1));
    // The number may have been looked up and found missing this run.
    pg::Assets::releaseUnused();
    result.model = model;
    result.message = "Your picture is ready to colour.";
    return result;
}

// The size is asked for first, so a huge file is refused without being read, and the same limit is
// passed to the read itself.
Imported importFile(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        pg::log::error("import: cannot read " + file.string() + ": " + ec.message());
        return {std::nullopt, "This file cannot be read."};
    }
    if (size > kFileByteLimit) return {std::nullopt, kTooLarge};
    auto bytes = pg::DataFolder::readFileAbsolute(file, kFileByteLimit);
    if (!bytes) return {std::nullopt, "This file cannot be read."};
    return importBytes(*bytes);
}

void deleteStoredPicture(int model) {
    artwork::deletePicture(kImportedCategory, model, {colourFile(model), greyFile(model)});
}

// Wraps a loader: paths under the imported category are answered from the data folder, and other
// paths go to base, which the returned function owns. An imported path that cannot be served gives
// nullopt and is not passed on to base.
pg::Resources::FileLoader servingImports(pg::Resources::FileLoader base) {
    return [base = std::move(base)](std::string_view path, const std::vector<std::string>& exts) -> std::optional<std::vector<std::uint8_t>> {
        const std::string key = pg::resourceKey(path);
        // The prefix goes through resourceKey like the path, so both sides of the comparison have
        // the same form.
        const std::string prefix = pg::resourceKey("List/" + std::to_string(kImportedCategory)) + "/";
        if (key.rfind(prefix, 0) == 0) {
            const std::string rest = key.substr(prefix.size());
            // After the prefix, "color/12" leads to Import/Color/12.png and "grey/12" to
            // Import/Grey/12.png. Accepting digits alone means the path handed to the data folder
            // is built from a number, not from the request's text.
            for (const auto& [kind, file] : {std::pair{"color/", &colourFile}, std::pair{"grey/", &greyFile}}) {
                const std::string k = kind;
                if (rest.rfind(k, 0) != 0) continue;
                const std::string digits = rest.substr(k.size());
                if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                    return std::nullopt;
                return dataFolder().readFile((*file)(std::stoi(digits)), kFileByteLimit);
            }
            return std::nullopt;
        }
        // An empty base is allowed and simply finds nothing.
        return base ? base(path, exts) : std::nullopt;
    };
}

}  // namespace picture_import
