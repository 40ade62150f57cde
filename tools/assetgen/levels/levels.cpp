// Board layouts for every lane count: rows of lanes on streets, framed for one fixed top-down
// portrait camera, with the road surface the cars drive on.
#include "levels/levels.h"

#include <algorithm>
#include <cmath>

#include "common/generator.h"
#include "models/vox_core.h"

namespace assetgen::levels {

using models::M3;
using models::V3;
using models::roundTo;

namespace {

// The camera looks straight down at (0, 12) with an orthographic half-height of 64: on a 9:16
// screen that shows x in [-36, 36] and z in [-52, 76]. Lanes stay inside x in [-34, 34] and
// z in [-32, 60]; the background traffic runs at z = -44.47 and -39.47 below the board.
constexpr double kViewCentreZ = 12;
constexpr double kOrthoSize = 64;
constexpr double kRowHalfSpan = 34;
// Lanes and side street of a back-to-back board reach this far across (a little over half the
// width the camera then shows).
constexpr double kBackToBackWidth = 60;
// A row of two facing rows reaches this far across (a little over half the width shown then).
constexpr double kMinRowWidth = 50;

M3 laneRotation(double yaw) { return M3::euler(V3{-90, yaw, 0}); }

std::array<double, 3> arr(V3 v) { return {v.x, v.y, v.z}; }

// The four ground corners of a piece, counter-clockwise seen from above (x right, z up the screen).
std::array<V3, 4> corners(const RoadPiece& p) {
    M3 r = M3::rotY(p.yaw);
    V3 a = r * V3{p.width / 2, 0, 0}, b = r * V3{0, 0, p.length / 2}, c{p.cx, 0, p.cz};
    return {c - a - b, c + a - b, c + a + b, c - a + b};
}

// A row of n lanes whose entries sit on the line z = edgeZ. facing > 0: lanes above the line,
// entries at their lower ends; facing < 0: lanes below it. tilt leans the lanes (angled parking).
void addRow(Layout& l, int n, double pitch, double edgeZ, int facing, double tilt, double centreX = 0) {
    const double baseYaw = facing > 0 ? 0 : 180;
    const double yaw = baseYaw + (facing > 0 ? tilt : -tilt);
    const M3 r = laneRotation(yaw);
    const V3 dirToEntry = r * V3{0, 1, 0};
    // A leaning row is shifted so its entries and far ends together stay centred.
    const double lean = -dirToEntry.x * (kLaneEntryY - kLaneBottomY) / 2;
    for (int i = 0; i < n; ++i) {
        double x = centreX + (i - (n - 1) / 2.0) * pitch - lean;
        V3 entry{x, 0, edgeZ};
        V3 pos = entry - dirToEntry * kLaneEntryY;
        Lane lane;
        lane.position = arr(pos);
        lane.yaw = yaw;
        for (int k = 0; k < 4; ++k) lane.slots[static_cast<std::size_t>(k)] = arr(pos + r * V3{0, 7.0 * k - 5, 0.3});
        lane.cone = arr(pos + r * V3{0, 21, 0.3});
        lane.entry = arr(entry);
        l.lanes.push_back(lane);
        // The lane's own strip, reaching a little into the road so the two surfaces overlap.
        V3 mid = pos + dirToEntry * ((kLaneBottomY + kLaneEntryY + 1.5) / 2);
        l.roads.push_back({"lane", mid.x, mid.z, kLaneWidth - 0.5, kLaneEntryY + 1.5 - kLaneBottomY, yaw});
    }
}

void addStreet(Layout& l, double z, double halfLength = 46) { l.roads.push_back({"road", 0, z, 2 * halfLength, kRoadWidth, 0}); }

// A street from x0 to x1, for one that ends where it meets a side street.
void addStreetBetween(Layout& l, double z, double x0, double x1) {
    l.roads.push_back({"road", (x0 + x1) / 2, z, x1 - x0, kRoadWidth, 0});
}

double pitchFor(int n, double most) { return std::min(most, 2 * (kRowHalfSpan - kLaneWidth / 2) / std::max(1, n - 1)); }

// Two rows stacked over a street with the traffic below are as tall as the screen's board area, so
// the camera cannot come closer for a short row: its lanes spread instead until the row (with what
// else it needs beside its lanes) is kMinRowWidth across, so a board of few lanes still reaches across.
double spreadPitch(int n, double most, double besideLanes = 0) {
    return std::max(most, (kMinRowWidth - kLaneWidth - besideLanes) / std::max(1, n - 1));
}

}  // namespace

const std::vector<std::pair<int, int>>& layoutKeys() {
    static const std::vector<std::pair<int, int>> keys = [] {
        std::vector<std::pair<int, int>> k;
        for (int L = 2; L <= 19; ++L) {
            int variants = L >= 4 && L <= 6 ? 4 : (L >= 7 && L <= 10 ? 3 : 1);
            for (int v = 0; v < variants; ++v) k.push_back({L, v});
        }
        return k;
    }();
    return keys;
}

Layout makeLayout(int L, int v) {
    Layout l;
    l.laneCount = L;
    l.variant = v;
    enum Style { SingleDown, Facing, Angled, BackToBack, Herringbone };
    Style style = Facing;
    if (L <= 3) style = SingleDown;
    else if (L <= 6) style = std::array<Style, 4>{SingleDown, Facing, Angled, BackToBack}[static_cast<std::size_t>(v % 4)];
    else if (L <= 10) style = std::array<Style, 3>{Facing, Herringbone, BackToBack}[static_cast<std::size_t>(v % 3)];
    const int top = (L + 1) / 2, bottom = L - top;
    const double rowLen = kLaneEntryY - kLaneBottomY;  // 33.5
    switch (style) {
        case SingleDown: {
            // One street along the bottom, lanes above it; the block is centred on the view.
            double streetZ = kViewCentreZ - rowLen / 2;
            addStreet(l, streetZ);
            addRow(l, L, pitchFor(L, L == 2 ? 25 : (L == 3 ? 13 : 10.5)), streetZ + kRoadWidth / 2, +1, 0);
            l.style = "single row";
            break;
        }
        case Facing: {
            addStreet(l, kViewCentreZ);
            double pitch = spreadPitch(top, pitchFor(top, 10.5));
            addRow(l, top, pitch, kViewCentreZ + kRoadWidth / 2, +1, 0);
            addRow(l, bottom, pitch, kViewCentreZ - kRoadWidth / 2, -1, 0);
            l.style = "facing rows";
            break;
        }
        case Angled: {
            double streetZ = kViewCentreZ - rowLen / 2;
            addStreet(l, streetZ);
            addRow(l, L, std::min(9.5, (2 * kRowHalfSpan - 20) / std::max(1, L - 1)), streetZ + kRoadWidth / 2, +1, 22);
            l.style = "angled row";
            break;
        }
        case Herringbone: {
            addStreet(l, kViewCentreZ);
            // A leaning lane's far end reaches sideways past its entry.
            const double reach = std::sin(20 * M_PI / 180) * (kLaneEntryY - kLaneBottomY);
            double pitch = spreadPitch(top, std::min(10.0, (2 * kRowHalfSpan - 20) / std::max(1, top - 1)), reach);
            addRow(l, top, pitch, kViewCentreZ + kRoadWidth / 2, +1, 20);
            addRow(l, bottom, pitch, kViewCentreZ - kRoadWidth / 2, -1, 20);
            l.style = "herringbone";
            break;
        }
        case BackToBack: {
            // Two streets, top and bottom, lanes back to back between them with a street between
            // their closed ends; a side street joins the three. Two rows and three streets are the
            // tallest board, so the camera stands far off: few lanes spread until lanes and side
            // street together reach across half the screen.
            const double besideLanes = kLaneWidth + 2 + kRoadWidth;
            double pitch = std::max(std::min(10.0, 52.0 / top), (kBackToBackWidth - besideLanes) / std::max(1, top - 1));
            double gap = kRoadWidth + 2;
            double topEdge = kViewCentreZ + gap / 2 + rowLen, bottomEdge = kViewCentreZ - gap / 2 - rowLen;
            double sideX = (top - 1) / 2.0 * pitch + kLaneWidth / 2 + 2 + kRoadWidth / 2;
            // The streets run off the screen's left side and end in the side street on the right.
            const double streetEnd = sideX + kRoadWidth / 2;
            addStreetBetween(l, topEdge + kRoadWidth / 2, -70, streetEnd);
            addStreetBetween(l, kViewCentreZ, -70, streetEnd);
            addStreetBetween(l, bottomEdge - kRoadWidth / 2, -70, streetEnd);
            addRow(l, top, pitch, topEdge, -1, 0);
            addRow(l, bottom, pitch, bottomEdge, +1, 0);
            double z0 = bottomEdge - kRoadWidth, z1 = topEdge + kRoadWidth;
            l.roads.push_back({"road", sideX, (z0 + z1) / 2, kRoadWidth, z1 - z0, 0});
            l.style = "back to back";
            break;
        }
    }
    // The road of the background traffic, just below the board, so the camera frames it with the
    // board between the bars.
    double lowest = 1e9;
    for (const RoadPiece& p : l.roads)
        for (const V3& c : corners(p)) lowest = std::min(lowest, c.z);
    l.roads.push_back({"traffic", 2, lowest - 1 - kTrafficWidth / 2, 108, kTrafficWidth, 0});
    return l;
}

std::array<double, 3> laneToWorld(const Lane& lane, std::array<double, 3> local) {
    V3 w = V3{lane.position[0], lane.position[1], lane.position[2]} + laneRotation(lane.yaw) * V3{local[0], local[1], local[2]};
    return arr(w);
}

namespace {

nlohmann::json vec(std::array<double, 3> a) { return {roundTo(a[0], 3), roundTo(a[1], 3), roundTo(a[2], 3)}; }

}  // namespace

nlohmann::json layoutDocument(const Layout& l) {
    nlohmann::json lanes = nlohmann::json::array();
    for (std::size_t i = 0; i < l.lanes.size(); ++i) {
        const Lane& ln = l.lanes[i];
        nlohmann::json slots = nlohmann::json::array();
        for (auto& s : ln.slots) slots.push_back(vec(s));
        lanes.push_back({{"index", i},
                         {"name", "Lane" + std::to_string(i)},
                         {"position", vec(ln.position)},
                         {"rotation", {-90, roundTo(ln.yaw, 3), 0}},
                         {"scale", {1, 1, 1}},
                         {"slots", slots},
                         {"cone", vec(ln.cone)},
                         {"entry", vec(ln.entry)},
                         // Lane-local box that takes the taps: the whole strip, slots and cone.
                         {"tapArea", {{"center", {0, roundTo((kLaneBottomY + kLaneEntryY) / 2, 3), 1}},
                                      {"size", {kLaneWidth + 0.5, kLaneEntryY - kLaneBottomY, 2}}}}});
    }
    nlohmann::json roads = nlohmann::json::array();
    for (auto& r : l.roads)
        roads.push_back({{"kind", r.kind},
                         {"center", {roundTo(r.cx, 3), 0, roundTo(r.cz, 3)}},
                         {"size", {roundTo(r.width, 3), roundTo(r.length, 3)}},
                         {"yaw", roundTo(r.yaw, 3)}});
    nlohmann::json doc = nlohmann::json::object();
    doc["laneCount"] = l.laneCount;
    doc["variant"] = l.variant;
    doc["style"] = l.style;
    doc["lanes"] = lanes;
    doc["roads"] = roads;
    doc["slotLocal"] = {{0, -5, 0.3}, {0, 2, 0.3}, {0, 9, 0.3}, {0, 16, 0.3}};
    doc["coneLocal"] = {0, 21, 0.3};
    doc["camera"] = {{"position", {0, 100, kViewCentreZ}}, {"rotation", {90, 0, 0}}, {"orthographicSize", kOrthoSize}};
    return doc;
}

nlohmann::json navmeshDocument(const Layout& l) {
    nlohmann::json verts = nlohmann::json::array(), idx = nlohmann::json::array();
    double mn[3] = {1e9, 0, 1e9}, mx[3] = {-1e9, 0, -1e9};
    int base = 0;
    for (auto& p : l.roads) {
        auto c = corners(p);
        for (auto& v : c) {
            verts.push_back(roundTo(v.x, 3));
            verts.push_back(0);
            verts.push_back(roundTo(v.z, 3));
            mn[0] = std::min(mn[0], v.x), mx[0] = std::max(mx[0], v.x);
            mn[2] = std::min(mn[2], v.z), mx[2] = std::max(mx[2], v.z);
        }
        // (0, 3, 2) and (0, 2, 1): with the corners counter-clockwise from above these have
        // cross(b - a, c - a).y > 0.
        for (int t : {0, 3, 2, 0, 2, 1}) idx.push_back(base + t);
        base += 4;
    }
    nlohmann::json doc = nlohmann::json::object();
    doc["vertices"] = verts;
    doc["indices"] = idx;
    doc["bounds"] = {{"min", {roundTo(mn[0], 3), -1, roundTo(mn[2], 3)}}, {"max", {roundTo(mx[0], 3), 3, roundTo(mx[2], 3)}}};
    // Build settings in world units, in the names the game's navigation layer reads. Cars are about
    // 3 wide and 6.3 long on the board; lanes are 5 wide, so the area shrinks by 1.3 from each edge.
    doc["settings"] = {{"cellSize", 0.3},          {"cellHeight", 0.2},       {"agentRadius", 1.3},
                       {"agentHeight", 2.5},       {"maxClimb", 0.4},         {"maxSlope", 45},
                       {"minRegionArea", 8},       {"mergeRegionArea", 20},   {"maxEdgeLength", 12},
                       {"maxEdgeError", 1.3},      {"detailSampleDistance", 1.8}, {"detailSampleMaxError", 0.2}};
    return doc;
}

namespace {

void writeLevels(AssetWriter& out) {
    for (auto [L, v] : layoutKeys()) {
        Layout l = makeLayout(L, v);
        std::string name = std::to_string(L) + "." + std::to_string(v);
        out.writeJson("Levels/" + name + ".json", layoutDocument(l));
        out.writeJson("Navmesh/" + name + ".json", navmeshDocument(l));
    }
}

}  // namespace

ASSETGEN_REGISTER("carsort_levels", writeLevels);

}  // namespace assetgen::levels
