// Preference store: defaults, exact round trips across reopen, kinds, deletion, durability and damaged files.
#include "platform/storage/preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <chrono>
#include <limits>
#include <thread>

#include "storage_test_support.h"

namespace pg {
namespace {

using testing::LogCapture;
using testing::readRaw;
using testing::TempDir;
using testing::writeRaw;

// Checks the preference store through its public calls, some tests on an in-memory store and the
// rest on a file in a scratch folder. Tests that care about the file write values, close or drop
// the store, open the path again and compare, because reading from the store that wrote would not
// prove the bytes arrived. Others ruin, lock or block the file first and then expect a working
// store plus a log line or a message to the listener. The listener and the current store are
// process-wide, so tests that set them must not leave pointers or references to their own locals
// behind.
class PreferenceStoreFile : public ::testing::Test {
protected:
    std::filesystem::path file() const { return dir_ / "prefs.db"; }
    // Closes and opens again, so every check below reads what reached the file.
    void reopen() {
        store_.close();
        ASSERT_TRUE(store_.open(file()));
    }
    void SetUp() override { ASSERT_TRUE(store_.open(file())); }

    // Members are destroyed in reverse order, so the store goes before the folder that holds its
    // file is removed. Keep the folder declared first.
    TempDir dir_;
    PreferenceStore store_;
};

TEST(PreferenceStore, AbsentKeysGiveTheCallersDefault) {
    PreferenceStore store;
    ASSERT_TRUE(store.openInMemory());
    EXPECT_EQ(store.getInt("IsMusicOn", 1), 1);
    EXPECT_EQ(store.getInt("currentCategory", 7), 7);
    EXPECT_EQ(store.getFloat("P3-7", 0.0f), 0.0f);
    EXPECT_EQ(store.getString("S1-4", "0"), "0");
    EXPECT_EQ(store.getString("Progress"), "");
    EXPECT_FALSE(store.hasKey("IsMusicOn"));
    // An empty optional tells an absent key from one whose stored value happens to equal the
    // default.
    EXPECT_FALSE(store.kindOf("IsMusicOn").has_value());
}

TEST_F(PreferenceStoreFile, StringsAndKeysComeBackByteForByte) {
    // Each entry aims at one way text gets altered: an empty string taken for absent, quotes or
    // SQL taken as syntax, multi-byte UTF-8, invalid UTF-8, and a large value. The NUL entry
    // passes its length of 10 because the constructor would otherwise stop at the NUL and keep 3
    // characters.
    const std::string values[] = {
        "",
        "3-7,V1-4,3-2",
        "0.50,0.25,1.00",
        "say \"hi\" it's",
        "'); DROP TABLE prefs; --",
        "Gr\xC3\xBC\xC3\x9F \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x9A\x97",
        std::string("nul\0inside", 10),
        "\xFF\xFE not utf-8 \x80",
        std::string(200000, 'x'),
    };
    for (std::size_t i = 0; i < std::size(values); ++i) {
        ASSERT_TRUE(store_.setString("C1-4-" + std::to_string(i), values[i]));
    }
    const std::string oddKey = "key, with \"quotes\" and \xE2\x9C\x93";
    ASSERT_TRUE(store_.setInt(oddKey, 5));
    reopen();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        // The default matches none of the values, so a lost key fails here, even for the empty
        // string at index 0.
        EXPECT_EQ(store_.getString("C1-4-" + std::to_string(i), "default"), values[i]) << "value " << i;
    }
    EXPECT_EQ(store_.getInt(oddKey, 0), 5);
    // This is the start of the odd key up to its first quote. Finding it would mean keys are cut
    // or matched by prefix.
    EXPECT_FALSE(store_.hasKey("key, with"));
}

TEST_F(PreferenceStoreFile, IntsKeepTheirFullRange) {
    const std::int32_t values[] = {0, 1, -1, 10, std::numeric_limits<std::int32_t>::max(),
                                   std::numeric_limits<std::int32_t>::min()};
    for (std::size_t i = 0; i < std::size(values); ++i) ASSERT_TRUE(store_.setInt("I" + std::to_string(i), values[i]));
    reopen();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        // 42 is not among the values, so a missing key cannot pass as a correct one.
        EXPECT_EQ(store_.getInt("I" + std::to_string(i), 42), values[i]);
        EXPECT_EQ(store_.kindOf("I" + std::to_string(i)), PreferenceKind::Int);
    }
}

