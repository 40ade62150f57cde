// Image buffer behaviour: layout, float quantising, pending writes, sampling and copies.
#include "platform/image/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/image/image_fixture.h"

namespace pg {
namespace {

using test::fixturePixel;
using test::kFixture;
using test::makeFixture;

// Rows have no padding. An RGB24 row is 9 bytes, so a layout that aligned rows to 4 would put the
// second row at byte 12 instead of 9 and fail here.
TEST(ImageLayout, BytesRunFromBottomRowTightlyPacked) {
    for (PixelFormat format : {PixelFormat::RGBA32, PixelFormat::RGB24}) {
        const Image image = makeFixture(format);
        const int bpp = format == PixelFormat::RGBA32 ? 4 : 3;
        ASSERT_EQ(image.bytes().size(), std::size_t(3 * 2 * bpp));
        const std::vector<Color32> pixels = image.getPixels32();
        ASSERT_EQ(pixels.size(), 6u);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                // For pixel (2, 1) the index is 1 * 3 + 2 = 5, which is byte 20 in RGBA32 and byte
                // 15 in RGB24.
                const std::uint8_t* p = image.bytes().data() + (y * 3 + x) * bpp;
                const Color32 want = fixturePixel(x, y, format);
                EXPECT_EQ(p[0], want.r) << x << "," << y;
                EXPECT_EQ(p[2], want.b) << x << "," << y;
                // RGB24 has no fourth byte: p[3] would be the next pixel's red, or past the end of
                // the buffer for the last pixel.
                if (bpp == 4) {
                    EXPECT_EQ(p[3], want.a) << x << "," << y;
                }
                EXPECT_EQ(image.pixel32(x, y), want);
                EXPECT_EQ(pixels[y * 3 + x], want);
                EXPECT_EQ(image.getPixels()[y * 3 + x], toColorF(want));
            }
        }
    }
}

TEST(ImageLayout, SizesOutsideTheLimitsGiveAnEmptyImage) {
    struct Case {
        int w, h;
        PixelFormat format;
        bool allowed;
    };
    // Two limits apply, one on each side and one on the total bytes. The largest side is allowed
    // with height 1 but not squared, and 8192 * 8192 * 4 bytes sits exactly on the total limit,
    // which is inclusive.
    const Case cases[] = {
        {0, 5, PixelFormat::RGBA32, false},
        {-3, 2, PixelFormat::RGBA32, false},
        {kMaxImageDimension + 1, 1, PixelFormat::RGB24, false},
        {kMaxImageDimension, kMaxImageDimension, PixelFormat::RGBA32, false},  // 1 GiB
        {kMaxImageDimension, 1, PixelFormat::RGBA32, true},
        {8192, 8192, PixelFormat::RGBA32, true},  // exactly 256 MiB
    };
    for (const Case& c : cases) {
        EXPECT_EQ(imageSizeAllowed(c.w, c.h, c.format), c.allowed) << c.w << "x" << c.h;
    }
    // A refused size throws nothing. The image is empty, and reading it gives the default colour
    // instead of touching memory.
    const Image refused(-3, 2, PixelFormat::RGBA32);
    EXPECT_TRUE(refused.empty());
    EXPECT_TRUE(refused.bytes().empty());
    EXPECT_EQ(refused.getPixel(0, 0), ColorF{});
    // The byte count must match exactly. 2 x 2 in RGB24 needs 12, so 16 is refused although it
    // would be enough.
    EXPECT_FALSE(Image::fromBytes(2, 2, PixelFormat::RGB24, std::vector<std::uint8_t>(16)));
    EXPECT_TRUE(Image::fromBytes(2, 2, PixelFormat::RGB24, std::vector<std::uint8_t>(12)));
}

