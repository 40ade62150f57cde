// The player's own pictures: fixture photos become puzzles, every hostile file is refused with a message.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <cstdlib>
#include <set>

#include <zlib.h>

#include "core/picture_import.h"
#include "platform/core/journal.h"
#include "support/jpeg_encode.h"
#include "platform/storage/data_folder.h"
#include "platform/image/png_codec.h"
#include "support/testdata.h"

namespace fs = std::filesystem;
using picture_import::makePuzzle;

namespace {

// A photo-like picture: a sky gradient, a red car body, dark wheels, a little noise everywhere.
pg::Image photo(int w, int h, bool transparentBorder = false) {
    // Paints from arithmetic alone, with a fixed seed for the noise, so the same size gives the
    // same picture every time and no image file is needed.
    pg::Image img(w, h, pg::PixelFormat::RGBA32);
    unsigned seed = 7;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Unsigned overflow wraps by definition, so the sequence is well defined. The next
            // line turns it into noise from -4 to 4.
            seed = seed * 1103515245u + 12345u;
            const int n = static_cast<int>((seed >> 16) % 9) - 4;
            // Clamps before narrowing to a byte, since a value outside 0 to 255 would wrap round
            // to a very different shade.
            auto c = [n](int v) { return static_cast<std::uint8_t>(std::clamp(v + n, 0, 255)); };
            pg::Color32 p{c(90 + 100 * y / h), c(150 + 80 * y / h), c(230), 255};
            if (y > h / 4 && y < h / 2 && x > w / 6 && x < w * 5 / 6) p = {c(200), c(30), c(40), 255};
            // Painted after the body, so the wheels win in the rows from h/4 to h/3 where the two
            // overlap.
            if (y > h / 6 && y < h / 3 && (std::abs(x - w / 3) < w / 14 || std::abs(x - w * 2 / 3) < w / 14)) p = {c(30), c(30), c(35), 255};
            // Clears a tenth of the width on each side: at 200 wide, columns 0 to 19 and 180 to
            // 199.
            if (transparentBorder && (x < w / 10 || x >= w - w / 10)) p.a = 0;
            img.setPixel32(x, y, p);
        }
    return img;
}

// A small real PNG whose header claims another size, with a valid header checksum: what a
// decompression bomb or a huge picture looks like before any pixel is read.
std::vector<std::uint8_t> pngClaiming(std::uint32_t w, std::uint32_t h) {
    auto bytes = pg::encodePng(photo(8, 8));
    auto put = [&](std::size_t at, std::uint32_t v) {
        // PNG stores its numbers with the highest byte first, so the shifts run 24, 16, 8, 0.
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    // After the 8-byte signature come the length and type of the IHDR chunk, 4 bytes each, so the
    // width is at 16 and the height at 20.
    put(16, w);
    put(20, h);
    // The checksum covers the 4 type bytes and 13 data bytes from offset 12, so it is computed
    // after both sizes are written. With a stale one the file could be refused for its checksum
    // and the size would go untested.
    put(29, static_cast<std::uint32_t>(crc32(0, bytes.data() + 12, 17)));
    return bytes;
}

// Collects the different colours of the visible pixels. Pixels with alpha 0 are left out, so
// whatever colour they carry does not count towards the limit of twenty.
std::set<std::uint32_t> coloursOf(const pg::Image& img) {
    std::set<std::uint32_t> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (const auto p = img.pixel32(x, y); p.a > 0) out.insert((p.r << 16) | (p.g << 8) | p.b);
    return out;
}

}  // namespace

TEST(PictureImport, FixturePhotosBecomePuzzlesOfAtMost96CellsAndTwentyColours) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int width, height;
        bool transparentCorner;
    };
    // The longer side shrinks to 96 and the other follows in proportion: 300 x 640 gives 300 * 96
    // / 640 = 45 wide. A picture that already fits, such as 40 x 30, is not enlarged.
    const Case cases[] = {
        {"PNG photo 400 x 300", pg::encodePng(photo(400, 300)), 96, 72, false},
        {"JPEG photo 300 x 640, portrait", fixture::encodeJpeg(photo(300, 640)), 45, 96, false},
        {"JPEG photo 1600 x 1200, decoded scaled down", fixture::encodeJpeg(photo(1600, 1200)), 96, 72, false},
        {"PNG with transparent sides", pg::encodePng(photo(200, 100, true)), 96, 48, true},
        {"small PNG keeps its size", pg::encodePng(photo(40, 30)), 40, 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = makePuzzle(c.bytes);
        ASSERT_TRUE(made.puzzle) << made.message;
        const pg::Image& img = made.puzzle->colour;
        EXPECT_EQ(img.width(), c.width);
        EXPECT_EQ(img.height(), c.height);
        const auto colours = coloursOf(img);
        EXPECT_GE(colours.size(), 3u);  // sky, body and wheels at least
        EXPECT_LE(colours.size(), 20u);
        // Samples the left edge at half height, which is in the cleared strip of the transparent
        // case and opaque in the others. The grey picture must have the same alpha there.
        EXPECT_EQ(img.pixel32(0, img.height() / 2).a, c.transparentCorner ? 0 : 255);
        EXPECT_EQ(made.puzzle->grey.pixel32(0, img.height() / 2).a, c.transparentCorner ? 0 : 255);
        // The same file gives the same puzzle.
        const auto again = makePuzzle(c.bytes);
        ASSERT_TRUE(again.puzzle);
        EXPECT_TRUE(std::equal(img.bytes().begin(), img.bytes().end(), again.puzzle->colour.bytes().begin()));
    }
}

