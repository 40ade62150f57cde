// Progress list entries: what counts as one, their text and record keys, and the My Work filter's view of them.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/global_values.h"
#include "core/progress_entry.h"
#include "platform/storage/preference_store.h"

// Checks that a progress entry's text is read strictly and written back unchanged, then that the
// track filter judges entries by their records. Accepted texts must equal the entry built by
// picture or voxelModel. The filter test puts percentages in an in-memory store, fills the static
// lists in GlobalValues and calls requiredNumberofRow, which rebuilds subtrackList for the chosen
// option. Store pointer and lists are shared by the whole process, so that test sets them first
// and resets them last.
TEST(ProgressEntry, ReadsWhatTheGameWritesAndNothingElse) {
    struct Case {
        const char* text;
        bool ok;
        // Compared only when ok is true; rejected rows leave it default-built.
        ProgressEntry entry;
    };
    const Case cases[] = {
        {"3-7", true, ProgressEntry::picture(3, 7)},
        {"0-0", true, ProgressEntry::picture(0, 0)},
        {"20-31", true, ProgressEntry::picture(20, 31)},
        {"V1-4", true, ProgressEntry::voxelModel(1, 4)},
        {"1-2147483647", true, ProgressEntry::picture(1, INT_MAX)},
        {"", false, {}},
        {"V", false, {}},
        {"-", false, {}},
        {"V-", false, {}},
        {"1-", false, {}},
        {"-1", false, {}},
        {"V1-", false, {}},
        {"1--1", false, {}},
        {"-1-2", false, {}},
        {"1-+2", false, {}},
        {"1-2-3", false, {}},
        {"12", false, {}},
        {"1-2147483648", false, {}},
        {"99999999999-1", false, {}},
        {" 1-2", false, {}},
        {"1-2 ", false, {}},
        {"1 -2", false, {}},
        {"01-2", false, {}},
        {"1-02", false, {}},
        {"v1-4", false, {}},
        {"P3-7", false, {}},
        {"VV1-4", false, {}},
        {"3-7,3-2", false, {}},
        {"1-2\n", false, {}},
    };
    for (const auto& c : cases) {
        const auto parsed = ProgressEntry::parse(c.text);
        // A wrong verdict ends the test here, because the lines below dereference the optional,
        // which is empty for a rejected text.
        ASSERT_EQ(parsed.has_value(), c.ok) << '"' << c.text << '"';
        if (!c.ok) continue;
        EXPECT_EQ(*parsed, c.entry) << c.text;
        // Read back as written, so the record a cell reads is the one the screen wrote.
        EXPECT_EQ(parsed->text(), c.text);
    }
}

TEST(ProgressEntry, RecordKeysAndRoundTrip) {
    struct Case {
        ProgressEntry entry;
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {ProgressEntry::picture(3, 7), "3-7", "P3-7"},
        {ProgressEntry::picture(20, 0), "20-0", "P20-0"},
        {ProgressEntry::voxelModel(1, 4), "V1-4", "V1-4"},
        {ProgressEntry::voxelModel(0, 35), "V0-35", "V0-35"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.entry.text(), c.text);
        EXPECT_EQ(c.entry.recordKey(), c.key);
        // An empty optional equals no entry, so a failed parse shows up as a mismatch and nothing
        // is dereferenced.
        EXPECT_EQ(ProgressEntry::parse(c.entry.text()), c.entry) << c.text;
    }
}

TEST(ProgressEntry, MyWorkFiltersByTheEntrysOwnRecord) {
    pg::PreferenceStore store;
    store.openInMemory();
    pg::PreferenceStore::setCurrent(&store);
    GlobalValues::reset();
    store.setFloat("P3-7", 100);
    // Just short of 100 must still count as in progress: the filter may not round up.
    store.setFloat("P3-2", 99.9f);
    store.setFloat("V1-4", 100);
    store.setFloat("P01-2", 100);  // a damaged entry's would-be record is never read
    // 01-2 does not parse because of its leading zero. If its key were made by putting P before
    // the raw text, it would find the 100 stored above and pass as completed.
    GlobalValues::trackList = {"3-7", "3-2", "V1-4", "01-2", "1--1"};
    GlobalValues::myWork = true;

    GlobalValues::myWorkOption = static_cast<int>(MyWorkOption::Completed);
    GlobalValues::requiredNumberofRow();
    EXPECT_EQ(GlobalValues::subtrackList, (std::vector<std::string>{"3-7", "V1-4"}));
    // Damaged entries are never complete: they stay with the started ones.
    GlobalValues::myWorkOption = static_cast<int>(MyWorkOption::InProgress);
    GlobalValues::requiredNumberofRow();
    EXPECT_EQ(GlobalValues::subtrackList, (std::vector<std::string>{"3-2", "01-2", "1--1"}));

    // The current store is a raw pointer to a local, so it must be cleared before this scope ends.
    GlobalValues::reset();
    pg::PreferenceStore::setCurrent(nullptr);
}
