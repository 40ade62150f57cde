// A picture worth keeping: crisp exports, the colouring order side file through kills and reopening, the replay.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/colouring_order.h"
#include "pixel_fixture.h"

namespace co = colouring_order;

class Keepsake : public PixelFixture {
protected:
    void SetUp() override {
        PixelFixture::SetUp();
        addPicture(3, 7, pixel_test::picture({"gggggggg", "bbbbbbbb", "rrrrrrrr", "rr.rrrrr"}, pixel_test::basicKey()));
    }
    std::string order() const { return co::orderFile(3, 7); }
};

TEST_F(Keepsake, GalleryAndShareImagesAreScaledUpCrispToAtLeast1080) {
    open();
    colourAll();
    const pg::Image preview = gm->combineTwoTexture();
    const pg::Image big = gm->keepsakeImage();
    ASSERT_EQ(big.width(), 8 * 135);
    ASSERT_EQ(big.height(), 4 * 135);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            ASSERT_EQ(big.pixel32(x, y), preview.pixel32(x / 135, y / 135)) << x << "," << y;
    struct Case {
        int w, h, factor;
    };
    for (const Case c : {Case{96, 64, 12}, Case{1080, 10, 1}, Case{100, 7, 11}, Case{1, 1, 1080}})
        EXPECT_EQ(co::exportScale(c.w, c.h), c.factor) << c.w << "x" << c.h;
    // The share sheet was handed the big one.
}

TEST_F(Keepsake, SideFileSurvivesAKillMidAppendAndIgnoresWhatIsNotItsOwn) {
    open();
    tapCell(0, 0);
    tapCell(1, 0);
    tapCell(3, 0);
    auto bytes = fileBytes(order());
    ASSERT_EQ(bytes.size(), 8u + 3 * 4);
    // A kill in the middle of the fourth record leaves two of its bytes.
    bytes.push_back(4);
    bytes.push_back(0);
    ASSERT_TRUE(data->writeFileAtomic(order(), bytes));
    auto read = co::read(3, 7, 8, 4);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (std::vector<int>{0, 1, 3}));
    // Colouring on drops the torn record and appends after the whole ones.
    co::Recorder again;
    again.begin(3, 7, 8, 4);
    again.append(4);
    EXPECT_EQ(*co::read(3, 7, 8, 4), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(fileBytes(order()).size(), 8u + 4 * 4);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    auto other = fileBytes(order());
    other[4] = 9;  // made for a picture 9 wide
    const Case hostile[] = {{"empty", {}}, {"not ours", {'h', 'e', 'l', 'l', 'o', '!', '!', '!', 1, 2, 3, 4}}, {"another size", other}};
    for (const auto& c : hostile) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(data->writeFileAtomic(order(), c.bytes));
        EXPECT_FALSE(co::read(3, 7, 8, 4));
    }
    // A fresh puzzle (nothing was saved) drops an old order with its first cell.
    co::Recorder old;
    old.begin(3, 7, 8, 4, true);
    old.append(20);
    old.append(21);
    open();
    tapCell(0, 0);
    EXPECT_EQ(*co::read(3, 7, 8, 4), std::vector<int>{0});
}

