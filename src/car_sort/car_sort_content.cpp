// Reads the packaged car sort files into meshes and templates, once per path.
#include "car_sort/car_sort_content.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/journal.h"
#include "platform/core/resources.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_world.h"
#include "platform/render/material.h"
#include "platform/render/physics.h"

namespace CarSort {

namespace {

using nlohmann::json;
using pg::Color;
using pg::Vec3;

// Both failures are logged here and give nullopt, so callers don't log them again. Parsing runs
// with exceptions off, so malformed text comes back as a discarded value instead of throwing. The
// root must be an object because callers go on to use value(key, default), which throws on other
// JSON types.
std::optional<json> readJson(const std::string& path) {
    auto text = pg::Resources::instance().loadText(path);
    if (!text) {
        pg::log::error("car sort: \"" + path + "\" not found");
        return std::nullopt;
    }
    json doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        pg::log::error("car sort: \"" + path + "\" is not a JSON object");
        return std::nullopt;
    }
    return doc;
}

// Callers test with this before get<float>(), which throws on a value that is not numeric. A
// missing key arrives as null and fails here too.
bool number(const json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

// Writes out only when all three entries are numbers. Callers rely on that: they preset a default
// and ignore the result where the field is optional.
bool vec3(const json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3 || !number(j[0]) || !number(j[1]) || !number(j[2])) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

// Takes three or four numbers, with alpha 1 when the fourth is absent; entries past the fourth are
// neither checked nor used. As in vec3, out keeps its value on failure.
bool color(const json& j, Color& out) {
    if (!j.is_array() || j.size() < 3) return false;
    for (std::size_t i = 0; i < j.size() && i < 4; ++i)
        if (!number(j[i])) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f};
    return true;
}

// Visible faces of a block model as one mesh with a colour per vertex. `up` turns model space so
// that +z is up (the cone) or leaves y up (cars).
struct Blocks {
    // Edge length of one cell in model units.
    float voxel = 0;
    // The low corner of cell (0, 0, 0), not its centre: meshOf adds half a cell to reach the
    // middle.
    Vec3 origin;
    std::array<int, 3> size{};
    std::vector<std::array<int, 4>> cells;  // x, y, z, palette index
    std::vector<Color> palette;
};

// Checks everything meshOf later indexes without checking. On failure why names the offending key
// and b may be half filled, so it must be dropped. The returns use the comma operator: they set
// why, then yield false.
bool readBlocks(const json& doc, Blocks& b, std::string& why) {
    // The missing-key default is null, which number() rejects, so doc["voxelSize"] is reached only
    // when the key exists; on a const object that lookup must not miss.
    if (!number(doc.value("voxelSize", json())) || doc["voxelSize"].get<float>() <= 0) return why = "voxelSize", false;
    b.voxel = doc["voxelSize"].get<float>();
    if (!vec3(doc.value("origin", json()), b.origin)) return why = "origin", false;
    const json& size = doc.value("size", json());
    if (!size.is_array() || size.size() != 3) return why = "size", false;
    for (std::size_t i = 0; i < 3; ++i) {
        // The cap of 256 a side bounds the grid in meshOf at 256 * 256 * 256 = 16,777,216 cells,
        // so its int product cannot overflow.
        if (!size[i].is_number_integer() || size[i].get<int>() <= 0 || size[i].get<int>() > 256) return why = "size", false;
        b.size[i] = size[i].get<int>();
    }
    const json& pal = doc.value("palette", json());
    if (!pal.is_array() || pal.empty()) return why = "palette", false;
    for (const auto& p : pal) {
        Color c;
        if (!p.is_object() || !color(p.value("color", json()), c)) return why = "palette", false;
        b.palette.push_back(c);
    }
    const json& blocks = doc.value("blocks", json());
    if (!blocks.is_array() || blocks.empty()) return why = "blocks", false;
    for (const auto& e : blocks) {
        if (!e.is_array() || e.size() != 4) return why = "blocks", false;
        std::array<int, 4> c{};
        for (std::size_t i = 0; i < 4; ++i) {
            if (!e[i].is_number_integer()) return why = "blocks", false;
            c[i] = e[i].get<int>();
        }
        // meshOf writes each cell into its grid by these coordinates, so one outside the size
        // would write out of bounds. A single bad cell refuses the whole model.
        for (std::size_t i = 0; i < 3; ++i)
            if (c[i] < 0 || c[i] >= b.size[i]) return why = "blocks", false;
        if (c[3] < 0 || c[3] >= static_cast<int>(b.palette.size())) return why = "blocks", false;
        b.cells.push_back(c);
    }
    return true;
}

// Positions, normals and colours run in parallel, one entry per vertex, and idx holds three
// entries per triangle. The lists are taken by value so that callers can move them in without a
// copy.
std::shared_ptr<pg::Mesh> meshFrom(std::vector<Vec3> pos, std::vector<Vec3> nor, std::vector<Color> col,
                                   std::vector<std::uint32_t> idx) {
    auto mesh = std::make_shared<pg::Mesh>();
    mesh->setPositions(std::move(pos));
    mesh->setNormals(std::move(nor));
    mesh->setColors(std::move(col));
    mesh->setIndices(std::move(idx));
    return mesh;
}

// Marks the occupied cells in a dense grid, then emits a square for each cell side whose neighbour
// is empty. Two cells side by side give 12 - 2 = 10 faces, which is 40 vertices and 60 indices.
std::shared_ptr<pg::Mesh> meshOf(const Blocks& b) {
    const int nx = b.size[0], ny = b.size[1], nz = b.size[2];
    // Empty is -1 because 0 is a valid palette index.
    std::vector<int> grid(static_cast<std::size_t>(nx * ny * nz), -1);
    // Outside the grid counts as empty, so cells on the border keep their outer faces.
    auto at = [&](int x, int y, int z) -> int {
        if (x < 0 || y < 0 || z < 0 || x >= nx || y >= ny || z >= nz) return -1;
        // x runs fastest, then y, then z. In a 4 x 3 x 2 grid, cell (1, 2, 1) is at (1 * 3 + 2) *
        // 4 + 1 = 21. The fill below must use the same formula.
        return grid[static_cast<std::size_t>((z * ny + y) * nx + x)];
    };
    // The grid must be complete before any face is tested, since a cell's neighbour may come later
    // in the list.
    for (auto& c : b.cells) grid[static_cast<std::size_t>((c[2] * ny + c[1]) * nx + c[0])] = c[3];
    std::vector<Vec3> pos, nor;
    std::vector<Color> col;
    std::vector<std::uint32_t> idx;
    static const int dirs[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (auto& c : b.cells) {
        for (auto& d : dirs) {
            if (at(c[0] + d[0], c[1] + d[1], c[2] + d[2]) >= 0) continue;
            // The face's four corners, counter-clockwise seen from outside.
            const Vec3 n{static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2])};
            // Middle of the cell; the face lies half a cell further along n. With voxel 0.5 and
            // origin 0, cell x = 2 has its centre at 1.25 and its +x face at 1.5.
            const Vec3 centre = b.origin + Vec3{c[0] + 0.5f, c[1] + 0.5f, c[2] + 0.5f} * b.voxel;
            // u must not be parallel to n, or the cross product would be zero, so the y faces use
            // x instead. With v = n x u, u x v gives n again, which makes the corner order below
            // turn the same way about all six normals.
            Vec3 u = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
            Vec3 v = Vec3::cross(n, u);
            const float h = b.voxel / 2;
            const auto base = static_cast<std::uint32_t>(pos.size());
            // Corners are not shared between faces, so each face keeps its own flat normal and
            // palette colour.
            for (auto [su, sv] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
                pos.push_back(centre + n * h + u * (su * h) + v * (sv * h));
                nor.push_back(n);
                col.push_back(b.palette[static_cast<std::size_t>(c[3])]);
            }
            // Two triangles split along the diagonal from corner 0 to corner 2, offset by the
            // vertices already in the mesh.
            for (std::uint32_t t : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + t);
        }
    }
    return meshFrom(std::move(pos), std::move(nor), std::move(col), std::move(idx));
}

