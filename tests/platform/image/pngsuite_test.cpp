// Every file of the shared PNG suite: corrupt ones refused cleanly, the rest decoded faithfully.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/image/png_bytes.h"
#include "platform/image/png_codec.h"
#include "support/testdata.h"

namespace pg {
namespace {

namespace fs = std::filesystem;

// Runs the codec over the PNG files in one folder, found by listing it, so a file added there is
// tested without a change here. Each file is decoded whole and again row by row, and the results
// must agree with each other and with the header as read by separate test code. Accepted files are
// then re-encoded and decoded once more. A last test compares files that hold the same picture in
// different layouts.
const fs::path kSuite = fs::path(PG_TESTDATA_DIR) / "pngsuite";

std::vector<std::string> suiteNames() {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code a missing folder gives an empty list instead of an exception. The list is
    // also needed to register the tests, before any of them can report a failure.
    for (const auto& entry : fs::directory_iterator(kSuite, ec)) {
        if (entry.path().extension() == ".png") names.push_back(entry.path().stem());
    }
    // Directory order is unspecified; sorting keeps the order of the tests stable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, which the test asserts against.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PngSuite, IsPresent) {
    PG_NEED_TESTDATA("pngsuite");
    // Guards the table below against silently running over nothing.
    EXPECT_GE(suiteNames().size(), 170u) << kSuite;
}

class PngSuiteFile : public ::testing::TestWithParam<std::string> {};
// Without the suite there are no files: PngSuite.IsPresent says so.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PngSuiteFile);

TEST_P(PngSuiteFile, DecodesFaithfullyOrIsRefused) {
    const std::string name = GetParam();
    const std::vector<std::uint8_t> bytes = readAll(kSuite / (name + ".png"));
    ASSERT_FALSE(bytes.empty());
    std::string error;
    const std::optional<Image> image = decodePng(bytes, &error);
    // Read a row at a time (as a picture is read over several frames): the same pixels, or refused.
    PngDecoder stepped(bytes);
    int steps = 1;
    while (!stepped.step(1)) ++steps;
    std::string steppedError;
    const std::optional<Image> byRows = stepped.take(&steppedError);

    // A leading x marks the suite's corrupt files. Both ways of reading must refuse them and give
    // a reason.
    if (name[0] == 'x') {
        EXPECT_FALSE(image) << "corrupt file accepted";
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(byRows) << "corrupt file accepted a row at a time";
        EXPECT_FALSE(steppedError.empty());
        return;
    }
    ASSERT_TRUE(image) << error;
    ASSERT_TRUE(byRows) << steppedError;
    // Compared as a plain condition so that a failure does not print whole pixel buffers.
    EXPECT_TRUE(byRows->bytes() == image->bytes()) << "rows read one at a time differ";
    // A budget of one pixel still reads a row, so the height is the least number of steps.
    EXPECT_GE(steps, image->height()) << "more than a row in a step";
    const test::FileHeader header = test::readFileHeader(bytes);
    EXPECT_EQ(image->width(), static_cast<int>(header.width));
    EXPECT_EQ(image->height(), static_cast<int>(header.height));
    // Bit 4 of the colour type means an alpha channel and is set in types 4 and 6. Types 0, 2 and
    // 3 become transparent only through tRNS.
    const bool alpha = (header.colorType & 4) != 0 || header.hasTrns;
    EXPECT_EQ(image->format(), alpha ? PixelFormat::RGBA32 : PixelFormat::RGB24);

    const std::vector<std::uint8_t> again = encodePng(*image, &error);
    ASSERT_FALSE(again.empty()) << error;
    const std::optional<Image> back = decodePng(again, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->format(), image->format());
    EXPECT_EQ(back->width(), image->width());
    EXPECT_TRUE(back->bytes() == image->bytes()) << "pixels changed on re-encoding";
}

// The file name becomes part of the test name, where gtest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllFiles, PngSuiteFile, ::testing::ValuesIn(suiteNames()),
                         [](const auto& info) { return info.param; });

// The suite stores most pictures twice, interlaced and plain, and some with the image data split
// into many chunks; each variant must decode to the same pixels as its plain twin.
TEST(PngSuite, InterlacedAndSplitVariantsMatchTheirPlainTwin) {
    PG_NEED_TESTDATA("pngsuite");
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"oi1n0g16", "basn0g16"}, {"oi2n0g16", "basn0g16"}, {"oi4n0g16", "basn0g16"},
        {"oi9n0g16", "basn0g16"}, {"oi1n2c16", "basn2c16"}, {"oi2n2c16", "basn2c16"},
        {"oi4n2c16", "basn2c16"}, {"oi9n2c16", "basn2c16"},
    };
    for (const std::string& name : suiteNames()) {
        if (name.size() == 8 && name[3] == 'i' && name[0] != 'x') {
            std::string plain = name;
            plain[3] = 'n';
            if (fs::exists(kSuite / (plain + ".png"))) pairs.emplace_back(name, plain);
        }
    }
    ASSERT_GE(pairs.size(), 40u);
    for (const auto& [variant, plain] : pairs) {
        const std::optional<Image> a = decodePng(readAll(kSuite / (variant + ".png")));
        const std::optional<Image> b = decodePng(readAll(kSuite / (plain + ".png")));
        ASSERT_TRUE(a && b) << variant << " / " << plain;
        EXPECT_EQ(a->format(), b->format()) << variant;
        EXPECT_TRUE(a->bytes() == b->bytes()) << variant << " differs from " << plain;
    }
}

}  // namespace
}  // namespace pg
