// Drivable area worlds and their agents: a Detour crowd per world, stepped with game time in the motion stage.
#include "platform/nav/nav_world.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/journal.h"
#include "platform/nav/nav_agent.h"

namespace pg {

namespace {

// Closer than this to the destination counts as there, so a stopping distance of 0 still arrives.
constexpr float kArriveEpsilon = 0.05f;
// Long frames are cut into steps no longer than this, so a hitch does not carry cars through corners.
constexpr float kMaxSubstep = 1.0f / 20.0f;
// At 0.05 s per step this covers frames up to 0.4 s. A longer frame keeps its full time but in
// longer steps: 1 s runs as 8 steps of 0.125 s.
constexpr int kMaxSubsteps = 8;
constexpr int kMaxStraightPath = 64;
// The object moved by hand when its position differs from what the crowd wrote by more than this.
constexpr float kMovedByHand = 1e-3f;

// Raw pointers in the order of enabling, newest last. onEnable adds a world and onDisable takes it
// out, so an entry must not outlive its world.
std::vector<NavWorld*>& enabledWorlds() {
    static std::vector<NavWorld*> list;
    return list;
}

// Holds the agents whose waiting_ flag is set. Flag and list must change together: join trusts the
// flag to avoid a second entry, and leave trusts it to find one to erase.
std::vector<NavAgent*>& waitingAgents() {
    static std::vector<NavAgent*> list;
    return list;
}

template <class T>
void eraseValue(std::vector<T*>& v, T* value) {
    // Keeps the order of the rest, which NavWorld::active depends on to find the newest world.
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

// A value below lo gives the fallback, not lo: a radius of -1 with fallback 0.5 and lo 0 becomes
// 0.5. NaN and infinity do too.
float sane(float v, float fallback, float lo) { return std::isfinite(v) && v >= lo ? v : fallback; }

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string point(Vec3 p) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return buf;
}

std::string describe(const Component& c, Vec3 p) { return "'" + c.gameObject().name() + "' at " + point(p); }

Vec3 vec(const float* f) { return {f[0], f[1], f[2]}; }

// Built afresh from the agent's public fields, both when it is placed and before each crowd step,
// so edits to those fields take effect at the next step without a setter.
dtCrowdAgentParams crowdParams(NavAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = sane(a.radius, 0.5f, 0.0f);
    p.height = sane(a.height, 1.0f, 0.01f);
    p.maxAcceleration = sane(a.acceleration, 8.0f, 0.0f);
    // Stopping only takes the speed away. The target and path stay in the crowd, so clearing
    // isStopped lets the agent drive on.
    p.maxSpeed = a.isStopped ? 0.0f : sane(a.speed, 3.5f, 0.0f);
    // Both ranges grow with the radius: 0.5 looks 6 units around for neighbours and 15 along the
    // path. The floor of 1 keeps them usable when the radius is 0.
    p.collisionQueryRange = std::max(p.radius * 12.0f, 1.0f);
    p.pathOptimizationRange = std::max(p.radius * 30.0f, 1.0f);
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    // Quality 0 turns avoidance off; 1 to 4 select presets 0 to 3, which startCrowd fills in. The
    // two must stay in step.
    const int quality = std::clamp(a.avoidanceQuality, 0, 4);
    if (quality > 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::max(0, quality - 1));
    p.queryFilterType = 0;
    p.userData = &a;
    return p;
}

bool searching(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

void NavWorld::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

NavWorld::NavWorld() : straightPath_(kMaxStraightPath * 3) {}

NavWorld::NavWorld(std::shared_ptr<const NavMesh> mesh) : NavWorld() { mesh_ = std::move(mesh); }

NavWorld::~NavWorld() {
    // Normally onDisable did this; a world torn down without it must still leave no dangling pointers.
    if (std::find(enabledWorlds().begin(), enabledWorlds().end(), this) != enabledWorlds().end()) onDisable();
}

// Searches from the newest backwards and skips worlds without a running crowd, so one enabled with
// a bad mesh does not hide an older working one.
NavWorld* NavWorld::active() {
    auto& list = enabledWorlds();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->valid()) return *it;
    return nullptr;
}

void NavWorld::setMesh(std::shared_ptr<const NavMesh> mesh) {
    const bool running = std::find(enabledWorlds().begin(), enabledWorlds().end(), this) != enabledWorlds().end();
    // While disabled only the mesh is stored; onEnable starts the crowd later.
    if (!running) {
        mesh_ = std::move(mesh);
        return;
    }
    // Agents on the old mesh move over to the new one where they stand.
    std::vector<NavAgent*> carried = agents_;
    // Walks a copy because detach edits agents_. Detaching leaves hasTarget_ and destination_
    // alone, which lets attach ask for the same destination again on the new mesh.
    for (NavAgent* a : carried) detach(*a);
    stopCrowd();
    mesh_ = std::move(mesh);
    startCrowd();
    for (NavAgent* a : carried) {
        if (a->world_ || a->waiting_) continue;  // adopted while waiting
        a->join();
    }
}

// The result speaks for the mesh alone. A disabled world can return true here and still have no
// crowd.
bool NavWorld::loadMesh(std::string_view path) {
    setMesh(NavMesh::load(path));
    return mesh_ && mesh_->valid();
}

Template NavWorld::areaTemplate(std::string path) {
    std::string name = path;
    // "Navmesh/3.0" is cut to "3.0", so the object is called "Navmesh 3.0"; a path without a slash
    // is used whole. The template itself keeps the full path as its name.
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    Template t;
    t.name = path;
    t.build = [path, name](GameObject* parent) {
        GameObject* o = GameObject::create("Navmesh " + name, parent);
        o->addComponent<NavWorld>().loadMesh(path);
        return o;
    };
    return t;
}

void NavWorld::onEnable() {
    engine_ = &Engine::current();
    engine_->addSystem(this);
    enabledWorlds().push_back(this);
    startCrowd();
}

void NavWorld::onDisable() {
    // Must come before the joins at the end, or active could hand the agents back to this world.
    eraseValue(enabledWorlds(), this);
    if (engine_) engine_->removeSystem(this);
    engine_ = nullptr;
    // The agents drive on in the next world, or wait for one, with their destinations kept.
    std::vector<NavAgent*> leaving = agents_;
    for (NavAgent* a : leaving) detach(*a);
    stopCrowd();
    for (NavAgent* a : leaving) a->join();
}

void NavWorld::startCrowd() {
    // Does nothing when a crowd already runs, so a new mesh needs stopCrowd first.
    if (crowd_ || !mesh_ || !mesh_->valid()) return;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
    // The crowd only reads the mesh; Detour's signature asks for a mutable pointer.
    auto* nav = const_cast<dtNavMesh*>(mesh_->detourMesh());
    const int capacity = std::max(1, maxAgents);
    const float maxRadius = sane(maxAgentRadius, 2.0f, 0.01f);
    // The crowd stays in a local until init succeeds. valid() only tests crowd_ for null, so a
    // half-made crowd must not be stored there.
    if (!crowd || !crowd->init(capacity, maxRadius, nav)) {
        log::error("nav: could not start the crowd of '" + gameObject().name() + "'");
        return;
    }
    // Avoidance presets 0..3, low to high quality (more velocity samples per agent).
    dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
    // Each row holds divisions, rings and depth. Fields not set in the loop keep the values copied
    // from Detour's own preset 0.
    const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        p.velBias = 0.5f;
        p.adaptiveDivs = presets[i][0];
        p.adaptiveRings = presets[i][1];
        p.adaptiveDepth = presets[i][2];
        crowd->setObstacleAvoidanceParams(i, &p);
    }
    crowd_ = std::move(crowd);
    agents_.reserve(static_cast<std::size_t>(capacity));
    // Forgets the cached revision so the matrices are computed for the new crowd even if the
    // object has not moved.
    placementRevision_ = ~std::uint64_t{0};
    refreshPlacement();