std::shared_ptr<pg::Material> colourMaterial(Color c, const char* shader = "Standard") {
    auto m = pg::Material::create(shader);
    m->setColor(c);
    return m;
}

struct Light {
    Vec3 position;
    Color colour;
};

// What one car file yields. The cars built from it share these meshes and materials, so changing
// one here changes them all.
struct CarModel {
    std::string name;
    std::shared_ptr<pg::Mesh> body;
    std::shared_ptr<pg::Material> material;
    std::vector<Light> lights;  // two blinking, then the traffic light
    // Parallel to lights: buildCar reads both with the same index.
    std::vector<std::shared_ptr<pg::Material>> lightMaterials;
    // These values stand when the file has no agent block, or for a single field that is missing
    // or out of range.
    float radius = 1.3f, height = 2.5f, speed = 45, acceleration = 160, angularSpeed = 900, stoppingDistance = 0.4f,
          baseOffset = 0.3f;
};

// Built on first use and shared by all car lights. It scales a copy, so the mesh that cube()
// returns keeps its size; the normals stay right because the scale is uniform.
std::shared_ptr<pg::Mesh> lightMesh() {
    static std::shared_ptr<pg::Mesh> m = [] {
        auto cube = std::make_shared<pg::Mesh>(*pg::Mesh::cube());
        std::vector<Vec3> p = cube->positions();
        for (auto& v : p) v = v * 0.35f;
        cube->setPositions(p);
        return cube;
    }();
    return m;
}

