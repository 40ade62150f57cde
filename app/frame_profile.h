// The window's frame profile on request (--profile): frames drawn whole, in part or not at all, and what they cost.
#pragma once

#include <chrono>
#include <ctime>
#include <string>

#include "backends/gl/gl_renderer.h"

// Fed after every frame; every `period` seconds of real time it has one line to print.
class FrameProfile {
public:
    explicit FrameProfile(double periodSeconds = 5) : period_(periodSeconds) {}

    // The renderer's counters so far and the seconds the frame's step and drawing took. Returns the
    // line when a period has ended, else an empty string.
    std::string frame(const pg::gl::DrawCounters& counters, double stepSeconds, double drawSeconds);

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