TEST(ImageFloat, SetPixelRoundsToNearestAndClamps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        std::uint8_t byte;
    };
    // Rounding is to nearest after scaling by 255: 0.5 gives 127.5 and goes up to 128, and 0.498
    // gives 126.99 and becomes 127, where truncation would leave 126. NaN needs its own handling,
    // since it fails ordinary comparisons and converting it to an integer is undefined in C++.
    const Case cases[] = {
        {0.0f, 0},           {1.0f, 255},          {0.5f, 128},          {0.498f, 127},
        {0.3f / 255, 0},     {0.7f / 255, 1},      {254.4f / 255, 254},  {254.6f / 255, 255},
        {-0.2f, 0},          {1.7f, 255},          {nan, 0},             {inf, 255},
        {-inf, 0},
    };
    for (const Case& c : cases) {
        Image image(1, 1, PixelFormat::RGBA32);
        // Blue stays at zero while the others change, so a value written to the wrong channel
        // shows up.
        image.setPixel(0, 0, {c.value, c.value, 0.0f, c.value});
        const Color32 got = image.pixel32(0, 0);
        EXPECT_EQ(got.r, c.byte) << "value " << c.value;
        EXPECT_EQ(got.g, c.byte) << "value " << c.value;
        EXPECT_EQ(got.b, 0);
        EXPECT_EQ(got.a, c.byte) << "value " << c.value;
    }
}

// Reading gives i / 255 and writing rounds back to the nearest byte, so a get followed by a set
// must not drift. With truncation, a quotient rounded slightly low could come back as i - 1.
TEST(ImageFloat, EveryByteSurvivesGetThenSet) {
    Image image(256, 1, PixelFormat::RGBA32);
    for (int i = 0; i < 256; ++i) {
        const auto b = static_cast<std::uint8_t>(i);
        image.setPixel32(i, 0, {b, b, b, b});
    }
    for (int i = 0; i < 256; ++i) {
        const ColorF f = image.getPixel(i, 0);
        EXPECT_FLOAT_EQ(f.r, i / 255.0f);
        image.setPixel(i, 0, f);
        EXPECT_EQ(image.pixel32(i, 0).a, i);
    }
}

TEST(ImageFloat, Rgb24IgnoresAlphaAndReadsOpaque) {
    Image image(2, 1, PixelFormat::RGB24);
    image.setPixel(1, 0, {1.0f, 0.5f, 0.0f, 0.0f});
    // The 0.5 comes back as 128 / 255, since only the stored byte is kept, and the alpha of 0
    // passed in comes back as 1.
    EXPECT_EQ(image.getPixel(1, 0), (ColorF{1.0f, 128 / 255.0f, 0.0f, 1.0f}));
    // Pixel 0 was never written, so its zeros show that a new image starts cleared.
    EXPECT_EQ(image.bytes(), (std::vector<std::uint8_t>{0, 0, 0, 255, 128, 0}));
    image.fill({0.0f, 0.0f, 1.0f, 0.0f});
    EXPECT_EQ(image.bytes(), (std::vector<std::uint8_t>{0, 0, 255, 0, 0, 255}));
}

