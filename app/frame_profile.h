// Frame profiles: what every frame cost in wall-clock time and heap allocations (read by the driver's
// "profile" command), and the window's line on request (--profile) with frames drawn whole, in part or not at all.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

#include "backends/gl/gl_renderer.h"

// Every frame's cost since the figures were last taken. Costs fall into 10 microsecond bins, so any
// number of frames is summarised in fixed memory and adding one never allocates.
class FrameCosts {
public:
    struct Summary {
        std::uint64_t frames = 0;
        double medianMs = 0, p99Ms = 0, maxMs = 0;
        double allocationsPerFrame = 0;
        std::uint64_t maxAllocations = 0;  // the most any one frame made
    };
    static constexpr double kBinMs = 0.01;
    static constexpr int kBins = 20000;  // up to 200 ms; longer frames count in the last bin, the largest exactly

    void add(double milliseconds, std::uint64_t allocations);
    // The figures since the last take (or the start), and a fresh count from here.
    Summary take();
    std::uint64_t frames() const { return frames_; }

private:
    double percentile(double share) const;
    std::array<std::uint32_t, kBins> bins_{};
    std::uint64_t frames_ = 0, allocations_ = 0, maxAllocations_ = 0;
    double maxMs_ = 0;
};

// Fed after every frame; every `period` seconds of real time it has one line to print.
class FrameProfile {
public:
    explicit FrameProfile(double periodSeconds = 5) : period_(periodSeconds) {}

    // The renderer's counters so far and the seconds the frame's step and drawing took. Returns the
    // line when a period has ended, else an empty string.
    std::string frame(const pg::gl::DrawCounters& counters, double stepSeconds, double drawSeconds);
    // The same, and the period's frame costs (median, 99th percentile, largest, allocations) at the line's end.
    std::string frame(const pg::gl::DrawCounters& counters, double stepSeconds, double drawSeconds, FrameCosts& costs);

private:
    using Clock = std::chrono::steady_clock;
    double period_;
    bool started_ = false;
    Clock::time_point since_;
    std::clock_t cpuSince_ = 0;
    pg::gl::DrawCounters at_;
    double step_ = 0, draw_ = 0;
};

// "5.0 s, 300 frames: 2 drawn whole, 40 in part, 258 not drawn; 1.3 % of their pixels drawn" and the costs.
std::string describeFrames(const pg::gl::DrawCounters& during, double seconds, double cpuSeconds, double stepSeconds,
                           double drawSeconds);

// "412 frames: median 0.21 ms, p99 1.30 ms, max 14.02 ms; 0.00 allocations a frame (most 0)".
std::string describeCosts(const FrameCosts::Summary& s);
