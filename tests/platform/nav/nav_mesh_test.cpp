// Drivable area building and queries: the L-shaped road, erosion, bad sources and the packaged file format.
#include <cmath>
#include <limits>
#include <random>

#include "nav_fixture.h"

using namespace pg;
using namespace pg::test;

namespace {

// True when every point along the path lies on the drivable part of the L road.
bool staysOnLRoad(const std::vector<Vec3>& path) {
    // The drivable part is the union of two overlapping rectangles, the road along x and the road
    // along z, each already shrunk by the default radius of 0.5. A point in the bend, such as (18,
    // 2), passes both. With the tolerance, a path cutting through the kerb at (16, 4) still fails:
    // x is below 16.25 and z is above 3.75.
    auto onRoad = [](Vec3 p) {
        const float tol = 0.25f;  // one cell plus rounding
        bool first = p.x >= 0.5f - tol && p.x <= 19.5f + tol && p.z >= 0.5f - tol && p.z <= 3.5f + tol;
        bool second = p.x >= 16.5f - tol && p.x <= 19.5f + tol && p.z >= 0.5f - tol && p.z <= 19.5f + tol;
        return first || second;
    };
    // Waypoints on the road don't prove that the line between them is, so each segment is sampled
    // at 21 places, both ends included.
    for (std::size_t i = 1; i < path.size(); ++i)
        for (int k = 0; k <= 20; ++k)
            if (!onRoad(Vec3::lerp(path[i - 1], path[i], k / 20.0f))) return false;
    // An empty path has no segment that could fail, so it is refused here; otherwise a search that
    // found nothing would count as staying on the road.
    return !path.empty();
}

}  // namespace

TEST(NavMeshBuild, LRoadPathTurnsTheInnerCorner) {
    auto mesh = buildMesh(lRoad());
    ASSERT_TRUE(mesh->valid());
    EXPECT_GT(mesh->polygonCount(), 0);

    // Starts as a value the test does not expect, so Complete can only come from findPath writing
    // it.
    NavPathStatus status = NavPathStatus::Invalid;
    const Vec3 start{2, 0, 2}, end{18, 0, 18};
    std::vector<Vec3> path = mesh->findPath(start, end, &status);
    // Three points mean start, at least one turn, and end. This has to be an ASSERT because
    // front() and back() below are undefined on an empty vector.
    ASSERT_GE(path.size(), 3u) << "a straight line would cut across the missing square";
    EXPECT_EQ(status, NavPathStatus::Complete);
    EXPECT_LT(flatDistance(path.front(), start), 0.01f);
    EXPECT_LT(flatDistance(path.back(), end), 0.01f);
    EXPECT_TRUE(staysOnLRoad(path));

    // The shortest way hugs the inner corner, one radius off the road edges.
    bool nearCorner = false;
    for (const Vec3& p : path) nearCorner |= flatDistance(p, {16.5f, 0, 3.5f}) < 0.4f;
    EXPECT_TRUE(nearCorner);
    // Both legs measure sqrt(14.5² + 1.5²), about 14.58, so the ideal route is about 29.15 long
    // and the path may differ from it by half a unit.
    const float direct = flatDistance(start, {16.5f, 0, 3.5f}) + flatDistance({16.5f, 0, 3.5f}, end);
    EXPECT_NEAR(pathLength(path), direct, 0.5f);
}

TEST(NavMeshBuild, EdgesShrinkByTheAgentRadius) {
    // A point beside the road snaps inside the edge by the radius the mesh was built with.
    for (float radius : {0.5f, 1.0f}) {
        NavMeshSettings settings;
        settings.agentRadius = radius;
        auto mesh = buildMesh(lRoad(), settings);
        // The point is one unit outside the edge at z = 0, and the nearest drivable spot is
        // straight across. So x stays 10 and z becomes the radius, give or take one cell, since
        // the surface is built on a grid of cellSize.
        auto p = mesh->findNearestPoint({10, 0, -1});
        // The result may be empty, and the checks below dereference it.
        ASSERT_TRUE(p) << radius;
        EXPECT_NEAR(p->z, radius, settings.cellSize + 0.01f) << radius;
        EXPECT_NEAR(p->x, 10, 0.01f);
        EXPECT_NEAR(p->y, 0, 0.05f);
    }
}