TEST(ImageFill, EveryPixelTakesTheColourWhateverTheSize) {
    struct Case {
        int w, h;
        PixelFormat format;
        ColorF c;
    };
    const Case cases[] = {
        {7, 3, PixelFormat::RGBA32, {1, 0.5f, 0, 1}},   // odd size, mixed channels
        {5, 3, PixelFormat::RGB24, {0, 0.2f, 1, 1}},    // 45 bytes: no power of two
        {576, 576, PixelFormat::RGBA32, {0, 0, 0, 0}},  // one byte repeated
        {1, 1, PixelFormat::RGB24, {1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        Image image(c.w, c.h, c.format);
        // Makes the first pixel differ from the rest, so a fill that skips it, or that takes the
        // old contents as its pattern, is caught.
        image.setPixel(0, 0, {0.3f, 0.3f, 0.3f, 0.3f});
        image.fill(c.c);
        // The expected colour comes from setPixel on a 1 x 1 image, so fill has to round exactly
        // as a single write does.
        Image one(1, 1, c.format);
        one.setPixel(0, 0, c.c);
        const Color32 want = one.pixel32(0, 0);
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) wrong += image.pixel32(x, y) != want;
        EXPECT_EQ(wrong, 0) << c.w << " x " << c.h;
        EXPECT_TRUE(image.dirty());
    }
}

// What the revisions since one a renderer saw changed: the rectangle of the pixels written, or
// "whole" (false) when a whole-buffer write, a copy or too long a gap hides it.
TEST(ImageChanges, RegionSinceARevision) {
    using Region = Image::Region;
    // The wanted region is compared only when known is true. A false answer means the caller has
    // to treat the whole image as changed.
    struct Case {
        const char* name;
        std::function<void(Image&)> writes;  // after the revision asked about
        bool known;
        Region want;
    };
    const Case cases[] = {
        {"nothing", [](Image&) {}, true, {}},
        {"one pixel", [](Image& i) { i.setPixel(3, 1, {1, 0, 0, 1}); i.apply(); }, true, {3, 1, 1, 1}},
        {"two applies",
         [](Image& i) {
             // The region is the box around both writes, across the two revisions: x runs from 1
             // to 5 and y from 2 to 4, so it starts at (1, 2) and is 5 wide and 3 high.
             i.setPixel(1, 4, {1, 0, 0, 1});
             i.apply();
             i.setPixel(5, 2, {1, 0, 0, 1});
             i.apply();
         },
         true, {1, 2, 5, 3}},
        {"outside writes change nothing", [](Image& i) { i.setPixel(9, 9, {1, 0, 0, 1}); i.apply(); }, true, {}},
        {"fill", [](Image& i) { i.fill({1, 1, 1, 1}); i.apply(); }, false, {}},
        {"bytes written directly", [](Image& i) { i.bytesForWriting()[0] = 7; i.apply(); }, false, {}},
        {"too many revisions",
         [](Image& i) {
             // The pixels all lie in row 0 and would fit a small box, but 20 revisions are more
             // than the image remembers, so the answer falls back to the whole.
             for (int k = 0; k < 20; ++k) {
                 i.setPixel(k % 6, 0, {1, 0, 0, 1});
                 i.apply();
             }
         },
         false, {}},
    };
    for (const Case& c : cases) {
        Image image(6, 6, PixelFormat::RGBA32);
        // This write is published before the revision is noted, so it must not appear in any of
        // the regions below.
        image.setPixel(0, 0, {0, 1, 0, 1});
        image.apply();
        const std::uint64_t seen = image.revision();
        c.writes(image);
        // Starts with values that no case expects, so a call that reports no change must still
        // write an empty region.
        Region r{9, 9, 9, 9};
        EXPECT_EQ(image.changedSince(seen, r), c.known) << c.name;
        if (c.known) {
            EXPECT_EQ(r.x, c.want.x) << c.name;
            EXPECT_EQ(r.y, c.want.y) << c.name;
            EXPECT_EQ(r.width, c.want.width) << c.name;
            EXPECT_EQ(r.height, c.want.height) << c.name;
        }
    }
}

TEST(ImageChanges, CopiesStartANewHistory) {
    Image a(4, 4, PixelFormat::RGBA32);
    // A copy has the same pixels but its own history, so a revision number means something only
    // together with the history it came from.
    Image b = a;
    EXPECT_NE(b.history(), a.history());
    const std::uint64_t before = b.history();
    b = Image(4, 4, PixelFormat::RGBA32);
    EXPECT_NE(b.history(), before);
    // The first revision of a new history is only known whole.
    b.setPixel(1, 1, {1, 1, 1, 1});
    b.apply();
    Image::Region r;
    // The range asked about includes the first publish after the assignment, which replaced every
    // pixel, so no rectangle is given although one pixel was set since.
    EXPECT_FALSE(b.changedSince(b.revision() - 1, r));
    b.setPixel(2, 2, {1, 1, 1, 1});
    b.apply();
    // The range now covers only the second publish, and the region starts at its one pixel.
    EXPECT_TRUE(b.changedSince(b.revision() - 1, r));
    EXPECT_EQ(r.x, 2);
}

// A renderer that uploaded an image at some revision must never take a replaced image for the one
// it has: an assignment publishes a revision past the target's and the source's, copied or moved.
TEST(ImageChanges, AnAssignedImageNeverRepeatsARevision) {
    struct Case {
        const char* name;
        int targetApplies, sourceApplies;
        bool move;
    };
    const Case cases[] = {
        {"fresh over once applied", 1, 0, false}, {"same count", 1, 1, false}, {"same count, moved", 1, 1, true},
        {"older over newer", 5, 2, true},         {"newer over older", 2, 5, false},
    };
    for (const Case& c : cases) {
        Image target(2, 2, PixelFormat::RGBA32), source(2, 2, PixelFormat::RGBA32);
        // The number of applies sets how far each image's revision has advanced, so the cases
        // cover a target that is behind, level with and ahead of its source.
        for (int i = 0; i < c.targetApplies; ++i) target.apply();
        for (int i = 0; i < c.sourceApplies; ++i) source.apply();
        // This write is never applied, yet the target must hold it after the assignment: pixels
        // carry over whether or not they were published.
        source.setPixel(0, 0, {0, 0, 1, 1});
        // Both revisions are read before the assignment, because a moved-from source can no longer
        // be relied on for its number.
        const std::uint64_t seen = target.revision(), sourceRevision = source.revision();
        if (c.move)
            target = std::move(source);
        else
            target = source;
        // Taking over the source's revision would repeat a number when the counts are equal and go
        // backwards when the target is ahead, so the result must pass both.
        EXPECT_GT(target.revision(), seen) << c.name;
        EXPECT_GT(target.revision(), sourceRevision) << c.name;
        EXPECT_EQ(target.pixel32(0, 0), (Color32{0, 0, 255, 255})) << c.name;
        Image::Region r;
        EXPECT_FALSE(target.changedSince(seen, r)) << c.name << ": only known whole";
    }
}

TEST(ImageAccess, OutsideReadsClampAndOutsideWritesAreIgnored) {
    Image image = makeFixture(PixelFormat::RGBA32);
    // Each coordinate is clamped by itself: (-5, -1) reads (0, 0), (3, 0) reads (2, 0) and (1, 9)
    // reads (1, 1).
    EXPECT_EQ(image.pixel32(-5, -1), kFixture[0][0]);
    EXPECT_EQ(image.pixel32(3, 0), kFixture[0][2]);
    EXPECT_EQ(image.pixel32(1, 9), kFixture[1][1]);
    const std::vector<std::uint8_t> before = image.bytes();
    // One position just past each of the four edges. Without a check on x, (3, 0) would land on
    // the first pixel of the next row.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}}) {
        image.setPixel(x, y, {1, 1, 1, 1});
    }
    EXPECT_EQ(image.bytes(), before);
    // Six colours are needed, and a list of five is refused as a whole, with no part of it
    // written.
    EXPECT_FALSE(image.setPixels32(std::vector<Color32>(5)));
    EXPECT_EQ(image.bytes(), before);
}

