// Frame costs in fixed bins, and counting drawn and skipped frames for the profile line.
#include "frame_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Sorts frame costs into a histogram and, once a period, turns them and the renderer's draw
// counters into one line of text. Adding a frame only updates running figures; taking the summary
// reads them and starts again from zero. The profile keeps a baseline of time, processor time and
// counters, and each line reports the difference from it before moving it forward.
void FrameCosts::add(double milliseconds, std::uint64_t allocations) {
    const double ms = std::max(0.0, milliseconds);
    // A frame of 0.237 ms falls in bin 23, which covers 0.23 to 0.24 ms. The limit is applied
    // while the value is still a double, so a 350 ms frame lands in bin 19999 and no huge value
    // reaches the cast.
    const auto bin = static_cast<std::size_t>(std::min<double>(kBins - 1, std::floor(ms / kBinMs)));
    ++bins_[bin];
    ++frames_;
    maxMs_ = std::max(maxMs_, ms);
    allocations_ += allocations;
    maxAllocations_ = std::max(maxAllocations_, allocations);
}

// The cost below which `share` of the frames fall: the middle of the bin the nearest-rank frame is in,
// never above the largest frame seen; in the open last bin, the largest itself.
double FrameCosts::percentile(double share) const {
    if (frames_ == 0) return 0;
    // Ranks count from 1: of 412 frames, a share of 0.99 gives ceil(407.88), rank 408. With rank 0
    // the first bin would match even when empty.
    const auto rank = static_cast<std::uint64_t>(std::max(1.0, std::ceil(share * static_cast<double>(frames_))));
    std::uint64_t seen = 0;
    for (int i = 0; i < kBins; ++i) {
        seen += bins_[static_cast<std::size_t>(i)];
        // Bin 23 answers 0.235 ms, or 0.231 ms if that was the largest frame.
        if (seen >= rank) return i == kBins - 1 ? maxMs_ : std::min(maxMs_, (i + 0.5) * kBinMs);
    }
    return maxMs_;
}

FrameCosts::Summary FrameCosts::take() {
    Summary s;
    s.frames = frames_;
    s.medianMs = percentile(0.5);
    s.p99Ms = percentile(0.99);
    s.maxMs = maxMs_;
    s.allocationsPerFrame = frames_ > 0 ? static_cast<double>(allocations_) / static_cast<double>(frames_) : 0;
    s.maxAllocations = maxAllocations_;
    // Clearing comes last, since the percentiles and the average above read these same fields.
    bins_.fill(0);
    frames_ = allocations_ = maxAllocations_ = 0;
    maxMs_ = 0;
    return s;
}

std::string describeCosts(const FrameCosts::Summary& s) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%llu frames: median %.2f ms, p99 %.2f ms, max %.2f ms; %.2f allocations a frame (most %llu)",
                  static_cast<unsigned long long>(s.frames), s.medianMs, s.p99Ms, s.maxMs, s.allocationsPerFrame,
                  static_cast<unsigned long long>(s.maxAllocations));
    return buf;
}

std::string FrameProfile::frame(const pg::gl::DrawCounters& counters, double stepSeconds, double drawSeconds,
                                FrameCosts& costs) {
    std::string line = frame(counters, stepSeconds, drawSeconds);
    // Taking empties the costs, so it waits for a line; until then they keep adding up.
    if (!line.empty()) line += "; " + describeCosts(costs.take());
    return line;
}

std::string FrameProfile::frame(const pg::gl::DrawCounters& counters, double stepSeconds, double drawSeconds) {
    const Clock::time_point now = Clock::now();
    // The first call only sets the baseline, so its step and draw times are left out.
    if (!started_) {
        started_ = true;
        since_ = now;
        cpuSince_ = std::clock();
        at_ = counters;
        return {};
    }
    step_ += stepSeconds;
    draw_ += drawSeconds;
    const double seconds = std::chrono::duration<double>(now - since_).count();
    // Checked once a frame, so a line may cover somewhat more than the period; the measured
    // seconds are what it reports.
    if (seconds < period_) return {};
    pg::gl::DrawCounters during;
    during.full = counters.full - at_.full;
    during.partial = counters.partial - at_.partial;
    during.skipped = counters.skipped - at_.skipped;
    during.pixelsDrawn = counters.pixelsDrawn - at_.pixelsDrawn;
    during.pixelsFramed = counters.pixelsFramed - at_.pixelsFramed;
    // Processor time is summed over the process's threads, so the share of one core can pass 100
    // %.
    const std::clock_t cpu = std::clock();
    std::string line = describeFrames(during, seconds, static_cast<double>(cpu - cpuSince_) / CLOCKS_PER_SEC, step_, draw_);
    since_ = now;
    cpuSince_ = cpu;
    at_ = counters;
    step_ = draw_ = 0;
    return line;
}

std::string describeFrames(const pg::gl::DrawCounters& during, double seconds, double cpuSeconds, double stepSeconds,
                           double drawSeconds) {
    const std::uint64_t frames = during.full + during.partial + during.skipped;
    const double share = during.pixelsFramed > 0 ? 100.0 * during.pixelsDrawn / during.pixelsFramed : 0;
    // Turns summed seconds into milliseconds a frame: over 300 frames, 0.6 s of stepping prints as
    // 2.00 ms. Skipped frames count in the divisor too.
    const double perFrame = frames > 0 ? 1000.0 / static_cast<double>(frames) : 0;
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "frames: %.1f s, %llu frames: %llu drawn whole, %llu in part, %llu not drawn; %.1f %% of their "
                  "pixels drawn; step %.2f ms, draw %.2f ms a frame; %.1f %% of one core",
                  seconds, static_cast<unsigned long long>(frames), static_cast<unsigned long long>(during.full),
                  static_cast<unsigned long long>(during.partial), static_cast<unsigned long long>(during.skipped), share,
                  stepSeconds * perFrame, drawSeconds * perFrame, seconds > 0 ? 100.0 * cpuSeconds / seconds : 0);
    return buf;
}