    auto& waiting = waitingAgents();
    // The index advances only when an agent is refused, since erasing shifts the next one into the
    // same place. This needs crowd_ to be set already, as attach refuses without it.
    for (std::size_t i = 0; i < waiting.size();) {
        NavAgent* a = waiting[i];
        if (attach(*a)) {
            a->waiting_ = false;
            waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Cuts the agents loose without queueing them anywhere. Callers that want them to drive on copy
// the list and join them afterwards.
void NavWorld::stopCrowd() {
    for (NavAgent* a : agents_) {
        a->world_ = nullptr;
        a->index_ = -1;
    }
    agents_.clear();
    crowd_.reset();
}

// toLocal and toWorld read these cached matrices, so this has to run before them once the object
// may have moved. An unchanged revision makes it almost free.
void NavWorld::refreshPlacement() {
    const Transform& t = transform();
    if (t.revision() == placementRevision_) return;
    placementRevision_ = t.revision();
    toWorld_ = t.localToWorldMatrix();
    toLocal_ = toWorld_.inverse();
    rotation_ = t.rotation();
}

std::optional<Vec3> NavWorld::findNearestPoint(Vec3 worldPoint) const {
    if (!mesh_) return std::nullopt;
    // Uses the current transform instead of the cached matrices, so it is right between steps and
    // also works without a crowd.
    const Mat4& m = transform().localToWorldMatrix();
    auto p = mesh_->findNearestPoint(m.inverse().multiplyPoint(worldPoint));
    if (!p) return std::nullopt;
    return m.multiplyPoint(*p);
}

std::vector<Vec3> NavWorld::findPath(Vec3 from, Vec3 to, NavPathStatus* status) const {
    if (!mesh_) {
        if (status) *status = NavPathStatus::Invalid;
        return {};
    }
    const Mat4& m = transform().localToWorldMatrix();
    const Mat4 inv = m.inverse();
    std::vector<Vec3> path = mesh_->findPath(inv.multiplyPoint(from), inv.multiplyPoint(to), status);
    for (Vec3& p : path) p = m.multiplyPoint(p);
    return path;
}

// ---------------- agents in the crowd ----------------

void NavWorld::pushParams(NavAgent& a) {
    // The last stretch starts at 1.5 units for a radius of 0.5. remaining_ dates from the previous
    // step, and hasTarget_ stays set after arrival, so a car standing at its end keeps both flags
    // off as well.
    dtCrowdAgentParams p = crowdParams(a);
    // Avoidance keeps a radius off every road edge, so a destination on the edge (a slot just beside the
    // road snaps there) would never be reached: the last stretch is driven straight, still without overlaps.
    if (a.hasTarget_ && !a.pending_ && !a.requested_ && a.remaining_ < 2 * p.radius + 0.5f)
        p.updateFlags &= static_cast<unsigned char>(~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION));
    crowd_->updateAgentParameters(a.index_, &p);
}

// Takes a new crowd slot at the nearest mesh point and moves the object there. It neither frees an
// old slot nor touches agents_, so callers first remove the old slot and keep the list themselves.
bool NavWorld::placeAgent(NavAgent& a, Vec3 worldPoint) {
    if (!crowd_ || !finite(worldPoint)) return false;
    const Vec3 local = toLocal(worldPoint - Vec3{0, a.baseOffset, 0});
    const float c[3] = {local.x, local.y, local.z};
    // Passed on as an array of three floats, which relies on x, y and z lying side by side in
    // Vec3.
    const float* e = &mesh_->settings().queryHalfExtents.x;
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success even when the box holds no polygon and then leaves ref at 0, so both
    // tests are needed.
    if (dtStatusFailed(crowd_->getNavMeshQuery()->findNearestPoly(c, e, crowd_->getFilter(0), &ref, nearest)) || !ref)
        return false;
    const dtCrowdAgentParams p = crowdParams(a);
    const int idx = crowd_->addAgent(nearest, &p);
    if (idx < 0) {
        log::error("nav: the crowd of '" + gameObject().name() + "' is full (" + std::to_string(maxAgents) +
                   " agents); " + describe(a, worldPoint) + " stays off the area");
        return false;
    }
    // An agent in this state still occupies its slot, so it is handed back or the capacity would
    // shrink.
    if (crowd_->getAgent(idx)->state == DT_CROWDAGENT_STATE_INVALID) {
        crowd_->removeAgent(idx);
        return false;
    }
    a.index_ = idx;
    a.transform().setPosition(toWorld(vec(nearest)) + Vec3{0, a.baseOffset, 0});
    // Reads the position back instead of keeping the computed one, so rounding in the transform is
    // not mistaken for a move by hand.
    a.lastWritten_ = a.transform().position();
    return true;
}

bool NavWorld::attach(NavAgent& a) {
    if (!crowd_) return false;
    refreshPlacement();
    const Vec3 at = a.transform().position();
    if (!placeAgent(a, at)) {
        log::error("nav: agent " + describe(a, at) + " is not near the drivable area '" + gameObject().name() + "'");
        return false;
    }
    agents_.push_back(&a);
    a.world_ = this;
    // A destination kept from another world is requested anew. If it is not near this area the
    // agent still joins, but without a target.
    if (a.hasTarget_ && !requestTarget(a, a.destination_)) a.hasTarget_ = false;
    if (!a.hasTarget_) a.remaining_ = 0;
    return true;
}

// Also works when the slot is already gone (index_ is -1). The last agent fills the gap, so the
// order of agents_ changes, and loops that detach must run backwards or over a copy.
void NavWorld::detach(NavAgent& a) {
    if (a.index_ >= 0 && crowd_) crowd_->removeAgent(a.index_);
    a.index_ = -1;
    a.world_ = nullptr;
    auto it = std::find(agents_.begin(), agents_.end(), &a);
    if (it != agents_.end()) {
        *it = agents_.back();
        agents_.pop_back();
    }
}

// Only hands the request to the crowd; the path is searched during later updates. A destination
// off the area returns before anything changes, so the former target stays.
bool NavWorld::requestTarget(NavAgent& a, Vec3 worldPoint) {
    if (!crowd_ || a.index_ < 0 || !finite(worldPoint)) return false;
    refreshPlacement();
    const Vec3 local = toLocal(worldPoint - Vec3{0, a.baseOffset, 0});
    const float c[3] = {local.x, local.y, local.z};
    const float* e = &mesh_->settings().queryHalfExtents.x;
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(crowd_->getNavMeshQuery()->findNearestPoly(c, e, crowd_->getFilter(0), &ref, nearest)) ||
        !ref) {
        log::error("nav: destination " + point(worldPoint) + " of agent '" + a.gameObject().name() +
                   "' is not near the drivable area");
        return false;
    }
    if (!crowd_->requestMoveTarget(a.index_, ref, nearest)) return false;
    // Stores the snapped point, not the one asked for, so later requests for the same destination
    // start from a point on the area.
    a.destination_ = toWorld(vec(nearest)) + Vec3{0, a.baseOffset, 0};
    a.pathEnd_ = vec(nearest);
    a.hasTarget_ = true;
    // requested_ lasts until the next step has run, pending_ until the crowd reports a valid or
    // failed path. Both hide old results from callers.
    a.requested_ = true;
    a.pending_ = true;
    a.arrived_ = false;
    a.status_ = NavPathStatus::Invalid;
    a.remaining_ = NavAgent::kUnknownDistance;
    return true;
}

// Distance along the followed path from the agent to the path's end, in mesh units.
float NavWorld::pathLength(int index, Vec3 from) const {
    const dtCrowdAgent* ag = crowd_->getAgent(index);
    const Vec3 end = vec(ag->corridor.getTarget());
    const int nc = ag->ncorners;
    // The flag on the last corner means the crowd already sees the path's end, so adding up the
    // legs is exact: corners 3 and then 4 units on give 7.
    if (nc > 0 && (ag->cornerFlags[nc - 1] & DT_STRAIGHTPATH_END)) {
        float sum = 0;
        Vec3 prev = from;
        for (int i = 0; i < nc; ++i) {
            const Vec3 c = vec(&ag->cornerVerts[i * 3]);
            sum += Vec3::distance(prev, c);
            prev = c;
        }
        return sum;
    }
    if (ag->corridor.getPathCount() == 0) return Vec3::distance(from, end);
    // More corners ahead than the crowd looks at: walk the whole corridor.
    const float start[3] = {from.x, from.y, from.z};
    int n = 0;
    // The scratch buffer is a member, so this const method writes through a cast and must not run
    // twice at once on the same world.
    float* pts = const_cast<float*>(straightPath_.data());
    if (dtStatusFailed(crowd_->getNavMeshQuery()->findStraightPath(start, ag->corridor.getTarget(),
                                                                   ag->corridor.getPath(), ag->corridor.getPathCount(),
                                                                   pts, nullptr, nullptr, &n, kMaxStraightPath)) ||
        n == 0)
        return Vec3::distance(from, end);
    float sum = 0;
    Vec3 prev = from;
    for (int i = 0; i < n; ++i) {
        const Vec3 c = vec(&pts[i * 3]);
        sum += Vec3::distance(prev, c);
        prev = c;
    }
    // A truncated list still ends somewhere short of the end: the rest is at least the straight line.
    return sum + Vec3::distance(prev, end);
}

void NavWorld::step(float dt) {
    if (!crowd_) return;
    // A bad time step counts as 0. One update still runs then, so path requests can move on while
    // game time stands still.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    refreshPlacement();

    // Backwards, so an agent dropped off the area swaps in one already handled.
    for (std::size_t i = agents_.size(); i-- > 0;) {
        NavAgent& a = *agents_[i];
        const Vec3 now = a.transform().position();
        if (Vec3::distance(now, a.lastWritten_) > kMovedByHand) {
            // The old slot is dropped, not shifted, because its corridor belongs to the old spot.
            // A kept destination is then searched again from the new one.
            crowd_->removeAgent(a.index_);
            a.index_ = -1;
            if (!placeAgent(a, now)) {
                log::error("nav: agent " + describe(a, now) + " was moved off the drivable area");
                // hasTarget_ is kept, so the agent resumes its trip if a world adopts it later.
                detach(a);
                a.waiting_ = true;
                waitingAgents().push_back(&a);
                continue;
            }
            if (a.hasTarget_ && !requestTarget(a, a.destination_)) a.hasTarget_ = false;
        }
        pushParams(a);
    }

    // A frame of 0.12 s gives 2.4, rounded up to 3 steps of 0.04 s.
    const int steps = dt > 0 ? std::clamp(static_cast<int>(std::ceil(dt / kMaxSubstep)), 1, kMaxSubsteps) : 1;
    const float h = dt / static_cast<float>(steps);
    for (int s = 0; s < steps; ++s) crowd_->update(h, nullptr);

    for (NavAgent* a : agents_) afterStep(*a, dt);
}

void NavWorld::afterStep(NavAgent& a, float dt) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.index_);
    if (!ag || !ag->active) return;
    a.requested_ = false;
    const Vec3 pos = vec(ag->npos);

