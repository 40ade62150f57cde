// The colouring order side file, the replay order, crisp upscaled exports and the replay as an animated GIF.
#include "core/colouring_order.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

#include <gif_lib.h>

#include "core/artwork_files.h"
#include "platform/core/journal.h"

namespace colouring_order {

namespace {

// Keeps the order in which a picture's cells were coloured and turns it into a replay. Recorder
// appends one small record per cell to a side file, after begin() has named the picture, and
// read() gives back the cells up to the first record that does not hold. replayOrder fits such a
// list to what is really coloured, and replayGif draws the result frame by frame. A cell is y *
// width + x throughout, with row 0 at the bottom of the image.
constexpr char kMagic[4] = {'P', 'G', 'O', '1'};
// The head is the four magic bytes plus width and height in two bytes each; a record is a
// three-byte cell and its check byte.
constexpr std::size_t kHead = 8, kRecord = 4;

// The constant makes a record of four zero bytes fail instead of passing as cell 0. Cell 300 is
// 44, 1, 0 and gets the check 0x77.
std::uint8_t check(const std::uint8_t* r) { return static_cast<std::uint8_t>(r[0] ^ r[1] ^ r[2] ^ 0x5A); }

std::vector<std::uint8_t> head(int w, int h) {
    std::vector<std::uint8_t> b(kMagic, kMagic + 4);
    for (int v : {w, h}) {
        b.push_back(static_cast<std::uint8_t>(v & 255));
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 255));
    }
    return b;
}

// Low byte first, 24 bits in all, so a cell number must stay below 16777216.
void putRecord(std::uint8_t* r, int cell) {
    r[0] = static_cast<std::uint8_t>(cell & 255);
    r[1] = static_cast<std::uint8_t>((cell >> 8) & 255);
    r[2] = static_cast<std::uint8_t>((cell >> 16) & 255);
    r[3] = check(r);
}

}  // namespace

std::string orderFile(int category, int model) { return "Order/" + std::to_string(category) + "/" + std::to_string(model) + ".order"; }