TEST(NavMeshBuild, NearestPointSnapsOnlyWithinTheSearchBox) {
    auto mesh = buildMesh(lRoad());
    auto near = mesh->findNearestPoint({10, 0.5f, 5.5f});  // 2 beside the road, half a unit above
    ASSERT_TRUE(near);
    EXPECT_NEAR(near->z, 3.5f, 0.25f);
    // The road along x ends at z = 3.5 and the one along z starts at x = 16.5, so both are 8.5
    // away from (8, 12). The default search box does not reach that far; the box of 10 on the next
    // line does, which means its extents count from the centre to each side.
    EXPECT_FALSE(mesh->findNearestPoint({8, 0, 12}));  // the middle of the missing square
    EXPECT_TRUE(mesh->findNearestPoint({8, 0, 12}, {10, 2, 10}));
    // An end that cannot be snapped onto the mesh gives no path at all, unlike a target that can
    // be snapped but not reached, which gives a partial one.
    EXPECT_TRUE(mesh->findPath({8, 0, 12}, {2, 0, 2}).empty());
}

TEST(NavMeshBuild, WindingDoesNotMatter) {
    NavMeshSource flipped = lRoad();
    // Swapping two corners of a triangle reverses its winding: 0, 2, 1 becomes 0, 1, 2. Every
    // triangle is flipped, so the whole road would face down if the builder relied on the order.
    for (std::size_t i = 0; i < flipped.indices.size(); i += 3) std::swap(flipped.indices[i + 1], flipped.indices[i + 2]);
    auto mesh = buildMesh(flipped);
    EXPECT_GE(mesh->findPath({2, 0, 2}, {18, 0, 18}).size(), 3u);
}

TEST(NavMeshBuild, SeparateRoadsGiveAPartialPath) {
    // The gap between the roads runs from x = 10 to x = 20, and the target lies on the far road,
    // where it can be snapped but not reached.
    NavMeshSource s;
    addQuad(s, 0, 0, 10, 4);
    addQuad(s, 20, 0, 30, 4);
    auto mesh = buildMesh(s);
    NavPathStatus status = NavPathStatus::Complete;
    auto path = mesh->findPath({2, 0, 2}, {25, 0, 2}, &status);
    EXPECT_EQ(status, NavPathStatus::Partial);
    ASSERT_FALSE(path.empty());
    // The road ends at x = 10 and loses the radius of 0.5. The path leads to the reachable place
    // closest to the target instead of failing.
    EXPECT_NEAR(path.back().x, 9.5f, 0.25f);  // the end of the first road
}

// One source or setting that build must refuse. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct BadSource {
    const char* name;
    NavMeshSource source;
    NavMeshSettings settings;
    const char* why;  // part of the reported reason
};

class NavMeshBadInput : public ::testing::TestWithParam<BadSource> {};

TEST_P(NavMeshBadInput, GivesAnInvalidMeshAndALogLine) {
    const BadSource& c = GetParam();
    // The capture notes the journal's next index when constructed, so it has to exist before build
    // runs.
    LogCapture log;
    // Built directly and not through buildMesh, which expects success.
    NavMesh mesh;
    std::string error;
    EXPECT_FALSE(mesh.build(c.source, c.settings, &error));
    EXPECT_FALSE(mesh.valid());
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    // The logged line must end in the very text handed back through error, so the two reports
    // cannot drift apart.
    EXPECT_TRUE(log.contains("error: nav: cannot build the drivable area: " + error)) << error;
    // Queries on it are harmless.
    EXPECT_FALSE(mesh.findNearestPoint({1, 0, 1}));
    EXPECT_TRUE(mesh.findPath({1, 0, 1}, {2, 0, 2}).empty());
}

// Replaces the corner (20, 0, 4), which both triangles of the first road use. The table expects
// "vertex 2" in the message, so the position here and the text there must change together.
NavMeshSource withVertex(Vec3 v) {
    NavMeshSource s = lRoad();
    s.vertices[2] = v;
    return s;
}

// The L road has 8 vertices, so indices 0 to 7 are valid and 8 is the first one past the end. It
// has 12 indices, so `at` must stay below 12.
NavMeshSource withIndex(std::size_t at, int value) {
    NavMeshSource s = lRoad();
    s.indices[at] = value;
    return s;
}

