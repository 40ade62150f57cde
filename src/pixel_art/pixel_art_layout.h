// The pixel-art screen's layout: builds scene "Main" with every object its controller expects.
#pragma once

namespace PixelArtProject {

class GameManager;

// Builds the screen under the active scene and returns its controller. The picture is the one
// GlobalValues::currentCategory / currentModel name; it is loaded two frames after the scene starts.
GameManager& buildMainScene();

}  // namespace PixelArtProject