// nullopt means there is no usable file for this picture; a file with a head and no valid record
// gives an empty list instead.
std::optional<std::vector<int>> read(int category, int model, int width, int height) {
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return std::nullopt;
    // Each cell is coloured once: a longer file is not ours, and is not read.
    const std::size_t limit = kHead + kRecord * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    auto bytes = dataFolder().readFile(orderFile(category, model), limit);
    if (!bytes) return std::nullopt;
    if (bytes->size() < kHead || !std::equal(bytes->begin(), bytes->begin() + 8, head(width, height).begin())) {
        pg::log::info("colouring order of " + std::to_string(category) + "-" + std::to_string(model) + " is not for this picture; no replay");
        return std::nullopt;
    }
    std::vector<int> cells;
    std::vector<bool> seen(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
    // A tail shorter than a record is left out: 22 bytes hold the head, three records and two
    // bytes that are ignored.
    for (std::size_t at = kHead; at + kRecord <= bytes->size(); at += kRecord) {
        const std::uint8_t* r = bytes->data() + at;
        const int cell = r[0] | (r[1] << 8) | (r[2] << 16);
        // The first bad record ends the list, and the cells before it are kept. The range test
        // must come before the lookup in seen, which has one slot per cell.
        if (r[3] != check(r) || cell >= width * height || seen[static_cast<std::size_t>(cell)]) break;
        seen[static_cast<std::size_t>(cell)] = true;
        cells.push_back(cell);
    }
    return cells;
}

Recorder::~Recorder() {
    if (fd_ >= 0) ::close(fd_);
}

// Touches no file: the first append() does that, so a picture opened but not coloured keeps its
// stored order, even with fresh set. Also lets recording start again after a failure.
void Recorder::begin(int category, int model, int width, int height, bool fresh) {
    fresh_ = fresh;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    failed_ = false;
    category_ = category, model_ = model, width_ = width, height_ = height;
}

void Recorder::append(int cell) {
    if (failed_ || width_ <= 0) return;
    if (fd_ < 0) {
        // The first cell after begin() rewrites the file from its head and the records read()
        // accepts. That drops a broken tail, which would otherwise shift every record appended
        // behind it. With fresh set, or when nothing usable is stored, only the head is written.
        std::vector<std::uint8_t> fresh = head(width_, height_);
        if (auto kept = fresh_ ? std::nullopt : read(category_, model_, width_, height_))
            for (int c : *kept) {
                fresh.resize(fresh.size() + kRecord);
                putRecord(fresh.data() + fresh.size() - kRecord, c);
            }
        const std::string name = orderFile(category_, model_);
        const auto path = dataFolder().path(name);
        // Opened after the rewrite so that the descriptor belongs to the new file; O_APPEND then
        // puts each record at its end.
        if (!path || !dataFolder().writeFileAtomic(name, fresh) || (fd_ = ::open(path->c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)) < 0) {
            pg::log::error("colouring order cannot be kept for " + name);
            failed_ = true;
            return;
        }
    }
    // One write of a whole record: a kill leaves it there or not at all.
    std::uint8_t r[kRecord];
    putRecord(r, cell);
    if (::write(fd_, r, kRecord) != static_cast<ssize_t>(kRecord)) {
        pg::log::error("colouring order: a cell could not be appended");
        // A short write may leave part of a record, so nothing more is appended until the next
        // begin().
        failed_ = true;
    }
}

// append() only hands records to the system; this waits until they reach storage. Before the first
// append there is nothing to do.
void Recorder::sync() {
    if (fd_ >= 0) ::fsync(fd_);
}

// Recorded cells come first, without repeats and without those no longer coloured; coloured cells
// the record lacks follow in cell order. With three coloured cells, a record of 2, 0, 2 gives 2,
// 0, 1. The reference must cover the colour layer's size.
std::vector<int> replayOrder(const std::vector<int>& recorded, const pg::Image& colourLayer, const pg::Image& reference) {
    const int w = colourLayer.width(), h = colourLayer.height();
    auto coloured = [&](int cell) {
        const int x = cell % w, y = cell / w;
        return reference.pixel32(x, y).a >= 128 && colourLayer.pixel32(x, y).a >= 128;
    };
    std::vector<bool> taken(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), false);
    std::vector<int> out;
    for (int c : recorded)
        if (c >= 0 && c < w * h && !taken[static_cast<std::size_t>(c)] && coloured(c)) {
            taken[static_cast<std::size_t>(c)] = true;
            out.push_back(c);
        }
    for (int c = 0; c < w * h; ++c)
        if (!taken[static_cast<std::size_t>(c)] && coloured(c)) out.push_back(c);
    return out;
}

int exportScale(int width, int height, int minLongSide) {
    const int longSide = std::max(width, height);
    if (longSide <= 0) return 1;
    // Rounds up so the long side reaches the minimum: 64 cells for 1000 pixels give 1063 / 64 =
    // 16, hence 1024. A larger picture stays at 1 and is never shrunk.
    return std::max(1, (minLongSide + longSide - 1) / longSide);
}

pg::Image upscaleCrisp(const pg::Image& image, int minLongSide) {
    const int k = exportScale(image.width(), image.height(), minLongSide);
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) return image;
    pg::Image out(w * k, h * k, pg::PixelFormat::RGBA32);
    out.setFilter(pg::FilterMode::Nearest);
    auto dst = out.bytesForWriting();
    for (int y = 0; y < h * k; ++y)
        for (int x = 0; x < w * k; ++x) {
            // Integer division makes each source pixel a k x k block with no blending.
            const pg::Color32 p = image.pixel32(x / k, y / k);
            std::uint8_t* d = dst.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w * k) + static_cast<std::size_t>(x)) * 4;
            d[0] = p.r, d[1] = p.g, d[2] = p.b, d[3] = p.a;
        }
    return out;
}

namespace {

struct GifOut {
    std::vector<std::uint8_t>* bytes;
};
// The library takes any count other than n as a failed write.
int gifWrite(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<GifOut*>(gif->UserData);
    out->bytes->insert(out->bytes->end(), data, data + n);
    return n;
}

}  // namespace