    if (a.hasTarget_) {
        if (searching(ag->targetState)) {
            a.pending_ = true;
            a.remaining_ = NavAgent::kUnknownDistance;
        } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            a.pending_ = false;
            a.status_ = ag->partial ? NavPathStatus::Partial : NavPathStatus::Complete;
            a.pathEnd_ = vec(ag->corridor.getTarget());
            a.remaining_ = pathLength(a.index_, pos);
            // With a stopping distance of 2 the agent halts wherever it is once 2 units or less
            // remain; only within 0.05 is it put exactly on the end.
            const float stop = std::max(sane(a.stoppingDistance, 0.0f, 0.0f), kArriveEpsilon);
            if (a.remaining_ <= stop) {
                // Arrived: stop dead, and right on the end when that close, so "remaining <= stopping" holds.
                a.arrived_ = true;
                if (a.remaining_ <= kArriveEpsilon) {
                    float end[3];
                    dtVcopy(end, ag->corridor.getTarget());
                    // The corridor must move together with npos, or the next update would start
                    // from the old spot.
                    ag->corridor.reset(ag->corridor.getLastPoly(), end);
                    dtVcopy(ag->npos, end);
                    a.remaining_ = 0;
                }
                dtVset(ag->vel, 0, 0, 0);
                dtVset(ag->nvel, 0, 0, 0);
                dtVset(ag->dvel, 0, 0, 0);
                // Leaves the crowd without a target, so later steps reach the arrived_ branch
                // below. hasTarget_ stays set to keep the status and distance readable.
                crowd_->resetMoveTarget(a.index_);
            }
        } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            a.pending_ = false;
            a.status_ = NavPathStatus::Invalid;
            a.remaining_ = NavAgent::kUnknownDistance;
        } else if (a.arrived_) {
            // Standing at the end; others may have pushed it a little.
            a.remaining_ = Vec3::distance(pos, a.pathEnd_);
        }
    }

    // Reads npos again, since arriving may have changed it after pos was taken.
    const Vec3 world = toWorld(vec(ag->npos)) + Vec3{0, a.baseOffset, 0};
    Transform& t = a.transform();
    t.setPosition(world);
    a.lastWritten_ = t.position();

    if (a.updateRotation && dt > 0) {
        const Vec3 v = rotation_ * vec(ag->vel);
        // Below 0.1 units per second the heading is kept, because the direction of such small
        // movements is mostly noise.
        if (v.x * v.x + v.z * v.z > 0.01f) {
            const float want = std::atan2(v.x, v.z) * kRad2Deg;
            const Vec3 f = t.forward();
            const float have = (f.x * f.x + f.z * f.z) > 1e-8f ? std::atan2(f.x, f.z) * kRad2Deg : want;
            // Takes the short way round: from -170 to 170 degrees the difference of 340 becomes
            // -20.
            float delta = std::remainder(want - have, 360.0f);
            // At 120 degrees per second a frame of 1/60 s turns by 2 degrees at most.
            const float maxTurn = sane(a.angularSpeed, 120.0f, 0.0f) * dt;
            delta = std::clamp(delta, -maxTurn, maxTurn);
            t.setRotation(Quat::euler(0, have + delta, 0));
        }
    }
}

