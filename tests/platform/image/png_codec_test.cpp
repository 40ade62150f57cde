// PNG codec: exact round trips, orientation, colour-type expansion, limits, damage and files.
#include "platform/image/png_codec.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/heap/heap_count.h"
#include "platform/image/image_fixture.h"
#include "platform/image/png_bytes.h"

namespace pg {
namespace {

namespace fs = std::filesystem;
using test::buildPng;
using test::Chunk;
using test::makeFixture;

// Decodes with libpng's own simplified reader, top row first, as a reference for orientation.
std::vector<std::uint8_t> referenceRgbaTopDown(const std::vector<std::uint8_t>& png) {
    // libpng wants this structure zeroed and its version set before the first call. Either failure
    // returns an empty vector, which the caller's size check turns into a test failure.
    png_image ref{};
    ref.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&ref, png.data(), png.size())) return {};
    // Choosing the format between the two calls makes libpng convert while reading, so an RGB file
    // also comes back with four bytes a pixel and alpha 255.
    ref.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> out(PNG_IMAGE_SIZE(ref));
    if (!png_image_finish_read(&ref, nullptr, out.data(), 0, nullptr)) return {};
    return out;
}

TEST(PngRoundTrip, BothFormatsComeBackByteExactWithTheTopRowFirstInTheFile) {
    struct Case {
        PixelFormat format;
        int colorType;
    };
    // Both write settings run with both pixel formats, since neither setting may change a pixel or
    // the colour type.
    for (const auto& settings : {PngWriteSettings{}, PngWriteSettings::pixelArt()})
    for (const Case c : {Case{PixelFormat::RGBA32, 6}, Case{PixelFormat::RGB24, 2}}) {
        const Image image = makeFixture(c.format);
        std::string error;
        const std::vector<std::uint8_t> png = encodePng(image, &error, settings);
        ASSERT_FALSE(png.empty()) << error;
        // In a PNG header colour type 6 is RGB with alpha and 2 is plain RGB, so an image without
        // alpha must not gain a channel in the file.
        EXPECT_EQ(test::readFileHeader(png).colorType, c.colorType);

        // The file's first row must be the image's last (top) row.
        const std::vector<std::uint8_t> ref = referenceRgbaTopDown(png);
        ASSERT_EQ(ref.size(), 3u * 2u * 4u);
        for (int fileRow = 0; fileRow < 2; ++fileRow) {
            for (int x = 0; x < 3; ++x) {
                // The fixture counts y from the bottom while the reference starts at the top: file
                // row 0 is y 1 and file row 1 is y 0.
                const Color32 want = test::fixturePixel(x, 1 - fileRow, c.format);
                // The reference rows are packed without padding, so file row 1, x 2 starts at byte
                // (1 * 3 + 2) * 4 = 20.
                const std::uint8_t* p = ref.data() + (fileRow * 3 + x) * 4;
                EXPECT_EQ((Color32{p[0], p[1], p[2], p[3]}), want) << "file row " << fileRow << " x " << x;
            }
        }

        const std::optional<Image> back = decodePng(png, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->format(), c.format);
        EXPECT_EQ(back->width(), 3);
        EXPECT_EQ(back->height(), 2);
        EXPECT_EQ(back->bytes(), image.bytes());
        // A picture that has just been decoded has no changes of its own yet.
        EXPECT_FALSE(back->dirty());
    }
}

// Pixel art: flat cells in runs and repeated rows, a transparent margin. The pixel-art settings must
// give back the same bytes in a file at most twice the size the library's thorough defaults make.
TEST(PngEncode, PixelArtSettingsKeepEveryByteAndStaySmall) {
    Image image(200, 120, PixelFormat::RGBA32);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
            // The margin is the four leftmost columns and, because y counts upwards, the four top
            // rows, 116 to 119.
            const bool margin = x < 4 || y > 115;
            // Cells are 5 wide and 3 high. Pixel (7, 4) lies in cell (1, 1) and gets (7 + 3) % 24
            // = 10.
            const auto block = static_cast<std::uint8_t>(((x / 5) * 7 + (y / 3) * 3) % 24);
            // Along a row x * 3 runs through all remainders of 8, so one pixel in eight takes its
            // cell's colour and the others stay light grey. The block is at most 23, so 40 + 23 *
            // 9 = 247 still fits a byte.
            image.setPixel32(x, y, margin ? Color32{0, 0, 0, 0}
                                          : (x * 3 + y) % 8 != 5 ? Color32{230, 230, 230, 255}
                                                                 : Color32{static_cast<std::uint8_t>(40 + block * 9), 90, block, 255});
        }
    // The default settings give the size that the faster ones are measured against.
    const std::vector<std::uint8_t> thorough = encodePng(image);
    const std::vector<std::uint8_t> fast = encodePng(image, nullptr, PngWriteSettings::pixelArt());
    ASSERT_FALSE(fast.empty());
    const std::optional<Image> back = decodePng(fast);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bytes(), image.bytes());
    EXPECT_LE(fast.size(), thorough.size() * 2) << fast.size() << " against " << thorough.size();
}

