// Generated voxel models, car sort cars, board layouts and drivable areas, read back as the game reads them.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "common/generator.h"
#include "levels/levels.h"
#include "models/carsort_cars.h"
#include "models/voxel_models.h"
#include "platform/core/math.h"
#include "platform/image/png_codec.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// These names are looked up in the generator registry and run in this order against one writer, so
// all the tests below read from a single set of output files. A test that needs output from
// another generator needs its name added here first.
const char* kGenerators[] = {"voxel_models", "voxel_effects", "carsort_cars", "carsort_levels"};

// Runs the generators once for the whole suite and lets every test read the result, because
// generating is far too much work to repeat per test. The folder is shared static state: the tests
// only read from it, and one that changed a file would alter what later tests see.
class GeneratedContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps two test runs on one machine from writing into the same folder.
        root_ = fs::temp_directory_path() / ("pg_models_test_" + std::to_string(::getpid()));
        // Process ids are reused, so a folder left by an interrupted run may have this name.
        // Clearing it stops a test from passing on an old file that the generators no longer
        // write.
        fs::remove_all(root_);
        assetgen::AssetWriter out(root_.string());
        for (const char* name : kGenerators) {
            // Looked up with find, not at, so an unknown name is reported as a test failure
            // carrying that name instead of an exception.
            auto it = assetgen::generators().find(name);
            ASSERT_NE(it, assetgen::generators().end()) << name;
            it->second(out);
        }
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    // Returns the file's bytes unchanged, in binary mode so that images survive. A file that can't
    // be opened gives an empty string rather than an error, which readJson turns into a failure
    // naming the path.
    static std::string read(const std::string& rel) {
        std::ifstream in(root_ / rel, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static json readJson(const std::string& rel) {
        std::string text = read(rel);
        EXPECT_FALSE(text.empty()) << rel;
        // With exceptions off, malformed text yields a discarded value that is neither object nor
        // array. The callers' is_object checks then fail in the normal way, under the trace that
        // names the file.
        return json::parse(text, nullptr, false);
    }
    static fs::path root_;
};
fs::path GeneratedContent::root_;

// Keeps empty pieces, which the strict parsers below rely on to notice stray separators: "1,,2"
// gives "1", "" and "2", a trailing separator adds a last empty piece, and an empty string gives
// one empty piece, not none.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) return out;
        start = p + 1;
    }
}

