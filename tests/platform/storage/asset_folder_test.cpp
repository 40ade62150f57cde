// Asset folder: case-blind lookup with extension preference, text and byte reads, and the local-only URL reader.
#include "platform/storage/asset_folder.h"

#include <gtest/gtest.h>

#include "storage_test_support.h"

namespace pg {
namespace {

using testing::bytesOf;
using testing::LogCapture;
using testing::TempDir;
using testing::writeRaw;

// A small packaged tree with the mixed case real content has.
class AssetFolderTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share one tree and must not change anything
    // under assets. The files are written before the AssetFolder is constructed on them.
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        // The names are chosen to collide: Level1 exists as .json and .png, 5.png stands beside
        // 5n.png, and Grey and Color both hold a 5.png. A new name here also changes the count of
        // 11 checked below.
        for (const char* name : {"List/20/Grey/3.png", "List/1/Grey/5.png", "List/1/Grey/5n.png", "List/1/Color/5.png",
                                 "Levels/Level1.json", "Levels/Level1.png", "Sounds/Horn.WAV", "PrefabCars/4.png",
                                 "LocalizationData/ImagesDefault.txt", "Data/blob.bytes", "My Art/a b.png"}) {
            // The content repeats the file's own path, so a read shows which file was picked, not
            // just that one was found.
            writeRaw(dir_->path() / "assets" / name, std::string("content of ") + name);
        }
        assets_ = new AssetFolder(dir_->path() / "assets");
    }
    static void TearDownTestSuite() {
        // The AssetFolder goes before the folder it was opened on.
        delete assets_;
        delete dir_;
    }
    static std::string relative(const std::optional<std::filesystem::path>& file) {
        if (!file) return "<none>";
        return file->lexically_relative(assets_->root()).generic_string();
    }

    // Static because the suite-wide set-up and tear-down are static and every test gets its own
    // fixture object.
    static TempDir* dir_;
    static AssetFolder* assets_;
};

TempDir* AssetFolderTest::dir_ = nullptr;
AssetFolder* AssetFolderTest::assets_ = nullptr;

// One lookup and its expected answer. The order of the extensions matters: the first one that has
// a file wins.
struct Lookup {
    const char* query;
    std::vector<std::string_view> extensions;
    const char* expected;
};

TEST_F(AssetFolderTest, ResolvesWithoutRegardToCaseInEverySegment) {
    const Lookup cases[] = {
        {"list/20/grey/3", {".png"}, "List/20/Grey/3.png"},
        {"LIST/1/GREY/5", {".png"}, "List/1/Grey/5.png"},
        {"List/1/Grey/5n", {".png"}, "List/1/Grey/5n.png"},
        {"list/1/color/5", {".png"}, "List/1/Color/5.png"},
        {"List/1/Grey/5.png", {".png"}, "List/1/Grey/5.png"},
        {"list/1/grey/5.PNG", {".png"}, "List/1/Grey/5.png"},
        {"/List//1/Grey/5/", {".png"}, "List/1/Grey/5.png"},
        {"sounds/horn", {".ogg", ".wav"}, "Sounds/Horn.WAV"},
        {"levels/level1", {".json", ".png"}, "Levels/Level1.json"},
        {"levels/level1", {".png", ".json"}, "Levels/Level1.png"},
        {"my art/A B", {".png"}, "My Art/a b.png"},
        // Misses: wrong extension, a folder, a partial name, an extension the caller did not allow.
        {"list/1/grey/5", {".json"}, "<none>"},
        {"list/1/grey", {".png"}, "<none>"},
        {"list/1/grey/", {".png"}, "<none>"},
        {"list/1/gre", {".png"}, "<none>"},
        {"List/1/Grey/5.png", {".json"}, "<none>"},
        {"List/1/Grey/../Grey/5", {".png"}, "<none>"},
        {"", {".png"}, "<none>"},
    };
    for (const Lookup& c : cases) {
        EXPECT_EQ(relative(assets_->resolve(c.query, c.extensions)), c.expected) << "query " << c.query;
    }
}

// With no list given, .png beats .json for Level1, yet .bytes is still found. A list passed by the
// caller overrides that ranking.
TEST_F(AssetFolderTest, ResolveWithoutExtensionsPrefersTheKnownOnes) {
    EXPECT_EQ(relative(assets_->resolve("levels/level1")), "Levels/Level1.png");
    EXPECT_EQ(relative(assets_->resolve("data/BLOB")), "Data/blob.bytes");
    EXPECT_EQ(relative(assets_->resolve("LEVELS/level1", {".json"})), "Levels/Level1.json");
    EXPECT_EQ(assets_->fileCount(), 11u);
}

