// Builds a drivable area with Recast (voxelise, erode by the car radius, polygonise) into a one-tile Detour mesh.
#include "platform/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/core/journal.h"
#include "platform/core/resources.h"

namespace pg {

namespace {

// Detour's default query filter skips polygons whose flags are zero, so a polygon that never
// receives this bit in build stays invisible to findNearestPoint and findPath.
constexpr unsigned short kDrivableFlag = 1;
constexpr int kQueryNodes = 2048;
// A route through more polygons than this is cut off at its far end; findPath then sees a last
// polygon other than the goal's and reports Partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxStraightPath = 256;
// A grid beyond this many cells means the mesh is far larger than any board, or the cell size is wrong.
constexpr long long kMaxGridCells = 4096LL * 4096LL;

// Keeps Recast's first error so the caller's log line says why a step failed.
class BuildContext : public rcContext {
public:
    // The base class drops messages unless logging is switched on, so passing true is what makes
    // doLog run at all.
    BuildContext() : rcContext(true) {}
    std::string firstError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<std::size_t>(len));
    }
};

// Recast's objects come from its own allocator and must go back through the matching free
// function. These deleters let build return early from any step without leaking the intermediate
// results.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool positive(float v) { return std::isfinite(v) && v > 0; }

// Settings that would make Recast divide by zero or loop forever are refused up front.
std::string checkSettings(const NavMeshSettings& s) {
    if (!positive(s.cellSize) || !positive(s.cellHeight)) return "cell size and height must be positive";
    if (!std::isfinite(s.agentRadius) || s.agentRadius < 0) return "agent radius must not be negative";
    if (!positive(s.agentHeight)) return "agent height must be positive";
    if (!std::isfinite(s.maxClimb) || s.maxClimb < 0) return "max climb must not be negative";
    if (!std::isfinite(s.maxSlope) || s.maxSlope < 0 || s.maxSlope >= 90) return "max slope must be in [0, 90)";
    // Negative values pass here because recastConfig clamps them to 0. Infinite ones must not,
    // since several of these are divided by the cell size and converted to int there.
    if (!std::isfinite(s.minRegionArea) || !std::isfinite(s.mergeRegionArea) || !std::isfinite(s.maxEdgeLength) ||
        !std::isfinite(s.maxEdgeError) || !std::isfinite(s.detailSampleDistance) ||
        !std::isfinite(s.detailSampleMaxError))
        return "region, edge and detail settings must be finite";
    if (!finite(s.queryHalfExtents) || s.queryHalfExtents.x <= 0 || s.queryHalfExtents.y <= 0 ||
        s.queryHalfExtents.z <= 0)
        return "query half extents must be positive";
    return {};
}

// Must run before uprightTriangles, which looks up vertices by raw index without checking. Unused
// vertices are checked too, because they also count towards the bounds of the grid.
std::string checkSource(const NavMeshSource& src) {
    if (src.vertices.empty()) return "no vertices";
    if (src.indices.empty()) return "no triangles";
    if (src.indices.size() % 3 != 0) return "index count " + std::to_string(src.indices.size()) + " is not a multiple of 3";
    for (std::size_t i = 0; i < src.vertices.size(); ++i)
        if (!finite(src.vertices[i])) return "vertex " + std::to_string(i) + " is not a finite number";
    const auto n = static_cast<long long>(src.vertices.size());
    for (std::size_t i = 0; i < src.indices.size(); ++i)
        if (src.indices[i] < 0 || src.indices[i] >= n)
            return "index " + std::to_string(src.indices[i]) + " at " + std::to_string(i) + " is out of range (" +
                   std::to_string(n) + " vertices)";
    return {};
}

}  // namespace

// Freeing the mesh also frees the packed tile that build hands over with DT_TILE_FREE_DATA.
void NavMesh::NavDeleter::operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

// The query holds a raw pointer to the mesh, so it goes first. settings_ is left alone: build
// assigns it right after this call, and it survives a failed build.
void NavMesh::reset() {
    query_.reset();
    nav_.reset();
    polygons_ = 0;
    bmin_ = bmax_ = Vec3{};
}

bool NavMesh::valid() const { return nav_ && query_; }

