// One save, one outcome: a save cut at any step reads back as the old state or the new one after the
// next start's repair, a save that cannot finish changes nothing, restart and delete take all or nothing.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/artwork_files.h"
#include "core/global_values.h"
#include "core/save_transaction.h"
#include "platform/storage/preference_store.h"

namespace fs = std::filesystem;

namespace {

class SaveTransactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("pg-save-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        folder = std::make_unique<pg::DataFolder>(root);
        setDataFolder(folder.get());
        openStore();
        GlobalValues::reset();
    }
    void TearDown() override {
        setDataFolder(nullptr);
        pg::PreferenceStore::setCurrent(nullptr);
        store.reset();
        GlobalValues::reset();
        fs::remove_all(root);
    }
    // A new process: the store opened again from its file, nothing in memory.
    void openStore() {
        pg::PreferenceStore::setCurrent(nullptr);
        store = std::make_unique<pg::PreferenceStore>();
        ASSERT_TRUE(store->open(root / "preferences.sqlite"));
        pg::PreferenceStore::setCurrent(store.get());
        GlobalValues::reset();
    }
    std::string text(const std::string& relative) {
        auto b = folder->readFile(relative);
        return b ? std::string(b->begin(), b->end()) : "<missing>";
    }
    // The state as a reader sees it: both files and both records.
    std::string state() {
        return text("List/3/7c.png") + "|" + text("List/3/7.png") + "|" + std::to_string(store->getFloat("P3-7", 0)) +
               "|" + store->getString("Progress", "");
    }
    void oldState() {
        folder->writeTextAtomic("List/3/7c.png", "old layer");
        folder->writeTextAtomic("List/3/7.png", "old preview");
        store->setFloat("P3-7", 20);
        store->setString("Progress", "1-1,3-7");
    }
    artwork::SaveTransaction newSave() {
        artwork::SaveTransaction save;
        save.writeFile("List/3/7c.png", bytes("new layer"));
        save.writeFile("List/3/7.png", bytes("new preview"));
        save.setFloat("P3-7", 60);
        save.listAtEnd(ProgressEntry::picture(3, 7));
        return save;
    }
    static std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }
    static std::uint32_t crc(std::string_view s) {
        return static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
    }
    // newSave()'s moves recorded again, all done, as a power cut that undid their clearing leaves them.
    void recordNewSaveMovesBack() {
        const pg::PendingMove moves[] = {{"List/3/7c.png.pgnew", "List/3/7c.png", 9, crc("new layer")},
                                         {"List/3/7.png.pgnew", "List/3/7.png", 11, crc("new preview")}};
        ASSERT_EQ(store->commit({}, moves, true), pg::PreferenceStore::CommitResult::Committed);
    }

    fs::path root;
    std::unique_ptr<pg::DataFolder> folder;
    std::unique_ptr<pg::PreferenceStore> store;
};

const std::string kOld = "old layer|old preview|20.000000|1-1,3-7";
const std::string kNew = "new layer|new preview|60.000000|1-1,3-7";

TEST_F(SaveTransactionTest, StoresFilesRecordsAndListTogether) {
    oldState();
    ASSERT_TRUE(newSave().commit());
    EXPECT_EQ(state(), kNew);
    EXPECT_EQ(GlobalValues::progressString, "1-1,3-7");
    EXPECT_TRUE(folder->findFiles(artwork::kStagedSuffix).empty());
    EXPECT_TRUE(store->pendingMoves().empty());
    openStore();
    EXPECT_EQ(state(), kNew);
}

// The moves a commit leaves recorded must never take the files of a later save that was cut before
// its own commit: that save stages under the other name, and its files are dropped at the next start.
TEST_F(SaveTransactionTest, ALaterSaveCutBeforeItsCommitKeepsTheEarlierOne) {
    oldState();
    ASSERT_TRUE(newSave().commit());
    EXPECT_TRUE(store->pendingMoves().empty());
    recordNewSaveMovesBack();
    const std::string laterLayer = artwork::nextStagedName("List/3/7c.png");
    const std::string laterPreview = artwork::nextStagedName("List/3/7.png");
    EXPECT_NE(laterLayer, store->pendingMoves().front().source);
    folder->writeTextAtomic(laterLayer, "later layer");
    folder->writeTextAtomic(laterPreview, "later preview");
    openStore();
    artwork::finishInterruptedSaves();
    EXPECT_EQ(state(), kNew);
    EXPECT_TRUE(folder->findFiles(artwork::kStagedSuffix).empty());
    // Later saves go on, each committed whole.
    for (const char* percent : {"70", "80", "90"}) {
        artwork::SaveTransaction save;
        save.writeFile("List/3/7c.png", bytes(std::string("layer ") + percent));
        save.setFloat("P3-7", std::stof(percent));
        ASSERT_TRUE(save.commit());
        EXPECT_EQ(text("List/3/7c.png"), std::string("layer ") + percent);
        EXPECT_TRUE(folder->findFiles(artwork::kStagedSuffix).empty());
    }
}