// The file, its blocks and its name are required, and a failure there logs and returns null.
// Lights and agent settings are optional and fall back to defaults.
std::shared_ptr<CarModel> readCar(const std::string& path) {
    auto doc = readJson(path);
    if (!doc) return nullptr;
    Blocks blocks;
    std::string why;
    if (!readBlocks(*doc, blocks, why)) {
        pg::log::error("car sort: \"" + path + "\" has a bad " + why);
        return nullptr;
    }
    auto car = std::make_shared<CarModel>();
    const json& name = doc->value("name", json());
    if (!name.is_string() || name.get<std::string>().empty()) {
        pg::log::error("car sort: \"" + path + "\" has no name");
        return nullptr;
    }
    car->name = name.get<std::string>();
    car->body = meshOf(blocks);
    car->body->setName(path);
    car->material = colourMaterial(Color::white());
    // Appends to both light lists on every call, even for null input, so a finished model has
    // three of each. A bad position or colour alone leaves just that part at its fallback.
    auto addLight = [&](const json& j, Color fallback) {
        Light l{{0, 0.5f, 0}, fallback};
        if (j.is_object()) {
            vec3(j.value("position", json()), l.position);
            color(j.value("color", json()), l.colour);
        }
        car->lights.push_back(l);
        car->lightMaterials.push_back(colourMaterial(l.colour, "Unlit"));
    };
    const json& lights = doc->value("lights", json());
    // Two entries are made whatever the file holds: missing ones use the fallback and extras are
    // ignored.
    for (std::size_t i = 0; i < 2; ++i)
        addLight(lights.is_array() && lights.size() > i ? lights[i] : json(), Color::bytes(255, 170, 40));
    // Must be added third, since buildCar treats index 2 as the traffic light.
    addLight(doc->value("trafficLight", json()), Color::bytes(255, 246, 208));
    const json& agent = doc->value("agent", json());
    if (agent.is_object()) {
        // Out-of-range values are ignored, not clamped: a radius of 3 is over the limit of 2 and
        // leaves the default 1.3.
        auto f = [&](const char* key, float& out, float lo, float hi) {
            const json& v = agent.value(key, json());
            if (number(v) && v.get<float>() >= lo && v.get<float>() <= hi) out = v.get<float>();
        };
        f("radius", car->radius, 0.05f, 2.0f);
        f("height", car->height, 0.1f, 10);
        f("speed", car->speed, 0.1f, 500);
        f("acceleration", car->acceleration, 0.1f, 5000);
        f("angularSpeed", car->angularSpeed, 1, 100000);
        f("stoppingDistance", car->stoppingDistance, 0, 5);
        f("baseOffset", car->baseOffset, -5, 5);
    }
    return car;
}

// Builds the tree car > Body and Effects, with the lights under Effects. Effects starts inactive
// and the agent disabled, so a new car shows no lights and does not navigate until other code
// turns them on.
pg::GameObject* buildCar(const CarModel& m, pg::GameObject* parent) {
    auto* car = pg::GameObject::create(m.name, parent);
    auto* body = pg::GameObject::create("Body", car);
    body->addComponent<pg::MeshFilter>().setMesh(m.body);
    body->addComponent<pg::MeshRenderer>().setSharedMaterial(m.material);
    auto* effects = pg::GameObject::create("Effects", car);
    const char* names[] = {"Light0", "Light1", "TrafficLight"};
    for (std::size_t i = 0; i < m.lights.size(); ++i) {
        auto* l = pg::GameObject::create(names[i], effects);
        l->transform().setLocalPosition(m.lights[i].position);
        l->addComponent<pg::MeshFilter>().setMesh(lightMesh());
        l->addComponent<pg::MeshRenderer>().setSharedMaterial(m.lightMaterials[i]);
        // The traffic light has its own switch, so activating Effects alone brings up just the two
        // blinking lights.
        if (i == 2) l->setActive(false);
    }
    effects->setActive(false);
    auto& agent = car->addComponent<pg::NavAgent>();
    agent.radius = m.radius;
    agent.height = m.height;
    agent.speed = m.speed;
    agent.acceleration = m.acceleration;
    agent.angularSpeed = m.angularSpeed;
    agent.stoppingDistance = m.stoppingDistance;
    agent.baseOffset = m.baseOffset;
    agent.setEnabled(false);
    return car;
}

