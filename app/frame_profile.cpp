// Counting drawn and skipped frames for the profile line.
#include "frame_profile.h"

#include <cstdio>

std::string FrameProfile::frame(const pg::gl::DrawCounters& counters, double stepSeconds, double drawSeconds) {
    const Clock::time_point now = Clock::now();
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
    if (seconds < period_) return {};
    pg::gl::DrawCounters during;
    during.full = counters.full - at_.full;
    during.partial = counters.partial - at_.partial;
    during.skipped = counters.skipped - at_.skipped;
    during.pixelsDrawn = counters.pixelsDrawn - at_.pixelsDrawn;
    during.pixelsFramed = counters.pixelsFramed - at_.pixelsFramed;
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