// "Exactly 100" means complete, so a float must come back with the very bits it was stored with.
TEST_F(PreferenceStoreFile, FloatsComeBackBitForBit) {
    // Besides ordinary fractions, the list holds values that a detour through decimal text or a
    // plain comparison could blur: negative zero, the smallest subnormal, both infinities and NaN.
    const float values[] = {99.5f,
                            100.0f,
                            99.9f,
                            0.1f,
                            1.0f / 3.0f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (std::size_t i = 0; i < std::size(values); ++i) ASSERT_TRUE(store_.setFloat("P3-" + std::to_string(i), values[i]));
    reopen();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const float back = store_.getFloat("P3-" + std::to_string(i), 12345.0f);
        // Comparing bits is needed because NaN differs from itself under ==, while -0.0f equals
        // 0.0f although their sign bits differ.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(values[i])) << "value " << i;
    }
    EXPECT_TRUE(store_.getFloat("P3-1", 0.0f) == 100.0f);
}

TEST(PreferenceStore, SettingAKeyReplacesItsValueAndKind) {
    PreferenceStore store;
    ASSERT_TRUE(store.openInMemory());
    ASSERT_TRUE(store.setInt("ColoredButton", 3));
    ASSERT_TRUE(store.setInt("ColoredButton", 4));
    EXPECT_EQ(store.getInt("ColoredButton", 0), 4);
    // The key already holds an int, so this set has to change the kind along with the value.
    ASSERT_TRUE(store.setString("ColoredButton", "many"));
    EXPECT_EQ(store.kindOf("ColoredButton"), PreferenceKind::String);
    EXPECT_EQ(store.getString("ColoredButton"), "many");
}

TEST(PreferenceStore, ReadingAnotherKindGivesTheDefaultAndLogsOnce) {
    LogCapture log;
    PreferenceStore store;
    ASSERT_TRUE(store.openInMemory());
    ASSERT_TRUE(store.setFloat("P3-7", 40.5f));
    ASSERT_TRUE(store.setInt("Coins", 12));

    EXPECT_EQ(store.getInt("P3-7", -1), -1);
    // The second read uses another default, which shows that the answer is the caller's own
    // argument and not something remembered from the first read.
    EXPECT_EQ(store.getInt("P3-7", -2), -2);
    EXPECT_EQ(store.getString("Coins", "none"), "none");
    EXPECT_EQ(store.getFloat("Coins", 1.5f), 1.5f);
    // Four reads ask for the wrong kind, two on P3-7 and two on Coins. Coins is even misread as
    // two different kinds, yet the count is per key, hence 2.
    EXPECT_EQ(log.errors(), 2) << "one line per key, however often it is read";
    EXPECT_TRUE(log.contains("P3-7"));
    // The value itself is untouched.
    EXPECT_EQ(store.getFloat("P3-7", 0.0f), 40.5f);
}

TEST_F(PreferenceStoreFile, DeletingKeysLastsAcrossReopen) {
    ASSERT_TRUE(store_.setFloat("P3-7", 100.0f));
    ASSERT_TRUE(store_.setFloat("P3-2", 40.0f));
    ASSERT_TRUE(store_.setString("Progress", "3-7,3-2"));
    EXPECT_TRUE(store_.deleteKey("P3-2"));
    // Deleting a key that was never set counts as success, because the result the caller wants
    // already holds.
    EXPECT_TRUE(store_.deleteKey("never-set"));
    reopen();
    EXPECT_TRUE(store_.hasKey("P3-7"));
    EXPECT_FALSE(store_.hasKey("P3-2"));
    EXPECT_EQ(store_.getFloat("P3-2", -1.0f), -1.0f);

    EXPECT_TRUE(store_.deleteAll());
    reopen();
    EXPECT_FALSE(store_.hasKey("P3-7"));
    EXPECT_FALSE(store_.hasKey("Progress"));
    // Clearing must leave the store usable. The 0 written here differs from the default of 1 in
    // the next read, so it can only come from the store.
    ASSERT_TRUE(store_.setInt("IsMusicOn", 0));
    EXPECT_EQ(store_.getInt("IsMusicOn", 1), 0);
}

