// Backups: a player's work made on one data folder comes back whole in another, merges keep the side
// with more colouring, and every hostile archive is refused without changing anything.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <memory>

#include "core/artwork_files.h"
#include "core/backup.h"
#include "core/global_values.h"
#include "platform/image/png_codec.h"
#include "platform/storage/preference_store.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A colour layer of 3 x 2 cells with the first `coloured` cells filled.
Bytes layer(int coloured) {
    // The cells fill in row order: i % 3 is the column and i / 3 the row, so layer(4) colours the
    // top row and the first cell of the second. The rest stay fully transparent. The tests compare
    // whole files, so the count passed here also identifies which picture a file came from.
    pg::Image img(3, 2, pg::PixelFormat::RGBA32);
    for (int i = 0; i < 6; ++i) img.setPixel32(i % 3, i / 3, i < coloured ? pg::Color32{200, 30, 40, 255} : pg::Color32{0, 0, 0, 0});
    return pg::encodePng(img);
}
Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// One data folder and its store; a test holds two (the player's old device and a new one).
struct Device {
    // Declared first because the folder and the store both live under this path.
    fs::path root;
    std::unique_ptr<pg::DataFolder> folder;
    std::unique_ptr<pg::PreferenceStore> store;
    explicit Device(const std::string& name) {
        // The process id, device name and test name together keep parallel test processes and the
        // two devices of one test apart. current_test_info() is null outside a running test, so a
        // Device has to be built inside a test body.
        root = fs::temp_directory_path() / ("pg-backup-" + std::to_string(::getpid()) + "-" + name + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier run under the same process id would show up in files() and break
        // the comparisons, so the folder starts from nothing.
        fs::remove_all(root);
        folder = std::make_unique<pg::DataFolder>(root);
        store = std::make_unique<pg::PreferenceStore>();
        EXPECT_TRUE(store->open(root / "preferences.sqlite"));
    }
    ~Device() {
        // The globals hold raw pointers into this object, so they are cleared before the store and
        // folder go. This happens even if the other device is the current one. The store is then
        // destroyed ahead of remove_all, so the database is no longer open when its file is
        // deleted.
        use(nullptr);
        store.reset();
        fs::remove_all(root);
    }
    // Makes one device the current one for code that takes no device argument, such as
    // backup::collect() and backup::restore(). The reset comes last, so it runs with the new
    // folder and store already in place. Null detaches both.
    static void use(Device* d) {
        setDataFolder(d ? d->folder.get() : nullptr);
        pg::PreferenceStore::setCurrent(d ? d->store.get() : nullptr);
        GlobalValues::reset();
    }
    // Every file and record, as a reader sees them.
    std::map<std::string, Bytes> files() const {
        std::map<std::string, Bytes> out;
        // An empty prefix lists the whole folder. The database is left out by prefix, which also
        // covers the journal files SQLite names after it; its contents are compared through
        // records() instead.
        for (const auto& name : folder->findFiles(""))
            if (!name.starts_with("preferences.sqlite")) out[name] = *folder->readFile(name);
        return out;
    }
    std::map<std::string, std::string> records() const {
        std::map<std::string, std::string> out;
        for (const auto& k : store->keys()) {
            // The kind becomes a prefix letter, so a value restored with the wrong type is
            // noticed: the integer 14 reads "i14" and the string "14" reads "s14". Floats go
            // through std::to_string, which keeps six decimals, so 66.5 reads "f66.500000".
            const auto kind = *store->kindOf(k);
            out[k] = kind == pg::PreferenceKind::Int     ? "i" + std::to_string(store->getInt(k))
                     : kind == pg::PreferenceKind::Float ? "f" + std::to_string(store->getFloat(k))
                                                         : "s" + store->getString(k);
        }
        return out;
    }
};

// A player's work of every kind: a started picture with its order, a voxel model with own colours,
// an imported picture, the list and the counters.
void fillWork(Device& d) {
    // These writes go straight to the device's own folder and store, so it need not be the current
    // one. The tests rely on the exact values: four cells in 3-7, one in 30-0, 14 hints and 3
    // buckets.
    d.folder->writeFileAtomic("List/3/7c.png", layer(4));
    d.folder->writeFileAtomic("List/3/7.png", layer(6));
    d.folder->writeFileAtomic("Order/3/7.order", text("PGO1order"));
    d.folder->writeFileAtomic("List/5/Voxel/2.png", layer(2));
    d.folder->writeFileAtomic("Import/Color/0.png", layer(6));
    d.folder->writeFileAtomic("Import/Grey/0.png", layer(5));
    d.folder->writeFileAtomic("List/30/0c.png", layer(1));
    d.store->setFloat("P3-7", 66.5f);
    d.store->setFloat("P30-0", 16.5f);
    d.store->setFloat("V5-2", 40);
    d.store->setString("S5-2", "0,1,1,0");
    d.store->setInt("C5-2-0", 0xff0000);
    d.store->setString("Progress", "3-7,V5-2,30-0");
    d.store->setInt("numberofHint", 14);
    d.store->setInt("numberofBucketPaint", 3);
    d.store->setInt("Coins", 250);
    d.store->setString("userContry", "DE");
}

Bytes makeBackup(Device& d) {
    // collect() takes no argument, so the device has to be made current first.
    Device::use(&d);
    auto bytes = backup::write(backup::collect());
    EXPECT_FALSE(bytes.empty());
    return bytes;
}

// Leaves d as the current device, so a test can read GlobalValues afterwards and see the state
// that belongs to the restored side.
backup::Restored restoreInto(Device& d, const Bytes& bytes) {
    Device::use(&d);
    return backup::restore(bytes);
}

TEST(Backup, RestoredIntoAFreshFolderGivesTheSameWork) {
    Device old("old"), fresh("fresh");
    fillWork(old);
    const Bytes archive = makeBackup(old);
    // restoreInto switches the globals from the old device to the fresh one, as if the archive had
    // been carried to another machine.
    const auto restored = restoreInto(fresh, archive);
    ASSERT_TRUE(restored.ok) << restored.message;
    EXPECT_EQ(restored.message, backup::kRestored);
    EXPECT_EQ(fresh.files(), old.files());
    EXPECT_EQ(fresh.records(), old.records());
    // The list in memory follows the store at once: My Work shows the restored pictures without a restart.
    EXPECT_EQ(GlobalValues::trackList, (std::vector<std::string>{"3-7", "V5-2", "30-0"}));
    // The same work makes the same archive.
    EXPECT_EQ(makeBackup(fresh), archive);
}

TEST(Backup, MergeKeepsTheSideWithMoreColouringAndTheLargerCounters) {
    // cellsHere and cellsThere are the coloured cells of picture 3-7 on each side, and taken says
    // whether the backup's version should win. A tie keeps this side, as the case of 4 against 4
    // shows.
    struct Case {
        const char* name;
        int cellsHere, cellsThere;
        bool taken;
    };
    for (const Case& c : {Case{"backup has more", 1, 4, true}, Case{"here has more", 5, 4, false}, Case{"equal", 4, 4, false}}) {
        SCOPED_TRACE(c.name);
        // Both devices are rebuilt in each round, so a merge never starts from the result of the
        // case before it.
        Device there("there"), here("here");
        fillWork(there);
        there.folder->writeFileAtomic("List/3/7c.png", layer(c.cellsThere));
        // fillWork stored 66.5, so the progress is rewritten to agree with the layer: 4 of 6 cells
        // gives about 66.67. The value found after the merge then tells which side it came from.
        there.store->setFloat("P3-7", c.cellsThere * 100.0f / 6);
        here.folder->writeFileAtomic("List/3/7c.png", layer(c.cellsHere));
        // This preview is plain text and not a PNG, and the restore still has to succeed with it
        // on this side.
        here.folder->writeFileAtomic("List/3/7.png", text("preview here"));
        here.store->setFloat("P3-7", c.cellsHere * 100.0f / 6);
        here.store->setString("Progress", "1-1,3-7");
        here.store->setInt("numberofHint", 20);  // more here than in the backup
        here.store->setInt("numberofBucketPaint", 1);
        here.store->setString("userContry", "FR");
        here.store->setInt("OnlyHere", 9);
        // The argument is evaluated first, so the backup is made with the old device current, and
        // restoreInto then switches to this one.
        const auto restored = restoreInto(here, makeBackup(there));
        ASSERT_TRUE(restored.ok) << restored.message;
        EXPECT_EQ(*here.folder->readFile("List/3/7c.png"), layer(c.taken ? c.cellsThere : c.cellsHere));
        // This side starts without an order file, so its presence afterwards shows that the
        // backup's file was brought in.
        EXPECT_EQ(here.folder->exists("Order/3/7.order"), c.taken);  // the order belongs to the colouring taken
        EXPECT_FLOAT_EQ(here.store->getFloat("P3-7"), (c.taken ? c.cellsThere : c.cellsHere) * 100.0f / 6);
        // The larger number wins for each counter: 20 hints here beat 14, 3 buckets in the backup
        // beat 1, and Coins, absent here, becomes 250. A setting such as userContry is not a
        // counter and keeps this side's value.
        EXPECT_EQ(here.store->getInt("numberofHint"), 20);
        EXPECT_EQ(here.store->getInt("numberofBucketPaint"), 3);
        EXPECT_EQ(here.store->getInt("Coins"), 250);
        EXPECT_EQ(here.store->getString("userContry"), "FR");
        EXPECT_EQ(here.store->getInt("OnlyHere"), 9);
        // Pictures only one side has join; the list keeps this side's order and adds the backup's.
        EXPECT_FLOAT_EQ(here.store->getFloat("V5-2"), 40);
        // The backup's list is 3-7, V5-2, 30-0. Since 3-7 is already present it is not added
        // twice, and the other two follow in the backup's order.
        EXPECT_EQ(here.store->getString("Progress"), "1-1,3-7,V5-2,30-0");
    }
}

TEST(Backup, AnImportedPictureMeetingAnotherUnderItsNumberIsRenumbered) {
    Device there("there"), here("here");
    fillWork(there);
    // The number 0 is taken on both sides by different pictures: three coloured cells here, six in
    // the backup. Comparing their colouring would lose one of them, so both have to survive.
    here.folder->writeFileAtomic("Import/Color/0.png", layer(3));  // another picture of the same number
    here.folder->writeFileAtomic("Import/Grey/0.png", layer(3));
    here.folder->writeFileAtomic("List/30/0c.png", layer(2));
    here.store->setFloat("P30-0", 33);
    here.store->setString("Progress", "30-0");
    const auto restored = restoreInto(here, makeBackup(there));
    ASSERT_TRUE(restored.ok) << restored.message;
    // The colour file, the grey file and the colour layer move together from 0 to 1 and count as
    // one renumbered picture.
    EXPECT_EQ(restored.renumbered, 1);
    EXPECT_EQ(*here.folder->readFile("Import/Color/0.png"), layer(3));
    EXPECT_EQ(*here.folder->readFile("List/30/0c.png"), layer(2));
    EXPECT_EQ(*here.folder->readFile("Import/Color/1.png"), layer(6));
    EXPECT_EQ(*here.folder->readFile("Import/Grey/1.png"), layer(5));
    EXPECT_EQ(*here.folder->readFile("List/30/1c.png"), layer(1));
    // The records follow the files: the backup's P30-0 arrives as P30-1, and its entry in Progress
    // becomes 30-1.
    EXPECT_FLOAT_EQ(here.store->getFloat("P30-1"), 16.5f);
    EXPECT_EQ(here.store->getString("Progress"), "30-0,3-7,V5-2,30-1");
    // Numbers 0 and 1 are now in use, so the stored next number is 2.
    EXPECT_EQ(*here.folder->readFile("Import/next.txt"), text("2"));
}

// ---- hostile archives ----

struct Entry {
    std::string name;
    Bytes bytes;
    unsigned long externalAttributes = 0;  // with a Unix "made by", the mode in the high 16 bits
    int method = Z_DEFLATED;
};

// Builds the archive entry by entry with minizip and not with backup::write, so a test can choose
// each name, method and attribute itself.
Bytes zipOf(const std::vector<Entry>& entries) {
    // One name per process is enough, because each call reads the file back and removes it before
    // returning.
    const fs::path file = fs::temp_directory_path() / ("pg-backup-zip-" + std::to_string(::getpid()) + ".zip");
    zipFile zf = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
    for (const Entry& e : entries) {
        zip_fileinfo info{};
        info.external_fa = e.externalAttributes;
        // The high byte 3 marks the entry as made on Unix and the low byte 20 means ZIP version
        // 2.0. Without the Unix mark a reader has no reason to take the high attribute bits as a
        // file mode, and the link case would test nothing.
        const int made = e.externalAttributes ? (3 << 8) | 20 : 0;
        // The negative window size gives raw deflate data without a zlib header, which is the form
        // ZIP entries use. Method 0 stores the bytes unchanged, with level 0.
        zipOpenNewFileInZip4_64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, e.method, e.method ? 6 : 0, 0,
                                -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, made, 0, 0);
        // An entry without bytes is still opened and closed, so it counts as an entry of length
        // zero.
        if (!e.bytes.empty()) zipWriteInFileInZip(zf, e.bytes.data(), static_cast<unsigned>(e.bytes.size()));
        zipCloseFileInZip(zf);
    }
    // Closing writes the central directory, so the file is a complete archive only after this and
    // must not be read earlier.
    zipClose(zf, nullptr);
    auto bytes = *pg::DataFolder::readFileAbsolute(file);
    fs::remove(file);
    return bytes;
}