// A file written a few rows at a time (as a save is spread over frames) is the very file written at
// once, whatever the step; a step never writes less than a row.
TEST(PngEncode, WrittenAFewRowsAtATimeGivesTheSameFile) {
    Image image(37, 23, PixelFormat::RGBA32);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            image.setPixel32(x, y, {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11), 90, static_cast<std::uint8_t>(x ^ y)});
    for (const auto& settings : {PngWriteSettings{}, PngWriteSettings::pixelArt()}) {
        const std::vector<std::uint8_t> whole = encodePng(image, nullptr, settings);
        // Budgets count pixels. With rows of 37 they stand for less than a row, exactly five rows,
        // and more than the whole picture of 851 pixels.
        for (std::size_t budget : {std::size_t{1}, std::size_t{37 * 5}, std::size_t{1000}}) {
            PngEncoder encoder(image, settings);
            // The call that returns true ends the loop without being counted there, so the count
            // starts at one.
            int steps = 1;
            while (!encoder.step(budget)) ++steps;
            EXPECT_EQ(encoder.take(), whole) << budget;
            const int rowsPerStep = static_cast<int>(std::max<std::size_t>(budget / 37, 1));
            // Rows divided by rows per step, rounded up: a budget of 1 takes 23 steps, 185 takes
            // (23 + 4) / 5 = 5, and 1000 takes one.
            EXPECT_EQ(steps, (23 + rowsPerStep - 1) / rowsPerStep) << budget;
        }
    }
    std::string error;
    // Braces are needed here, because round brackets would declare a function. An encoder with
    // nothing to write must report that it is finished at once, or a loop over step would not end;
    // the reason comes from take.
    PngEncoder empty{Image()};
    EXPECT_TRUE(empty.step(100));
    EXPECT_TRUE(empty.take(&error).empty());
    EXPECT_FALSE(error.empty());
}

// Expected pixels for grey files: the same value in all three colours, fully opaque.
std::vector<Color32> opaque(std::initializer_list<std::uint8_t> greys) {
    std::vector<Color32> out;
    for (std::uint8_t g : greys) out.push_back({g, g, g, 255});
    return out;
}