void NavWorld::motionStage() {
    if (engine_) step(engine_->time().deltaTime);
}

// ---------------- NavAgent ----------------

NavAgent::~NavAgent() { leave(); }

void NavAgent::onEnable() {
    // Clears the old trip before joining, or attach would request its destination again.
    hasTarget_ = requested_ = pending_ = arrived_ = false;
    status_ = NavPathStatus::Invalid;
    remaining_ = 0;
    join();
    if (waiting_ && !NavWorld::active())
        log::info("nav: agent " + describe(*this, transform().position()) + " waits for a drivable area");
}

void NavAgent::onDisable() {
    leave();
    hasTarget_ = requested_ = pending_ = arrived_ = false;
    status_ = NavPathStatus::Invalid;
    remaining_ = kUnknownDistance;
}

void NavAgent::onDestroy() { leave(); }

// Only the active world is tried. If it refuses the agent, the agent waits, even when an older
// world would have room.
void NavAgent::join() {
    if (world_ || waiting_) return;
    if (NavWorld* w = NavWorld::active(); w && w->attach(*this)) return;
    waiting_ = true;
    waitingAgents().push_back(this);
}

void NavAgent::leave() {
    if (world_) world_->detach(*this);
    if (waiting_) {
        eraseValue(waitingAgents(), this);
        waiting_ = false;
    }
}