// Returns an empty vector on any failure: sizes that differ, too many colours or an encoder error.
// The cells in order are used as indexes unchecked, so they must lie within the picture, as those
// from replayOrder do.
std::vector<std::uint8_t> replayGif(const std::vector<int>& order, const pg::Image& finished, const pg::Image& grey, float seconds,
                                    int minLongSide) {
    const int w = finished.width(), h = finished.height();
    if (w <= 0 || h <= 0 || grey.width() != w || grey.height() != h) return {};
    // One palette for every frame: the picture's colours and its greys (the background stays white).
    std::map<std::uint32_t, int> index;
    auto key = [](pg::Color32 p) { return p.a < 128 ? 0xFFFFFFu : (static_cast<std::uint32_t>(p.r) << 16) | (p.g << 8) | p.b; };
    index[0xFFFFFFu] = 0;
    for (const pg::Image* img : {&finished, &grey})
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) index.emplace(key(img->pixel32(x, y)), 0);
    // A GIF palette holds at most 256 colours.
    if (index.size() > 256) return {};
    std::vector<GifColorType> colours;
    int next = 0;
    for (auto& [k, i] : index) {
        // The zeros stored so far were placeholders. The map runs in ascending key order, so each
        // number matches the colour's place in the palette, and white comes last.
        i = next++;
        colours.push_back({static_cast<GifByteType>(k >> 16), static_cast<GifByteType>((k >> 8) & 255), static_cast<GifByteType>(k & 255)});
    }
    // The palette size must be a power of two: 5 colours need 3 bits, and the three spare entries
    // are filled with white.
    int bits = 1;
    while ((1 << bits) < static_cast<int>(colours.size())) ++bits;
    colours.resize(static_cast<std::size_t>(1) << bits, GifColorType{255, 255, 255});

    // The cells as they stand in a frame: grey until coloured.
    std::vector<int> cells(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) cells[static_cast<std::size_t>(y * w + x)] = index[key(grey.pixel32(x, y))];
    const int k = exportScale(w, h, minLongSide), W = w * k, H = h * k;
    constexpr int kFramesPerSecond = 10;
    const int frames = std::max(2, static_cast<int>(seconds * kFramesPerSecond));

    std::vector<std::uint8_t> bytes;
    GifOut out{&bytes};
    int error = 0;
    GifFileType* gif = EGifOpen(&out, gifWrite, &error);
    if (!gif) return {};
    EGifSetGifVersion(gif, true);  // timed frames and looping need 89a
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    bool ok = map && EGifPutScreenDesc(gif, W, H, bits, 0, map) == GIF_OK;
    // Loop for ever.
    static const GifByteType kLoop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // A loop count of 0 means no limit.
    static const GifByteType kLoopData[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK && EGifPutExtensionBlock(gif, 11, kLoop) == GIF_OK &&
         EGifPutExtensionBlock(gif, 3, kLoopData) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<std::size_t>(W));
    std::size_t shown = 0;
    for (int f = 0; f <= frames && ok; ++f) {
        // Spreads the cells evenly: with 100 cells and 30 steps, frame 1 shows 3, frame 2 shows 6
        // and frame 30 all 100. Frame 0 is the untouched grey picture, so there is one frame more
        // than steps.
        const std::size_t upTo = order.size() * static_cast<std::size_t>(f) / static_cast<std::size_t>(frames);
        for (; shown < upTo; ++shown) {
            const int c = order[shown];
            cells[static_cast<std::size_t>(c)] = index[key(finished.pixel32(c % w, c / w))];
        }
        GraphicsControlBlock gcb{};
        // In hundredths of a second: 10 for each frame, and the finished picture stands for two
        // seconds before the loop starts over.
        gcb.DelayTime = f == frames ? 200 : 100 / kFramesPerSecond;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK && EGifPutImageDesc(gif, 0, 0, W, H, false, nullptr) == GIF_OK;
        // GIF rows run top down; images bottom up.
        for (int y = H - 1; y >= 0 && ok; --y) {
            const int cy = y / k;
            for (int x = 0; x < W; ++x) row[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(cells[static_cast<std::size_t>(cy * w + x / k)]);
            ok = EGifPutLine(gif, row.data(), W) == GIF_OK;
        }
    }
    // The encoder made its own copy of the palette, so this one is freed here, also after a
    // failure.
    if (map) GifFreeMapObject(map);
    // Closing writes the end marker and frees the encoder, so it runs even when a frame failed,
    // and bytes is complete only afterwards.
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    if (!ok) return {};
    return bytes;
}

}  // namespace colouring_order