// The game never flushes: a set that has returned must be on disk even if the process dies at once.
TEST(PreferenceStoreDurability, ValueSetJustBeforeSigkillIsThereOnNextOpen) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        // This store lives in its own scope so that its connection is gone before the fork. An
        // SQLite connection must not be carried into a child process.
        PreferenceStore earlier;
        ASSERT_TRUE(earlier.open(file));
        ASSERT_TRUE(earlier.setString("Progress", "3-7"));
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit code, since a failed assertion there would not reach the
    // parent's results: 2 means open failed, 3 a set failed, 4 the signal did not end it. SIGKILL
    // cannot be caught, so no destructor gets to close the store or write anything late.
    if (child == 0) {
        PreferenceStore store;
        if (!store.open(file)) ::_exit(2);
        if (!store.setString("Progress", "3-7,3-2")) ::_exit(3);
        if (!store.setFloat("P3-2", 99.5f)) ::_exit(3);
        ::raise(SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Only death by SIGKILL counts. A normal exit with 2, 3 or 4 means the child never reached the
    // situation under test, and the raw status is printed.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    PreferenceStore store;
    ASSERT_TRUE(store.open(file));
    EXPECT_EQ(store.getString("Progress"), "3-7,3-2");
    EXPECT_EQ(store.getFloat("P3-2", 0.0f), 99.5f);
}

// Ways a store file can be useless; each must give an empty, working store and keep the bad bytes.
struct DamagedFile {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // Builds the bad file at the given path. It may use fatal assertions, which leave only the
    // function itself, so the caller has to check for failure afterwards.
    void (*make)(const std::filesystem::path& file);
};

void writeGarbage(const std::filesystem::path& file) {
    std::string bytes;
    // The formula gives the same bytes on each run: 13, 252, 235 and so on. The file therefore
    // does not begin with the text an SQLite header starts with.
    for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 7919 + 13) & 0xff);
    writeRaw(file, bytes);
}

void writeStoreWithManyKeys(const std::filesystem::path& file) {
    PreferenceStore store;
    ASSERT_TRUE(store.open(file));
    // The values alone come to 80,000 bytes, enough to spread over many pages. The store is
    // destroyed on return, before the callers read the file back.
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(store.setString("S1-" + std::to_string(i), std::string(40, 'a' + i % 26)));
}

void damagePages(const std::filesystem::path& file) {
    writeStoreWithManyKeys(file);
    std::string bytes = readRaw(file);
    // Makes sure more than 12,288 bytes lie beyond the first 4096. With a smaller file the loop
    // below could have little or nothing to wreck.
    ASSERT_GT(bytes.size(), 16384u);
    // Keep the header page, wreck the b-tree pages after it.
    for (std::size_t i = 4096; i < bytes.size(); i += 3) bytes[i] = static_cast<char>(0xA5);
    writeRaw(file, bytes);
}

void truncateFile(const std::filesystem::path& file) {
    writeStoreWithManyKeys(file);
    const std::string bytes = readRaw(file);
    // The extra 100 bytes put the cut inside a page. With 4096-byte pages, a file of 122,880 bytes
    // is cut to 41,060, which is 100 bytes into the eleventh page, while the header still
    // describes the full size.
    writeRaw(file, bytes.substr(0, bytes.size() / 3 + 100));
}

void writeForeignTable(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // This file is a sound SQLite database. Only its columns are wrong: the table has the expected
    // name but no key column, so an integrity check alone would not reject it.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, value BLOB)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

class PreferenceStoreDamaged : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(PreferenceStoreDamaged, OpensEmptyAndMovesTheFileAside) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    GetParam().make(file);
    // A fatal assertion inside make returns only from make. Without this check the test would go
    // on with a file that was not built as intended.
    if (::testing::Test::HasFatalFailure()) return;
    // Taken before the store opens the file, as the reference for the bytes of the moved copy.
    const std::string damaged = readRaw(file);

    // Starts after the file is built, so lines logged while the maker filled its own store are not
    // counted.
    LogCapture log;
    {
        PreferenceStore store;
        ASSERT_TRUE(store.open(file));
        EXPECT_GE(log.errors(), 1);
        EXPECT_TRUE(log.contains(".corrupt"));
        // Two of the makers did write this key before doing their damage, so its absence shows
        // that the replacement starts empty and is not partly salvaged.
        EXPECT_FALSE(store.hasKey("S1-0"));
        ASSERT_TRUE(store.setInt("IsSoundOn", 0));
    }
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary contents on failure.
    EXPECT_TRUE(readRaw(dir / "prefs.db.corrupt") == damaged) << "the moved file must keep its bytes";
    PreferenceStore again;
    ASSERT_TRUE(again.open(file));
    EXPECT_EQ(again.getInt("IsSoundOn", 1), 0);
}