bool NavAgent::setDestination(Vec3 worldPoint) {
    if (!onMesh()) {
        log::error("nav: agent " + describe(*this, transform().position()) +
                   " is not on a drivable area; its destination is ignored");
        return false;
    }
    return world_->requestTarget(*this, worldPoint);
}

bool NavAgent::pathPending() const { return onMesh() && hasTarget_ && (requested_ || pending_); }

// Unknown while a path is searched, so a test for "remaining <= stopping" does not pass right
// after setDestination. Without a target it is 0.
float NavAgent::remainingDistance() const {
    if (!onMesh()) return kUnknownDistance;
    if (!hasTarget_) return 0;
    if (requested_ || pending_) return kUnknownDistance;
    return remaining_;
}

NavPathStatus NavAgent::pathStatus() const {
    return onMesh() && hasTarget_ && !requested_ && !pending_ ? status_ : NavPathStatus::Invalid;
}

Vec3 NavAgent::velocity() const {
    if (!onMesh()) return {};
    const dtCrowdAgent* ag = world_->crowd_->getAgent(index_);
    return world_->rotation_ * vec(ag->vel);
}

bool NavAgent::warp(Vec3 worldPoint) {
    if (!finite(worldPoint)) return false;
    if (!isActiveAndEnabled()) {
        transform().setPosition(worldPoint);
        return true;
    }
    if (onMesh()) {
        NavWorld& w = *world_;
        // Checked before the slot is given up, so a warp to a point off the area fails with the
        // agent and its path untouched.
        if (!w.findNearestPoint(worldPoint - Vec3{0, baseOffset, 0})) return false;
        w.crowd_->removeAgent(index_);
        index_ = -1;
        if (!w.placeAgent(*this, worldPoint)) {
            // The point was checked just above; losing the spot now means the crowd is broken.
            w.detach(*this);
            waiting_ = true;
            waitingAgents().push_back(this);
            return false;
        }
        // A warp ends the trip, unlike a move by hand, after which step requests the destination
        // again.
        resetPath();
        return true;
    }
    transform().setPosition(worldPoint);
    // The position is set first because attach reads it. Leaving clears waiting_, without which
    // join would return at once. On false the object has still moved and waits there.
    leave();
    join();
    return onMesh();
}

void NavAgent::resetPath() {
    if (onMesh()) world_->crowd_->resetMoveTarget(index_);
    hasTarget_ = requested_ = pending_ = arrived_ = false;
    status_ = NavPathStatus::Invalid;
    remaining_ = 0;
}

}  // namespace pg
