// Voxel model files and voxel state records: reading them, checking them, and writing records.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/math.h"

namespace VoxelProject {

// One palette colour of a model file, as the file holds it.
struct childInfo {
    std::string Positions;
    std::string Rotation;
    std::string Color;
};

// The whole model file, as the file holds it.
struct parentInfo {
    std::vector<childInfo> info;
    std::string Boundries;
    std::string ParentValues;
};

void fromJson(const nlohmann::json& j, childInfo& c);
void fromJson(const nlohmann::json& j, parentInfo& p);

// A model file checked and turned into numbers.
struct ModelGroup {
    std::vector<pg::Vec3> positions;
    pg::Vec3 rotation;  // Euler degrees, the first vector of Rotation
    pg::Color color;
};
struct ModelData {
    pg::Vec3 scale{1, 1, 1}, position, rotation;
    std::vector<pg::Vec3> bounds;  // at most four markers
    std::vector<ModelGroup> groups;
    int blockCount = 0;
};

// Larger models than these are refused rather than built: the content stays far below them, and a
// hostile file must not make the screen build a million objects.
inline constexpr int kMaxBlocks = 50000;
inline constexpr int kMaxColors = 120;
inline constexpr int kBoundsMarkers = 4;
// The most bytes a model file may take (the largest model's text is well under a megabyte); a larger
// file is refused before it is read.
inline constexpr std::size_t kMaxModelFileBytes = std::size_t{8} << 20;

// "x,y,z" with finite single-precision numbers, nothing else around them.
std::optional<pg::Vec3> parseVector(std::string_view text);
// "r,g,b" with components from 0 to 1 (out-of-range ones are clamped), alpha 1.
std::optional<pg::Color> parseColor(std::string_view text);
// The text of a model file checked as a whole: JSON, every vector and colour, counts and limits.
// nullopt with the reason in *error.
std::optional<ModelData> readModel(std::string_view text, std::string* error);

// The record of one colour group in a voxel state record.
struct GroupState {
    int remaining = 0;
    std::vector<bool> colored;  // one per block in child order
};
// "remaining-f,f,...:remaining-f,..." checked against the model's group sizes: one entry per group,
// one flag ("0" or "1") per block, and a remaining count that is the number of "0" flags.
std::optional<std::vector<GroupState>> parseStateRecord(std::string_view text, const std::vector<int>& groupSizes);
std::string formatStateRecord(const std::vector<GroupState>& groups);

// An own colour as stored: "0.25,1.00,0.50". parseStoredColor refuses anything but three numbers.
std::string formatStoredColor(pg::Color c);
std::optional<pg::Color> parseStoredColor(std::string_view text);

// The grey of a colour: its luma with the ITU-R BT.601 weights, as (g, g, g, 1).
pg::Color greyOf(pg::Color c);

}  // namespace VoxelProject