TEST(ImagePendingWrites, EveryWriteMarksDirtyAndApplyPublishesARevision) {
    // One entry for each kind of write. A new writing method belongs here too, since one that
    // forgets to mark the image dirty would leave its change unnoticed.
    const std::pair<std::string, std::function<void(Image&)>> writes[] = {
        {"setPixel", [](Image& i) { i.setPixel(0, 0, {1, 0, 0, 1}); }},
        {"setPixel32", [](Image& i) { i.setPixel32(2, 1, {1, 2, 3, 4}); }},
        {"setPixels32", [](Image& i) { i.setPixels32(std::vector<Color32>(6)); }},
        {"fill", [](Image& i) { i.fill({0, 0, 0, 0}); }},
        {"resize", [](Image& i) { i.resize(4, 4); }},
        {"bytesForWriting", [](Image& i) { i.bytesForWriting()[0] = 7; }},
        {"copyPixels", [](Image& i) { copyPixels(makeFixture(PixelFormat::RGB24), 0, 0, 1, 1, i, 0, 0); }},
    };
    for (const auto& [name, write] : writes) {
        Image image = makeFixture(PixelFormat::RGBA32);
        // The fixture ends with apply(), so each case starts with nothing pending.
        ASSERT_FALSE(image.dirty());
        const std::uint64_t revision = image.revision();
        write(image);
        EXPECT_TRUE(image.dirty()) << name;
        // Writes only pile up as pending. The revision moves by one at apply(), however many
        // pixels were touched.
        EXPECT_EQ(image.revision(), revision) << name << ": published before apply()";
        image.apply();
        EXPECT_FALSE(image.dirty()) << name;
        EXPECT_EQ(image.revision(), revision + 1) << name;
    }
    Image untouched = makeFixture(PixelFormat::RGBA32);
    // The block lands at (5, 5) in a 3 x 2 image, so no pixel is written and the image must stay
    // clean.
    copyPixels(makeFixture(PixelFormat::RGBA32), 0, 0, 2, 2, untouched, 5, 5);  // all clipped
    EXPECT_FALSE(untouched.dirty());
}