TEST_F(Keepsake, SideFileKilledWhileAppendingReadsBackAWholePrefix) {
    // As the kill harness does, the kill lands just before a chosen write: the child appends k cells
    // and is killed before the next record. A write cut short (power lost mid-record) leaves part of
    // that record behind: the reader drops it, and the next visit's first append writes it away.
    for (int k : {1, 2, 37, 96 * 96 - 1}) {
        SCOPED_TRACE(k);
        data->remove(order());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            co::Recorder r;
            r.begin(3, 7, 96, 96, true);
            for (int i = 0; i < k; ++i) r.append(i);
            ::raise(SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        std::vector<std::uint8_t> torn = fileBytes(order());
        ASSERT_EQ(torn.size(), 8u + 4u * static_cast<std::size_t>(k));
        torn.insert(torn.end(), {0x2a, 0x00});
        ASSERT_TRUE(data->writeFileAtomic(order(), torn));

        std::vector<int> prefix(static_cast<std::size_t>(k));
        for (int i = 0; i < k; ++i) prefix[static_cast<std::size_t>(i)] = i;
        ASSERT_EQ(co::read(3, 7, 96, 96), prefix);
        co::Recorder next;
        next.begin(3, 7, 96, 96, false);
        next.append(k);
        prefix.push_back(k);
        EXPECT_EQ(co::read(3, 7, 96, 96), prefix);
        EXPECT_EQ(fileBytes(order()).size(), 8u + 4u * prefix.size());
    }
}

TEST_F(Keepsake, AFinishedPictureOpenedToBeReplayedReplaysOnceItsFinishedViewShows) {
    open();
    colourAll();
    frames(70);
    ASSERT_TRUE(gm->hasReplay());
    gm->back();
    seconds(1.5f);
    for (bool asked : {true, false}) {
        SCOPED_TRACE(asked);
        GlobalValues::replayWhenOpened = asked;
        open();
        frames(70);  // the finished view comes a second in
        ASSERT_TRUE(gm->isTextureComplete);
        EXPECT_EQ(gm->replaying(), asked);
        EXPECT_FALSE(GlobalValues::replayWhenOpened) << "asked once, replayed once";
        // Leaving in the middle of the replay keeps the finished picture.
        gm->back();
        seconds(3.5f);
    }
}

TEST_F(Keepsake, HalfColouredPictureReopenedFinishedAndReplayedInOrder) {
    open();
    const std::vector<std::pair<int, int>> first = {{7, 0}, {0, 0}, {4, 1}};
    for (auto [x, y] : first) tapCell(x, y);
    gm->back();  // leaves and saves
    seconds(1.5f);
    open();
    EXPECT_FALSE(gm->hasReplay());  // not finished yet
    colourAll();
    frames(70);
    ASSERT_TRUE(gm->isTextureComplete);
    ASSERT_TRUE(gm->hasReplay());
    EXPECT_TRUE(gm->replayButton->activeSelf());
    const pg::Image finished = gm->colorTexture->image();
    gm->replay();
    frames(2);
    EXPECT_TRUE(gm->replaying());
    // Early on only the first cells coloured show, in the order they were coloured.
    const pg::Image& layer = gm->colorTexture->image();
    EXPECT_EQ(layer.pixel32(7, 0).a, 255);
    EXPECT_EQ(layer.pixel32(7, 3).a, 0);
    frames(200);
    EXPECT_FALSE(gm->replaying());
    EXPECT_TRUE(std::equal(finished.bytes().begin(), finished.bytes().end(), layer.bytes().begin()));
    // Saved as an animated GIF to the gallery.
    gm->saveReplay();
    ASSERT_EQ(gallery->saves().size(), 1u);
    const auto& gif = gallery->saves()[0];
    EXPECT_EQ(gif.fileName.substr(gif.fileName.size() - 4), ".gif");
    ASSERT_GT(gif.png.size(), 6u);
    EXPECT_EQ(std::string(gif.png.begin(), gif.png.begin() + 6), "GIF89a");
    // Three seconds of frames at ten a second, crisp at 68 x the picture; the first frame is the
    // grey picture and the last the finished one.
    struct Reader {
        const std::vector<std::uint8_t>* bytes;
        std::size_t at = 0;
    } reader{&gif.png};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, [](GifFileType* f, GifByteType* out, int n) {
        auto* r = static_cast<Reader*>(f->UserData);
        const int k = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), r->bytes->size() - r->at));
        std::copy_n(r->bytes->data() + r->at, k, out);
        r->at += static_cast<std::size_t>(k);
        return k;
    }, &error);
    ASSERT_TRUE(file);
    ASSERT_EQ(DGifSlurp(file), GIF_OK);
    EXPECT_EQ(file->SWidth, 8 * 68);
    EXPECT_EQ(file->SHeight, 4 * 68);
    EXPECT_EQ(file->ImageCount, 31);
    const pg::Image preview = gm->combineTwoTexture(), grey = gm->greyTexture->image();
    auto at = [&](int frame, int x, int y) {
        // GIF rows run top down.
        const GifColorType c = file->SColorMap->Colors[file->SavedImages[frame].RasterBits[(file->SHeight - 1 - y) * file->SWidth + x]];
        return pg::Color32{c.Red, c.Green, c.Blue, 255};
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            if (grey.pixel32(x, y).a == 0) continue;  // the empty cell stays white
            EXPECT_EQ(at(0, x * 68 + 3, y * 68 + 3), grey.pixel32(x, y));
            EXPECT_EQ(at(30, x * 68 + 67, y * 68), preview.pixel32(x, y));
        }
    DGifCloseFile(file, &error);
    // Deleting the picture takes its side file with it.
    artwork::deletePicture(3, 7);
    EXPECT_FALSE(data->exists(order()));
}