// Keyed by levelKey and filled by levelLayout with successful reads only.
std::map<std::string, std::shared_ptr<const LevelLayout>>& layoutCache() {
    static std::map<std::string, std::shared_ptr<const LevelLayout>> c;
    return c;
}

// Lanes are all or nothing: a wrong count or one lane without a placement refuses the file. The
// variant is not known here; levelLayout sets it afterwards.
std::shared_ptr<const LevelLayout> readLayout(const std::string& path, int lanesWanted) {
    auto doc = readJson(path);
    if (!doc) return nullptr;
    auto l = std::make_shared<LevelLayout>();
    const json& lanes = doc->value("lanes", json());
    if (!lanes.is_array() || static_cast<int>(lanes.size()) != lanesWanted) {
        pg::log::error("car sort: \"" + path + "\" does not hold " + std::to_string(lanesWanted) + " lanes");
        return nullptr;
    }
    for (const auto& j : lanes) {
        LaneLayout lane;
        Vec3 rot;
        if (!j.is_object() || !vec3(j.value("position", json()), lane.position) || !vec3(j.value("rotation", json()), rot)) {
            pg::log::error("car sort: \"" + path + "\" has a lane without a placement");
            return nullptr;
        }
        // Only the turn about y is kept; the tilt is a constant that instantiateLevel applies.
        lane.yaw = rot.y;
        // Without a tap area, or with a bad part in it, the defaults of LaneLayout remain.
        const json& tap = j.value("tapArea", json());
        if (tap.is_object()) {
            vec3(tap.value("center", json()), lane.tapCenter);
            vec3(tap.value("size", json()), lane.tapSize);
        }
        l->lanes.push_back(lane);
    }
    const json& roads = doc->value("roads", json());
    // Roads are optional: a layout without them still loads.
    if (roads.is_array())
        for (const auto& j : roads) {
            RoadPiece r;
            const json& size = j.value("size", json());
            if (!j.is_object() || !vec3(j.value("center", json()), r.center) || !size.is_array() || size.size() != 2 ||
                !number(size[0]) || !number(size[1]))
                continue;
            r.kind = j.value("kind", std::string("road"));
            // size is [width, length]: at yaw 0 the width lies along x and the length along z.
            r.width = size[0].get<float>();
            r.length = size[1].get<float>();
            r.yaw = number(j.value("yaw", json())) ? j["yaw"].get<float>() : 0;
            l->roads.push_back(r);
        }
    l->laneCount = lanesWanted;
    return l;
}