TEST(ImageSampling, NearestPicksTheTexelUnderUvWithVUp) {
    Image image = makeFixture(PixelFormat::RGBA32);
    struct Case {
        float u, v;
        int x, y;
    };
    // The texel is the whole part of u * 3 and v * 2, clamped: 0.34 gives 1.02 and so column 1,
    // while 1.0 gives 3 and is held at column 2. Coordinates do not wrap, or v = 7 would read row
    // 0 instead of row 1.
    const Case cases[] = {
        {0.0f, 0.0f, 0, 0}, {0.99f, 0.49f, 2, 0}, {0.5f, 0.75f, 1, 1}, {1.0f, 1.0f, 2, 1},
        {-3.0f, 7.0f, 0, 1}, {0.34f, 0.5f, 1, 1},
    };
    image.setFilter(FilterMode::Nearest);
    for (const Case& c : cases) {
        EXPECT_EQ(image.sampleNearest(c.u, c.v), toColorF(kFixture[c.y][c.x])) << c.u << "," << c.v;
        // sample() follows the filter set on the image, so here it must agree with
        // sampleNearest().
        EXPECT_EQ(image.sample(c.u, c.v), toColorF(kFixture[c.y][c.x])) << c.u << "," << c.v;
    }
    EXPECT_EQ(Image().sampleNearest(0.5f, 0.5f), ColorF{});
}

TEST(ImageSampling, BilinearBlendsBetweenTexelCentres) {
    // With two texels the centres lie at u = 0.25 and 0.75. The blend weight is u * 2 - 0.5, so
    // 0.375 gives 0.25 and 0.5 gives an even mix. Past the outer centres the edge texel is used
    // alone.
    Image image(2, 1, PixelFormat::RGB24);
    image.setPixel32(1, 0, {255, 255, 255, 255});
    ASSERT_EQ(image.filter(), FilterMode::Bilinear);
    EXPECT_FLOAT_EQ(image.sample(0.5f, 0.5f).r, 0.5f);
    EXPECT_FLOAT_EQ(image.sampleBilinear(0.25f, 0.0f).r, 0.0f);
    EXPECT_FLOAT_EQ(image.sampleBilinear(0.375f, 1.0f).r, 0.25f);
    EXPECT_FLOAT_EQ(image.sampleBilinear(1.0f, 0.5f).r, 1.0f);
    EXPECT_FLOAT_EQ(image.sampleBilinear(0.5f, 0.5f).a, 1.0f);
}