// Text reads rank differently from a plain resolve: the same "levels/level1" that resolves to the
// .png reads as the .json here.
TEST_F(AssetFolderTest, ReadsTextPreferringTextFilesAndBytesOfAnyAsset) {
    EXPECT_EQ(assets_->readText("levels/LEVEL1"), "content of Levels/Level1.json");
    EXPECT_EQ(assets_->readText("localizationdata/imagesdefault"), "content of LocalizationData/ImagesDefault.txt");
    EXPECT_EQ(assets_->readBytes("prefabcars/4"), bytesOf("content of PrefabCars/4.png"));

    LogCapture log;
    EXPECT_FALSE(assets_->readText("LocalizationData/ImagesFR").has_value());
    EXPECT_FALSE(assets_->readBytes("PrefabCars/99").has_value());
    // One error from each of the two misses above.
    EXPECT_EQ(log.errors(), 2);
    EXPECT_TRUE(log.contains("PrefabCars/99"));
}

// A file: URL may point outside the assets folder, but the same absolute path without the scheme
// is refused. A bare path is served only when it lies inside the folder, either relative to it or
// as an absolute path below its root.
TEST_F(AssetFolderTest, UrlReaderServesLocalFilesOnly) {
    const auto outside = dir_->path() / "data folder" / "List" / "3" / "7.png";
    writeRaw(outside, "preview");
    const std::string outsideText = outside.string();
    std::string encoded;
    // Only spaces are escaped, which is enough because the folder name "data folder" contains one.
    // This gives a second spelling of the same file, with %20.
    for (char c : outsideText) encoded += c == ' ' ? std::string("%20") : std::string(1, c);

    struct Url {
        std::string url;
        std::optional<std::string> expected;
    };
    const Url cases[] = {
        {"file://" + outsideText, "preview"},
        {"FILE://" + outsideText, "preview"},
        {"file://localhost" + outsideText, "preview"},
        {"file://" + encoded, "preview"},
        {"List/1/Grey/5.png", "content of List/1/Grey/5.png"},
        {"list/1/grey/5.png", "content of List/1/Grey/5.png"},
        {"file://list/1/grey/5.png", "content of List/1/Grey/5.png"},
        {(assets_->root() / "List/1/Grey/5.png").string(), "content of List/1/Grey/5.png"},
        {"file://" + outsideText + ".missing", std::nullopt},
        {"https://example.com/List/1/Grey/5.png", std::nullopt},
        {"jar:file:///app.apk!/assets/List/1/Grey/5.png", std::nullopt},
        {"../data folder/List/3/7.png", std::nullopt},
        {outsideText, std::nullopt},
        {"", std::nullopt},
    };
    for (const Url& c : cases) {
        SCOPED_TRACE(c.url);
        // A new capture for each URL keeps the error count to that one read.
        LogCapture log;
        const auto bytes = assets_->readUrlBlocking(c.url);
        if (c.expected) {
            // The assertion stops the test before the next line would dereference an empty result.
            ASSERT_TRUE(bytes.has_value());
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.expected);
            EXPECT_EQ(log.errors(), 0);
        } else {
            EXPECT_FALSE(bytes.has_value());
            EXPECT_EQ(log.errors(), 1) << "one clear line per failed read";
        }
    }
}

TEST(AssetFolder, MissingFolderGivesAnEmptyTableAndALogLine) {
    TempDir dir;
    LogCapture log;
    AssetFolder assets(dir / "not-there");
    EXPECT_EQ(assets.fileCount(), 0u);
    EXPECT_FALSE(assets.resolve("List/1/Grey/5").has_value());
    EXPECT_GE(log.errors(), 1);
}

// Needs a case-sensitive file system, since elsewhere the second write would replace the first
// file. 'B' (0x42) sorts before 'b' (0x62), so Bus.png wins and the pair counts as one file.
// Without a fixed order the winner would depend on how the disk lists the folder.
TEST(AssetFolder, CaseTwinsResolveToTheSameFileEveryTime) {
    TempDir dir;
    writeRaw(dir / "a" / "Bus.png", "upper");
    writeRaw(dir / "a" / "bus.png", "lower");
    AssetFolder assets(dir / "a");
    EXPECT_EQ(assets.readBytes("BUS"), bytesOf("upper")) << "the first in sorted order wins";
    EXPECT_EQ(assets.fileCount(), 1u);
}

}  // namespace
}  // namespace pg