// Keeps the vertices, because a source without them is refused for that reason first, as the
// "empty" case shows.
NavMeshSource verticesOnly() {
    NavMeshSource s = lRoad();
    s.indices.clear();
    return s;
}

// Thirteen indices make four whole triangles and one left over.
NavMeshSource withStrayIndex() {
    NavMeshSource s = lRoad();
    s.indices.push_back(0);
    return s;
}

NavMeshSettings zeroCell() {
    NavMeshSettings s;
    s.cellSize = 0;
    return s;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Each row should break one rule only, so that the expected reason is the one reported. The road
// 0.8 wide has valid, flat triangles, but losing 0.5 on both sides leaves nothing to drive on.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshBadInput,
    ::testing::Values(BadSource{"empty", {}, {}, "no vertices"},
                      BadSource{"no_triangles", verticesOnly(), {}, "no triangles"},
                      BadSource{"stray_index", withStrayIndex(), {}, "not a multiple of 3"},
                      BadSource{"nan_vertex", withVertex({kNaN, 0, 0}), {}, "vertex 2 is not a finite number"},
                      BadSource{"infinite_vertex", withVertex({0, kInf, 0}), {}, "vertex 2 is not a finite number"},
                      BadSource{"index_past_end", withIndex(4, 8), {}, "out of range"},
                      BadSource{"negative_index", withIndex(0, -1), {}, "out of range"},
                      BadSource{"road_narrower_than_a_car", straightRoad(20, 0.8f), {}, "no drivable surface"},
                      BadSource{"wall_only", NavMeshSource{{{0, 0, 0}, {0, 5, 0}, {0, 5, 5}}, {0, 1, 2}}, {},
                                "no drivable surface"},
                      BadSource{"slanted_wall", NavMeshSource{{{0, 0, 0}, {5, 0, 5}, {5, 5, 5}}, {0, 1, 2}}, {},
                                "no triangle is flatter"},
                      BadSource{"zero_cell_size", lRoad(), zeroCell(), "cell size"},
                      BadSource{"huge_area", withVertex({1e7f, 0, 1e7f}), {}, "too large"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------- packaged files ----------------

TEST(NavMeshFile, LoadsOncePerPathWhateverTheCase) {
    // Must exist before the first load: its constructor empties the mesh cache and installs the
    // loader that serves these files, and its destructor undoes both.
    MemoryFiles files;
    files.addText("Navmesh/3.0.json", lRoadJson());
    auto a = NavMesh::load("Navmesh/3.0");
    ASSERT_TRUE(a->valid());
    // Compares addresses, so the second load must return the same object and not merely an equal
    // mesh.
    EXPECT_EQ(NavMesh::load("navmesh/3.0").get(), a.get());
    EXPECT_GE(a->findPath({2, 0, 2}, {18, 0, 18}).size(), 3u);
}

TEST(NavMeshFile, SettingsInTheFileApply) {
    MemoryFiles files;
    files.addText("Navmesh/wide.json", R"({"vertices": [0,0,0, 20,0,0, 20,0,4, 0,0,4], "indices": [0,2,1, 0,3,2],
                                           "settings": {"agentRadius": 1.0}})");
    auto mesh = NavMesh::load("Navmesh/wide");
    ASSERT_TRUE(mesh->valid());
    EXPECT_FLOAT_EQ(mesh->settings().agentRadius, 1.0f);
    auto p = mesh->findNearestPoint({10, 0, -1});
    ASSERT_TRUE(p);
    // With the default radius the point would snap to z = 0.5, outside 1.0 ± 0.21, so this fails
    // if the file's settings are read but not used in the build.
    EXPECT_NEAR(p->z, 1.0f, 0.21f);
}

struct BadFile {
    const char* name;
    const char* text;
    const char* why;
};

class NavMeshBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(NavMeshBadFile, GivesAnInvalidMeshAndIsReadAgainLater) {
    const BadFile& c = GetParam();
    MemoryFiles files;
    files.addText("Navmesh/4.1.json", c.text);
    LogCapture log;
    auto mesh = NavMesh::load("Navmesh/4.1");
    // A failed load still returns a mesh object, an invalid one, so callers test valid() and not
    // the pointer.
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->valid());
    EXPECT_TRUE(log.contains("\"Navmesh/4.1\"")) << (log.lines().empty() ? "" : log.lines().back());
    EXPECT_TRUE(log.contains(c.why)) << (log.lines().empty() ? "" : log.lines().back());

    // Failures are not cached: a repaired file is picked up.
    files.addText("Navmesh/4.1.json", lRoadJson());
    EXPECT_TRUE(NavMesh::load("Navmesh/4.1")->valid());
}

// The two settings cases also lack triangles, yet expect the complaint about settings, so settings
// are checked before the build starts. "empty_mesh" is well-formed as a file and is refused by the
// build itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshBadFile,
    ::testing::Values(BadFile{"not_json", "{\"vertices\": [0, 0", "not valid JSON"},
                      BadFile{"not_an_object", "[1, 2, 3]", "not an object"},
                      BadFile{"no_vertices", R"({"indices": [0, 1, 2]})", "\"vertices\" is missing"},
                      BadFile{"no_indices", R"({"vertices": [0,0,0, 1,0,0, 1,0,1]})", "\"indices\" is missing"},
                      BadFile{"partial_vertex", R"({"vertices": [0,0,0, 1,0], "indices": [0,1,2]})", "triples"},
                      BadFile{"text_coordinate", R"({"vertices": [0,0,"x", 1,0,0, 1,0,1], "indices": [0,1,2]})",
                              "not a number"},
                      BadFile{"fractional_index", R"({"vertices": [0,0,0, 1,0,0, 1,0,1], "indices": [0,1.5,2]})",
                              "not an integer"},
                      BadFile{"index_out_of_range", R"({"vertices": [0,0,0, 1,0,0, 1,0,1], "indices": [0,1,9]})",
                              "out of range"},
                      BadFile{"settings_not_object", R"({"vertices": [], "indices": [], "settings": 3})",
                              "\"settings\" is not an object"},
                      BadFile{"setting_not_number",
                              R"({"vertices": [0,0,0], "indices": [], "settings": {"cellSize": "big"}})",
                              "\"cellSize\" is not a number"},
                      BadFile{"empty_mesh", R"({"vertices": [], "indices": []})", "no vertices"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavMeshFile, MissingFileIsReported) {
    MemoryFiles files;
    LogCapture log;
    EXPECT_FALSE(NavMesh::load("Navmesh/9.9")->valid());
    EXPECT_TRUE(log.contains("drivable area \"Navmesh/9.9\" not found"));
}

TEST(NavMeshBuild, RandomTriangleSoupNeverCrashes) {
    // Slivers, spikes, repeated and degenerate triangles: the build either works or says why.
    std::mt19937 rng(7);
    // The generator has a fixed seed, so a failing round can be repeated.
    std::uniform_real_distribution<float> coord(-15, 15), height(-1, 1);
    for (int round = 0; round < 40; ++round) {
        NavMeshSource s;
        const int nv = 3 + static_cast<int>(rng() % 30);
        // Even rounds are flat, and odd rounds give each vertex a height between -1 and 1, which
        // adds slopes and steps.
        for (int i = 0; i < nv; ++i)
            s.vertices.push_back({coord(rng), round % 2 ? height(rng) : 0.0f, coord(rng)});
        const int nt = 1 + static_cast<int>(rng() % 40);
        // Indices are always in range, so no round ends at the index check. They are drawn
        // independently, so a triangle may name the same vertex twice.
        for (int i = 0; i < nt * 3; ++i) s.indices.push_back(static_cast<int>(rng() % static_cast<unsigned>(nv)));
        NavMesh mesh;
        std::string error;
        const bool ok = mesh.build(s, {}, &error);
        // Return value, valid() and the error text must agree whichever way the build goes; which
        // way it goes is not checked.
        EXPECT_EQ(ok, mesh.valid());
        EXPECT_EQ(ok, error.empty()) << error;
        // Only the call matters here. Its ends exist because there are at least 3 vertices, but
        // they may lie off the drivable surface.
        if (ok) (void)mesh.findPath(s.vertices[0], s.vertices[1]);
    }
}
