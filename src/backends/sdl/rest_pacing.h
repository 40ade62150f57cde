// Drawing a screen left alone: a small looping animation (a pulse, a bobbing car) need not be drawn
// sixty times a second once nobody has touched the game for a while.
#pragma once

namespace pg {

class RestPacing {
public:
    // Seconds without input before the screen is at rest.
    static constexpr double kRestAfter = 3.0;
    // At rest, small redraws come at most this often: still moving, the pulse still seen.
    static constexpr double kRestInterval = 1.0 / 8.0;
    // A redraw counts as small up to this share of the screen; anything bigger keeps its full rate.
    static constexpr double kSmallShare = 0.15;

    void input(double now) { lastInput_ = now; }

    // Whether the frame at `now` is drawn. Only a small redraw makes the next one wait: anything
    // bigger (a panel opening at rest) waits kRestInterval at most, then draws at the full rate.
    bool shouldDraw(double now) const {
        if (now - lastInput_ < kRestAfter || !lastSmall_) return true;
        return now - lastDraw_ >= kRestInterval;
    }

    // A frame was drawn at `now` over `pixels` of a screen of `screenPixels`.
    void drew(double now, long long pixels, long long screenPixels) {
        lastDraw_ = now;
        lastSmall_ = screenPixels > 0 && static_cast<double>(pixels) <= kSmallShare * static_cast<double>(screenPixels);
    }

private:
    double lastInput_ = 0;
    double lastDraw_ = -1e9;
    bool lastSmall_ = false;
};

}  // namespace pg