TEST(PictureImport, PhonePhotosAreTurnedTheWayTheirCameraSays) {
    // 40 x 20, red on the left, blue on the right (as stored).
    pg::Image img(40, 20, pg::PixelFormat::RGBA32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) img.setPixel32(x, y, x < 20 ? pg::Color32{220, 20, 20, 255} : pg::Color32{20, 20, 220, 255});
    // Compares two channels instead of testing for an exact colour, because JPEG compression and
    // the reduction to few colours both shift the values.
    auto redAt = [](const pg::Image& p, int x, int y) { return p.pixel32(x, y).r > p.pixel32(x, y).b; };
    struct Case {
        int orientation, width, height;
        // Where red is after turning, as (x, y) of a cell with origin bottom-left.
        int redX, redY;
    };
    // The stored pixels are the same in each case and just the orientation tag differs. Tags 6 and
    // 8 swap the sides, so 40 x 20 becomes 20 x 40, and for 6 the red left side ends up in the top
    // row, y = 39.
    const Case cases[] = {
        {0, 40, 20, 0, 10},   // no EXIF
        {1, 40, 20, 0, 10},
        {3, 40, 20, 39, 10},  // turned half round
        {6, 20, 40, 10, 39},  // a quarter clockwise: the left side on top
        {8, 20, 40, 10, 0},   // a quarter anticlockwise: the left side at the bottom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const auto made = makePuzzle(fixture::encodeJpeg(img, 95, c.orientation));
        ASSERT_TRUE(made.puzzle) << made.message;
        const pg::Image& p = made.puzzle->colour;
        ASSERT_EQ(p.width(), c.width);
        ASSERT_EQ(p.height(), c.height);
        EXPECT_TRUE(redAt(p, c.redX, c.redY));
        // The point diagonally opposite must be blue. For tag 6 that is (20 - 1 - 10, 40 - 1 - 39)
        // = (9, 0), so a picture that came out red all over would fail.
        EXPECT_FALSE(redAt(p, p.width() - 1 - c.redX, p.height() - 1 - c.redY));
    }
}

// A progressive JPEG's last scan repeated thousands of times (each a pass over the whole picture) is
// refused once it has more scans than any encoder writes; a real progressive photo is not.
TEST(PictureImport, AJpegThatRepeatsItsScansIsRefusedAfterAFew) {
    const auto real = fixture::encodeJpeg(photo(640, 480), 85, 0, true);
    EXPECT_TRUE(makePuzzle(real).puzzle);
    // The last scan runs from its SOS marker to the end-of-image marker.
    std::size_t lastScan = 0;
    for (std::size_t i = 0; i + 1 < real.size(); ++i)
        if (real[i] == 0xFF && real[i + 1] == 0xDA) lastScan = i;
    ASSERT_GT(lastScan, 0u);
    std::vector<std::uint8_t> repeated(real.begin(), real.end() - 2);
    const std::vector<std::uint8_t> scan(real.begin() + static_cast<std::ptrdiff_t>(lastScan), real.end() - 2);
    for (int i = 0; i < 3000; ++i) repeated.insert(repeated.end(), scan.begin(), scan.end());
    repeated.insert(repeated.end(), {0xFF, 0xD9});
    const std::size_t from = pg::Journal::instance().nextIndex();
    const auto made = makePuzzle(repeated);
    EXPECT_FALSE(made.puzzle);
    EXPECT_FALSE(made.message.empty());
    bool refusedByCount = false;
    for (const auto& e : pg::Journal::instance().since(from))
        if (e.kind == pg::JournalKind::Log && e.text.find("scans") != std::string::npos) refusedByCount = true;
    EXPECT_TRUE(refusedByCount);
}

TEST(PictureImport, HostileFilesGetAMessageAndNoPuzzle) {
    PG_NEED_TESTDATA("pngsuite");
    auto truncated = [](std::vector<std::uint8_t> b) {
        b.resize(b.size() / 2);
        return b;
    };
    const std::string text = "hello, this is not a picture";
    pg::Image one(50, 40, pg::PixelFormat::RGBA32), clear(50, 40, pg::PixelFormat::RGBA32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) one.setPixel32(x, y, {12, 160, 80, 255});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"text", {text.begin(), text.end()}},
        {"empty", {}},
        {"truncated PNG", truncated(pg::encodePng(photo(120, 90)))},
        {"truncated JPEG", truncated(fixture::encodeJpeg(photo(120, 90)))},
        {"20000 x 20000 PNG", pngClaiming(20000, 20000)},
        {"bomb: 8000 x 8000 claimed by a small file", pngClaiming(8000, 8000)},
        {"one colour", pg::encodePng(one)},
        {"fully transparent", pg::encodePng(clear)},
    };
    for (const auto& entry : fs::directory_iterator(fs::path(PG_TESTDATA_DIR) / "pngsuite")) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && name[0] == 'x' && entry.path().extension() == ".png") {
            auto bytes = pg::DataFolder::readFileAbsolute(entry.path());
            cases.push_back({"pngsuite corrupt file", bytes ? *bytes : std::vector<std::uint8_t>{}});
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = makePuzzle(c.bytes);
        EXPECT_FALSE(made.puzzle);
        EXPECT_FALSE(made.message.empty());
        EXPECT_LT(made.message.size(), 100u);
    }
}