// A save made ready over several frames applies its list steps to the list as it stands when it
// commits: a change committed meanwhile (a delete) is not undone.
TEST_F(SaveTransactionTest, ListStepsApplyToTheListAtCommit) {
    oldState();
    GlobalValues::trackList = {"1-1", "3-7"};
    auto save = newSave();
    artwork::SaveTransaction drop;
    drop.listWithout(ProgressEntry::picture(1, 1));
    drop.listVoxelModel(2, 0, 0);  // neither listed nor started: left out
    drop.listVoxelModel(2, 1, 5);
    ASSERT_TRUE(drop.commit());
    EXPECT_EQ(store->getString("Progress", ""), "3-7,V2-1");
    ASSERT_TRUE(save.commit());
    EXPECT_EQ(store->getString("Progress", ""), "V2-1,3-7");
    EXPECT_EQ(GlobalValues::trackList, (std::vector<std::string>{"V2-1", "3-7"}));
}

// Each step of the save done by hand up to a cut, then the next start's repair: the reader never
// meets a mix, and nothing of the cut save is left lying about.
TEST_F(SaveTransactionTest, EveryCutReadsAsOldOrNewAfterTheNextStart) {
    struct Case {
        const char* cut;
        int filesStaged;  // of 2
        bool committed;
        int filesMoved;   // of 2
        bool cleared;
        const std::string& expected;
    };
    const Case cases[] = {
        {"while staging", 1, false, 0, false, kOld},
        {"staged, before the commit", 2, false, 0, false, kOld},
        {"committed, nothing moved", 2, true, 0, false, kNew},
        {"one file moved", 2, true, 1, false, kNew},
        {"moved, owed moves not cleared", 2, true, 2, false, kNew},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        oldState();
        const std::vector<pg::PendingMove> moves = {{"List/3/7c.png.pgnew", "List/3/7c.png"},
                                                    {"List/3/7.png.pgnew", "List/3/7.png"}};
        const char* contents[] = {"new layer", "new preview"};
        for (int i = 0; i < c.filesStaged; ++i) folder->writeTextAtomic(moves[static_cast<std::size_t>(i)].source, contents[i]);
        // A temp file of a write cut in the middle, by a process long gone.
        std::ofstream(root / "List/3/.7.png.999999999.0.pgtmp") << "half";
        if (c.committed) {
            const pg::PreferenceChange changes[] = {pg::PreferenceChange::setFloat("P3-7", 60),
                                                    pg::PreferenceChange::setString("Progress", "1-1,3-7")};
            ASSERT_EQ(store->commit(changes, moves), pg::PreferenceStore::CommitResult::Committed);
        }
        for (int i = 0; i < c.filesMoved; ++i)
            folder->move(moves[static_cast<std::size_t>(i)].source, moves[static_cast<std::size_t>(i)].target);
        if (c.cleared) store->clearPendingMoves();

        openStore();
        artwork::finishInterruptedSaves();
        EXPECT_EQ(state(), c.expected);
        EXPECT_TRUE(folder->findFiles(artwork::kStagedSuffix).empty());
        EXPECT_TRUE(folder->findFiles(".pgtmp").empty());
        EXPECT_TRUE(store->pendingMoves().empty());
    }
}

