// Showing part of a frame in an X11 window without swapping buffers.
#pragma once

struct SDL_Window;

namespace pg {

// glXCopySubBufferMESA: display, drawable, x, y, width, height (pixels, origin bottom-left).
using CopySubBuffer = void (*)(void*, unsigned long, int, int, int, int);

// On X11 with GLX, Mesa can put part of the back buffer on screen without a swap. The back buffer
// then keeps the whole last frame, and a frame that changed a little shows a little. Null elsewhere
// (another video system, an EGL context, a driver without it); display and drawable are then untouched.
CopySubBuffer findCopySubBuffer(SDL_Window* window, void*& display, unsigned long& drawable);

}  // namespace pg
