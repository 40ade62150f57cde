// The voxel screen's layout: builds scene "Voxel" with every object its controller expects.
#pragma once

namespace VoxelProject {

class GameManager;

// Builds the screen under the active scene and returns its controller. The model is the one
// GlobalValues::currentCategory / currentVoxelModel name; it is built when the scene starts.
GameManager& buildVoxelScene();

}  // namespace VoxelProject