// The last argument turns each case's name into the test's suffix, for example
// OpensEmptyAndMovesTheFileAside/Garbage.
INSTANTIATE_TEST_SUITE_P(Files, PreferenceStoreDamaged,
                         ::testing::Values(DamagedFile{"Garbage", &writeGarbage}, DamagedFile{"WreckedPages", &damagePages},
                                           DamagedFile{"Truncated", &truncateFile},
                                           DamagedFile{"ForeignTable", &writeForeignTable}),
                         [](const auto& info) { return std::string(info.param.name); });

// Damage that appears while the game runs (the file is overwritten behind the store's back) is met
// on the first read of a page that is not cached: the store must move the file aside and keep working.
TEST(PreferenceStoreDamagedWhileOpen, RecoversAndKeepsTakingValues) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        PreferenceStore filler;
        ASSERT_TRUE(filler.open(file));
        // Far more than SQLite caches, so most pages are read from disk again.
        for (int i = 0; i < 3000; ++i) ASSERT_TRUE(filler.setString("S1-" + std::to_string(i), std::string(4000, 'v')));
    }
    LogCapture log;
    PreferenceStore store;
    // The order matters: the store opens a healthy file first, and the damage comes while its
    // connection is live.
    ASSERT_TRUE(store.open(file));
    std::string bytes = readRaw(file);
    for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
    // The file is truncated and rewritten in place, not replaced by a new one, so the store's open
    // descriptor sees the damaged bytes.
    writeRaw(file, bytes);

    // Reads 429 keys spread over the file just to reach damaged pages. The results are ignored,
    // since what a read returns around the moment of recovery is not what is tested.
    for (int i = 0; i < 3000; i += 7) store.getString("S1-" + std::to_string(i));
    EXPECT_TRUE(log.contains(".corrupt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.db.corrupt"));
    ASSERT_TRUE(store.setFloat("P3-7", 100.0f));
    EXPECT_FALSE(store.hasKey("S1-0"));
    // Closing and opening again shows that the value set after the recovery went to a new file and
    // not only to memory.
    store.close();
    ASSERT_TRUE(store.open(file));
    EXPECT_EQ(store.getFloat("P3-7", 0.0f), 100.0f);
}

TEST(PreferenceStore, NoUsableFileStillGivesAWorkingStoreForTheRun) {
    TempDir dir;
    writeRaw(dir / "blocker", "a file where a folder should be");
    LogCapture log;
    PreferenceStore store;
    // The parent of this path is a regular file, so no folder or store file can be made there.
    // False reports that nothing will be kept, yet the sets and reads below must work.
    EXPECT_FALSE(store.open(dir / "blocker" / "prefs.db"));
    EXPECT_GE(log.errors(), 1);
    ASSERT_TRUE(store.setInt("Level", 3));
    EXPECT_EQ(store.getInt("Level", 0), 3);
    EXPECT_EQ(readRaw(dir / "blocker"), "a file where a folder should be");
}

TEST(PreferenceStore, ClosedStoreAnswersDefaultsWithoutCrashing) {
    LogCapture log;
    PreferenceStore store;
    EXPECT_EQ(store.getInt("Coins", 5), 5);
    EXPECT_FALSE(store.hasKey("Coins"));
    // Unlike a store whose open failed, one that was never opened refuses writes and says so with
    // false.
    EXPECT_FALSE(store.setInt("Coins", 6));
    EXPECT_FALSE(store.deleteKey("Coins"));
    EXPECT_GE(log.errors(), 1);
}

