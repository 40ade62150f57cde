// Drivable areas: a road triangle mesh turned into a navigation mesh, with nearest-point and path queries.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace pg {

// The road surface as triangles, in the drivable area's own space: y up, the road at y = 0.
// Winding does not matter: every triangle is treated as facing up.
struct NavMeshSource {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
};

// Build settings. Lengths are world units (a car is about 1 wide and 2 long); the slope is in degrees.
struct NavMeshSettings {
    float cellSize = 0.25f;      // horizontal voxel size; smaller follows road edges closer but builds slower
    float cellHeight = 0.02f;    // vertical voxel size: surface heights come out up to this much high
    float agentRadius = 0.5f;    // the drivable area shrinks by this much from every road edge
    float agentHeight = 1.0f;    // free height needed above the road
    float maxClimb = 0.3f;       // step a car may drive up
    float maxSlope = 45.0f;      // steepest drivable slope
    float minRegionArea = 1.0f;  // islands smaller than this (square units) are dropped
    float mergeRegionArea = 4.0f;
    float maxEdgeLength = 12.0f;
    float maxEdgeError = 1.3f;   // in cells: how far a simplified road edge may stray
    float detailSampleDistance = 1.5f;
    float detailSampleMaxError = 0.1f;
    // How far a point may lie from the area and still snap onto it (half sizes of a search box).
    Vec3 queryHalfExtents{3.0f, 4.0f, 3.0f};
};

enum class NavPathStatus {
    Complete,  // reaches the requested end
    Partial,   // the end cannot be reached; the path stops at the nearest reachable point
    Invalid,   // no path (off the area, or no mesh)
};

// A built navigation mesh (one tile). Queries work in the mesh's own space and run on the main thread.
class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces whatever was built before. On bad input: false, a log line, *error set, and an invalid mesh.
    bool build(const NavMeshSource& source, const NavMeshSettings& settings = {}, std::string* error = nullptr);
    bool valid() const;
    const NavMeshSettings& settings() const { return settings_; }
    int polygonCount() const { return polygons_; }
    Vec3 boundsMin() const { return bmin_; }
    Vec3 boundsMax() const { return bmax_; }

    // The closest point of the area within the settings' search box (or the given half sizes).
    std::optional<Vec3> findNearestPoint(Vec3 p) const;
    std::optional<Vec3> findNearestPoint(Vec3 p, Vec3 halfExtents) const;
    // Corner points from start to end (both included, each snapped onto the area); empty when there is none.
    std::vector<Vec3> findPath(Vec3 start, Vec3 end, NavPathStatus* status = nullptr) const;

    // From "Navmesh/3.0" through the packaged resources (JSON, see parseNavMeshJson); built once per path
    // and shared. A missing or damaged file gives an invalid mesh and a log line, and is tried again next time.
    static std::shared_ptr<const NavMesh> load(std::string_view path);
    static void clearCache();

    const dtNavMesh* detourMesh() const { return nav_.get(); }
    dtNavMesh* detourMesh() { return nav_.get(); }

private:
    struct NavDeleter {
        void operator()(dtNavMesh* p) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* p) const;
    };
    void reset();

    std::unique_ptr<dtNavMesh, NavDeleter> nav_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    NavMeshSettings settings_;
    int polygons_ = 0;
    Vec3 bmin_{}, bmax_{};
};

// The file format of a drivable area:
//   {"vertices": [x, y, z, x, y, z, ...], "indices": [a, b, c, ...],
//    "settings": {"agentRadius": 0.5, "cellSize": 0.2, ...}}   ("settings" and each of its fields optional)
// False with *error on malformed text; values are checked later by NavMesh::build.
bool parseNavMeshJson(std::string_view text, NavMeshSource& source, NavMeshSettings& settings, std::string* error);

}  // namespace pg