TEST(ImageCopies, CropTakesABlockAndZeroesWhatFallsOutside) {
    Image src = makeFixture(PixelFormat::RGBA32);
    src.setFilter(FilterMode::Nearest);
    // The block starts at (1, 0), so its pixel (1, 1) is the source's (2, 1).
    const Image inside = crop(src, 1, 0, 2, 2);
    ASSERT_EQ(inside.width(), 2);
    ASSERT_EQ(inside.height(), 2);
    EXPECT_EQ(inside.pixel32(0, 0), kFixture[0][1]);
    EXPECT_EQ(inside.pixel32(1, 1), kFixture[1][2]);
    // The crop takes over the source's filter and comes back with its pixels already published.
    EXPECT_EQ(inside.filter(), FilterMode::Nearest);
    EXPECT_FALSE(inside.dirty());

    // Only the source's corner pixel lies inside this block. The other three become zero, unlike
    // single reads, which would repeat the edge.
    const Image overhang = crop(src, 2, 1, 2, 2);
    EXPECT_EQ(overhang.pixel32(0, 0), kFixture[1][2]);
    for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
        EXPECT_EQ(overhang.pixel32(x, y), Color32{}) << x << "," << y;
    }
    EXPECT_EQ(crop(src, -1, -1, 1, 1).pixel32(0, 0), Color32{});
    EXPECT_TRUE(crop(src, 0, 0, 0, 2).empty());
}

TEST(ImageCopies, ResizeKeepsTheBottomLeftPart) {
    Image image = makeFixture(PixelFormat::RGB24);
    // The row grows from 9 to 12 bytes, so every row above the first has to move; keeping the
    // bytes in place would shear the picture.
    image.resize(4, 3);
    ASSERT_EQ(image.width(), 4);
    ASSERT_EQ(image.height(), 3);
    EXPECT_EQ(image.pixel32(2, 1), fixturePixel(2, 1, PixelFormat::RGB24));
    EXPECT_EQ(image.pixel32(0, 0), fixturePixel(0, 0, PixelFormat::RGB24));
    // New pixels are zero, and the 255 is only how RGB24 reports its alpha.
    EXPECT_EQ(image.pixel32(3, 2), (Color32{0, 0, 0, 255}));
    image.resize(2, 1);
    EXPECT_EQ(image.getPixels32(), (std::vector<Color32>{fixturePixel(0, 0, PixelFormat::RGB24),
                                                         fixturePixel(1, 0, PixelFormat::RGB24)}));
}

TEST(ImageCopies, ConvertAndCopyPixelsTranslateFormatsAndClip) {
    const Image rgba = makeFixture(PixelFormat::RGBA32);
    const Image rgb = convert(rgba, PixelFormat::RGB24);
    ASSERT_EQ(rgb.format(), PixelFormat::RGB24);
    EXPECT_EQ(rgb.bytes(), makeFixture(PixelFormat::RGB24).bytes());
    // The fixture's alpha here is 0, but the trip through RGB24 drops it, so it comes back opaque.
    EXPECT_EQ(convert(rgb, PixelFormat::RGBA32).pixel32(2, 1), (Color32{70, 80, 90, 255}));

    // A block hanging over the destination's bottom-left corner lands clipped.
    Image dst(2, 2, PixelFormat::RGBA32);
    // The shift of (-1, 1) drops source column 0 and moves columns 1 and 2 to 0 and 1. Source row
    // 0 lands in row 1, and source row 1 falls off the top.
    copyPixels(rgb, 0, 0, 3, 2, dst, -1, 1);
    EXPECT_EQ(dst.pixel32(0, 1), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(dst.pixel32(1, 1), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(dst.pixel32(0, 0), Color32{});

    // Copying within one image reads the original pixels even where the blocks overlap.
    Image self = makeFixture(PixelFormat::RGBA32);
    // Source and destination share column 1. Copying pixel by pixel from the left would overwrite
    // (1, 0) before it is read for (2, 0), and column 0 would be smeared across.
    copyPixels(self, 0, 0, 2, 2, self, 1, 0);
    EXPECT_EQ(self.pixel32(1, 0), kFixture[0][0]);
    EXPECT_EQ(self.pixel32(2, 1), kFixture[1][1]);
}

}  // namespace
}  // namespace pg