TEST(PreferenceStoreCurrent, FollowsSetCurrentAndNeverDangles) {
    LogCapture log;
    {
        PreferenceStore store;
        ASSERT_TRUE(store.openInMemory());
        // The store is destroyed at the end of this scope while it is still the current one, and
        // nobody calls setCurrent again. That is the case under test.
        PreferenceStore::setCurrent(&store);
        PreferenceStore::current().setInt("RewardDate", 17);
        EXPECT_EQ(&PreferenceStore::current(), &store);
        EXPECT_EQ(store.getInt("RewardDate", 0), 17);
    }
    // The store above is gone; current() must fall back to a live store rather than a dead pointer.
    PreferenceStore& fallback = PreferenceStore::current();
    EXPECT_TRUE(fallback.isOpen());
    // Getting 0 and not 17 shows the fallback is a separate store that took nothing over from the
    // destroyed one.
    EXPECT_EQ(fallback.getInt("RewardDate", 0), 0);
    ASSERT_TRUE(fallback.setInt("RewardDate", 2));
    EXPECT_EQ(PreferenceStore::current().getInt("RewardDate", 0), 2);
    // The fallback stays reachable through current(), so the 2 is removed before other tests in
    // this process can read it.
    fallback.deleteAll();
}

}  // namespace
}  // namespace pg

namespace pg {
namespace {

using testing::LogCapture;
using testing::TempDir;

// Another process holding the store's write lock: writes wait in memory (and read back) instead of
// holding the frame, reach the file once the lock is gone, and the player hears of it once.
TEST(PreferenceStoreBusy, WritesWaitInMemoryAndLandWhenTheFileIsFree) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    PreferenceStore store;
    ASSERT_TRUE(store.open(file));
    // Puts 10 in the file before the lock is taken, so that a later read of 9 must come from the
    // waiting write.
    ASSERT_TRUE(store.setInt("numberofHint", 10));
    std::vector<std::string> told;
    PreferenceStore::setTroubleListener([&](const std::string& m) { told.push_back(m); });

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, although this connection changes nothing.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(store.setInt("numberofHint", 9));
    EXPECT_TRUE(store.setString("Progress", "3-7"));
    EXPECT_TRUE(store.deleteKey("IsLearning"));
    // The three are numberofHint, Progress and IsLearning. Deleting a key that does not exist
    // waits like any other write.
    EXPECT_EQ(store.pendingWriteCount(), 3u);
    EXPECT_EQ(store.getInt("numberofHint", 0), 9);
    EXPECT_EQ(store.getString("Progress", ""), "3-7");
    EXPECT_FALSE(store.hasKey("IsLearning"));
    store.retryPendingWrites();  // still locked: nothing moves, nothing waits
    EXPECT_EQ(store.pendingWriteCount(), 3u);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.retryPendingWrites();
    EXPECT_EQ(store.pendingWriteCount(), 0u);
    store.close();
    ASSERT_TRUE(store.open(file));
    EXPECT_EQ(store.getInt("numberofHint", 0), 9);
    EXPECT_EQ(store.getString("Progress", ""), "3-7");
    EXPECT_TRUE(told.empty());  // the lock went before it was worth a message
    // The listener is static and its lambda refers to the local vector, so it has to be removed
    // before the vector goes out of scope.
    PreferenceStore::setTroubleListener(nullptr);
}

// A copy of the game that is just closing the file holds it exclusively for a moment (its last
// connection checkpoints): the next copy waits for it rather than start on an empty store.
TEST(PreferenceStoreBusy, OpeningWaitsForACopyThatIsClosingTheFile) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        PreferenceStore first;
        ASSERT_TRUE(first.open(file));
        ASSERT_TRUE(first.setInt("Level", 6));
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The locking mode matters because in WAL mode BEGIN EXCLUSIVE alone still lets others read.
    // With it the connection keeps its locks after the COMMIT too, and only the close in the
    // thread below frees the file.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::thread closer([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    PreferenceStore store;
    // The result is kept and checked after the join. A fatal assertion here would return while the
    // thread is still joinable, and destroying such a thread ends the process.
    const bool opened = store.open(file);
    closer.join();
    EXPECT_TRUE(opened);
    EXPECT_EQ(store.getInt("Level", 0), 6);
}

TEST(PreferenceStoreTrouble, ZeroByteAndUnusableStoresAreSaid) {
    TempDir dir;
    std::vector<std::string> told;
    PreferenceStore::setTroubleListener([&](const std::string& m) { told.push_back(m); });
    {
        LogCapture log;
        testing::writeRaw(dir / "empty.db", "");
        PreferenceStore store;
        EXPECT_TRUE(store.open(dir / "empty.db"));
        EXPECT_TRUE(log.contains("is empty (0 bytes)"));
        EXPECT_TRUE(told.empty());  // nothing the player had is lost by opening it
    }
    {
        // A file where the store's folder should be: no store file can be made (for root too),
        // the values live for this run only.
        testing::writeRaw(dir / "not-a-folder", "x");
        PreferenceStore store;
        EXPECT_FALSE(store.open(dir / "not-a-folder" / "prefs.db"));
        EXPECT_TRUE(store.setInt("numberofHint", 3));
        EXPECT_EQ(store.getInt("numberofHint", 0), 3);
        // One message for the failed open, and none added by the set that followed it.
        EXPECT_EQ(told.size(), 1u);
    }
    PreferenceStore::setTroubleListener(nullptr);
}

