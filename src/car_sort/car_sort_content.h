// The car sort content as scene objects: cars, level layouts, drivable areas with their road
// surface, the cone and the board, built from the packaged files. A missing or damaged file gives
// null and one log line; the caller falls back.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/mesh.h"

namespace CarSort {

// "PrefabCars/n": named n, a disabled navigation agent, the body as child 0 and the effects group
// as child 1 (two blinking lights, then the traffic light). Cars of one kind share one mesh and
// one material, so they are drawn instanced. Registered as a resource on first use.
const pg::Template* carTemplate(int number);
const pg::Template* carTemplate(const std::string& path);

// The cone that stands on a complete lane (its local +z is up).
const pg::Template* coneTemplate();

// One lane of a layout as the file gives it.
struct LaneLayout {
    pg::Vec3 position;
    float yaw = 0;
    pg::Vec3 tapCenter{0, 8.75f, 1};
    pg::Vec3 tapSize{5.5f, 33.5f, 2};
};
struct RoadPiece {
    std::string kind;  // "road", "lane" or "traffic"
    pg::Vec3 center;
    float width = 0, length = 0, yaw = 0;
};
struct LevelLayout {
    int laneCount = 0;
    int variant = 0;
    std::vector<LaneLayout> lanes;
    std::vector<RoadPiece> roads;
};

// "Levels/L.v", parsed and kept; null when missing or malformed (with a log line).
std::shared_ptr<const LevelLayout> levelLayout(int lanes, int variant);
// World z of the middle of the layout's traffic road; fallback when it has none.
float trafficMiddle(const LevelLayout& layout, float fallback);
// A level root whose children, in order, are its lanes (named "Lane" + index, tappable); addLane
// gives each lane its controller. Null when the layout cannot be read.
pg::GameObject* instantiateLevel(int lanes, int variant, const std::function<void(pg::GameObject&)>& addLane);
// "Navmesh/L.v" under parent: the navigation world with the painted road surface of the layout.
// Null when the area cannot be built (cars then jump instead of driving).
pg::GameObject* instantiateDrivableArea(int lanes, int variant, pg::GameObject* parent);

// The board plane under every layout.
std::shared_ptr<pg::Mesh> boardMesh();

// Forget parsed files (tests that serve their own content).
void clearContentCache();

}  // namespace CarSort
