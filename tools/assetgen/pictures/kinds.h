// The vehicle kinds of the catalogue: each draws one picture from its number's random stream.
#pragma once

#include "pictures/vehicle.h"

namespace assetgen::pics {

// A car-like body in side view, facing right; heights are cells above the ground.
struct Profile {
    float len = 50, wheelR = 4.5f;
    float rearOH = 10, frontOH = 9;  // ends to wheel centres
    float sillH = 4, beltH = 10, roofH = 16, noseH = 8, tailH = 10;
    float hoodLen = 15, deckLen = 10;  // ends to the glass
    float wsRun = 5, rwRun = 5;        // windshield and rear window run
    float roofDrop = 0;                // roof lower at the rear by this much
    int smooth = 1;
};

// Canvas big enough for any single vehicle; pictures are cropped to the drawing afterwards.
inline constexpr int kCanvasW = 150, kCanvasH = 90;
inline constexpr float kGround = 84, kLeft = 8;

Shape carShape(const Profile& pr, float x0 = kLeft, float ground = kGround);

// Shared finishing touches.
void headlight(Pic& p, const Shape& s, float h, int rows, int cols);  // h = cells above ground
void taillight(Pic& p, const Shape& s, float h, int rows, int cols);
void bumpers(Pic& p, const Shape& s, float h, Role r, int front = 3, int rear = 3);
void sideLine(Pic& p, int x0, int x1, int y, Role on, Role r);
Rgb pickColour(Rng& rng, const std::vector<std::uint32_t>& hexes, float jitter = 0.06f);

// One picture of a kind; `variant` is the picture number, used for the kind's sub-type and seed.
Pic classicCar(int variant, std::uint64_t seed);
Pic sportsCar(int variant, std::uint64_t seed);
Pic superCar(int variant, std::uint64_t seed);
Pic hyperCar(int variant, std::uint64_t seed);
Pic jeep(int variant, std::uint64_t seed);
Pic bus(int variant, std::uint64_t seed);
Pic truck(int variant, std::uint64_t seed);
Pic winterScene(int variant, std::uint64_t seed);

}  // namespace assetgen::pics