// A batch is one transaction: a change that fails takes the others with it.
TEST(PreferenceStoreCommit, AllChangesAndMovesOrNone) {
    TempDir dir;
    PreferenceStore store;
    ASSERT_TRUE(store.open(dir / "prefs.db"));
    // Mixes the three kinds with an erase. P1-1 is set just before the commit, so the erase has
    // something to remove.
    const PreferenceChange changes[] = {PreferenceChange::setFloat("P3-7", 60), PreferenceChange::setString("Progress", "3-7"),
                                        PreferenceChange::setInt("CompletedImages", 2), PreferenceChange::erase("P1-1")};
    // Neither file exists here. The commit only records the pair, which pendingMoves then gives
    // back.
    const PendingMove moves[] = {{"List/3/7.png.pgnew", "List/3/7.png"}};
    ASSERT_TRUE(store.setFloat("P1-1", 5));
    ASSERT_EQ(store.commit(changes, moves), PreferenceStore::CommitResult::Committed);
    EXPECT_EQ(store.getFloat("P3-7", 0), 60.0f);
    EXPECT_EQ(store.getInt("CompletedImages", 0), 2);
    EXPECT_FALSE(store.hasKey("P1-1"));
    EXPECT_EQ(store.pendingMoves(), (std::vector<PendingMove>{moves[0]}));
    // Emptied so that the last check of this test can tell whether the failed batch recorded its
    // move.
    ASSERT_TRUE(store.clearPendingMoves());

    // A trigger stands in for a write the disk refuses half way through the batch.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &other), SQLITE_OK);
    // RAISE(ABORT) undoes only the refused statement and leaves the transaction open, so the store
    // has to roll back the rest itself.
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'Progress' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    store.close();
    ASSERT_TRUE(store.open(dir / "prefs.db"));
    // The order is the point: P3-7 is accepted before Progress is refused, so a batch without
    // rollback would leave 90 where 60 is expected.
    const PreferenceChange second[] = {PreferenceChange::setFloat("P3-7", 90), PreferenceChange::setString("Progress", "x")};
    EXPECT_EQ(store.commit(second, moves), PreferenceStore::CommitResult::Failed);
    EXPECT_EQ(store.getFloat("P3-7", 0), 60.0f);
    EXPECT_TRUE(store.pendingMoves().empty());
}

}  // namespace
}  // namespace pg

namespace pg {
namespace {

// A data folder that refuses writes (and a store file that does) still shows the player's work: the
// store opens read-only, says that progress cannot be saved, and its file is left as it was. Run in a
// child process without root's rights, which no folder mode stops.
TEST(PreferenceStoreReadOnly, AFolderThatRefusesWritesStillShowsTheStore) {
    TempDir dir;
    const auto folder = dir / "data";
    const auto file = folder / "prefs.db";
    {
        PreferenceStore store;
        ASSERT_TRUE(store.open(file));
        ASSERT_TRUE(store.setString("Progress", "3-7,V1-0"));
        ASSERT_TRUE(store.setFloat("P3-7", 0.705f));
    }
    const std::string before = readRaw(file);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                             std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(9);
        std::string told;
        PreferenceStore::setTroubleListener([&](const std::string& t) { told = t; });
        PreferenceStore store;
        const bool opened = store.open(file);
        int code = 0;
        if (!opened) code |= 1;
        if (store.getString("Progress", "") != "3-7,V1-0" || store.getFloat("P3-7", 0) != 0.705f) code |= 2;
        if (told != "Progress cannot be saved on this device") code |= 4;
        if (store.setInt("numberofHint", 3)) code |= 8;
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not opened, 2: values not read, 4: player not told, 8: a write claimed success";
    EXPECT_EQ(readRaw(file), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.db.corrupt"));
}

}  // namespace
}  // namespace pg