// A number as the model reader expects it: optional minus, digits, optional full stop and digits.
bool parseNumber(const std::string& s, float& v) {
    // The character filter comes first because from_chars alone would also take exponents, "inf"
    // and "nan", which are not part of the format.
    if (s.empty() || s.find_first_not_of("-0123456789.") != std::string::npos) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text has to be consumed. "1.2.3" passes the character filter, but from_chars stops
    // after "1.2", so the end pointer falls short and the number is refused.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Needs exactly three numbers with no spaces around the commas. On failure v may already hold the
// leading components, so callers must not use it after a false result.
bool parseVec(const std::string& s, pg::Vec3& v) {
    auto p = split(s, ',');
    return p.size() == 3 && parseNumber(p[0], v.x) && parseNumber(p[1], v.y) && parseNumber(p[2], v.z);
}

// Reads vectors separated by '|', all or nothing: "1,2,3|4,5,6" gives two, while one malformed
// triple or a trailing '|' gives an empty list. Callers therefore need only check the size to
// catch a format error.
std::vector<pg::Vec3> parseVecs(const std::string& s) {
    std::vector<pg::Vec3> out;
    for (auto& part : split(s, '|')) {
        pg::Vec3 v;
        if (!parseVec(part, v)) return {};
        out.push_back(v);
    }
    return out;
}

// Expects an array with at least three numbers; the elements are indexed without a check of their
// own.
pg::Vec3 jvec(const json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

}  // namespace

// Every model file follows the reader's format, its blocks sit on one grid turned by the colour's
// rotation, no block is buried, and the start camera sees all of it inside the bounds markers.
TEST_F(GeneratedContent, VoxelModelsFollowTheFileFormatAndCanBeColouredCompletely) {
    // The largest number of colour groups found in one model. It decides how many of the shared
    // materials and textures are checked after the loop.
    int maxGroups = 0;
    for (auto& cat : assetgen::models::voxelCategories()) {
        for (int m = 0; m < cat.count; ++m) {
            const std::string name = std::to_string(cat.category) + "/" + std::to_string(m);
            SCOPED_TRACE(name);
            json doc = readJson("Json File/" + name + ".json");
            ASSERT_TRUE(doc.is_object());
            ASSERT_TRUE(doc["info"].is_array());
            ASSERT_TRUE(doc["Boundries"].is_string());
            ASSERT_TRUE(doc["ParentValues"].is_string());
            auto parent = parseVecs(doc["ParentValues"]);
            // The three vectors are used as scale, position and rotation in Euler degrees. The
            // scale has to be one, since the unit-grid check below does not divide by it.
            ASSERT_EQ(parent.size(), 3u);
            EXPECT_EQ(parent[0], pg::Vec3(1, 1, 1));
            auto markers = parseVecs(doc["Boundries"]);
            ASSERT_EQ(markers.size(), 4u);
            const int groups = static_cast<int>(doc["info"].size());
            EXPECT_GE(groups, 5);
            EXPECT_LE(groups, 15);
            maxGroups = std::max(maxGroups, groups);

            // Turns the markers from model space into the directions the camera sees. The block
            // positions in the file already include this rotation, so only the markers need it.
            const pg::Quat holder = pg::Quat::euler(parent[2]);
            // Occupied grid cells of the whole model, gathered across all colour groups. That lets
            // it catch two groups claiming the same cell as well as a repeat within one group.
            std::set<std::tuple<int, int, int>> cells;
            std::set<std::string> colours;
            pg::Vec3 gridOrigin;
            int blocks = 0;
            for (auto& entry : doc["info"]) {
                // Types are checked before use because converting a json value that is not a
                // string to std::string throws, which would end the test without the trace's
                // context.
                ASSERT_TRUE(entry["Positions"].is_string() && entry["Rotation"].is_string() && entry["Color"].is_string());
                auto rot = parseVecs(entry["Rotation"]);
                ASSERT_EQ(rot.size(), 1u);
                EXPECT_EQ(rot[0], parent[2]);
                auto rgb = split(entry["Color"], ',');
                ASSERT_EQ(rgb.size(), 3u);
                for (auto& c : rgb) {
                    float v = -1;
                    ASSERT_TRUE(parseNumber(c, v)) << c;
                    EXPECT_TRUE(v >= 0 && v <= 1);
                }
                EXPECT_TRUE(colours.insert(entry["Color"].get<std::string>()).second) << "two groups share a colour";
                auto pos = parseVecs(entry["Positions"]);
                ASSERT_FALSE(pos.empty());
                // Undoes the group's rotation, so that positions can be compared along the model's
                // own axes.
                const pg::Quat inv = pg::Quat::euler(rot[0]).inverse();
                for (auto& p : pos) {
                    // Back in model space the blocks lie on one unit grid.
                    pg::Vec3 q = inv * (p - parent[1]);
                    // The first block of the model becomes cell (0, 0, 0) and the rest are
                    // measured from it, so the grid may start at any fraction. Cells can be
                    // negative, which the set does not mind.
                    if (blocks == 0 && cells.empty()) gridOrigin = q;
                    pg::Vec3 cell = q - gridOrigin;
                    // The file's decimals and the rotation leave small errors, so a coordinate may
                    // lie 0.02 off a whole number: 2.99 counts as cell 3, 2.95 fails. Only after
                    // this check does rounding to a cell below mean anything.
                    ASSERT_NEAR(cell.x, std::round(cell.x), 0.02f);
                    ASSERT_NEAR(cell.y, std::round(cell.y), 0.02f);
                    ASSERT_NEAR(cell.z, std::round(cell.z), 0.02f);
                    EXPECT_TRUE(cells.insert({static_cast<int>(std::lround(cell.x)), static_cast<int>(std::lround(cell.y)),
                                              static_cast<int>(std::lround(cell.z))})
                                    .second)
                        << "two blocks in one cell";
                    ++blocks;
                }
            }
            EXPECT_GE(blocks, 300);
            EXPECT_LE(blocks, 6000);
            // Some face of every block is open, so a tap can reach it.
            for (auto [x, y, z] : cells) {
                bool open = false;
                // Looks at the six face neighbours of the cell. One missing neighbour is enough,
                // and an outer block always has one because cells beyond the model are not in the
                // set.
                for (auto [dx, dy, dz] : {std::tuple{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}})
                    open = open || !cells.count({x + dx, y + dy, z + dz});
                ASSERT_TRUE(open) << "buried block";
            }
            // Markers: right, left, top, bottom as the camera at the origin sees them; they enclose every
            // block and the whole model fits a 60 degree portrait view.
            float sx[4], sy[4];
            for (int k = 0; k < 4; ++k) {
                // Marker to camera space: turn by the holder, then move by the model's position.
                // Dividing by depth next gives the slope at which the camera sees the point, so a
                // marker at x = 3 and z = 12 lies at 0.25 whatever the screen's size.
                pg::Vec3 w = parent[1] + holder * markers[static_cast<std::size_t>(k)];
                sx[k] = w.x / w.z;
                sy[k] = w.y / w.z;
            }
            EXPECT_GT(sx[0], sx[1]);
            EXPECT_GT(sy[2], sy[3]);
            // Half of the 60 degree view is 30 degrees, so the upper edge lies at a slope of about
            // 0.577 and the side edge of a 9:16 screen at about 0.325.
            const float tanV = std::tan(30 * pg::kDeg2Rad), tanH = tanV * 9 / 16;
            for (auto& entry : doc["info"])
                for (auto& p : parseVecs(entry["Positions"])) {
                    // Positions are projected as they stand in the file, by the same division by
                    // depth as the markers. A block may lie exactly on a marker's line but has to
                    // stay strictly within the screen's edges.
                    float px = p.x / p.z, py = p.y / p.z;
                    EXPECT_TRUE(px <= sx[0] && px >= sx[1] && py <= sy[2] && py >= sy[3]);
                    EXPECT_LT(std::fabs(px), tanH);
                    EXPECT_LT(std::fabs(py), tanV);
                }
            std::string png = read("Images/" + name + ".png");
            auto thumb = pg::decodePng({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
            ASSERT_TRUE(thumb);
            EXPECT_EQ(thumb->width(), 256);
            EXPECT_EQ(thumb->height(), 256);
            // A corner pixel stands for the background and the centre pixel for the model, so a
            // thumbnail that came out blank or fully covered fails one of the two checks.
            EXPECT_EQ(thumb->pixel32(0, 255).a, 0) << "background must be transparent";
            EXPECT_EQ(thumb->pixel32(128, 128).a, 255);
        }
    }
    // Group i uses material and number texture i + 1, shared by all models.
    for (int n = 1; n <= maxGroups; ++n) {
        // Runs only up to the largest group count seen above, so a model with more colours
        // automatically asks for more materials. Numbering starts at 1 while groups start at 0.
        SCOPED_TRACE(n);
        json mat = readJson("Models/Materials/" + std::to_string(n) + ".json");
        EXPECT_EQ(mat["shader"], "Standard");
        EXPECT_EQ(mat["mainTexture"], "Models/Textures/" + std::to_string(n));
        std::string png = read("Models/Textures/" + std::to_string(n) + ".png");
        auto tex = pg::decodePng({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->width(), 128);
    }
}

// The material options' textures repeat without a seam: opposite edges match as well as
// neighbouring columns inside the tile do.
TEST_F(GeneratedContent, EffectTexturesTile) {
    for (const char* option : {"Caryon", "Glitter", "Water", "Oil"}) {
        SCOPED_TRACE(option);
        std::string png = read(std::string("Effects/") + option + "/Texture.png");
        auto img = pg::decodePng({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
        ASSERT_TRUE(img);
        ASSERT_EQ(img->width(), 256);
        // Distance between two pixels as the sum of the red, green and blue differences, from 0
        // for equal colours to 765 for black against white. Alpha is left out.
        auto diff = [&](int x0, int y0, int x1, int y1) {
            pg::Color32 a = img->pixel32(x0, y0), b = img->pixel32(x1, y1);
            return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        };
        double seamX = 0, seamY = 0, inner = 0;
        for (int i = 0; i < 256; ++i) {
            // Column 255 and column 0 become neighbours when the tile repeats, as do rows 255 and
            // 0 on the next line. Summing along the whole edge compares the seam as a whole, so a
            // few strong pixels do not fail it.
            seamX += diff(255, i, 0, i);
            seamY += diff(i, 255, i, 0);
            // The yardstick for both seams: two neighbouring columns in the middle of the tile,
            // where no seam can be.
            inner += diff(127, i, 128, i);
        }
        // A seam may be 1.6 times as rough as the inside, plus one colour step for each of the 256
        // pixel pairs. The extra keeps a very smooth texture from failing on rounding: an inner
        // sum of 2000 allows 3456, and a sum of 0 still allows 256.
        EXPECT_LE(seamX, inner * 1.6 + 256);
        EXPECT_LE(seamY, inner * 1.6 + 256);
    }
}

// Cars fit a lane slot at the dealt scale, carry their lights and wheels, and the 13 cars of a pack
// differ in kind and in body colour.
TEST_F(GeneratedContent, CarSortCarsFitTheirSlotsAndDifferWithinAPack) {
    for (int pack = 0; pack * assetgen::models::kPackSize < assetgen::models::kCarCount; ++pack) {
        std::set<std::string> kinds;
        std::vector<pg::Vec3> bodies;
        for (int k = 0; k < assetgen::models::kPackSize; ++k) {
            int n = pack * assetgen::models::kPackSize + k;
            // The last pack may be cut short by the car count. Leaving the loop here keeps the
            // cars already gathered, and the comparisons after it then work on the shorter pack.
            if (n >= assetgen::models::kCarCount) break;
            SCOPED_TRACE(n);
            json car = readJson("PrefabCars/" + std::to_string(n) + ".json");
            ASSERT_TRUE(car.is_object());
            EXPECT_EQ(car["name"], std::to_string(n));
            kinds.insert(car["kind"].get<std::string>());
            const float s = car["voxelSize"];
            const pg::Vec3 origin = jvec(car["origin"]);
            const int palette = static_cast<int>(car["palette"].size());
            // Besides rejecting an almost empty car, this guarantees that the extents below are
            // set from real blocks.
            ASSERT_GT(car["blocks"].size(), 100u);
            // Starts inside out, so the first block sets both corners whatever its position.
            pg::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
            for (auto& b : car["blocks"]) {
                // A block is its x, y and z cell followed by an index into the palette, which is
                // why the fourth number is held against the palette's length and not the car's
                // size.
                ASSERT_EQ(b.size(), 4u);
                ASSERT_GE(b[0].get<int>(), 0);
                ASSERT_LT(b[0].get<int>(), car["size"][0].get<int>());
                ASSERT_LT(b[1].get<int>(), car["size"][1].get<int>());
                ASSERT_LT(b[2].get<int>(), car["size"][2].get<int>());
                ASSERT_LT(b[3].get<int>(), palette);
                // The half steps move from a cell's corner to its centre. With a voxel size of
                // 0.5, cell 3 has its centre 1.75 from the origin.
                pg::Vec3 c = origin + pg::Vec3(b[0].get<float>() + 0.5f, b[1].get<float>() + 0.5f, b[2].get<float>() + 0.5f) * s;
                lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
                hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
            }
            // At scale 1.4 a car must stay inside its 7-unit slot and the lane's width.
            EXPECT_LT((hi.z - lo.z + s) * 1.4f, 7.0f);
            // The extents run between block centres, so one voxel is added for the two outer
            // halves. Centres from -1 to 1 with a voxel of 0.25 make a car 2.25 wide, or 3.15 at
            // the dealt scale.
            EXPECT_LT((hi.x - lo.x + s) * 1.4f, assetgen::levels::kLaneWidth);
            EXPECT_NEAR(lo.y - s / 2, 0.0f, 1e-4f) << "wheels stand on y = 0";
            // Equal distances on both sides of x = 0 make the two extents cancel out.
            EXPECT_NEAR(hi.x + lo.x, 0.0f, 1e-3f) << "centred across";
            ASSERT_EQ(car["lights"].size(), 2u);
            EXPECT_EQ(car["trafficLight"]["position"].size(), 3u);
            EXPECT_EQ(car["wheels"].size(), 4u);
            for (auto& p : car["palette"])
                if (p["part"] == "body") bodies.push_back(jvec(p["color"]));
        }
        // The number of body colours serves as the number of cars, which relies on each car's
        // palette having one entry marked "body". A full pack needs 13 kinds, and a shortened last
        // pack of 5 cars needs 5.
        EXPECT_EQ(kinds.size(), std::min<std::size_t>(13, bodies.size())) << "pack " << pack;
        for (std::size_t i = 0; i < bodies.size(); ++i)
            for (std::size_t j = 0; j < i; ++j) {
                // Compares each pair once by summed channel difference. Bodies of (0.8, 0.2, 0.2)
                // and (0.8, 0.25, 0.25) are only 0.1 apart and fail.
                pg::Vec3 d = bodies[i] - bodies[j];
                EXPECT_GT(std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z), 0.15f) << "pack " << pack << ": " << i << " vs " << j;
            }
    }
}

namespace {

// A road triangle with its corners in the navmesh's index order. The helpers below use x and z
// only, which is valid because the test requires the height to be 0.
struct Tri {
    pg::Vec3 a, b, c;
};

// Works out on which side of each edge the point lies; it is outside once it is to the left of one
// edge and to the right of another. This works for either winding. For (0,0), (4,0), (0,4), the
// point (1,1) gives 4, 8, 4 and is inside, while (5,1) gives 4 and -8 and is outside. Points
// within the small tolerance of an edge count as inside.
bool insideTri(const Tri& t, float x, float z) {
    auto side = [](pg::Vec3 p, pg::Vec3 q, float x, float z) { return (q.x - p.x) * (z - p.z) - (q.z - p.z) * (x - p.x); };
    float d1 = side(t.a, t.b, x, z), d2 = side(t.b, t.c, x, z), d3 = side(t.c, t.a, x, z);
    bool neg = d1 < -1e-4f || d2 < -1e-4f || d3 < -1e-4f, pos = d1 > 1e-4f || d2 > 1e-4f || d3 > 1e-4f;
    return !(neg && pos);
}

// Separating-axis test of two triangles on the ground plane.
bool overlap(const Tri& p, const Tri& q) {
    // Projects both triangles onto the normal of one edge and looks for a gap between the two
    // ranges. The gap has to exceed 1e-3, so triangles that merely share an edge or a corner count
    // as overlapping, which is what joins neighbouring road pieces into one network.
    auto axisSeparates = [](const Tri& s, const Tri& t, pg::Vec3 e0, pg::Vec3 e1) {
        float nx = -(e1.z - e0.z), nz = e1.x - e0.x;
        auto proj = [&](const Tri& r, float& lo, float& hi) {
            lo = 1e9f, hi = -1e9f;
            for (auto v : {r.a, r.b, r.c}) {
                float d = v.x * nx + v.z * nz;
                lo = std::min(lo, d), hi = std::max(hi, d);
            }
        };
        float a0, a1, b0, b1;
        proj(s, a0, a1);
        proj(t, b0, b1);
        return a1 < b0 - 1e-3f || b1 < a0 - 1e-3f;
    };
    // Edges of both triangles have to be tried, since the separating line may run along an edge of
    // either. One separating axis proves them apart; if none of the six separates them, they meet.
    for (const Tri* s : {&p, &q}) {
        const Tri& o = s == &p ? q : p;
        if (axisSeparates(*s, o, s->a, s->b) || axisSeparates(*s, o, s->b, s->c) || axisSeparates(*s, o, s->c, s->a)) return false;
    }
    return true;
}

// Finds the representative of a triangle's group, which is the entry that is its own parent, and
// points the entries on the way straight at it. With 3 -> 2 -> 0, asking for 3 returns 0 and
// leaves both 3 and 2 pointing to 0, which keeps later lookups short.
int findRoot(std::vector<int>& parent, int i) { return parent[static_cast<std::size_t>(i)] == i ? i : parent[static_cast<std::size_t>(i)] = findRoot(parent, parent[static_cast<std::size_t>(i)]); }

}  // namespace

// Every layout the game loads exists with its lanes, the slots sit where the lane's rotation puts
// them, the board fits the portrait camera, and one connected road surface reaches every slot and
// lane entry and carries the background traffic.
TEST_F(GeneratedContent, LevelsHaveTheirLanesAndRoadsReachEveryLane) {
    // Names are lane count and variant, as in "9.1". Boards of 2 and 3 lanes have one variant, 4
    // to 6 have four, 7 to 10 have three and 11 to 18 have one, which makes 34 layouts.
    std::vector<std::pair<int, int>> wanted = {{2, 0}, {3, 0}};
    for (int L = 4; L <= 18; ++L)
        for (int v = 0; v < (L <= 6 ? 4 : L <= 10 ? 3 : 1); ++v) wanted.push_back({L, v});
    for (auto [L, v] : wanted) {
        const std::string name = std::to_string(L) + "." + std::to_string(v);
        SCOPED_TRACE(name);
        json level = readJson("Levels/" + name + ".json");
        json nav = readJson("Navmesh/" + name + ".json");
        ASSERT_TRUE(level.is_object() && nav.is_object());
        ASSERT_EQ(level["lanes"].size(), static_cast<std::size_t>(L));

        std::vector<Tri> tris;
        const auto& vs = nav["vertices"];
        const auto& is = nav["indices"];
        ASSERT_EQ(is.size() % 3, 0u);
        // Vertices are stored as one flat list of numbers, three per vertex, so index 2 stands for
        // entries 6, 7 and 8.
        auto vert = [&](int i) { return pg::Vec3{vs[3 * i].get<float>(), vs[3 * i + 1].get<float>(), vs[3 * i + 2].get<float>()}; };
        for (std::size_t i = 0; i < is.size(); i += 3) {
            Tri t{vert(is[i]), vert(is[i + 1]), vert(is[i + 2])};
            EXPECT_EQ(t.a.y, 0.0f);
            // Recast keeps a triangle walkable only when cross(b - a, c - a) points up.
            EXPECT_GT(pg::Vec3::cross(t.b - t.a, t.c - t.a).y, 0.0f);
            tris.push_back(t);
        }
        // Starts with every triangle as its own group and then merges the groups of each pair that
        // meets. Two triangles end with the same root exactly when a chain of meeting triangles
        // links them.
        std::vector<int> parent(tris.size());
        for (std::size_t i = 0; i < tris.size(); ++i) parent[i] = static_cast<int>(i);
        for (std::size_t i = 0; i < tris.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (overlap(tris[i], tris[j])) parent[static_cast<std::size_t>(findRoot(parent, static_cast<int>(i)))] = findRoot(parent, static_cast<int>(j));
        // Returns the group of the first triangle under the point, or -1 off the road. Where
        // triangles overlap it does not matter which one is found first, because they were merged
        // above.
        auto component = [&](pg::Vec3 p) {
            for (std::size_t i = 0; i < tris.size(); ++i)
                if (insideTri(tris[i], p.x, p.z)) return findRoot(parent, static_cast<int>(i));
            return -1;
        };

        // Gathers the groups under every slot and lane entry of the board. A single value at the
        // end means that each of them can be reached from any other; a point off the road adds -1
        // and shows up as a second value.
        std::set<int> reached;
        for (auto& lane : level["lanes"]) {
            const pg::Vec3 pos = jvec(lane["position"]);
            const pg::Vec3 rot = jvec(lane["rotation"]);
            // This rotation lays the lane's local y axis along the ground and points its local z
            // axis up, which is how the 0.3 in the slot offset below becomes a height.
            EXPECT_EQ(rot.x, -90.0f);
            const pg::Quat q = pg::Quat::euler(rot);
            ASSERT_EQ(lane["slots"].size(), 4u);
            for (int k = 0; k < 4; ++k) {
                // The four slots lie 7 units apart along the lane, at -5, 2, 9 and 16 from its
                // position.
                pg::Vec3 expected = pos + q * pg::Vec3{0, 7.0f * k - 5, 0.3f};
                pg::Vec3 slot = jvec(lane["slots"][static_cast<std::size_t>(k)]);
                EXPECT_NEAR(slot.x, expected.x, 0.01f);
                EXPECT_NEAR(slot.y, 0.3f, 0.01f) << "cars stand on the board";
                EXPECT_NEAR(slot.z, expected.z, 0.01f);
                // The portrait camera: centre (0, 12), half-height 64, 9:16.
                EXPECT_LT(std::fabs(slot.x), 34.0f);
                // The camera shows 64 units up and down and 64 * 9 / 16 = 36 to each side. The
                // limits of 60 and 34 keep slot centres a little inside the picture.
                EXPECT_LT(std::fabs(slot.z - 12), 60.0f);
                int c = component(slot);
                EXPECT_GE(c, 0) << "slot off the road";
                reached.insert(c);
            }
            int c = component(jvec(lane["entry"]));
            EXPECT_GE(c, 0) << "entry off the road";
            reached.insert(c);
        }
        EXPECT_EQ(reached.size(), 1u) << "lanes on separate road networks";
        // Neighbouring lanes keep apart by at least a lane's width.
        for (std::size_t i = 0; i < level["lanes"].size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                for (auto& a : level["lanes"][i]["slots"])
                    for (auto& b : level["lanes"][j]["slots"]) EXPECT_GT((jvec(a) - jvec(b)).length(), assetgen::levels::kLaneWidth);
        // The traffic's ends, on either side of the traffic road's middle wherever the board puts it.
        float trafficZ = 0;
        // The road's place differs between boards, so it is read from the layout's own data; the
        // four end points below lie 2.5 units to either side of it.
        for (auto& r : level["roads"])
            if (r["kind"] == "traffic") trafficZ = r["center"][2].get<float>();
        for (pg::Vec3 p : {pg::Vec3{42.42f, 0, trafficZ - 2.5f}, pg::Vec3{-38.59f, 0, trafficZ - 2.5f}, pg::Vec3{-38.59f, 0, trafficZ + 2.5f},
                           pg::Vec3{42.42f, 0, trafficZ + 2.5f}})
            EXPECT_GE(component(p), 0) << "traffic road";
    }
}

// The same build gives the same bytes: a sample rebuilt in this process matches the files.
TEST_F(GeneratedContent, OutputIsDeterministic) {
    using namespace assetgen::models;
    // Everything here is built after the whole suite has been generated, so a generator that
    // depended on the time, on random state or on what ran before it would give different bytes.
    VoxelModel m = groupModel(buildVoxelVehicle(3, 7));
    // Compares text, not parsed values, so number formatting and key order count as well.
    EXPECT_EQ(modelDocument(m).dump(), read("Json File/3/7.json"));
    auto png = pg::encodePng(modelThumbnail(m));
    EXPECT_EQ(std::string(png.begin(), png.end()), read("Images/3/7.png"));
    EXPECT_EQ(sortCarDocument(buildSortCar(41)).dump(), read("PrefabCars/41.json"));
    auto icon = pg::encodePng(sortCarIcon(buildSortCar(41)));
    EXPECT_EQ(std::string(icon.begin(), icon.end()), read("CarSort/CarIcons/41.png"));
    // The navmesh of the second 9-lane board, built from its layout alone.
    EXPECT_EQ(assetgen::levels::navmeshDocument(assetgen::levels::makeLayout(9, 1)).dump(), read("Navmesh/9.1.json"));
}

// The shop's car pictures: one canvas for every car with the whole car on it, the body's colour
// showing, and true sizes (a mini shorter than a bus).
TEST_F(GeneratedContent, CarIconsShowTheWholeCarAtItsTrueSize) {
    using namespace assetgen::models;
    // Number of columns from the first to the last with an opaque pixel, gaps included: columns 10
    // to 49 give 40. A fully clear picture gives a negative number, as x0 and x1 keep their
    // starting values.
    auto opaqueLength = [](const pg::Image& img) {
        int x0 = img.width(), x1 = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel32(x, y).a) x0 = std::min(x0, x), x1 = std::max(x1, x);
        return x1 - x0 + 1;
    };
    for (int n = 0; n < kCarCount; ++n) {
        const std::string bytes = read("CarSort/CarIcons/" + std::to_string(n) + ".png");
        auto img = pg::decodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        ASSERT_TRUE(img) << n;
        // Every icon has the same number of cells and pixels per cell. Only because of that can
        // lengths in pixels be compared between cars further down.
        ASSERT_EQ(img->width(), kIconLength * kCarIconCell) << n;
        ASSERT_EQ(img->height(), kIconWidth * kCarIconCell) << n;
        // A clear ring one cell wide all round: nothing of the car is cut off.
        for (int x = 0; x < img->width(); ++x)
            for (int y = 0; y < img->height(); ++y)
                if (x < kCarIconCell || y < kCarIconCell || x >= img->width() - kCarIconCell || y >= img->height() - kCarIconCell) {
                    ASSERT_EQ(img->pixel32(x, y).a, 0) << "car " << n << " reaches the edge at " << x << "," << y;
                }
    }
    const pg::Image sedan = sortCarIcon(buildSortCar(0)), bus = sortCarIcon(buildSortCar(5)), mini = sortCarIcon(buildSortCar(12));
    // The mini must be strictly shorter than the sedan, while the sedan may be as long as the bus.
    EXPECT_LT(opaqueLength(mini), opaqueLength(sedan));
    EXPECT_LE(opaqueLength(sedan), opaqueLength(bus));
    // Two packs' sedans differ in colour, as their cars do on the board.
    const pg::Image other = sortCarIcon(buildSortCar(kPackSize));
    const int cx = sedan.width() / 2, cy = sedan.height() / 2;
    // The centre has to be opaque before the colours are compared. Two clear pixels there would
    // say nothing about the bodies.
    EXPECT_EQ(sedan.pixel32(cx, cy).a, 255);
    EXPECT_NE(sedan.pixel32(cx, cy), other.pixel32(cx, cy));
}
