// The installed screen capture and the copy the game calls.
#include "platform/render/screen_capture.h"

#include "platform/core/journal.h"

namespace pg {

namespace {
// Keeps the one installed capture pointer, without owning it, and routes the game's screen copies
// through it.
ScreenCapture*& slot() {
    static ScreenCapture* capture = nullptr;
    return capture;
}
}  // namespace

ScreenCapture* ScreenCapture::current() { return slot(); }

void ScreenCapture::install(ScreenCapture* capture) { slot() = capture; }

bool ScreenCapture::copyScreen(Rect rect, Image& dest, int destX, int destY) {
    ScreenCapture* c = current();
    if (!c) {
        log::error("screen copy asked for without a drawing backend");
        return false;
    }
    Image shot;
    std::string error;
    // The image is captured apart first, so a failure leaves dest as it was.
    if (!c->capture(rect, shot, error)) {
        log::error("screen copy failed: " + error);
        return false;
    }
    // Uses the shot's own size, which is smaller than rect when the screen clipped it.
    copyPixels(shot, 0, 0, shot.width(), shot.height(), dest, destX, destY);
    return true;
}

}  // namespace pg
