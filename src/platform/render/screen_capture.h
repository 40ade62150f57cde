// Copies of the drawn screen for the game (thumbnails, shares, gallery saves), served by the drawing backend.
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/image/image.h"

namespace pg {

// The drawing backend installs one of these; without one (headless) there are no pixels to copy.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // The screen as the rendering model stands now, drawn in full: `rect` in screen pixels
    // (origin bottom-left, clipped to the screen) into `out` as an RGBA32 image of the clipped
    // size. Called inside a frame (an end-of-frame sequence), it shows that frame's state, so
    // objects hidden just for the capture stay out of it. False with a reason when nothing can be drawn.
    virtual bool capture(Rect rect, Image& out, std::string& error) = 0;

    // The installed capture, or null.
    static ScreenCapture* current();
    // Backends install themselves when they can draw and remove themselves (nullptr) when they close.
    static void install(ScreenCapture* capture);

    // The game's call: copies `rect` of the screen into `dest` with the rect's bottom-left corner at
    // (destX, destY), clipped to `dest`, converting to its format; `dest` is left dirty (apply() it).
    // False, `dest` untouched and one error line in the log when there is no drawing backend.
    static bool copyScreen(Rect rect, Image& dest, int destX = 0, int destY = 0);
};

}  // namespace pg
