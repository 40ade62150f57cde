// Turning a voxel vehicle into the colouring screen's model file, its thumbnail and its palette.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/vehicles.h"
#include "platform/image/image.h"

namespace assetgen::models {

struct ModelGroup {
    Rgb colour;
    int part = 0;  // the first part that gave this colour
    std::vector<std::array<int, 3>> cells;
};

struct VoxelModel {
    std::string kind;
    std::vector<ModelGroup> groups;  // palette order
    int blockCount = 0;
};

// Parts of one colour become one group; groups follow the part order (body first).
VoxelModel groupModel(const VoxelVehicle& v);

// The screen's starting camera sits at the origin looking along +z with a vertical field of view of
// 60 degrees on a 9:16 portrait screen; each model is turned to a three-quarter view and placed in
// front of it so that it spans kStartWidth of the width, centred, and never more than kStartHeight
// of the height: large enough to read, with a margin left for turning it. Its middle stands
// kStartRaise of the height above the screen's, halfway between the top tools and the paint bucket.
inline constexpr double kModelYaw = 32;
inline constexpr double kModelPitch = 20;
inline constexpr double kStartFov = 60;
inline constexpr double kStartWidth = 0.86, kStartHeight = 0.4, kStartRaise = 0.05;

M3 modelRotation();
// The parentInfo document: info (one entry per group), Boundries and ParentValues.
nlohmann::json modelDocument(const VoxelModel& m);
// A 256 x 256 RGBA three-quarter render with a soft shadow on a transparent background.
pg::Image modelThumbnail(const VoxelModel& m, int size = 256);

// How many palette colours the largest model uses, over every category.
int maxGroupCount();

}  // namespace assetgen::models
