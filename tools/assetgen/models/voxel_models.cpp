// Generator of the voxel model files, their catalogue thumbnails, and the shared per-colour
// materials and number textures.
#include "models/voxel_models.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "common/generator.h"
#include "models/number_font.h"
#include "models/vox_render.h"
#include "platform/image/png_codec.h"

namespace assetgen::models {

namespace {

struct Centre {
    double x, y, z;
};

Centre modelCentre(const VoxelModel& m) {
    int mn[3] = {1 << 20, 1 << 20, 1 << 20}, mx[3] = {-(1 << 20), -(1 << 20), -(1 << 20)};
    for (auto& g : m.groups)
        for (auto& c : g.cells)
            for (int i = 0; i < 3; ++i) mn[i] = std::min(mn[i], c[static_cast<std::size_t>(i)]), mx[i] = std::max(mx[i], c[static_cast<std::size_t>(i)]);
    return {(mn[0] + mx[0] + 1) / 2.0, (mn[1] + mx[1] + 1) / 2.0, (mn[2] + mx[2] + 1) / 2.0};
}

// Model-space centre of a cell relative to the model's centre.
V3 local(const std::array<int, 3>& c, Centre k) { return {c[0] + 0.5 - k.x, c[1] + 0.5 - k.y, c[2] + 0.5 - k.z}; }

// Where the turned model stands in front of the start camera: at the distance where its blocks, as
// the camera sees them, span kStartWidth of the screen's width (or kStartHeight of its height, for
// a model that tall), their extremes centred across the view and kStartRaise above its middle.
V3 startPlacement(const VoxelModel& m, const M3& R, Centre k) {
    std::vector<V3> corners;
    {
        std::set<std::array<int, 3>> seen;
        for (auto& g : m.groups)
            for (auto& c : g.cells)
                for (int d = 0; d < 8; ++d) seen.insert({c[0] + (d & 1), c[1] + (d >> 1 & 1), c[2] + (d >> 2 & 1)});
        corners.reserve(seen.size());
        for (auto& c : seen) corners.push_back(R * V3{c[0] - k.x, c[1] - k.y, c[2] - k.z});
    }
    const double tanV = std::tan(kStartFov / 2 * M_PI / 180), tanH = tanV * 9.0 / 16.0;
    double cx = 0, cy = 0;
    // How much of the allowed size the model takes at distance z, after centring it there.
    auto share = [&](double z) {
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        for (int pass = 0; pass < 3; ++pass) {
            x0 = y0 = 1e9, x1 = y1 = -1e9;
            for (const V3& q : corners) {
                const double d = q.z + z, sx = (q.x + cx) / d, sy = (q.y + cy) / d;
                x0 = std::min(x0, sx), x1 = std::max(x1, sx), y0 = std::min(y0, sy), y1 = std::max(y1, sy);
            }
            cx -= (x0 + x1) / 2 * z;
            cy -= ((y0 + y1) / 2 - 2 * kStartRaise * tanV) * z;
        }
        return std::max((x1 - x0) / (2 * tanH * kStartWidth), (y1 - y0) / (2 * tanV * kStartHeight));
    };
    // The share's inverse grows almost linearly with the distance, so a few secant steps find 1.
    double a = 10, b = 60, fa = 1 / share(a) - 1, fb = 1 / share(b) - 1;
    for (int i = 0; i < 12 && std::fabs(fb) > 1e-4 && fb != fa; ++i) {
        const double c = b - fb * (b - a) / (fb - fa);
        a = b, fa = fb;
        b = std::max(1.0, c), fb = 1 / share(b) - 1;
    }
    share(b);
    return {roundTo(cx, 2), roundTo(cy, 2), roundTo(b, 2)};
}

}  // namespace

VoxelModel groupModel(const VoxelVehicle& v) {
    VoxelModel m;
    m.kind = v.kind;
    std::map<int, int> groupOfPart;
    std::vector<int> used(kPartCount, 0);
    const VoxelGrid& g = v.grid;
    for (int z = 0; z < g.nz(); ++z)
        for (int y = 0; y < g.ny(); ++y)
            for (int x = 0; x < g.nx(); ++x) used[static_cast<std::size_t>(g.at(x, y, z))]++;
    for (int p = 1; p < kPartCount; ++p) {
        if (!used[static_cast<std::size_t>(p)]) continue;
        Rgb c = v.colours[static_cast<std::size_t>(p)];
        int found = -1;
        for (std::size_t i = 0; i < m.groups.size(); ++i)
            if (m.groups[i].colour == c) found = static_cast<int>(i);
        if (found < 0) {
            found = static_cast<int>(m.groups.size());
            m.groups.push_back({c, p, {}});
        }
        groupOfPart[p] = found;
    }
    for (int z = 0; z < g.nz(); ++z)
        for (int y = 0; y < g.ny(); ++y)
            for (int x = 0; x < g.nx(); ++x)
                if (int p = g.at(x, y, z)) {
                    m.groups[static_cast<std::size_t>(groupOfPart[p])].cells.push_back({x, y, z});
                    ++m.blockCount;
                }

    // A colour of a handful of blocks is a hunt, and more than 15 colours crowd the palette: such
    // groups join the group of the nearest colour.
    auto dist = [](Rgb a, Rgb b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); };
    auto mergeInto = [&](std::size_t from) {
        std::size_t best = from == 0 ? 1 : 0;
        for (std::size_t i = 0; i < m.groups.size(); ++i)
            if (i != from && dist(m.groups[i].colour, m.groups[from].colour) < dist(m.groups[best].colour, m.groups[from].colour))
                best = i;
        auto& dst = m.groups[best].cells;
        dst.insert(dst.end(), m.groups[from].cells.begin(), m.groups[from].cells.end());
        std::sort(dst.begin(), dst.end(), [](const auto& a, const auto& b) {
            return std::tie(a[2], a[1], a[0]) < std::tie(b[2], b[1], b[0]);
        });
        m.groups.erase(m.groups.begin() + static_cast<std::ptrdiff_t>(from));
    };
    for (bool merged = true; merged && m.groups.size() > 1;) {
        merged = false;
        for (std::size_t i = 0; i < m.groups.size(); ++i)
            if (m.groups[i].cells.size() < 8) {
                mergeInto(i);
                merged = true;
                break;
            }
    }
    while (m.groups.size() > 15) {
        std::size_t smallest = 0;
        for (std::size_t i = 1; i < m.groups.size(); ++i)
            if (m.groups[i].cells.size() < m.groups[smallest].cells.size()) smallest = i;
        mergeInto(smallest);
    }
    // Colours the player could mistake for each other are pulled apart.
    for (std::size_t i = 1; i < m.groups.size(); ++i)
        for (int tries = 0; tries < 4; ++tries) {
            bool clash = false;
            for (std::size_t j = 0; j < i; ++j) clash = clash || dist(m.groups[i].colour, m.groups[j].colour) < 0.16f;
            if (!clash) break;
            Rgb& c = m.groups[i].colour;
            c = lumaOf(c) < 0.45f ? mixRgb(c, Rgb{1, 1, 1}, 0.22f) : shade(c, 0.8f);
        }
    return m;
}

