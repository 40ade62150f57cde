// A navigation agent: drives its object over the active drivable area to a destination and faces where it goes.
#pragma once

#include <limits>

#include "platform/core/object.h"
#include "platform/nav/nav_mesh.h"

namespace pg {

class NavWorld;

// Enabling the component puts the object on the drivable area (it jumps to the nearest point of the
// area); disabling takes it off and forgets the path. While enabled, the crowd owns the object's world
// position (and its heading, a turn about y so that +z points along the velocity); moving the object by
// hand jumps the agent there and keeps its destination.
//
// Arrival, as game code tests it: !pathPending() && remainingDistance() <= stoppingDistance. The agent
// stops there by itself; with a stopping distance of 0 it stops exactly on the destination and reports 0.
class NavAgent : public Component {
public:
    // Driving settings (world units, seconds, degrees); changes apply from the next crowd step.
    float speed = 3.5f;          // top speed, units per second
    float acceleration = 8.0f;   // units per second squared
    float angularSpeed = 120.0f; // how fast the heading turns toward the velocity, degrees per second
    float radius = 0.5f;         // keeps other agents this far from the centre
    float height = 1.0f;
    float stoppingDistance = 0.0f;
    float baseOffset = 0.0f;     // the object's height above the road surface
    int avoidanceQuality = 3;    // 0 none (collisions are still resolved), 1 low .. 4 high
    bool updateRotation = true;
    bool isStopped = false;      // brakes to a halt and keeps the path

    // False (with a log line) when the agent is not on a drivable area or the point is not near one;
    // otherwise the destination is the nearest point of the area and the path is pending until the next
    // crowd step.
    bool setDestination(Vec3 worldPoint);
    // The snapped destination in world space (meaningless without a path).
    Vec3 destination() const { return destination_; }
    // From setDestination until the crowd has a path for it.
    bool pathPending() const;
    // A destination is set and its path pending or found (it stays set after arrival until resetPath).
    bool hasPath() const {
        return onMesh() && hasTarget_ && (requested_ || pending_ || status_ != NavPathStatus::Invalid);
    }
    // Distance along the path to its end; 0 without a destination; infinity while the path is pending,
    // when it failed, or when the agent is not on a drivable area.
    float remainingDistance() const;
    NavPathStatus pathStatus() const;
    Vec3 velocity() const;
    bool isOnNavMesh() const { return onMesh(); }
    // Jump to the nearest point of the area and drop the path; false when no area is near.
    bool warp(Vec3 worldPoint);
    void resetPath();
    NavWorld* world() const { return world_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    ~NavAgent() override;

    static constexpr float kUnknownDistance = std::numeric_limits<float>::infinity();

private:
    friend class NavWorld;
    bool onMesh() const { return world_ != nullptr && index_ >= 0; }
    void join();   // into the active world, or onto the waiting list
    void leave();  // out of the world and off the waiting list

    NavWorld* world_ = nullptr;
    int index_ = -1;           // slot in the world's crowd
    bool waiting_ = false;     // enabled, but on no area yet
    bool hasTarget_ = false;
    bool requested_ = false;   // set since the last crowd step
    bool pending_ = false;     // the crowd is still searching
    bool arrived_ = false;
    NavPathStatus status_ = NavPathStatus::Invalid;
    Vec3 destination_{};       // world
    Vec3 pathEnd_{};           // mesh space: where the followed path ends (the destination, or nearest reachable)
    float remaining_ = kUnknownDistance;
    Vec3 lastWritten_{};       // world position the crowd last gave the object
};

}  // namespace pg
