// Voxel vehicles for the colouring screen: classic cars, jeeps and sports cars built from parts.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "models/vox_core.h"

namespace assetgen::models {

// What a cell is; each part gets a colour from the model's scheme, and parts of equal colour merge
// into one palette colour.
enum Part : int {
    kEmpty = 0,
    kBody,
    kBody2,      // second paint: two-tone roofs, stripes, flames, wood panels
    kRoof,
    kGlass,
    kTyre,
    kRim,
    kHub,
    kChrome,
    kHeadlight,
    kTaillight,
    kGrille,
    kInterior,
    kTrim,       // black plastic and steel
    kPlate,
    kIndicator,
    kSpoiler,
    kRack,
    kCargo,
    kCanvas,
    kWhitewall,
    kBed,
    kEngine,
    kLightBar,
    kPartCount
};

const char* partName(int part);

struct VoxelVehicle {
    std::string kind;  // archetype name, for the contact sheet and tests
    VoxelGrid grid{1, 1, 1};
    std::array<Rgb, kPartCount> colours{};
};

// Deterministic: the same index always gives the same vehicle.
VoxelVehicle buildClassicCar(int index);
VoxelVehicle buildJeep(int index);
VoxelVehicle buildSportsCar(int index);

// Category numbers of the catalogue and how many models each holds.
struct VoxelCategory {
    int category;
    int count;
};
const std::vector<VoxelCategory>& voxelCategories();
VoxelVehicle buildVoxelVehicle(int category, int index);

}  // namespace assetgen::models