M3 modelRotation() { return threeQuarterView(kModelYaw, kModelPitch); }

nlohmann::json modelDocument(const VoxelModel& m) {
    const M3 R = modelRotation();
    const Centre k = modelCentre(m);
    const V3 C = startPlacement(m, R, k);
    const std::string rotation = fmtVec(R.eulerAngles(), 3);

    nlohmann::json info = nlohmann::json::array();
    // Extremes as the starting camera sees them, for the thumbnail frame of the finished model.
    double best[4] = {-1e9, 1e9, -1e9, 1e9};
    V3 pick[4];
    for (auto& g : m.groups) {
        std::string positions;
        positions.reserve(g.cells.size() * 20);
        for (auto& c : g.cells) {
            V3 w = C + R * local(c, k);
            if (!positions.empty()) positions += '|';
            positions += fmtVec(w, 4);
            for (int cx = -1; cx <= 1; cx += 2)
                for (int cy = -1; cy <= 1; cy += 2)
                    for (int cz = -1; cz <= 1; cz += 2) {
                        V3 corner = C + R * (local(c, k) + V3{cx * 0.5, cy * 0.5, cz * 0.5});
                        double sx = corner.x / corner.z, sy = corner.y / corner.z;
                        if (sx > best[0]) best[0] = sx, pick[0] = corner;
                        if (sx < best[1]) best[1] = sx, pick[1] = corner;
                        if (sy > best[2]) best[2] = sy, pick[2] = corner;
                        if (sy < best[3]) best[3] = sy, pick[3] = corner;
                    }
        }
        nlohmann::json entry = nlohmann::json::object();
        entry["Positions"] = positions;
        entry["Rotation"] = rotation;
        entry["Color"] = fmtNum(g.colour.r, 3) + "," + fmtNum(g.colour.g, 3) + "," + fmtNum(g.colour.b, 3);
        info.push_back(std::move(entry));
    }
    // Markers are local to the bounds holder, which sits at the holder's origin, turned with it.
    const M3 Rt = R.transposed();
    std::string bounds;
    for (int i = 0; i < 4; ++i) {
        if (i) bounds += '|';
        bounds += fmtVec(Rt * (pick[i] - C), 4);
    }
    nlohmann::json doc = nlohmann::json::object();
    doc["info"] = std::move(info);
    doc["Boundries"] = bounds;
    doc["ParentValues"] = "1,1,1|" + fmtVec(C, 3) + "|" + rotation;
    return doc;
}

