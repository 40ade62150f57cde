// Frame costs: percentiles from the fixed bins, the largest frame exact, and a fresh count after each take.
#include <gtest/gtest.h>

#include <vector>

#include "frame_profile.h"

namespace {

// Feeds known frame times and allocation counts to FrameCosts through add and compares the summary
// that take returns. Each CostCase pairs times in milliseconds with the median, 99th percentile
// and maximum expected of them.
struct CostCase {
    const char* name;
    std::vector<double> ms;
    double median, p99, max;
};

}  // namespace

TEST(FrameCosts, PercentilesOfKnownFrames) {
    // Of 200 frames the 99th percentile is rank 198, still a 1.0 ms frame; the 60 ms one at rank
    // 200 shows only in the maximum.
    std::vector<double> steadyAndOneLong(199, 1.0);
    steadyAndOneLong.push_back(60.0);
    std::vector<double> ramp;
    for (int i = 1; i <= 100; ++i) ramp.push_back(i * 0.1);  // 0.1 .. 10.0 ms
    const CostCase cases[] = {
        {"one frame", {3.0}, 3.0, 3.0, 3.0},
        {"a long frame is the max, not the p99", steadyAndOneLong, 1.005, 1.005, 60.0},
        {"ramp: nearest rank", ramp, 5.005, 9.905, 10.0},
        {"past the last bin: exact max", {1.0, 500.0}, 1.005, 500.0, 500.0},
    };
    for (const auto& c : cases) {
        FrameCosts costs;
        for (double ms : c.ms) costs.add(ms, 0);
        const FrameCosts::Summary s = costs.take();
        EXPECT_EQ(s.frames, c.ms.size()) << c.name;
        EXPECT_NEAR(s.medianMs, c.median, 0.006) << c.name;
        EXPECT_NEAR(s.p99Ms, c.p99, 0.006) << c.name;
        EXPECT_DOUBLE_EQ(s.maxMs, c.max) << c.name;
    }
}

TEST(FrameCosts, AllocationsAndTakeStartsAfresh) {
    FrameCosts costs;
    costs.add(2.0, 0);
    costs.add(2.0, 6);
    costs.add(2.0, 0);
    FrameCosts::Summary s = costs.take();
    // Six allocations over three frames average 2.0: frames that allocate nothing still count in
    // the divisor.
    EXPECT_DOUBLE_EQ(s.allocationsPerFrame, 2.0);
    EXPECT_EQ(s.maxAllocations, 6u);

    s = costs.take();  // nothing since the last ask
    EXPECT_EQ(s.frames, 0u);
    EXPECT_EQ(s.maxMs, 0.0);
    // With no frames to divide by, the average must come out as 0 and not as NaN.
    EXPECT_EQ(s.allocationsPerFrame, 0.0);
    costs.add(0.5, 1);
    s = costs.take();
    EXPECT_EQ(s.frames, 1u);
    EXPECT_NEAR(s.medianMs, 0.5, 0.006);
    EXPECT_EQ(s.maxAllocations, 1u);
}
