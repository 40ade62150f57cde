// One loaded drivable area in the scene: its mesh and the crowd of cars driving on it, stepped once a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh.h"

class dtCrowd;

namespace pg {

class NavAgent;

// Sits on the drivable area's object. The mesh is in that object's space (move and turn it freely; it is
// not meant to be scaled). Enabled agents join the most recently enabled world that has a valid mesh;
// when a world goes, its agents move to the next one (keeping their destinations) or wait for one.
// The crowd steps in the engine's motion stage with game time, after every update hook and sequence,
// so a destination set during a frame has its path from the next frame on.
class NavWorld : public Component, public EngineSystem {
public:
    NavWorld();
    explicit NavWorld(std::shared_ptr<const NavMesh> mesh);
    ~NavWorld() override;

    void setMesh(std::shared_ptr<const NavMesh> mesh);
    // NavMesh::load(path); false (and an invalid world) when the area cannot be built.
    bool loadMesh(std::string_view path);
    const std::shared_ptr<const NavMesh>& mesh() const { return mesh_; }
    // A valid mesh and a running crowd (only while enabled).
    bool valid() const { return crowd_ != nullptr; }

    // Read when the crowd is made (on enable or when a mesh arrives).
    int maxAgents = 128;
    float maxAgentRadius = 2.0f;

    const std::vector<NavAgent*>& agents() const { return agents_; }
    int agentCount() const { return static_cast<int>(agents_.size()); }

    // The world that agents join now, or nullptr.
    static NavWorld* active();

    // Queries in world space.
    std::optional<Vec3> findNearestPoint(Vec3 worldPoint) const;
    std::vector<Vec3> findPath(Vec3 from, Vec3 to, NavPathStatus* status = nullptr) const;

    // A template for a drivable area resource ("Navmesh/3.0"): an object carrying a world that loads that path.
    static Template areaTemplate(std::string path);

    // Advances the crowd by dt seconds now; the motion stage calls it with the frame's game time.
    void step(float dt);

    void onEnable() override;
    void onDisable() override;
    void motionStage() override;

private:
    friend class NavAgent;
    struct CrowdDeleter {
        void operator()(dtCrowd* c) const;
    };

    void startCrowd();
    void stopCrowd();
    void refreshPlacement();
    bool attach(NavAgent& agent);
    void detach(NavAgent& agent);
    bool placeAgent(NavAgent& agent, Vec3 worldPoint);
    bool requestTarget(NavAgent& agent, Vec3 worldPoint);
    void pushParams(NavAgent& agent);
    void afterStep(NavAgent& agent, float dt);
    float pathLength(int index, Vec3 from) const;
    Vec3 toLocal(Vec3 p) const { return toLocal_.multiplyPoint(p); }
    Vec3 toWorld(Vec3 p) const { return toWorld_.multiplyPoint(p); }

    std::shared_ptr<const NavMesh> mesh_;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
    std::vector<NavAgent*> agents_;
    Engine* engine_ = nullptr;
    Mat4 toWorld_{}, toLocal_{};
    Quat rotation_{};
    std::uint64_t placementRevision_ = ~std::uint64_t{0};
    std::vector<float> straightPath_;  // scratch for path lengths, sized once
};

}  // namespace pg