pg::Image modelThumbnail(const VoxelModel& m, int size) {
    const Centre k = modelCentre(m);
    std::vector<VoxelCell> cells;
    cells.reserve(static_cast<std::size_t>(m.blockCount));
    for (auto& g : m.groups)
        for (auto& c : g.cells) cells.push_back({c[0], c[1], c[2], g.colour, g.part == kGlass});
    RenderList list;
    addVoxelFaces(list, cells, M3{}, V3{-k.x, -k.y, -k.z}, 1.0);
    Camera cam;
    cam.view = modelRotation();
    cam.margin = size / 16;
    return renderQuads(list, cam, size, size);
}

int maxGroupCount() {
    int n = 0;
    for (auto& cat : voxelCategories())
        for (int v = 0; v < cat.count; ++v)
            n = std::max(n, static_cast<int>(groupModel(buildVoxelVehicle(cat.category, v)).groups.size()));
    return n;
}

namespace {

void writeVoxelModels(AssetWriter& out) {
    int maxGroups = 0;
    for (auto& cat : voxelCategories()) {
        for (int v = 0; v < cat.count; ++v) {
            VoxelModel m = groupModel(buildVoxelVehicle(cat.category, v));
            maxGroups = std::max(maxGroups, static_cast<int>(m.groups.size()));
            std::string name = std::to_string(cat.category) + "/" + std::to_string(v);
            out.writeJson("Json File/" + name + ".json", modelDocument(m));
            out.writeBytes("Images/" + name + ".png", pg::encodePng(modelThumbnail(m)));
        }
    }
    // Materials and number textures are shared by every model: colour group i uses number i + 1.
    for (int n = 1; n <= maxGroups; ++n) {
        nlohmann::json mat = nlohmann::json::object();
        mat["shader"] = "Standard";
        mat["color"] = {1, 1, 1, 1};
        mat["mainTexture"] = "Models/Textures/" + std::to_string(n);
        mat["textureScale"] = {1, 1};
        out.writeJson("Models/Materials/" + std::to_string(n) + ".json", mat);
        out.writeBytes("Models/Textures/" + std::to_string(n) + ".png", pg::encodePng(numberTexture(n, 128)));
    }
}

}  // namespace

ASSETGEN_REGISTER("voxel_models", writeVoxelModels);

}  // namespace assetgen::models
