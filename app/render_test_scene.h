// "RenderTest": a scene that shows every kind of thing the renderer draws, until the home screen lands.
#pragma once

namespace pg {
class Engine;
}

// Registers the scene under this name. It holds, by name: "Main Camera", "Checker" (an 8 x 8
// red/yellow checker sprite, 4 x 4 units, cell (0, 0) red), "Picture" (a 4 x 4 pixel-art picture in
// its layers: grey, highlight, numbers, colour, grid), "Cube" (a lit orange cube that does not
// move), "Effects/<Crayon|Glitter|Water|Oil>" (spinning cubes in the four paint effects),
// "Sparkles" (a looping blue particle effect), and on the canvas "Canvas/Title", "Canvas/Check"
// with its icon "Canvas/Check/Icon" (U+F00C in the icon font), "Canvas/Ring" (radial fill) and
// "Canvas/Bar" (horizontal fill). Dots follow fingers 0 and 1, so the desktop gestures can be seen.
inline constexpr const char* kRenderTestScene = "RenderTest";
void registerRenderTestScene(pg::Engine& engine);
