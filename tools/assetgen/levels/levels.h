// Car sort board layouts ("Levels/L.v") and their drivable areas ("Navmesh/L.v").
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace assetgen::levels {

// Lane-local geometry the game uses: slot k at (0, 7k - 5, 0.3), the cone at (0, 21, 0.3). Lanes
// are turned (-90, yaw, 0), so their local y runs along the board and local z points up.
inline constexpr double kLaneEntryY = 24.0;   // where a lane meets its road
inline constexpr double kLaneBottomY = -9.5;  // closed end, behind slot 0
inline constexpr double kLaneWidth = 5.5;
inline constexpr double kRoadWidth = 9.0;
inline constexpr double kTrafficWidth = 12.0;  // the background traffic's road, two ways

struct Lane {
    std::array<double, 3> position;  // world, on the board (y = 0)
    double yaw = 0;                  // the lane's rotation is (-90, yaw, 0)
    std::array<std::array<double, 3>, 4> slots;  // world positions of the four slots
    std::array<double, 3> cone;
    std::array<double, 3> entry;
};

struct RoadPiece {
    std::string kind;  // "road", "lane" or "traffic"
    double cx, cz, width, length, yaw;  // length runs along the piece's local z before the yaw
};

struct Layout {
    int laneCount = 0;
    int variant = 0;
    std::string style;
    std::vector<Lane> lanes;
    std::vector<RoadPiece> roads;
};

// Every (lanes, variant) the game loads: 4 to 6 lanes in four variants, 7 to 10 in three, 11 to 18
// in one, the tutorial's 2 and 3, and 19 for an extra lane on the largest board.
const std::vector<std::pair<int, int>>& layoutKeys();
Layout makeLayout(int lanes, int variant);

nlohmann::json layoutDocument(const Layout& l);
// Road surface as a triangle mesh on y = 0: flat vertex array (x, y, z, ...) and index triples,
// each wound so that cross(b - a, c - a) points up, which is what Recast's walkable test wants.
nlohmann::json navmeshDocument(const Layout& l);

// World point of a lane-local point.
std::array<double, 3> laneToWorld(const Lane& lane, std::array<double, 3> local);

}  // namespace assetgen::levels