TEST(PngDecode, EveryColourTypeAndDepthBecomesEightBitRgbOrRgba) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> png;
        PixelFormat format;
        int width;
        std::vector<Color32> topDown;  // expected pixels, file order
    };
    const Chunk twoColourPalette{"PLTE", {1, 2, 3, 4, 5, 6}};
    // Samples below 8 bits are packed from the high bits down and scaled to the full range: 0x1B
    // is 00 01 10 11, so 0, 85, 170, 255, and 0x1F is 1 and 15, so 17 and 255. A tRNS key holds
    // two bytes a sample even in 8-bit files. For a palette it lists alphas by index, and entries
    // past its end are opaque: 0x18 picks indices 0, 1, 2, with alphas 0, 128 and 255.
    const Case cases[] = {
        {"grey 1-bit", buildPng(3, 1, 1, 0, {{0xA0}}), PixelFormat::RGB24, 3, opaque({255, 0, 255})},
        {"grey 2-bit", buildPng(4, 1, 2, 0, {{0x1B}}), PixelFormat::RGB24, 4, opaque({0, 85, 170, 255})},
        {"grey 4-bit", buildPng(2, 1, 4, 0, {{0x1F}}), PixelFormat::RGB24, 2, opaque({17, 255})},
        // Scaled, not truncated: 0x00FF is nearer 1 than 0.
        {"grey 16-bit", buildPng(2, 1, 16, 0, {{0x00, 0xFF, 0x80, 0x80}}), PixelFormat::RGB24, 2,
         opaque({1, 128})},
        {"grey rows flip", buildPng(2, 2, 8, 0, {{10, 20}, {30, 40}}), PixelFormat::RGB24, 2,
         opaque({10, 20, 30, 40})},
        {"grey + alpha", buildPng(1, 1, 8, 4, {{100, 50}}), PixelFormat::RGBA32, 1, {{100, 100, 100, 50}}},
        {"grey + tRNS key", buildPng(2, 1, 8, 0, {{7, 8}}, {{"tRNS", {0, 7}}}), PixelFormat::RGBA32, 2,
         {{7, 7, 7, 0}, {8, 8, 8, 255}}},
        {"rgb + tRNS key", buildPng(2, 1, 8, 2, {{10, 20, 30, 1, 2, 3}}, {{"tRNS", {0, 1, 0, 2, 0, 3}}}),
         PixelFormat::RGBA32, 2, {{10, 20, 30, 255}, {1, 2, 3, 0}}},
        {"palette 2-bit + short tRNS",
         buildPng(3, 1, 2, 3, {{0x18}}, {{"PLTE", {200, 0, 0, 0, 200, 0, 0, 0, 200}}, {"tRNS", {0, 128}}}),
         PixelFormat::RGBA32, 3, {{200, 0, 0, 0}, {0, 200, 0, 128}, {0, 0, 200, 255}}},
        {"palette 8-bit", buildPng(2, 1, 8, 3, {{1, 0}}, {twoColourPalette}), PixelFormat::RGB24, 2,
         {{4, 5, 6, 255}, {1, 2, 3, 255}}},
        {"rgba 16-bit", buildPng(1, 1, 16, 6, {{0xFF, 0xFF, 0, 0, 0x80, 0x80, 0x00, 0xFF}}),
         PixelFormat::RGBA32, 1, {{255, 0, 128, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::optional<Image> image = decodePng(c.png, &error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->format(), c.format);
        // The height follows from the expected list, so four pixels at width 2 mean two rows.
        const int height = static_cast<int>(c.topDown.size()) / c.width;
        ASSERT_EQ(image->width(), c.width);
        ASSERT_EQ(image->height(), height);
        for (std::size_t i = 0; i < c.topDown.size(); ++i) {
            const int x = static_cast<int>(i) % c.width;
            // Turns file order into the image's upward y: in the 2 by 2 case file pixel 2 opens
            // the second file row, which is x 0, y 2 - 1 - 1 = 0.
            const int y = height - 1 - static_cast<int>(i) / c.width;
            EXPECT_EQ(image->pixel32(x, y), c.topDown[i]) << "file pixel " << i;
        }
    }
}

// The sizes that count are those after decoding. 10000 by 10000 at 1 bit packs into 12.5 million
// bytes but becomes 300 million as RGB, and 9000 by 9000 RGBA needs 324 million, against
// 268,435,456 in 256 MiB.
TEST(PngDecode, OversizedPicturesAreRefusedFromTheHeader) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> png;
    };
    // Only the header is real: the refusal must come before any pixel buffer exists.
    const Case cases[] = {
        {"wider than the limit", buildPng(kMaxImageDimension + 1, 1, 8, 0, {})},
        {"1-bit file that decodes to 300 MB", buildPng(10000, 10000, 1, 0, {})},
        {"rgba over 256 MiB", buildPng(9000, 9000, 8, 6, {})},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decodePng(c.png, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // These files also lack their pixel data, which would be an error by itself. The wording shows
    // that the size was the reason for the refusal.
    std::string error;
    decodePng(cases[1].png, &error);
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

TEST(PngDecode, AnExtraChunkClaimingMoreThanTheFileAllocatesNothingLarge) {
    if (!heap::counting()) GTEST_SKIP() << "no heap counter in sanitizer builds";
    // A 2 GB length on a chunk the game never reads, in a file of a few dozen bytes.
    for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "eXIf", "pCAL", "sCAL", "vpAg"}) {
        std::vector<std::uint8_t> png = buildPng(4, 4, 8, 0, {});
        // 8 signature bytes and 25 for the IHDR chunk are kept, so the oversized chunk is the next
        // thing the decoder meets.
        png.resize(33);  // signature and IHDR only
        // This is 2,063,597,184, still below the 2^31 - 1 that PNG allows for a length, so the
        // number alone does not make the chunk invalid.
        test::putU32(png, 0x7b000000u);
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), 16, 'x');
        // Reset after the file is built, so that only the decoder's own allocations are measured.
        heap::resetLargestAllocation();
        std::string error;
        EXPECT_FALSE(decodePng(png, &error)) << type;
        EXPECT_FALSE(error.empty()) << type;
        EXPECT_LT(heap::largestAllocation(), std::size_t{1} << 20) << type;
    }
}

