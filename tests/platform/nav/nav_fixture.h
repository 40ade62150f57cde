// Shared helpers of the navigation tests: road meshes, in-memory area files, log capture, a world with agents.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/core/resources.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_world.h"

namespace pg::test {

// A flat road rectangle [x0, x1] x [z0, z1] at height y as two triangles.
inline void addQuad(NavMeshSource& s, float x0, float z0, float x1, float z1, float y = 0) {
    const int b = static_cast<int>(s.vertices.size());
    s.vertices.push_back({x0, y, z0});
    s.vertices.push_back({x1, y, z0});
    s.vertices.push_back({x1, y, z1});
    s.vertices.push_back({x0, y, z1});
    for (int i : {0, 2, 1, 0, 3, 2}) s.indices.push_back(b + i);
}

// Two roads 4 wide meeting at a right angle: along x from 0 to 20, then along z up to 20.
// With the default radius of 0.5 the drivable part is x in [0.5, 19.5], z in [0.5, 3.5] and
// x in [16.5, 19.5], z up to 19.5; the inner corner is at (16.5, 3.5).
inline NavMeshSource lRoad() {
    NavMeshSource s;
    addQuad(s, 0, 0, 20, 4);
    addQuad(s, 16, 4, 20, 20);
    return s;
}

// A straight road along x, `width` wide, centred on z = 0.
inline NavMeshSource straightRoad(float length, float width) {
    NavMeshSource s;
    addQuad(s, 0, -width / 2, length, width / 2);
    return s;
}

inline std::string lRoadJson() {
    return R"({"vertices": [0,0,0, 20,0,0, 20,0,4, 0,0,4, 16,0,4, 20,0,20, 16,0,20],
               "indices": [0,2,1, 0,3,2, 4,5,2, 4,6,5]})";
}

inline float pathLength(const std::vector<Vec3>& path) {
    float sum = 0;
    for (std::size_t i = 1; i < path.size(); ++i) sum += Vec3::distance(path[i - 1], path[i]);
    return sum;
}

inline float flatDistance(Vec3 a, Vec3 b) { return Vec2::distance({a.x, a.z}, {b.x, b.z}); }

// Log lines recorded since the capture began.
class LogCapture {
public:
    LogCapture() : from_(Journal::instance().nextIndex()) {}
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& e : Journal::instance().since(from_))
            if (e.kind == JournalKind::Log) out.push_back(e.text);
        return out;
    }
    bool contains(std::string_view part) const {
        for (const auto& l : lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

private:
    std::size_t from_;
};

// Packaged files served from memory.
class MemoryFiles {
public:
    MemoryFiles() {
        NavMesh::clearCache();
        Resources::instance().setFileLoader(
            [this](std::string_view path, const std::vector<std::string>& exts) -> std::optional<std::vector<std::uint8_t>> {
                for (const auto& ext : exts) {
                    auto it = files_.find(resourceKey(std::string(path) + ext));
                    if (it != files_.end()) return it->second;
                }
                return std::nullopt;
            });
    }
    ~MemoryFiles() {
        Resources::instance().setFileLoader(nullptr);
        NavMesh::clearCache();
    }
    MemoryFiles(const MemoryFiles&) = delete;
    MemoryFiles& operator=(const MemoryFiles&) = delete;

    void addText(std::string_view pathWithExt, std::string_view text) {
        files_[resourceKey(pathWithExt)] = std::vector<std::uint8_t>(text.begin(), text.end());
    }

private:
    std::map<std::string, std::vector<std::uint8_t>> files_;
};

inline std::shared_ptr<NavMesh> buildMesh(const NavMeshSource& src, const NavMeshSettings& settings = {}) {
    auto mesh = std::make_shared<NavMesh>();
    std::string error;
    EXPECT_TRUE(mesh->build(src, settings, &error)) << error;
    return mesh;
}

// An engine with one drivable area in the scene; agents are made on demand.
class NavScene : public ::testing::Test {
protected:
    Engine engine;

    NavWorld& addWorld(std::shared_ptr<const NavMesh> mesh, std::string name = "Navmesh") {
        GameObject* o = GameObject::create(std::move(name));
        return o->addComponent<NavWorld>(std::move(mesh));
    }
    NavAgent& addAgent(Vec3 at, std::string name = "car", bool enabled = true) {
        GameObject* o = GameObject::create(std::move(name));
        o->transform().setPosition(at);
        auto& a = o->addComponent<NavAgent>();
        if (!enabled) a.setEnabled(false);
        return a;
    }
    // Steps until the game's arrival test holds; the frame count, or -1 when it never did.
    int driveUntilArrived(NavAgent& a, int maxFrames) {
        for (int f = 1; f <= maxFrames; ++f) {
            engine.step();
            if (arrived(a)) return f;
        }
        return -1;
    }
    static bool arrived(const NavAgent& a) { return !a.pathPending() && a.remainingDistance() <= a.stoppingDistance; }
};

}  // namespace pg::test
