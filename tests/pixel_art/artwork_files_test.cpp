// Artwork files and progress records: names, the progress list's order, restart and delete, previews, hostile progress files.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/artwork_files.h"
#include "core/global_values.h"
#include "core/preference_keys.h"
#include "core/progress_entry.h"
#include "platform/image/png_codec.h"
#include "platform/storage/preference_store.h"
#include "platform/render/texture.h"
#include "support/testdata.h"

namespace fs = std::filesystem;

// Gives each test its own preference store, held in memory, and its own data folder on disk. Both
// are installed through process-wide setters because the artwork functions take neither as an
// argument, so SetUp must install them before a test calls into artwork and TearDown must take
// them out again before the members are destroyed.
class ArtworkFiles : public ::testing::Test {
protected:
    void SetUp() override {
        store.openInMemory();
        pg::PreferenceStore::setCurrent(&store);
        // The progress list and the special event flag are static, so what one test leaves in them
        // would otherwise change the next test's result.
        GlobalValues::reset();
        // The process id and the test's name keep test processes running side by side out of each
        // other's folders.
        root = fs::temp_directory_path() / ("pg-artwork-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a folder of this name behind. It has to go before
        // the DataFolder is made on the same path, since some tests compare whole folder listings.
        fs::remove_all(root);
        folder = std::make_unique<pg::DataFolder>(root);
        setDataFolder(folder.get());
    }
    void TearDown() override {
        setDataFolder(nullptr);
        // The special event test installs a lambda that refers to one of its local variables, so
        // the callback must not outlive the test.
        artwork::onSpecialEventImageChanged = nullptr;
        pg::PreferenceStore::setCurrent(nullptr);
        GlobalValues::reset();
        fs::remove_all(root);
    }
    // The content is a placeholder and not a PNG: this serves tests that look only at which files
    // exist, not ones that decode them.
    void writeAll(int c, int m) {
        folder->writeTextAtomic(artwork::colorProgressFile(c, m), "x");
        folder->writeTextAtomic(artwork::previewFile(c, m), "x");
    }
    // The fallback text tells a list that was never written apart from one written as an empty
    // string.
    std::string stored() { return store.getString("Progress", "<none>"); }

    pg::PreferenceStore store;
    fs::path root;
    std::unique_ptr<pg::DataFolder> folder;
};

TEST_F(ArtworkFiles, NamesAndRecordKeys) {
    EXPECT_EQ(artwork::colorProgressFile(3, 12), "List/3/12c.png");
    EXPECT_EQ(artwork::previewFile(3, 12), "List/3/12.png");
    EXPECT_EQ(artwork::voxelThumbnailFile(3, 12), "List/3/Voxel/12.png");
    // A picture's entry has no letter of its own and gains a P in its record key, while a voxel
    // entry already carries its V and is used unchanged.
    EXPECT_EQ(ProgressEntry::parse("3-7")->recordKey(), "P3-7");
    EXPECT_EQ(ProgressEntry::parse("V1-4")->recordKey(), "V1-4");
}

TEST_F(ArtworkFiles, SavingMovesThePictureToTheEndOfTheList) {
    artwork::recordPictureProgress(3, 7, 40);
    EXPECT_EQ(stored(), "3-7");
    artwork::recordPictureProgress(3, 2, 10);
    EXPECT_EQ(stored(), "3-7,3-2");
    // 3-7 is listed already, so it is moved and not added twice: "3-7,3-2" becomes "3-2,3-7". Its
    // record goes from 40 to 100.
    artwork::recordPictureProgress(3, 7, 100);
    EXPECT_EQ(stored(), "3-2,3-7");
    EXPECT_EQ(GlobalValues::progressString, "3-2,3-7");
    EXPECT_EQ(store.getFloat("P3-7", 0), 100.0f);
    // The home screen's load gives the same list back.
    GlobalValues::trackList.clear();
    // The list in memory was emptied just before, so the entries compared below can only have come
    // from the store.
    artwork::loadProgressList();
    EXPECT_EQ(GlobalValues::trackList, (std::vector<std::string>{"3-2", "3-7"}));
}

TEST_F(ArtworkFiles, SavingBeforeTheListWasLoadedKeepsTheOtherEntries) {
    // A run that starts on the picture itself never ran the home screen's load.
    store.setString("Progress", "1-4,V1-4");
    // The list in memory is still empty here. Unless the stored one is read first, this save would
    // write "3-7" alone and lose the two older entries.
    artwork::recordPictureProgress(3, 7, 50);
    EXPECT_EQ(stored(), "1-4,V1-4,3-7");
}

TEST_F(ArtworkFiles, VoxelModelsJoinTheListOnlyWithProgress) {
    artwork::recordVoxelInProgressList(1, 4, 0);
    EXPECT_EQ(stored(), "<none>");
    artwork::recordPictureProgress(3, 7, 40);
    artwork::recordVoxelInProgressList(1, 4, 20);
    artwork::recordPictureProgress(3, 2, 40);
    artwork::recordVoxelInProgressList(1, 4, 0);  // listed already: moves to the end even at 0 %
    EXPECT_EQ(stored(), "3-7,3-2,V1-4");
}

TEST_F(ArtworkFiles, DeleteRemovesExactlyThePicturesFilesRecordAndEntry) {
    writeAll(3, 12);
    writeAll(3, 1);
    folder->writeTextAtomic(artwork::voxelThumbnailFile(3, 12), "x");
    artwork::recordPictureProgress(3, 12, 55);
    artwork::recordPictureProgress(3, 1, 20);
    std::map<int, std::vector<std::shared_ptr<pg::Sprite>>> cache;
    auto tex = pg::Texture::create(1, 1);
    // The cache is keyed by the first number, 3, but the slot within it comes from
    // indexOfCurrentModel and not from the picture's number 12. With the index at 1, the delete
    // must empty slot 1 and leave slot 0.
    cache[3] = {pg::Sprite::create(tex), pg::Sprite::create(tex)};
    GlobalValues::loadedSprites = &cache;
    GlobalValues::indexOfCurrentModel = 1;

    artwork::deletePicture(3, 12);
    EXPECT_EQ(folder->listFiles("List/3"), (std::vector<std::string>{"1.png", "1c.png"}));
    // A picture and a voxel model may share the numbers 3-12, yet deleting one must leave the
    // other's files alone.
    EXPECT_TRUE(folder->exists(artwork::voxelThumbnailFile(3, 12)));
    EXPECT_FALSE(store.hasKey("P3-12"));
    EXPECT_EQ(stored(), "3-1");
    EXPECT_NE(cache[3][0], nullptr);
    EXPECT_EQ(cache[3][1], nullptr);
    artwork::deletePicture(3, 12);  // again: nothing left to remove is fine

    store.setFloat("V3-12", 30);
    store.setString("S3-12", "1-0");
    store.setString("C3-12-0", "0.50,0.25,1.00");
    artwork::recordVoxelInProgressList(3, 12, 30);
    artwork::deleteVoxelModel(3, 12);
    EXPECT_FALSE(folder->exists(artwork::voxelThumbnailFile(3, 12)));
    EXPECT_EQ(folder->listFiles("List/3"), (std::vector<std::string>{"1.png", "1c.png"}));
    EXPECT_FALSE(store.hasKey("V3-12"));
    EXPECT_FALSE(store.hasKey("S3-12"));
    // Deleting a model removes its V and S records; this pins down that the C record stays.
    EXPECT_TRUE(store.hasKey("C3-12-0"));
    EXPECT_EQ(stored(), "3-1");
}

TEST_F(ArtworkFiles, SpecialEventPicturesRefreshTheirCellAndCountCompletion) {
    GlobalValues::specialEvent = true;
    std::vector<int> refreshed;
    artwork::onSpecialEventImageChanged = [&](int m) { refreshed.push_back(m); };
    store.setInt("CompletedImages", 3);
    artwork::recordPictureProgress(20, 5, 100);
    artwork::recordPictureProgress(20, 6, 40);
    // The counter starts at 3. Saving at 100 does not raise it, deleting the complete picture
    // lowers it to 2, and deleting the one at 40 leaves it there. The callback runs once for each
    // save and each delete, which gives 5, 6, 5, 6.
    artwork::deletePicture(20, 5);  // complete: one fewer completed event picture
    artwork::deletePicture(20, 6);
    EXPECT_EQ(store.getInt("CompletedImages", 0), 2);
    EXPECT_EQ(refreshed, (std::vector<int>{5, 6, 5, 6}));
}

TEST_F(ArtworkFiles, PreviewTakesColouredCellsOverGrey) {
    pg::Image colour(2, 2, pg::PixelFormat::RGBA32);
    pg::Image grey(2, 2, pg::PixelFormat::RGBA32);
    grey.fill({0.5f, 0.5f, 0.5f, 1});
    colour.setPixel32(0, 0, {200, 0, 0, 255});
    // 128 / 255 is about 0.502 and 127 / 255 about 0.498, so these two cells sit on either side of
    // the threshold. The chosen pixel is taken whole, without blending: the first keeps its alpha
    // of 128, the second becomes the grey, where 0.5 is stored as 128.
    colour.setPixel32(1, 0, {0, 200, 0, 128});  // alpha just above one half
    colour.setPixel32(0, 1, {0, 0, 200, 127});  // just below
    const pg::Image p = artwork::combineTwoTexture(colour, grey);
    EXPECT_EQ(p.pixel32(0, 0), (pg::Color32{200, 0, 0, 255}));
    EXPECT_EQ(p.pixel32(1, 0), (pg::Color32{0, 200, 0, 128}));
    EXPECT_EQ(p.pixel32(0, 1), (pg::Color32{128, 128, 128, 255}));
    EXPECT_EQ(p.pixel32(1, 1), (pg::Color32{128, 128, 128, 255}));
    EXPECT_EQ(p.filter(), pg::FilterMode::Nearest);

    ASSERT_TRUE(artwork::saveTextureToFile(p, "List/4", "9"));
    // The name is passed without an extension and the file is found with ".png" added. PNG is
    // lossless, so the bytes must match exactly.
    auto back = pg::loadPngFile(root / "List/4/9.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bytes(), p.bytes());
}

TEST_F(ArtworkFiles, ProgressFileReaderRefusesWhatIsNotThisPicturesLayer) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool image;
        bool damaged;  // kept: never written over unless the player colours again
    };
    pg::Image right(3, 2, pg::PixelFormat::RGBA32);
    right.setPixel32(1, 1, {204, 0, 0, 255});
    pg::Image wrongSize(4, 2, pg::PixelFormat::RGBA32);
    pg::Image rgb(3, 2, pg::PixelFormat::RGB24);
    auto good = pg::encodePng(right);
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    const Case cases[] = {
        {"a PNG of the picture's size", good, true, false},
        {"an RGB PNG of the picture's size", pg::encodePng(rgb), true, false},
        {"empty", {}, false, false},
        {"not a PNG", {'h', 'e', 'l', 'l', 'o'}, false, true},
        {"cut in half", truncated, false, true},
        {"another size", pg::encodePng(wrongSize), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(folder->writeFileAtomic(artwork::colorProgressFile(3, 7), c.bytes));
        const auto read = artwork::readColorProgress(3, 7, 3, 2);
        EXPECT_TRUE(read.fileExists);
        EXPECT_EQ(read.damaged, c.damaged);
        ASSERT_EQ(read.image.has_value(), c.image);
        if (read.image) {
            // The RGB case passes here too, so the reader must convert it: callers get RGBA32
            // whatever the file held.
            EXPECT_EQ(read.image->format(), pg::PixelFormat::RGBA32);
            EXPECT_EQ(read.image->width(), 3);
        }
    }
    folder->remove(artwork::colorProgressFile(3, 7));
    EXPECT_FALSE(artwork::readColorProgress(3, 7, 3, 2).fileExists);
}

// Every file of the PNG suite, corrupt ones included, as a progress file: no crash, and an image
// only when the file really is a picture of the asked size.
TEST_F(ArtworkFiles, PngSuiteThroughTheProgressFileReader) {
    PG_NEED_TESTDATA("pngsuite");
    const fs::path suite = fs::path(PG_TESTDATA_DIR) / "pngsuite";
    if (!fs::exists(suite)) GTEST_SKIP() << "no PNG suite at " << suite;
    int files = 0, refused = 0;
    for (const auto& entry : fs::directory_iterator(suite)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
        auto bytes = pg::DataFolder::readFileAbsolute(entry.path());
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(folder->writeFileAtomic(artwork::colorProgressFile(3, 7), *bytes));
        const auto read = artwork::readColorProgress(3, 7, 32, 32);
        ++files;
        // The suite marks its corrupt files with a leading x. Other files may be refused as well,
        // since a picture that is not 32 x 32 is no layer for the size asked.
        const bool corrupt = entry.path().filename().string()[0] == 'x';
        if (corrupt) {
            EXPECT_FALSE(read.image) << entry.path();
        }
        if (!read.image) {
            ++refused;
        } else {
            EXPECT_EQ(read.image->width(), 32);
        }
    }
    // Keeps an empty or partly copied suite folder from passing without having tested anything.
    EXPECT_GT(files, 100);
    EXPECT_GT(refused, 0);
}

// A header that claims a side of 8192: what the library would hold for it is 256 MB.
static std::vector<std::uint8_t> pngClaiming(int w, int h) {
    auto bytes = pg::encodePng(pg::Image(1, 1, pg::PixelFormat::RGBA32));
    for (int i = 0; i < 4; ++i) {
        // In a PNG the width is at bytes 16 to 19 and the height at 20 to 23, highest byte first.
        // For 8192 the shifts by 24, 16, 8 and 0 give 0, 0, 32, 0.
        bytes[static_cast<std::size_t>(16 + i)] = static_cast<std::uint8_t>(static_cast<unsigned>(w) >> (24 - 8 * i));
        bytes[static_cast<std::size_t>(20 + i)] = static_cast<std::uint8_t>(static_cast<unsigned>(h) >> (24 - 8 * i));
    }
    return bytes;
}

// Stored files are bounded before they cost anything: the size a header states and the bytes on
// disk are checked before a read or a decode, so a hostile file costs one refused read.
TEST_F(ArtworkFiles, OversizedStoredFilesAreRefusedBeforeTheyAreRead) {
    ASSERT_TRUE(folder->writeFileAtomic(artwork::previewFile(3, 7), pngClaiming(8192, 8192)));
    EXPECT_FALSE(artwork::readStoredImage((root / artwork::previewFile(3, 7)).string()));
    ASSERT_TRUE(folder->writeFileAtomic(artwork::previewFile(3, 8), pg::encodePng(pg::Image(40, 30, pg::PixelFormat::RGBA32))));
    // The counterpart to the refusal above: an ordinary 40 x 30 preview must still load.
    auto small = artwork::readStoredImage((root / artwork::previewFile(3, 8)).string());
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 40);

    // A GiB (sparse) in place of the colour progress file and of a preview.
    for (const auto& name : {artwork::colorProgressFile(3, 7), artwork::previewFile(3, 9)}) {
        ASSERT_TRUE(folder->writeFileAtomic(name, pg::encodePng(pg::Image(3, 2, pg::PixelFormat::RGBA32))));
        // Only the length grows; the front is still a valid 3 x 2 PNG. The header check alone
        // would let it through, so the refusal has to come from the size on disk.
        fs::resize_file(root / name, std::uintmax_t{1} << 30);
    }
    const auto read = artwork::readColorProgress(3, 7, 3, 2);
    EXPECT_TRUE(read.damaged);
    EXPECT_FALSE(read.image);
    EXPECT_FALSE(artwork::readStoredImage((root / artwork::previewFile(3, 9)).string()));
    // The header's size is checked before a decode: an 8192-wide layer for a 3 x 2 picture.
    ASSERT_TRUE(folder->writeFileAtomic(artwork::colorProgressFile(3, 7), pngClaiming(8192, 8192)));
    EXPECT_TRUE(artwork::readColorProgress(3, 7, 3, 2).damaged);
}
