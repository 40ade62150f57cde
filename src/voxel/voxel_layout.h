// The voxel screen's layout: builds scene "Voxel" with every object its controller expects.
#pragma once

namespace VoxelProject {

class GameManager;

// The camera's field of view at the start. Models are placed to fit a 9:16 screen at 60 degrees;
// a taller screen widens the view so they still fit across, up to the widest zoom `widest`.
float startFieldOfView(float aspect, float widest);

// Builds the screen under the active scene and returns its controller. The model is the one
// GlobalValues::currentCategory / currentVoxelModel name; it is built when the scene starts.
GameManager& buildVoxelScene();

}  // namespace VoxelProject