namespace {

// Recast wants flat float arrays; every triangle is turned to face up so winding never hides a road.
void uprightTriangles(const NavMeshSource& source, std::vector<float>& verts, std::vector<int>& tris) {
    const int nverts = static_cast<int>(source.vertices.size());
    const int ntris = static_cast<int>(source.indices.size() / 3);
    verts.assign(static_cast<std::size_t>(nverts) * 3, 0.0f);
    for (int i = 0; i < nverts; ++i) {
        const Vec3& v = source.vertices[static_cast<std::size_t>(i)];
        verts[static_cast<std::size_t>(i) * 3 + 0] = v.x;
        verts[static_cast<std::size_t>(i) * 3 + 1] = v.y;
        verts[static_cast<std::size_t>(i) * 3 + 2] = v.z;
    }
    tris = source.indices;
    for (int t = 0; t < ntris; ++t) {
        int* tri = &tris[static_cast<std::size_t>(t) * 3];
        Vec3 a = source.vertices[static_cast<std::size_t>(tri[0])];
        Vec3 b = source.vertices[static_cast<std::size_t>(tri[1])];
        Vec3 c = source.vertices[static_cast<std::size_t>(tri[2])];
        // A negative y means the normal points down, and Recast would take the triangle for a
        // ceiling. Example: a (0,0,0), b (1,0,0), c (0,0,1) gives a cross product of (0,-1,0), so
        // b and c trade places and the normal becomes (0,1,0). Vertical triangles give 0 and stay
        // as they are.
        if (Vec3::cross(b - a, c - a).y < 0) std::swap(tri[1], tri[2]);
    }
}

// The settings in Recast's cells.
rcConfig recastConfig(const NavMeshSettings& settings) {
    // Grid size and bounds stay zero here; build fills them in from the vertices.
    rcConfig cfg{};
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.maxSlope;
    // Height and radius round up and climb rounds down, so rounding to cells never lets an agent
    // through where the settings would not. With a radius of 0.5 and cells of 0.2, 2.5 becomes 3
    // cells, so 0.6 units are eroded. The default climb of 0.3 over 0.02 gives 15 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    // A result of 0 turns the length limit off, so long border edges are then not split. The
    // defaults give 12 / 0.25 = 48 cells.
    cfg.maxEdgeLen = static_cast<int>(std::max(0.0f, settings.maxEdgeLength) / cfg.cs);
    cfg.maxSimplificationError = std::max(0.0f, settings.maxEdgeError);
    // Areas are counted in cells, hence the division by the square of the cell size: 1 square unit
    // at 0.25 is 16 cells, and the default merge area of 4 is 64.
    cfg.minRegionArea = static_cast<int>(std::max(0.0f, settings.minRegionArea) / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(std::max(0.0f, settings.mergeRegionArea) / (cfg.cs * cfg.cs));
    // Detour refuses polygons with more corners than this, so Recast must not merge them any
    // further.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Stays in world units, unlike the cell counts above. Spacing finer than about one cell has no
    // heights to sample, so it becomes 0, which turns interior sampling off: at a cell size of
    // 0.25 the limit is 0.225.
    cfg.detailSampleDist = settings.detailSampleDistance < 0.9f * cfg.cs ? 0 : settings.detailSampleDistance;
    cfg.detailSampleMaxError = std::max(0.0f, settings.detailSampleMaxError);
    return cfg;
}

// Detour's input: the polygons and their detail, in the settings' units.
dtNavMeshCreateParams detourParams(const rcPolyMesh& pm, const rcPolyMeshDetail& dm, const NavMeshSettings& settings,
                                   const rcConfig& cfg) {
    // Only borrows the arrays of pm and dm, so both must stay alive until dtCreateNavMeshData has
    // copied them.
    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = dm.meshes;
    params.detailVerts = dm.verts;
    params.detailVertsCount = dm.nverts;
    params.detailTris = dm.tris;
    params.detailTriCount = dm.ntris;
    // These three are in world units, not the rounded cell counts held in cfg.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.maxClimb;
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    return params;
}

}  // namespace

// Works on local objects and moves them into the members only after the last step has succeeded. A
// failure anywhere therefore leaves the mesh invalid, never half built, and the previous mesh is
// gone by then too.
bool NavMesh::build(const NavMeshSource& source, const NavMeshSettings& settings, std::string* error) {
    reset();
    settings_ = settings;
    auto fail = [&](const std::string& why) {
        reset();
        log::error("nav: cannot build the drivable area: " + why);
        if (error) *error = why;
        return false;
    };
    if (std::string why = checkSettings(settings); !why.empty()) return fail(why);
    if (std::string why = checkSource(source); !why.empty()) return fail(why);

    const int nverts = static_cast<int>(source.vertices.size());
    const int ntris = static_cast<int>(source.indices.size() / 3);
    std::vector<float> verts;
    std::vector<int> tris;
    uprightTriangles(source, verts, tris);

    rcConfig cfg = recastConfig(settings);
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    // Room above the road so the free-height test has cells to look at.
    cfg.bmax[1] += settings.agentHeight + cfg.ch;
    // Lowers the floor by one cell so the lowest surface does not lie on the very bottom of the
    // grid. A flat road at y = 0 with the default settings gets a grid from -0.02 to 1.02.
    cfg.bmin[1] -= cfg.ch;
    {
        // Computed in double and before rcCalcGridSize, whose int results could overflow for a
        // huge area. At a cell size of 0.25 the limit allows a square of 1024 units a side.
        const double w = (static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs;
        const double h = (static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs;
        // Written as a negated comparison so that a NaN product is refused as well.
        if (!(w * h <= static_cast<double>(kMaxGridCells)))
            return fail("the area is too large for a cell size of " + std::to_string(cfg.cs));
    }
    // Rounds to the nearest whole cell, so an extent below half a cell comes out as 0: 0.1 units
    // at a cell size of 0.25 gives no cells.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Recast reads past an empty grid: a mesh thinner than one cell (a lone wall) has no road anyway.
    if (cfg.width < 1 || cfg.height < 1) return fail("no drivable surface: the mesh is thinner than one cell");

    BuildContext ctx;
    auto recastFail = [&](const char* step) {
        std::string why = std::string(step) + " failed";
        if (!ctx.firstError.empty()) why += " (" + ctx.firstError + ")";
        return fail(why);
    };

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return recastFail("heightfield");
    // Zero is Recast's "not walkable" area. The marking step only changes triangles that are flat
    // enough, so the rest rely on this initial value.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris, areas.data());
    if (std::none_of(areas.begin(), areas.end(), [](unsigned char a) { return a != 0; }))
        return fail("no drivable surface: no triangle is flatter than " + std::to_string(settings.maxSlope) + " degrees");
    // Steep triangles are rasterised too: they are not drivable, but they still block the space
    // they occupy.
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid, cfg.walkableClimb))
        return recastFail("rasterising");
    // No ledge filter: every road edge is a drop to nothing, and erosion already keeps cars one radius off it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    // Clears surfaces with too little free height above them, such as a road under a low bridge.
    // With the defaults, 50 cells of 0.02 must be free.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return recastFail("compacting");
    solid.reset();
    // Shrinking comes before regions and contours, so every later step already works on the
    // reduced area. With the default radius of 0.5 a road 3 units wide keeps a strip about 2 wide,
    // and one narrower than 1 disappears.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return recastFail("eroding");
    // rcBuildRegions grows its regions from this distance field, so the order of the two calls is
    // fixed.
    if (!rcBuildDistanceField(&ctx, *chf)) return recastFail("distance field");
    // The border size is 0 because a single tile has no neighbours to join up with.
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return recastFail("regions");

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return recastFail("contours");
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return recastFail("polygons");
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    // Reads surface heights from the compact heightfield, which is why that one is released only
    // after this step.
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return recastFail("detail mesh");
    chf.reset();
    cset.reset();

    if (pmesh->npolys == 0)
        return fail("no drivable surface is left (roads flat enough and wider than twice the agent radius of " +
                    std::to_string(settings.agentRadius) + "?)");
    // Polygons store 16-bit vertex indices and 0xffff marks an empty corner, so Detour would
    // refuse the mesh anyway; checking here gives a clearer message.
    if (pmesh->nverts >= 0xffff) return fail("too many polygon vertices for one tile");
    for (int i = 0; i < pmesh->npolys; ++i) {
        // rcBuildPolyMesh leaves all flags at zero, so without this loop the mesh would build but
        // no query would find anything.
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kDrivableFlag;
    }

    dtNavMeshCreateParams params = detourParams(*pmesh, *dmesh, settings, cfg);

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("Detour could not pack the mesh");
    std::unique_ptr<dtNavMesh, NavDeleter> nav(dtAllocNavMesh());
    if (!nav) {
        dtFree(data);
        return fail("out of memory");
    }
    // The mesh takes ownership of the packed tile only when init succeeds. Until then the buffer
    // belongs to this function, hence the dtFree on both failure paths.
    if (dtStatusFailed(nav->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("Detour could not load the mesh");
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    // The query remembers the mesh's address. Moving the unique_ptr into nav_ below does not move
    // the mesh itself, so that address stays good.
    if (!query || dtStatusFailed(query->init(nav.get(), kQueryNodes))) return fail("Detour could not set up queries");

    polygons_ = pmesh->npolys;
    // This is the box of the voxel grid, not a tight box around the polygons: its y range includes
    // the padding added before voxelising.
    bmin_ = {pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]};
    bmax_ = {pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]};
    nav_ = std::move(nav);
    query_ = std::move(query);
    return true;
}

std::optional<Vec3> NavMesh::findNearestPoint(Vec3 p) const { return findNearestPoint(p, settings_.queryHalfExtents); }

std::optional<Vec3> NavMesh::findNearestPoint(Vec3 p, Vec3 halfExtents) const {
    if (!valid() || !finite(p) || !finite(halfExtents)) return std::nullopt;
    dtQueryFilter filter;
    const float c[3] = {p.x, p.y, p.z};
    const float e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    dtPolyRef ref = 0;
    float out[3];
    // Detour reports success even when the box holds no polygon and then leaves the reference at
    // 0, so both tests are needed. With the default half extents, a point at x = 10 finds nothing
    // if the area only begins at x = 14.
    if (dtStatusFailed(query_->findNearestPoly(c, e, &filter, &ref, out)) || !ref) return std::nullopt;
    return Vec3{out[0], out[1], out[2]};
}

// Works in three stages: snap both ends to polygons, search for a corridor of neighbouring
// polygons, then pull a string through it to get the corners.
std::vector<Vec3> NavMesh::findPath(Vec3 start, Vec3 end, NavPathStatus* status) const {
    // Set first so that each early return below reports Invalid; only a finished path overwrites
    // it.
    if (status) *status = NavPathStatus::Invalid;
    std::vector<Vec3> out;
    if (!valid() || !finite(start) || !finite(end)) return out;
    dtQueryFilter filter;
    // Detour reads three floats from this address, so x, y and z must lie next to each other in
    // Vec3.
    const float* e = &settings_.queryHalfExtents.x;
    const float s[3] = {start.x, start.y, start.z};
    const float t[3] = {end.x, end.y, end.z};
    dtPolyRef startRef = 0, endRef = 0;
    float sp[3], ep[3];
    if (dtStatusFailed(query_->findNearestPoly(s, e, &filter, &startRef, sp)) || !startRef) return out;
    if (dtStatusFailed(query_->findNearestPoly(t, e, &filter, &endRef, ep)) || !endRef) return out;

    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int npolys = 0;
    if (dtStatusFailed(query_->findPath(startRef, endRef, sp, ep, &filter, polys.data(), &npolys, kMaxPathPolys)) ||
        npolys == 0)
        return out;
    float target[3] = {ep[0], ep[1], ep[2]};
    // When the goal cannot be reached, Detour still succeeds and returns the corridor to the
    // polygon it found closest to it. Comparing the last polygon with the goal's is how that case
    // is recognised.
    const bool partial = polys[static_cast<std::size_t>(npolys - 1)] != endRef;
    // Moves the end onto the last polygon reached, so the final corner lies inside the corridor
    // instead of at the unreachable goal.
    if (partial) query_->closestPointOnPoly(polys[static_cast<std::size_t>(npolys - 1)], ep, target, nullptr);

    std::vector<float> pts(kMaxStraightPath * 3);
    int npts = 0;
    if (dtStatusFailed(query_->findStraightPath(sp, target, polys.data(), npolys, pts.data(), nullptr, nullptr, &npts,
                                                kMaxStraightPath)))
        return out;
    out.reserve(static_cast<std::size_t>(npts));
    for (int i = 0; i < npts; ++i)
        out.push_back({pts[static_cast<std::size_t>(i) * 3], pts[static_cast<std::size_t>(i) * 3 + 1],
                       pts[static_cast<std::size_t>(i) * 3 + 2]});
    if (status) *status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return out;
}

// ---------------- file format and cache ----------------

bool parseNavMeshJson(std::string_view text, NavMeshSource& source, NavMeshSettings& settings, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // The last argument turns exceptions off; malformed text yields a discarded value, tested
    // next.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return fail("not valid JSON");
    if (!j.is_object()) return fail("the top level is not an object");
    auto vIt = j.find("vertices");
    auto iIt = j.find("indices");
    if (vIt == j.end() || !vIt->is_array()) return fail("\"vertices\" is missing or not an array");
    if (iIt == j.end() || !iIt->is_array()) return fail("\"indices\" is missing or not an array");
    if (vIt->size() % 3 != 0) return fail("\"vertices\" holds " + std::to_string(vIt->size()) + " numbers, not x, y, z triples");

    // From here on a failure can leave source partly filled, so callers must not use it after a
    // false result.
    source.vertices.clear();
    source.indices.clear();
    source.vertices.reserve(vIt->size() / 3);
    for (std::size_t i = 0; i < vIt->size(); i += 3) {
        float c[3];
        for (std::size_t k = 0; k < 3; ++k) {
            const auto& n = (*vIt)[i + k];
            if (!n.is_number()) return fail("vertex number " + std::to_string(i + k) + " is not a number");
            c[k] = n.get<float>();
        }
        source.vertices.push_back({c[0], c[1], c[2]});
    }
    source.indices.reserve(iIt->size());
    for (std::size_t i = 0; i < iIt->size(); ++i) {
        const auto& n = (*iIt)[i];
        // A value written as 1.0 is refused too, since the parser treats it as a floating-point
        // number.
        if (!n.is_number_integer()) return fail("index " + std::to_string(i) + " is not an integer");
        // Read as 64 bits so the range can be tested before narrowing to int. Whether the index
        // names an existing vertex is checked later, in checkSource.
        const auto v = n.get<long long>();
        if (v < 0 || v > 0x7fffffffLL) return fail("index " + std::to_string(i) + " is out of range");
        source.indices.push_back(static_cast<int>(v));
    }

    if (auto sIt = j.find("settings"); sIt != j.end()) {
        if (!sIt->is_object()) return fail("\"settings\" is not an object");
        struct Field {
            const char* name;
            float* out;
        };
        // Maps each JSON name to the field it fills. A new float setting needs a row here to be
        // readable from files; queryHalfExtents has none, so it keeps the caller's value.
        const Field fields[] = {
            {"cellSize", &settings.cellSize},
            {"cellHeight", &settings.cellHeight},
            {"agentRadius", &settings.agentRadius},
            {"agentHeight", &settings.agentHeight},
            {"maxClimb", &settings.maxClimb},
            {"maxSlope", &settings.maxSlope},
            {"minRegionArea", &settings.minRegionArea},
            {"mergeRegionArea", &settings.mergeRegionArea},
            {"maxEdgeLength", &settings.maxEdgeLength},
            {"maxEdgeError", &settings.maxEdgeError},
            {"detailSampleDistance", &settings.detailSampleDistance},
            {"detailSampleMaxError", &settings.detailSampleMaxError},
        };
        for (const Field& f : fields) {
            auto it = sIt->find(f.name);
            // An absent setting keeps what the caller passed in, which for load is the struct's
            // default.
            if (it == sIt->end()) continue;
            if (!it->is_number()) return fail(std::string("setting \"") + f.name + "\" is not a number");
            *f.out = it->get<float>();
        }
    }
    return true;
}

namespace {
// A function-local static is created on first use, so it does not depend on the initialisation
// order of other globals.
std::unordered_map<std::string, std::shared_ptr<const NavMesh>>& meshCache() {
    static std::unordered_map<std::string, std::shared_ptr<const NavMesh>> cache;
    return cache;
}
}  // namespace

// Never returns null: each failure hands back a fresh invalid mesh, so callers test valid().
// Failures return before the emplace at the end, which is what lets a later call try again.
std::shared_ptr<const NavMesh> NavMesh::load(std::string_view path) {
    const std::string key = resourceKey(path);
    auto& cache = meshCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    auto mesh = std::make_shared<NavMesh>();
    std::optional<std::string> text = Resources::instance().loadText(path);
    if (!text) {
        log::error("nav: drivable area \"" + std::string(path) + "\" not found");
        return mesh;
    }
    NavMeshSource source;
    NavMeshSettings settings;
    std::string why;
    if (!parseNavMeshJson(*text, source, settings, &why)) {
        log::error("nav: drivable area \"" + std::string(path) + "\" is damaged: " + why);
        return mesh;
    }
    if (!mesh->build(source, settings, &why)) {
        // build has already logged the reason; this line adds which resource it was.
        log::error("nav: drivable area \"" + std::string(path) + "\" gave no mesh");
        return mesh;
    }
    cache.emplace(key, mesh);
    return mesh;
}

// Drops only the cache's own references. Meshes still held elsewhere live on, and the next load of
// the same path builds a separate one.
void NavMesh::clearCache() { meshCache().clear(); }

}  // namespace pg