std::vector<std::uint8_t> noisyPng() {
    Image image(16, 16, PixelFormat::RGBA32);
    // A fixed seed gives the same file on each run. Noise hardly compresses, so many of the cuts
    // made later fall inside the pixel data.
    std::uint32_t seed = 12345;
    for (std::uint8_t& b : image.bytesForWriting()) {
        seed = seed * 1664525u + 1013904223u;
        // The high byte is taken because the low bits of such a generator repeat after short
        // periods.
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return encodePng(image);
}

TEST(PngDecode, EveryTruncationOfAValidFileIsRejectedWithAReason) {
    const std::vector<std::uint8_t> png = noisyPng();
    ASSERT_GT(png.size(), 100u);
    ASSERT_TRUE(decodePng(png));
    // Runs from an empty input to one byte short of the full file, whose decoding is checked just
    // above.
    for (std::size_t length = 0; length < png.size(); ++length) {
        std::string error;
        const std::optional<Image> image =
            decodePng(std::span<const std::uint8_t>(png.data(), length), &error);
        EXPECT_FALSE(image) << "cut at " << length << " of " << png.size();
        EXPECT_FALSE(error.empty()) << "cut at " << length;
        // Read a row at a time, the cut shows in whichever step meets it.
        PngDecoder stepped(std::span<const std::uint8_t>(png.data(), length));
        // A budget of 16 pixels is one row. step has to return true for a damaged file as well, or
        // this loop would not end; take then tells failure from success.
        while (!stepped.step(16)) {
        }
        std::string steppedError;
        EXPECT_FALSE(stepped.take(&steppedError)) << "cut at " << length << ", a row at a time";
        EXPECT_FALSE(steppedError.empty()) << "cut at " << length;
    }
}

TEST(PngEncode, EmptyImageGivesNoBytesAndAReason) {
    std::string error;
    EXPECT_TRUE(encodePng(Image(), &error).empty());
    EXPECT_FALSE(error.empty());
}

class PngFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test programs running at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() /
               ("pg-image-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<std::string> folderNames() const {
        std::vector<std::string> names;
        // Directory order is unspecified. The tests compare lists of a single name, so no sorting
        // is needed.
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
        return names;
    }

    fs::path dir_;
};

TEST_F(PngFiles, SaveReplacesTheFileWholeAndLeavesNothingElseBehind) {
    const fs::path file = dir_ / "12c.png";
    std::string error;
    ASSERT_TRUE(savePngFile(file, makeFixture(PixelFormat::RGBA32), &error)) << error;
    // The second save uses the other format, so the load below can tell which of the two pictures
    // survived.
    ASSERT_TRUE(savePngFile(file, makeFixture(PixelFormat::RGB24), &error)) << error;
    // Any temporary file left next to the target would show up here.
    EXPECT_EQ(folderNames(), std::vector<std::string>{"12c.png"});
    // The saved file must be readable by other users, even if it was first written under a private
    // temporary name.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::others_read, fs::perms::others_read);

    const std::optional<Image> back = loadPngFile(file, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->format(), PixelFormat::RGB24);
    EXPECT_EQ(back->bytes(), makeFixture(PixelFormat::RGB24).bytes());
}

TEST_F(PngFiles, FailedSaveKeepsTheOldFile) {
    const fs::path file = dir_ / "3.png";
    ASSERT_TRUE(savePngFile(file, makeFixture(PixelFormat::RGBA32)));
    const auto before = fs::file_size(file);
    std::string error;
    // An empty image cannot be encoded, so this save has to fail while a good file already stands
    // at the path.
    EXPECT_FALSE(savePngFile(file, Image(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(fs::file_size(file), before);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"3.png"});

    error.clear();
    // The parent folder does not exist: the save must fail and name the path.
    EXPECT_FALSE(savePngFile(dir_ / "missing" / "3.png", makeFixture(PixelFormat::RGBA32), &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST_F(PngFiles, LoadNamesThePathWhenTheFileIsMissingOrNotAPicture) {
    std::string error;
    EXPECT_FALSE(loadPngFile(dir_ / "none.png", &error));
    EXPECT_NE(error.find("none.png"), std::string::npos) << error;

    const fs::path text = dir_ / "notes.png";
    std::ofstream(text) << "not a picture";
    error.clear();
    EXPECT_FALSE(loadPngFile(text, &error));
    EXPECT_NE(error.find("notes.png"), std::string::npos) << error;
    // On Linux a folder can be opened for reading like a file and fails only at the read, so a
    // successful open proves nothing.
    EXPECT_FALSE(loadPngFile(dir_, &error)) << "a folder is not a file";
}

}  // namespace
}  // namespace pg