// Something at a staged name after a save (a stray file, a link, another save's file) is never
// moved over the player's file at the next start, nor left lying about: also when a power cut brought
// back the record of the save's moves.
TEST_F(SaveTransactionTest, NothingButTheStagedFileItselfIsMovedIntoPlace) {
    const fs::path outside = fs::temp_directory_path() / ("pg-outside-" + std::to_string(::getpid()));
    std::ofstream(outside) << "outside";
    struct Case {
        const char* what;
        std::string name;
        bool link;
        bool recordBack;  // the moves' record as the save committed it
    };
    const Case cases[] = {
        {"stray file", "List/3/7c.png.pgnew", false, false},
        {"link", "List/3/7c.png.pgnew", true, false},
        {"link at the second name", "List/3/7c.png.2.pgnew", true, false},
        {"stray file, record brought back", "List/3/7c.png.pgnew", false, true},
        {"link, record brought back", "List/3/7c.png.pgnew", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        oldState();
        ASSERT_TRUE(newSave().commit());
        if (c.recordBack) recordNewSaveMovesBack();
        if (c.link) fs::create_symlink(outside, root / c.name);
        else std::ofstream(root / c.name) << "x";
        openStore();
        artwork::finishInterruptedSaves();
        EXPECT_EQ(state(), kNew);
        EXPECT_TRUE(folder->findFiles(artwork::kStagedSuffix).empty());
        EXPECT_FALSE(fs::is_symlink(root / c.name));
        EXPECT_TRUE(store->pendingMoves().empty());
        EXPECT_EQ(text("List/3/7c.png"), "new layer");
        // The next save works, and writes nothing through a link left at its staged name.
        if (c.link) fs::create_symlink(outside, root / artwork::nextStagedName("List/3/7c.png"));
        artwork::SaveTransaction next;
        next.writeFile("List/3/7c.png", bytes("next layer"));
        ASSERT_TRUE(next.commit());
        EXPECT_EQ(text("List/3/7c.png"), "next layer");
        std::ifstream in(outside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "outside");
    }
    fs::remove(outside);
}

TEST_F(SaveTransactionTest, ASaveThatCannotFinishChangesNothing) {
    oldState();
    GlobalValues::trackList = {"1-1", "3-7"};
    struct Case {
        const char* name;
        std::function<void()> breakIt;
    };
    sqlite3* other = nullptr;
    const Case cases[] = {
        // A folder where the second staged file goes: no write lands there, for root too.
        {"second file cannot be written", [&] { fs::create_directories(root / artwork::nextStagedName("List/3/7.png") / "x"); }},
        // Another process holds the store's write lock.
        {"store busy",
         [&] {
             ASSERT_EQ(sqlite3_open((root / "preferences.sqlite").c_str(), &other), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        auto save = newSave();
        save.listAtEnd(ProgressEntry::picture(5, 5));
        EXPECT_FALSE(save.commit());
        EXPECT_EQ(state(), kOld);
        EXPECT_EQ(GlobalValues::trackList, (std::vector<std::string>{"1-1", "3-7"}));
        EXPECT_TRUE(folder->findFiles(artwork::kStagedSuffix).empty());
        fs::remove_all(root / artwork::nextStagedName("List/3/7.png"));
        if (other) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
            other = nullptr;
        }
    }
}

TEST_F(SaveTransactionTest, DeleteCutAfterItsCommitFinishesAtTheNextStart) {
    oldState();
    folder->writeTextAtomic("List/3/8.png", "another picture");
    GlobalValues::trackList = {"1-1", "3-7"};
    artwork::deletePicture(3, 7);
    EXPECT_EQ(state(), "<missing>|<missing>|0.000000|1-1");
    EXPECT_FALSE(store->hasKey("P3-7"));

    // The same delete cut after its commit: the files still there, their removal owed.
    oldState();
    const pg::PendingMove removals[] = {{"", "List/3/7c.png"}, {"", "List/3/7.png"}};
    const pg::PreferenceChange changes[] = {pg::PreferenceChange::erase("P3-7"),
                                            pg::PreferenceChange::setString("Progress", "1-1")};
    ASSERT_EQ(store->commit(changes, removals), pg::PreferenceStore::CommitResult::Committed);
    openStore();
    artwork::finishInterruptedSaves();
    EXPECT_EQ(state(), "<missing>|<missing>|0.000000|1-1");
    EXPECT_EQ(text("List/3/8.png"), "another picture");
}

// The voxel screen's save goes through the same step: thumbnail, state record, percent and list
// together, or (when the thumbnail cannot be written) none of them.
TEST_F(SaveTransactionTest, VoxelModelSavesAllOrNothing) {
    pg::Image thumb(4, 3, pg::PixelFormat::RGB24);
    store->setString("Progress", "3-7");
    ASSERT_TRUE(artwork::saveVoxelModel(1, 4, thumb, 25, "2-0,0,1"));
    EXPECT_TRUE(folder->exists("List/1/Voxel/4.png"));
    EXPECT_EQ(store->getString("S1-4", "0"), "2-0,0,1");
    EXPECT_EQ(store->getFloat("V1-4", 0), 25.0f);
    EXPECT_EQ(store->getString("Progress", ""), "3-7,V1-4");

    fs::create_directories(root / artwork::nextStagedName("List/1/Voxel/4.png") / "x");
    EXPECT_FALSE(artwork::saveVoxelModel(1, 4, thumb, 80, "0-1,1,1"));
    EXPECT_EQ(store->getString("S1-4", "0"), "2-0,0,1");
    EXPECT_EQ(store->getFloat("V1-4", 0), 25.0f);
    // Left at 0 % and never listed: stored, but not added to the list.
    ASSERT_TRUE(artwork::saveVoxelModel(1, 5, thumb, 0, "3-0,0,0"));
    EXPECT_EQ(store->getString("Progress", ""), "3-7,V1-4");
}

TEST_F(SaveTransactionTest, DamagedFileIsKeptUnderAFreeName) {
    folder->writeTextAtomic("List/3/7c.png", "first damage");
    folder->writeTextAtomic("List/3/7c.png.damaged", "kept before");
    artwork::SaveTransaction save = newSave();
    save.keepAsideFirst("List/3/7c.png");
    ASSERT_TRUE(save.commit());
    EXPECT_EQ(text("List/3/7c.png"), "new layer");
    EXPECT_EQ(text("List/3/7c.png.damaged"), "kept before");
    EXPECT_EQ(text("List/3/7c.png.damaged-2"), "first damage");
}

}  // namespace