// The painted road surface of a layout: asphalt pieces, a dashed centre line on streets, and white
// marks between the parking slots of each lane. One mesh, one draw.
std::shared_ptr<pg::Mesh> roadMesh(const LevelLayout& l) {
    std::vector<Vec3> pos, nor;
    std::vector<Color> col;
    std::vector<std::uint32_t> idx;
    // Adds a flat rectangle around c, with yaw in degrees and y replacing the height of c. The
    // vectors a and b are the half width and half length after turning: at yaw 0 they point along
    // +x and +z, at yaw 90 along -z and +x.
    auto quad = [&](Vec3 c, float w, float len, float yaw, float y, Color k) {
        const float r = yaw * 3.14159265f / 180.0f;
        const Vec3 a{std::cos(r) * w / 2, 0, -std::sin(r) * w / 2};
        const Vec3 b{std::sin(r) * len / 2, 0, std::cos(r) * len / 2};
        const auto base = static_cast<std::uint32_t>(pos.size());
        for (Vec3 p : {c - a - b, c + a - b, c + a + b, c - a + b}) {
            pos.push_back({p.x, y, p.z});
            nor.push_back({0, 1, 0});
            col.push_back(k);
        }
        // The order 0, 2, 1 makes the triangles face up, in line with the normals; 0, 1, 2 would
        // turn them face down.
        for (std::uint32_t t : {0u, 2u, 1u, 0u, 3u, 2u}) idx.push_back(base + t);
    };
    const Color asphalt = Color::bytes(92, 94, 102), laneTone = Color::bytes(107, 110, 117);
    const Color white = Color::bytes(242, 242, 235), dash = Color::bytes(250, 204, 51);
    for (const auto& r : l.roads) {
        // Surfaces lie at height 0, dashes at 0.02 and slot marks at 0.03, so that overlapping
        // paint does not compete at equal depth.
        quad(r.center, r.width, r.length, r.yaw, 0.0f, r.kind == "lane" ? laneTone : asphalt);
        if (r.kind != "lane") {
            // Dashes along the piece's long axis.
            const bool alongX = r.width > r.length;
            const float span = alongX ? r.width : r.length;
            // Each dash is 2.5 long with a gap of 2, starting 1 in from the end, and one that
            // would reach the far end is left out. A span of 20 starts dashes at -9, -4.5, 0 and
            // 4.5; the next, at 9, would end at 11.5, past 10.
            for (float s = -span / 2 + 1; s + 2.5f < span / 2; s += 4.5f) {
                Vec3 c = r.center + (alongX ? Vec3{s + 1.25f, 0, 0} : Vec3{0, 0, s + 1.25f});
                quad(c, alongX ? 2.5f : 0.35f, alongX ? 0.35f : 2.5f, 0, 0.02f, dash);
            }
        }
    }
    for (const auto& lane : l.lanes) {
        const float r = lane.yaw * 3.14159265f / 180.0f;
        // Lane-local y runs along the ground toward the lane's entry.
        const Vec3 along{-std::sin(r), 0, -std::cos(r)};
        // Five marks at y = -8.5, -1.5, 5.5, 12.5 and 19.5 bound four slots, each 7 long.
        for (int k = 0; k <= 4; ++k) {
            const float y = 7.0f * k - 8.5f;
            Vec3 c = lane.position + along * y;
            quad(c, 4.6f, 0.3f, lane.yaw, 0.03f, white);
        }
    }
    return meshFrom(std::move(pos), std::move(nor), std::move(col), std::move(idx));
}

// Names the level in the layout cache, the layout and navmesh paths and the root object. The dot
// keeps pairs apart: 1 and 11 give "1.11", 11 and 1 give "11.1".
std::string levelKey(int lanes, int variant) { return std::to_string(lanes) + "." + std::to_string(variant); }

}  // namespace

// Looks in the registry first, so a car file is read once while its template stays registered. A
// failed read registers nothing and returns null, so the next call tries the file again.
const pg::Template* carTemplate(const std::string& path) {
    auto& res = pg::Resources::instance();
    if (const auto* t = res.findTemplate(path)) return t;
    auto model = readCar(path);
    if (!model) return nullptr;
    // The lambda holds the model by shared pointer, which keeps its meshes and materials alive as
    // long as the template can still build cars.
    res.registerTemplate(path, pg::Template{model->name, [model](pg::GameObject* parent) { return buildCar(*model, parent); }});
    return res.findTemplate(path);
}

const pg::Template* carTemplate(int number) { return carTemplate("PrefabCars/" + std::to_string(number)); }

const pg::Template* coneTemplate() {
    static const std::string path = "CarSort/cone";
    auto& res = pg::Resources::instance();
    if (const auto* t = res.findTemplate(path)) return t;
    std::shared_ptr<pg::Mesh> mesh;
    // No else branch is needed: readJson has already logged its failure.
    if (auto doc = readJson(path)) {
        Blocks b;
        std::string why;
        if (readBlocks(*doc, b, why)) mesh = meshOf(b);
        else pg::log::error("car sort: \"" + path + "\" has a bad " + why);
    }
    if (!mesh) {
        // A plain orange block stands in, so a complete lane still shows that it is done.
        mesh = std::make_shared<pg::Mesh>(*pg::Mesh::cube());
        std::vector<Vec3> p = mesh->positions();
        // The cone's up is +z, so z is shifted before scaling: a cube from -0.5 to 0.5 ends up
        // from 0 to 0.03, standing on its base and not centred on it.
        for (auto& v : p) v = Vec3{v.x * 0.02f, v.y * 0.02f, (v.z + 0.5f) * 0.03f};
        mesh->setPositions(p);
        mesh->setColors(std::vector<Color>(p.size(), Color::bytes(255, 115, 20)));
    }
    auto material = colourMaterial(Color::white());
    res.registerTemplate(path, pg::Template{"Cone", [mesh, material](pg::GameObject* parent) {
                                                auto* o = pg::GameObject::create("Cone", parent);
                                                o->addComponent<pg::MeshFilter>().setMesh(mesh);
                                                o->addComponent<pg::MeshRenderer>().setSharedMaterial(material);
                                                return o;
                                            }});
    return res.findTemplate(path);
}

