// The journal's bounded tail: whatever it keeps reads back whole and in order, however often its
// text ring and its entry ring have wrapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/journal.h"

using namespace pg;

namespace {

// The index prefix makes each text unique and the fill letter follows from the index, so
// textOf(27, 8) is "27:bbbbb". A length shorter than the prefix cuts the prefix off.
std::string textOf(std::size_t i, std::size_t length) {
    std::string t = std::to_string(i) + ":";
    t.resize(length, static_cast<char>('a' + i % 26));
    return t;
}

// The kept tail is the newest entries, each as recorded, indices counting on without a gap.
void expectTail(const Journal& j, std::size_t recorded, std::size_t length) {
    const auto all = j.since(0);
    // Stops here on an empty tail, because back() below needs at least one entry.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().index, recorded - 1);
    for (std::size_t k = 0; k < all.size(); ++k) {
        const JournalEntry& e = all[k];
        // With 2000 recorded and 300 kept, the first kept entry must carry index 1700 and the last
        // 1999.
        EXPECT_EQ(e.index, recorded - all.size() + k);
        // Odd indices are Sound and even ones Log, the same rule the recording loop uses, so a
        // kind paired with the wrong entry shows up.
        EXPECT_EQ(e.kind, e.index % 2 ? JournalKind::Sound : JournalKind::Log);
        ASSERT_EQ(e.text, textOf(e.index, length)) << "entry " << e.index;
    }
}

}  // namespace

TEST(Journal, KeepsTheNewestEntriesWholeAcrossWraps) {
    struct Case {
        const char* what;
        std::size_t length, count;
    };
    const Case cases[] = {
        {"short texts past the entry cap", 8, 45000},
        {"long texts wrapping the text ring many times", 3000, 2000},
        {"texts of odd sizes meeting the ring's end", 997, 5000},
        {"empty texts", 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Journal j;
        for (std::size_t i = 0; i < c.count; ++i)
            j.record(i % 2 ? JournalKind::Sound : JournalKind::Log, c.length ? textOf(i, c.length) : std::string());
        // Empty texts are held to an exact count: all 30 must still be there, whereas expectTail
        // accepts a tail of any length above zero.
        if (c.length == 0) {
            const auto all = j.since(0);
            ASSERT_EQ(all.size(), c.count);
            for (const auto& e : all) EXPECT_TRUE(e.text.empty());
            continue;
        }
        expectTail(j, c.count, c.length);
        // expectTail would pass with a single entry kept, so this sets the floor.
        EXPECT_GE(j.since(0).size(), std::min<std::size_t>(c.count, 300)) << "a long tail is kept";
    }
}

TEST(Journal, SinceReadsFromAnIndexAndClearEmpties) {
    Journal j;
    for (int i = 0; i < 10; ++i) j.record(JournalKind::Toast, "toast " + std::to_string(i));
    // The start index is inclusive: 7, 8 and 9 come back.
    const auto tail = j.since(7);
    ASSERT_EQ(tail.size(), 3u);
    EXPECT_EQ(tail.front().text, "toast 7");
    EXPECT_EQ(tail.back().text, "toast 9");
    // Ten entries end at index 9, so 10 is one past the newest and gives an empty result.
    EXPECT_TRUE(j.since(10).empty());
    j.clear();
    EXPECT_TRUE(j.since(0).empty());
    j.record(JournalKind::Url, "after");
    ASSERT_EQ(j.since(0).size(), 1u);
    EXPECT_EQ(j.since(0)[0].index, 10u) << "indices keep counting";
}