// The smallest archive the tests accept. The order matters, since entries are replaced by index: 0
// is the manifest, 1 the records. The picture uses method 0, so its PNG bytes stand unchanged in
// the archive and can be found by a search.
std::vector<Entry> goodEntries() {
    return {{"manifest.json", text(R"({"format":1,"game":"1.0"})")},
            {"records.json", text(R"([{"key":"numberofHint","int":99},{"key":"Progress","string":"3-7"}])")},
            {"files/List/3/7c.png", layer(6), 0, 0}};
}

TEST(Backup, HostileArchivesAreRefusedAndChangeNothing) {
    // Extra entries go after the good ones, so a reader meets valid content before the bad entry
    // and must not have applied it by then.
    auto with = [](std::vector<Entry> extra) {
        auto e = goodEntries();
        e.insert(e.end(), extra.begin(), extra.end());
        return zipOf(e);
    };
    auto replaced = [](std::size_t i, const char* json) {
        auto e = goodEntries();
        e[i].bytes = text(json);
        return zipOf(e);
    };
    auto manifest = [&](const char* json) { return replaced(0, json); };
    auto records = [&](const char* json) { return replaced(1, json); };
    Bytes good = zipOf(goodEntries());
    Bytes flipped = good;  // a byte of the stored picture changed: its checksum no longer matches
    {
        const Bytes png = layer(6);
        // Bytes 8 to 23 of a PNG follow its signature and hold the header chunk's length, type,
        // width and height. Flipping bits at offset 4 of the match changes the first letter of the
        // chunk type and leaves the archive's length and structure as they were.
        auto at = std::search(flipped.begin(), flipped.end(), png.begin() + 8, png.begin() + 24);
        ASSERT_NE(at, flipped.end());
        at[4] ^= 0x55;
    }
    std::vector<Entry> many = goodEntries();
    // Together with the three good entries this makes kMaxEntries + 3. The added ones are empty,
    // so the count goes over the limit while the data stays small.
    for (std::size_t i = 0; i < backup::kMaxEntries; ++i) many.push_back({"files/Order/1/" + std::to_string(i) + ".order", {}, 0, 0});
    // The 20 MiB of zeros deflate to a tiny entry and stay below the 32 MiB that the next case
    // passes by one byte, so the two test compression ratio and plain size separately. Mode
    // 0120777 is a Unix symbolic link. A newer format has its own message, because that archive is
    // not damaged.
    const struct Case {
        const char* name;
        Bytes archive;
        const char* message;
    } cases[] = {
        {"a name with ..", with({{"files/List/3/../../../x.png", layer(1)}}), backup::kRefused},
        {"a bare .. name", with({{"../evil", text("x")}}), backup::kRefused},
        {"an absolute name", with({{"/tmp/evil.png", layer(1)}}), backup::kRefused},
        {"a drive name", with({{"C:/evil.png", layer(1)}}), backup::kRefused},
        {"a backslash name", with({{"files\\..\\evil.png", layer(1)}}), backup::kRefused},
        {"a link", with({{"files/List/3/8c.png", layer(1), 0120777ul << 16}}), backup::kRefused},
        {"a duplicate name", with({{"files/List/3/7c.png", layer(1)}}), backup::kRefused},
        {"a duplicate in other case", with({{"FILES/List/3/7c.png", layer(1)}}), backup::kRefused},
        {"a zip bomb", with({{"files/Order/3/7.order", Bytes(std::size_t{20} << 20, 0)}}), backup::kRefused},
        {"an entry past the size limit", with({{"files/Order/3/8.order", Bytes((std::size_t{32} << 20) + 1, 7), 0, 0}}), backup::kRefused},
        {"a huge entry count", zipOf(many), backup::kRefused},
        {"a damaged entry", flipped, backup::kRefused},
        {"a cut archive", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)), backup::kRefused},
        {"not a zip", text("hello, not a zip at all"), backup::kRefused},
        {"an empty file", {}, backup::kRefused},
        {"a newer format", manifest(R"({"format":2,"game":"9.0"})"), backup::kNewer},
        {"a damaged manifest", manifest(R"({"format":"one"})"), backup::kRefused},
        {"no manifest", zipOf({goodEntries()[1], goodEntries()[2]}), backup::kRefused},
        {"an unknown entry", with({{"files/preferences.sqlite", text("x")}}), backup::kRefused},
        {"a colour layer that is no picture", with({{"files/List/3/9c.png", text("not a png")}}), backup::kRefused},
        {"damaged records", records(R"([{"key":"numberofHint","int":1.5}])"), backup::kRefused},
        {"a record twice", records(R"([{"key":"a","int":1},{"key":"a","int":2}])"), backup::kRefused},
    };
    Device here("here");
    fillWork(here);
    // Taken once before the loop, so a change made by one case also shows in the cases after it.
    const auto filesBefore = here.files();
    const auto recordsBefore = here.records();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto restored = restoreInto(here, c.archive);
        EXPECT_FALSE(restored.ok);
        EXPECT_EQ(restored.message, c.message);
        EXPECT_EQ(here.files(), filesBefore);
        EXPECT_EQ(here.records(), recordsBefore);
    }
    // The archive the hostile ones were made from is itself fine.
    EXPECT_TRUE(restoreInto(here, good).ok);
    // 99 beats the 14 hints of fillWork, so this archive does change the store when accepted. The
    // unchanged state in the loop therefore comes from the refusals.
    EXPECT_EQ(here.store->getInt("numberofHint"), 99);
}

}  // namespace