// The z of the first traffic piece's centre; later ones are ignored, and a layout with none gives
// the fallback.
float trafficMiddle(const LevelLayout& layout, float fallback) {
    for (const RoadPiece& r : layout.roads)
        if (r.kind == "traffic") return r.center.z;
    return fallback;
}

std::shared_ptr<const LevelLayout> levelLayout(int lanes, int variant) {
    const std::string key = levelKey(lanes, variant);
    auto& cache = layoutCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto l = readLayout("Levels/" + key, lanes);
    if (l) {
        // readLayout hands out a const layout, so the variant is set on a copy before it is cached
        // and shared.
        auto copy = std::make_shared<LevelLayout>(*l);
        copy->variant = variant;
        l = copy;
        cache[key] = l;
    }
    return l;
}

// Returns null before beginBuild when there is no layout, so the begin and end calls stay paired.
// Lanes are made in layout order, and addLane, which may be empty, gets each one once its
// transform and collider are set.
pg::GameObject* instantiateLevel(int lanes, int variant, const std::function<void(pg::GameObject&)>& addLane) {
    auto layout = levelLayout(lanes, variant);
    if (!layout) return nullptr;
    pg::Engine::current().beginBuild();
    auto* root = pg::GameObject::create("Level" + levelKey(lanes, variant));
    for (std::size_t i = 0; i < layout->lanes.size(); ++i) {
        const LaneLayout& l = layout->lanes[i];
        auto* lane = pg::GameObject::create("Lane" + std::to_string(i), root);
        lane->transform().setLocalPosition(l.position);
        // The -90 tilt lays the lane's local y along the ground: at yaw 0 it points to -z, the
        // same direction roadMesh uses for the slot marks. Changing one without the other would
        // part the paint from the slots.
        lane->transform().setLocalEulerAngles({-90, l.yaw, 0});
        auto& box = lane->addComponent<pg::BoxCollider>();
        box.setCenter(l.tapCenter);
        box.setSize(l.tapSize);
        if (addLane) addLane(*lane);
    }
    pg::Engine::current().endBuild();
    return root;
}

// The navmesh is required and its absence gives null; the painted roads are added only if the
// layout can be read. The road mesh is built anew on each call, while its material is shared.
pg::GameObject* instantiateDrivableArea(int lanes, int variant, pg::GameObject* parent) {
    const std::string path = "Navmesh/" + levelKey(lanes, variant);
    auto mesh = pg::NavMesh::load(path);
    if (!mesh || !mesh->valid()) return nullptr;
    pg::Engine::current().beginBuild();
    auto* area = pg::GameObject::create("NavMesh", parent);
    area->addComponent<pg::NavWorld>(mesh);
    if (auto layout = levelLayout(lanes, variant)) {
        auto* roads = pg::GameObject::create("Roads", area);
        roads->addComponent<pg::MeshFilter>().setMesh(roadMesh(*layout));
        static auto material = colourMaterial(Color::white(), "Unlit");
        roads->addComponent<pg::MeshRenderer>().setSharedMaterial(material);
    }
    pg::Engine::current().endBuild();
    return area;
}

std::shared_ptr<pg::Mesh> boardMesh() {
    static std::shared_ptr<pg::Mesh> m = [] {
        auto mesh = std::make_shared<pg::Mesh>();
        // A ground rectangle 120 wide and 180 long, set at -0.05 so that it stays under the road
        // surface at 0. The texture coordinates span it once, u along x and v along z.
        mesh->setPositions({{-60, -0.05f, -80}, {-60, -0.05f, 100}, {60, -0.05f, 100}, {60, -0.05f, -80}});
        mesh->setNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
        mesh->setUvs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        mesh->setIndices({0, 1, 2, 0, 2, 3});
        return mesh;
    }();
    return m;
}

// Layouts still held elsewhere survive through their shared pointers. Templates already registered
// with Resources are not dropped, so cars and the cone are not read again because of this call.
void clearContentCache() {
    layoutCache().clear();
    pg::NavMesh::clearCache();
}

}  // namespace CarSort
