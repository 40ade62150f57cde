// What the current press of the pixel-art screen is: not yet known, a camera gesture, or a stroke.
#pragma once

namespace PixelArtProject {

enum class MouseGesture {
    nothing = 0,             // pointer up, or down and not yet classified
    gesture = 1,             // moved, or two fingers: pan or pinch, never colours
    consectiveColoring = 2,  // held still long enough: every frame colours the cell under the finger
};

}  // namespace PixelArtProject
