// Local date and time: the stored text form, the file-name forms and a set clock.
#include <gtest/gtest.h>

#include "platform/services/clock.h"

namespace {

// Calendar fields are turned into LocalSeconds, printed in several forms and parsed back, and a
// hand-driven clock is taken across midnight. Parsing must undo formatting exactly, for a leap day
// and a date in 1969 too, and must refuse any text that differs from the stored form, such as 29
// February in 2025, hour 24, a trailing space or a full-width digit.
TEST(LocalTime, FormsReadBackAndRejectWhatIsNotADate) {
    const pg::LocalSeconds t = pg::toLocalSeconds({2025, 3, 3, 14, 5, 9});
    EXPECT_EQ(pg::formatDefault(t), "2025-03-03 14:05:09");
    EXPECT_EQ(pg::formatLocal(t, "yyyy-MM-dd_HH-mm-ss"), "2025-03-03_14-05-09");
    EXPECT_EQ(pg::formatLocal(t, "dd-MM-yyyy_HH:mm:ss"), "03-03-2025_14:05:09");
    EXPECT_EQ(pg::parseDefault("2025-03-03 14:05:09"), t);
    for (pg::LocalSeconds s : {pg::LocalSeconds{0}, t, pg::toLocalSeconds({2024, 2, 29, 23, 59, 59}),
                               pg::toLocalSeconds({1969, 12, 31, 0, 0, 1})})
        EXPECT_EQ(pg::parseDefault(pg::formatDefault(s)), s);
    for (const char* bad : {"", "2025-02-29 10:00:00", "2025-13-01 10:00:00", "2025-03-03 24:00:00", "2025-03-03T14:05:09",
                            "3/3/2025 2:05:09 PM", "2025-03-03 14:05:09 ", "２025-03-03 14:05:09"})
        EXPECT_FALSE(pg::parseDefault(bad)) << bad;
}

TEST(LocalTime, ASetClockRunsOnWithTheFramesItIsHanded) {
    pg::ManualClock clock(pg::toLocalSeconds({2025, 3, 3, 23, 59, 59}));
    // Three quarters of a second do not complete a second, but the fraction must be kept: the
    // fourth quarter makes 1.0 and carries the clock over midnight.
    for (int i = 0; i < 3; ++i) clock.advance(0.25);
    EXPECT_EQ(pg::formatDefault(clock.now()), "2025-03-03 23:59:59");
    clock.advance(0.25);
    // A negative step is ignored, so the clock does not run backwards.
    clock.advance(-5);
    EXPECT_EQ(pg::formatDefault(clock.now()), "2025-03-04 00:00:00");
}

}  // namespace
