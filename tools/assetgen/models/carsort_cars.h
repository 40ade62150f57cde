// The car sort mini game's cars ("PrefabCars/n") and its small props (cone, board, road look).
#pragma once

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/vehicles.h"
#include "platform/image/image.h"

namespace assetgen::models {

// Car numbers 0 to 64 are five packs of 13; 65 to 79 cover the top-up that levels of 16 or more
// lanes make past the last owned pack.
inline constexpr int kCarCount = 80;
inline constexpr int kPackSize = 13;
// A car's voxels are this many car units on a side; a dealt car stands at scale 1.4, so the 16-cell
// body is 6.3 world units long and fits the lane's 7-unit slot pitch.
inline constexpr double kCarVoxel = 0.28;

struct SortCar {
    int number = 0;
    std::string kind;
    VoxelVehicle vehicle;           // x along the length (front high), y up, z across
    std::array<double, 3> blink[2];  // two blinking lights, car units
    Rgb blinkColour[2];
    std::array<double, 3> trafficLight;  // shown on background-traffic cars only
    struct Wheel {
        std::array<double, 3> position;
        double radius, width;
    };
    std::vector<Wheel> wheels;
};

SortCar buildSortCar(int number);
const char* sortKindName(int kind);  // kind = number % 13

// "PrefabCars/n" in car space: +z forward, +y up, x across; the footprint centred on the origin,
// wheels standing on y = 0.
nlohmann::json sortCarDocument(const SortCar& car);

// The blocks of a car in car space (for renderers): cell centre = origin + (cell + 0.5) * voxel.
struct CarBlock {
    int x, y, z;
    Rgb colour;
    bool glass;
};
std::vector<CarBlock> sortCarBlocks(const SortCar& car, std::array<int, 3>& size, std::array<double, 3>& origin);

// The shop's picture of a car ("CarSort/CarIcons/n"): seen from above, front to the right, on a
// transparent canvas of the same size for every car so a mini shows smaller than a bus.
inline constexpr int kCarIconCell = 6;  // pixels per voxel
inline constexpr int kIconLength = 19, kIconWidth = 12;  // canvas, in voxels: the longest and widest car and a cell round it
pg::Image sortCarIcon(const SortCar& car);

}  // namespace assetgen::models
