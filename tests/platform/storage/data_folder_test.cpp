// Data folder: whole-file atomic writes that never leave a mix or a temp file, reads, removal, contained names.
#include "platform/storage/data_folder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "storage_test_support.h"

namespace pg {
namespace {

using testing::bytesOf;
using testing::LogCapture;
using testing::readRaw;
using testing::TempDir;
using testing::writeRaw;

// Every entry below the folder, including hidden temp files, so a leftover cannot hide.
std::vector<std::string> everythingUnder(const std::filesystem::path& root) {
    // The iterator lists folders as well as files and does not follow folder links, so a linked
    // folder shows up as one entry.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        names.push_back(entry.path().lexically_relative(root).generic_string());
    }
    // Directory order is unspecified, so the names are sorted to compare directly with a literal
    // list or an earlier snapshot.
    std::sort(names.begin(), names.end());
    return names;
}

class DataFolderTest : public ::testing::Test {
protected:
    // Must be declared before data_, whose initializer uses its path; members are also destroyed
    // in reverse order, so the DataFolder goes first.
    TempDir dir_;
    DataFolder data_{dir_.path() / "D"};
};

TEST_F(DataFolderTest, WritesCreateFoldersAndReplaceWholeFiles) {
    ASSERT_TRUE(data_.writeTextAtomic("List/3/12c.png", "a long first version of the file"));
    // The second text is shorter than the first on purpose: writing over the old bytes in place
    // would leave the end of the longer text behind.
    ASSERT_TRUE(data_.writeTextAtomic("List/3/12c.png", "short"));
    // Empty content must still create a file, which then reads back as a present but empty value.
    ASSERT_TRUE(data_.writeTextAtomic("List/3/Voxel/4.png", ""));

    auto back = data_.readFile("List/3/12c.png");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(std::string(back->begin(), back->end()), "short") << "no tail of the longer old content";
    auto empty = data_.readFile("List/3/Voxel/4.png");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    // The complete listing also shows that the three writes left no temp file.
    EXPECT_EQ(everythingUnder(data_.root()),
              (std::vector<std::string>{"List", "List/3", "List/3/12c.png", "List/3/Voxel", "List/3/Voxel/4.png"}));
}

TEST_F(DataFolderTest, BinaryContentRoundTripsExactly) {
    std::vector<std::uint8_t> bytes(300000);
    // The shifted term makes neighbouring 256-byte blocks differ: byte 0 is 0x00, while byte 256
    // is 0x00 ^ 2 = 0x02. The pattern repeats only after 32768 bytes, so a chunk lost, doubled or
    // swapped at a smaller step changes the result.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 131) ^ (i >> 7));
    ASSERT_TRUE(data_.writeFileAtomic("List/1/5.png", bytes));
    // Comparing the optional with the vector fails both when nothing was read and when any byte
    // differs.
    EXPECT_EQ(data_.readFile("List/1/5.png"), bytes);
}

// A missing file is an ordinary answer, not a fault: the capture starts before the three calls, so
// an error line from any of them fails the test.
TEST_F(DataFolderTest, MissingFilesReadAsNothingWithoutAnError) {
    LogCapture log;
    EXPECT_FALSE(data_.readFile("List/3/7c.png").has_value());
    EXPECT_FALSE(data_.exists("List/3/7c.png"));
    EXPECT_TRUE(data_.remove("List/3/7c.png")) << "deleting what is not there is not an error";
    EXPECT_EQ(log.errors(), 0);
}

// The names differ by one letter or only by folder, so a removal that matched on a prefix or on
// the bare file name would take a neighbour too.
TEST_F(DataFolderTest, RemoveDeletesOnlyTheNamedFile) {
    ASSERT_TRUE(data_.writeTextAtomic("List/3/12c.png", "c"));
    ASSERT_TRUE(data_.writeTextAtomic("List/3/12.png", "p"));
    ASSERT_TRUE(data_.writeTextAtomic("List/3/Voxel/12.png", "v"));
    EXPECT_TRUE(data_.remove("List/3/12c.png"));
    EXPECT_TRUE(data_.remove("List/3/12.png"));
    EXPECT_FALSE(data_.exists("List/3/12.png"));
    EXPECT_TRUE(data_.exists("List/3/Voxel/12.png"));
    // List/3 still holds the Voxel folder, but listFiles reports files only and does not descend,
    // so the result is empty.
    EXPECT_EQ(data_.listFiles("List/3"), std::vector<std::string>{});
    EXPECT_EQ(data_.listFiles("List/3/Voxel"), std::vector<std::string>{"12.png"});
}

TEST_F(DataFolderTest, ListingIsSortedAndLeavesOutFoldersAndUnfinishedWrites) {
    ASSERT_TRUE(data_.writeTextAtomic("List/3/7.png", "x"));
    ASSERT_TRUE(data_.writeTextAtomic("List/3/12.png", "x"));
    ASSERT_TRUE(data_.createFolder("List/3/Voxel"));
    // Written raw because a finished write leaves no such file; the leading dot and the .pgtmp
    // ending are the shape of an interrupted write.
    writeRaw(data_.root() / "List/3/.7.png.999.0.pgtmp", "left by a crash");
    // Sorting is by text, not by number: "12.png" comes before "7.png" because '1' is less than
    // '7'.
    EXPECT_EQ(data_.listFiles("List/3"), (std::vector<std::string>{"12.png", "7.png"}));
    // A folder that does not exist lists as empty.
    EXPECT_TRUE(data_.listFiles("List/9").empty());
}

// A write that fails part-way must leave the old file exactly as it was and no temp file behind.
struct FailingWrite {
    // Used both as the test's name suffix and by KeepsTheOldFileIntact to recognise the case that
    // root must skip.
    const char* name;
    // Arranges the failure and runs the write; returns whether the write reported success.
    bool (*run)(const DataFolder& data, const std::vector<std::uint8_t>& bytes);
};

// The file-size limit makes write() fail with EFBIG after the first bytes; done in a child so
// the limit does not stay on the test process.
bool writeBeyondFileSizeLimit(const DataFolder& data, const std::vector<std::uint8_t>& bytes) {
    const pid_t child = ::fork();
    // The child ignores SIGXFSZ, whose default action would kill it before write() could return an
    // error. It leaves through _exit, so the parent's destructors, TempDir's included, do not run
    // a second time.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The caller passes 64 KiB, so the limit of 4096 bytes is hit after part of the content is
        // out, not at the first byte.
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(data.writeFileAtomic("List/3/12c.png", bytes) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit code 0 is the child's word for a successful write; exit code 1 or death by a signal
    // both come back as false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool writeOverAFolder(const DataFolder& data, const std::vector<std::uint8_t>& bytes) {
    // The extra path level makes 12.png a folder with something in it, which a file cannot
    // replace.
    writeRaw(data.root() / "List/3/12.png/inside", "a folder in the way");
    return data.writeFileAtomic("List/3/12.png", bytes);
}

bool writeIntoReadOnlyFolder(const DataFolder& data, const std::vector<std::uint8_t>& bytes) {
    ::chmod((data.root() / "List/3").c_str(), 0555);
    // The result is kept so that the folder mode can be restored before returning; otherwise the
    // folder would stay closed to the cleanup of the temp directory.
    const bool ok = data.writeFileAtomic("List/3/12c.png", bytes);
    ::chmod((data.root() / "List/3").c_str(), 0755);
    return ok;
}

class DataFolderFailingWrite : public ::testing::TestWithParam<FailingWrite> {};

TEST_P(DataFolderFailingWrite, KeepsTheOldFileIntact) {
    // Root is not bound by folder mode bits, so for root the write would succeed and the case
    // would prove nothing.
    if (std::string_view(GetParam().name) == "ReadOnlyFolder" && ::geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    TempDir dir;
    DataFolder data(dir / "D");
    ASSERT_TRUE(data.writeTextAtomic("List/3/12c.png", "old progress"));
    // Taken after the first good write, so any entry that the failing write adds shows up as a
    // difference.
    const auto before = everythingUnder(data.root());
    const std::vector<std::uint8_t> bytes(64 * 1024, 0x5A);

    LogCapture log;
    EXPECT_FALSE(GetParam().run(data, bytes));
    EXPECT_EQ(readRaw(data.root() / "List/3/12c.png"), "old progress");
    auto after = everythingUnder(data.root());
    // Only FolderInTheWay adds these entries: the folder 12.png and its file. "List/3/12c.png"
    // does not match the prefix because 'c' stands where the prefix has a dot, and a temp file
    // starting with a dot does not match either, so both stay in the comparison.
    std::erase_if(after, [](const std::string& n) { return n.starts_with("List/3/12.png"); });
    EXPECT_EQ(after, before) << "no temp file may be left behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, DataFolderFailingWrite,
                         ::testing::Values(FailingWrite{"FileSizeLimit", &writeBeyondFileSizeLimit},
                                           FailingWrite{"FolderInTheWay", &writeOverAFolder},
                                           FailingWrite{"ReadOnlyFolder", &writeIntoReadOnlyFolder}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file far larger than what may stand there (a sparse GiB costs the test no disk) is refused
// from its size alone: nothing is read or allocated for it.
TEST_F(DataFolderTest, ReadsStopAtTheirBound) {
    ASSERT_TRUE(data_.writeTextAtomic("List/3/7c.png", "small"));
    // The file grows to 1 << 30 = 1073741824 bytes, against the bound of 1 << 20 = 1048576 passed
    // below.
    std::filesystem::resize_file(dir_.path() / "D" / "List/3/7c.png", std::uintmax_t{1} << 30);
    std::vector<std::uint8_t> out;
    EXPECT_EQ(data_.readFileChecked("List/3/7c.png", 1 << 20, out), DataFolder::ReadStatus::TooLarge);
    EXPECT_TRUE(out.empty());
    // An empty vector could have been filled and cleared again; zero capacity shows that it never
    // got memory.
    EXPECT_EQ(out.capacity(), 0u);
    EXPECT_FALSE(data_.readFile("List/3/7c.png", 1 << 20));
    EXPECT_EQ(data_.readFileChecked("List/3/8c.png", 1 << 20, out), DataFolder::ReadStatus::Missing);
    // A folder under the file's name exists but cannot be read as a file, so it must be told apart
    // from Missing.
    std::filesystem::create_directories(dir_.path() / "D" / "List/3/9c.png");
    EXPECT_EQ(data_.readFileChecked("List/3/9c.png", 1 << 20, out), DataFolder::ReadStatus::Unreadable);
}

// Temp files of writes cut short go at start-up, at any depth; those of a copy of the game still
// running (its pid is alive) stay, since it may still be writing them.
TEST_F(DataFolderTest, LeftoverTempFilesGoUnlessTheirWriterRuns) {
    const auto root = dir_.path() / "D";
    // The number after the file name is the writer's pid. 999999999 lies above the highest pid
    // Linux hands out, so no running process can own this file.
    writeRaw(root / "List/3/.7c.png.999999999.4.pgtmp", "cut");
    writeRaw(root / ".preferences.999999999.0.pgtmp", "cut");
    // Pid 1 always exists, so this file counts as still being written.
    writeRaw(root / "List/3/.7.png.1.0.pgtmp", "init is alive");
    writeRaw(root / "List/3/7.png", "kept");
    // The return value counts the removed files: one in List/3 and one directly in the root.
    EXPECT_EQ(data_.removeLeftoverTempFiles(), 2);
    EXPECT_EQ(everythingUnder(root), (std::vector<std::string>{"List", "List/3", "List/3/.7.png.1.0.pgtmp", "List/3/7.png"}));
}

TEST_F(DataFolderTest, KeptAsideFilesKeepTheirBytesUnderAFreeName) {
    ASSERT_TRUE(data_.writeTextAtomic("List/3/7c.png", "one"));
    EXPECT_EQ(data_.keepAside("List/3/7c.png", ".damaged"), "List/3/7c.png.damaged");
    // The original name is filled again so that the second call finds ".damaged" taken and has to
    // move on to ".damaged-2" without overwriting the first copy.
    ASSERT_TRUE(data_.writeTextAtomic("List/3/7c.png", "two"));
    EXPECT_EQ(data_.keepAside("List/3/7c.png", ".damaged"), "List/3/7c.png.damaged-2");
    EXPECT_EQ(readRaw(dir_.path() / "D/List/3/7c.png.damaged"), "one");
    EXPECT_EQ(readRaw(dir_.path() / "D/List/3/7c.png.damaged-2"), "two");
    EXPECT_FALSE(data_.keepAside("List/3/none.png", ".damaged"));
}

TEST(DataFolderNames, NamesThatLeaveTheFolderAreRefused) {
    // The ".." stands at the front, in the middle and at the end, followed by an absolute path and
    // the empty name. "List/.." resolves to the root itself and is refused as well.
    const char* escaping[] = {"../outside.png", "List/../../outside.png", "..", "List/..", "/tmp/outside.png", ""};
    TempDir dir;
    DataFolder data(dir / "D");
    for (const char* name : escaping) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_FALSE(data.writeTextAtomic(name, "x"));
        EXPECT_FALSE(data.readFile(name).has_value());
        EXPECT_FALSE(data.remove(name));
        // Each of the three calls has to report its refusal, unlike the silent answer for a file
        // that is merely missing.
        EXPECT_GE(log.errors(), 3);
    }
    // Lists the parent of the data folder, so a file written beside D would be seen as well as one
    // inside it.
    EXPECT_EQ(everythingUnder(dir.path()), std::vector<std::string>{"D"});
    EXPECT_FALSE(data.path("../x").has_value());
}

// A folder beneath the root that is a link (to anywhere) takes no write, read or staged file out of
// the folder; a root that is itself a link is the player's own choice and is used.
TEST(DataFolderNames, FolderLinksBeneathTheRootAreRefused) {
    TempDir dir;
    std::filesystem::create_directories(dir / "elsewhere");
    std::filesystem::create_directories(dir / "real");
    std::filesystem::create_directory_symlink(dir / "real", dir / "linked-root");
    DataFolder data(dir / "linked-root");
    std::filesystem::create_directories(data.root() / "List");
    // One link sits on the second level and the next on the first, so each folder along a name has
    // to be checked, not just the last or the first.
    std::filesystem::create_directory_symlink(dir / "elsewhere", data.root() / "List" / "1");
    std::filesystem::create_directory_symlink(dir / "elsewhere", data.root() / "Order");
    // This file really exists behind List/1, so following the link would make readFile and exists
    // succeed for the first name.
    writeRaw(dir / "elsewhere" / "0c.png", "outside");
    for (const char* name : {"List/1/0c.png", "List/1/Voxel/0.png", "Order/1/0.order"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_FALSE(data.writeTextAtomic(name, "x"));
        EXPECT_FALSE(data.writeNewFile(name, bytesOf("x")));
        EXPECT_FALSE(data.readFile(name).has_value());
        EXPECT_FALSE(data.exists(name));
        EXPECT_GE(log.errors(), 3);
    }
    EXPECT_EQ(everythingUnder(dir / "elsewhere"), std::vector<std::string>{"0c.png"});
    EXPECT_EQ(readRaw(dir / "elsewhere" / "0c.png"), "outside");
    // An ordinary folder next to the links still takes writes, and the bytes arrive in "real"
    // through the linked root.
    EXPECT_TRUE(data.writeTextAtomic("List/2/0c.png", "inside"));
    EXPECT_EQ(readRaw(dir / "real" / "List" / "2" / "0c.png"), "inside");
}

TEST(DataFolderNames, DotsInsideNamesAreOrdinary) {
    TempDir dir;
    DataFolder data(dir / "D");
    // Two dots matter only as a whole path component. "List/./3" and "List//3" both lead to
    // List/3, and each file holds its own name so that a mix-up would show.
    for (const char* name : {"..hidden", "a..b.png", "List/./3/x.png", "List//3/y.png"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(data.writeTextAtomic(name, name));
        auto back = data.readFile(name);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(std::string(back->begin(), back->end()), name);
    }
}

TEST(DataFolderNames, AbsoluteWritesGoThroughTheExplicitCall) {
    TempDir dir;
    DataFolder data(dir / "D");
    // The target lies outside D, where a relative name could not reach; the Shared folder does not
    // exist yet, so the write has to create it.
    const auto target = dir / "Shared" / "art.png";
    ASSERT_TRUE(DataFolder::writeFileAtomicAbsolute(target, bytesOf("shared")));
    EXPECT_EQ(DataFolder::readFileAbsolute(target), bytesOf("shared"));
    EXPECT_EQ(data.path("List/1/5.png"), data.root() / "List/1/5.png");
    EXPECT_TRUE(data.root().is_absolute());
}

}  // namespace
}  // namespace pg
