// Agents driving over a drivable area: the arrival sequence game code reads, crowd spacing, areas coming and going.
#include <cmath>

#include "nav_fixture.h"

using namespace pg;
using namespace pg::test;

namespace {

class NavAgentTest : public NavScene {
protected:
    std::shared_ptr<NavMesh> road = buildMesh(lRoad());
};

float yawOf(const Transform& t) {
    Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

}  // namespace

TEST_F(NavAgentTest, DrivesAroundTheCornerAndReportsArrival) {
    addWorld(road);
    NavAgent& car = addAgent({2, 0, 2});
    ASSERT_TRUE(car.isOnNavMesh());
    EXPECT_FALSE(car.hasPath());
    EXPECT_EQ(car.remainingDistance(), 0.0f);

    const Vec3 goal{18, 0, 18};
    ASSERT_TRUE(car.setDestination(goal));
    // Same frame: the path is not there yet, and nothing may look like arrival.
    EXPECT_TRUE(car.pathPending());
    EXPECT_TRUE(car.hasPath());
    EXPECT_TRUE(std::isinf(car.remainingDistance()));
    EXPECT_FALSE(arrived(car));

    engine.step();
    EXPECT_FALSE(car.pathPending());
    EXPECT_EQ(car.pathStatus(), NavPathStatus::Complete);
    const float total = pathLength(road->findPath({2, 0, 2}, goal));
    EXPECT_NEAR(car.remainingDistance(), total, 0.3f);

    // On the way: the distance only shrinks, the car stays on the road and faces along it.
    float last = car.remainingDistance();
    bool facedX = false, facedZ = false;
    const float legYaw = std::atan2(18 - 16.5f, 18 - 3.5f) * kRad2Deg;  // from the inner corner to the goal
    int frames = 1;
    while (!arrived(car) && frames < 60 * 30) {
        engine.step();
        ++frames;
        const Vec3 p = car.transform().position();
        ASSERT_FALSE(p.x < 16.2f && p.z > 3.8f) << "cut the corner at frame " << frames;
        ASSERT_LE(car.remainingDistance(), last + 0.01f) << frames;
        last = car.remainingDistance();
        if (p.x > 5 && p.x < 12) facedX |= std::fabs(yawOf(car.transform()) - 90) < 5;
        if (p.z > 8 && p.z < 14) facedZ |= std::fabs(yawOf(car.transform()) - legYaw) < 5;
    }
    ASSERT_TRUE(arrived(car)) << "still " << car.remainingDistance() << " to go";
    EXPECT_TRUE(facedX);
    EXPECT_TRUE(facedZ);
    // Top speed 3.5 with acceleration and braking: a little over total / speed.
    const float seconds = frames / 60.0f;
    EXPECT_GT(seconds, total / car.speed);
    EXPECT_LT(seconds, total / car.speed * 1.5f);

    // With a stopping distance of 0 it ends exactly on the destination and stays there.
    EXPECT_EQ(car.remainingDistance(), 0.0f);
    EXPECT_LT(Vec3::distance(car.transform().position(), car.destination()), 1e-3f);
    for (int i = 0; i < 30; ++i) engine.step();
    EXPECT_LT(flatDistance(car.transform().position(), goal), 1e-3f);
    EXPECT_LT(car.velocity().length(), 1e-3f);
    EXPECT_TRUE(arrived(car));
}

TEST_F(NavAgentTest, StoppingDistanceEndsTheDriveShort) {
    addWorld(road);
    for (float stop : {0.0f, 0.5f, 2.0f}) {
        NavAgent& car = addAgent({2, 0, 2});
        car.stoppingDistance = stop;
        ASSERT_TRUE(car.setDestination({12, 0, 2}));
        ASSERT_GT(driveUntilArrived(car, 60 * 10), 0) << stop;
        const float left = flatDistance(car.transform().position(), {12, 0, 2});
        EXPECT_LE(car.remainingDistance(), stop) << stop;
        EXPECT_NEAR(left, stop, 0.15f) << stop;
        // It stopped there rather than rolling on.
        for (int i = 0; i < 20; ++i) engine.step();
        EXPECT_NEAR(flatDistance(car.transform().position(), {12, 0, 2}), left, 0.02f) << stop;
        destroy(&car.gameObject());
        engine.step();
    }
}

TEST_F(NavAgentTest, PathIsPendingUntilTheCrowdStepInTheSameFrame) {
    // Game code sets the destination in an update hook; the crowd steps after every hook, so a test in the
    // next frame's hook sees the path.
    struct Driver : Component {
        NavAgent* car = nullptr;
        std::vector<std::pair<bool, bool>> seen;  // (pending, finite distance) each frame
        int frame = 0;
        void update() override {
            if (++frame == 2) car->setDestination({10, 0, 2});
            seen.emplace_back(car->pathPending(), std::isfinite(car->remainingDistance()));
        }
    };
    addWorld(road);
    NavAgent& car = addAgent({2, 0, 2});
    auto& d = GameObject::create("driver")->addComponent<Driver>();
    d.car = &car;
    for (int i = 0; i < 3; ++i) engine.step();
    ASSERT_EQ(d.seen.size(), 3u);
    EXPECT_EQ(d.seen[0], std::make_pair(false, true));  // no destination: 0 to go
    EXPECT_EQ(d.seen[1], std::make_pair(true, false));  // just set
    EXPECT_EQ(d.seen[2], std::make_pair(false, true));  // computed by the crowd step of the frame before
}

TEST_F(NavAgentTest, DisablingLeavesTheCrowdAndEnablingSnapsOntoTheRoad) {
    NavWorld& world = addWorld(road);
    NavAgent& car = addAgent({2, 0, 2});
    car.setDestination({18, 0, 2});
    for (int i = 0; i < 30; ++i) engine.step();
    car.setEnabled(false);
    EXPECT_EQ(world.agentCount(), 0);
    EXPECT_FALSE(car.hasPath());
    EXPECT_FALSE(car.pathPending());
    const Vec3 parked = car.transform().position();
    for (int i = 0; i < 10; ++i) engine.step();
    EXPECT_EQ(car.transform().position(), parked);

    // Beside the road, as a car standing in a lane slot might be: it jumps to the nearest road point.
    car.transform().setPosition({10, 0.3f, 6});
    car.setEnabled(true);
    EXPECT_EQ(world.agentCount(), 1);
    EXPECT_FALSE(car.hasPath());
    Vec3 p = car.transform().position();
    EXPECT_NEAR(p.x, 10, 0.01f);
    EXPECT_NEAR(p.z, 3.5f, 0.25f);
    EXPECT_NEAR(p.y, 0, 0.05f);
}

TEST_F(NavAgentTest, EnabledFarFromTheRoadStaysOff) {
    addWorld(road);
    LogCapture log;
    NavAgent& car = addAgent({8, 0, 12});
    EXPECT_FALSE(car.isOnNavMesh());
    EXPECT_TRUE(log.contains("'car' at (8.00, 0.00, 12.00) is not near the drivable area"));
    EXPECT_FALSE(car.setDestination({2, 0, 2}));
    EXPECT_FALSE(car.pathPending());
    EXPECT_TRUE(std::isinf(car.remainingDistance()));
    engine.step();
    EXPECT_EQ(car.transform().position(), Vec3(8, 0, 12));
    // A warp onto the road puts it on.
    EXPECT_TRUE(car.warp({4, 0, 2}));
    EXPECT_TRUE(car.isOnNavMesh());
    EXPECT_TRUE(car.setDestination({2, 0, 2}));
}

TEST_F(NavAgentTest, DestinationOffTheRoadSnapsOrIsRefused) {
    addWorld(road);
    NavAgent& car = addAgent({2, 0, 2});
    LogCapture log;
    EXPECT_FALSE(car.setDestination({8, 0, 12}));  // in the missing square, far from any road
    EXPECT_TRUE(log.contains("destination (8.00, 0.00, 12.00) of agent 'car' is not near the drivable area"));
    EXPECT_FALSE(car.hasPath());
    EXPECT_FALSE(car.pathPending());

    ASSERT_TRUE(car.setDestination({10, 0.3f, 5}));  // a slot marker just beside the road
    EXPECT_NEAR(car.destination().z, 3.5f, 0.25f);
    EXPECT_NEAR(car.destination().y, 0, 0.05f);
    ASSERT_GT(driveUntilArrived(car, 60 * 10), 0);
    EXPECT_LT(Vec3::distance(car.transform().position(), car.destination()), 1e-3f);

    // A refused destination leaves a path being followed alone.
    ASSERT_TRUE(car.setDestination({18, 0, 18}));
    engine.step();
    EXPECT_FALSE(car.setDestination({std::nanf(""), 0, 0}));
    EXPECT_FALSE(car.setDestination({8, 0, 12}));
    EXPECT_TRUE(car.hasPath());
    EXPECT_GT(driveUntilArrived(car, 60 * 20), 0);
}

TEST_F(NavAgentTest, UnreachableDestinationEndsAtTheNearestReachablePoint) {
    NavMeshSource s;
    addQuad(s, 0, 0, 10, 4);
    addQuad(s, 11.5f, 0, 20, 4);  // a gap too narrow to see from the search box, too wide to cross
    addWorld(buildMesh(s));
    NavAgent& car = addAgent({2, 0, 2});
    ASSERT_TRUE(car.setDestination({15, 0, 2}));
    ASSERT_GT(driveUntilArrived(car, 60 * 10), 0);
    EXPECT_EQ(car.pathStatus(), NavPathStatus::Partial);
    EXPECT_NEAR(car.transform().position().x, 9.5f, 0.25f);
}

TEST_F(NavAgentTest, IsStoppedBrakesAndKeepsThePath) {
    addWorld(road);
    NavAgent& car = addAgent({2, 0, 2});
    car.setDestination({18, 0, 2});
    for (int i = 0; i < 60; ++i) engine.step();
    car.isStopped = true;
    for (int i = 0; i < 60; ++i) engine.step();
    EXPECT_LT(car.velocity().length(), 0.01f);
    const Vec3 held = car.transform().position();
    engine.step();
    EXPECT_LT(Vec3::distance(held, car.transform().position()), 1e-3f);
    EXPECT_TRUE(car.hasPath());
    EXPECT_FALSE(arrived(car));
    car.isStopped = false;
    EXPECT_GT(driveUntilArrived(car, 60 * 10), 0);
}

TEST_F(NavAgentTest, MovedByHandDrivesOnFromTheNewSpot) {
    addWorld(road);
    NavAgent& car = addAgent({2, 0, 2});
    car.setDestination({18, 0, 18});
    for (int i = 0; i < 20; ++i) engine.step();
    car.transform().setPosition({18, 0, 10});
    engine.step();
    EXPECT_LT(flatDistance(car.transform().position(), {18, 0, 10}), 0.2f);
    EXPECT_NEAR(car.remainingDistance(), 8, 0.3f);
    const int frames = driveUntilArrived(car, 60 * 10);
    ASSERT_GT(frames, 0);
    EXPECT_LT(frames, 60 * 4);  // 8 units, not the whole way round
}

TEST_F(NavAgentTest, WarpJumpsAndDropsThePath) {
    addWorld(road);
    NavAgent& car = addAgent({2, 0, 2});
    car.setDestination({18, 0, 18});
    engine.step();
    EXPECT_FALSE(car.warp({8, 0, 12}));  // nowhere near the road: nothing changes
    EXPECT_TRUE(car.hasPath());
    EXPECT_TRUE(car.warp({18, 0, 15}));
    EXPECT_FALSE(car.hasPath());
    EXPECT_LT(flatDistance(car.transform().position(), {18, 0, 15}), 0.01f);
    for (int i = 0; i < 30; ++i) engine.step();
    EXPECT_LT(flatDistance(car.transform().position(), {18, 0, 15}), 0.01f);
}

TEST_F(NavAgentTest, AreaFollowsItsObjectsPlacement) {
    NavWorld& world = addWorld(road);
    world.transform().setPosition({100, 0, -50});
    world.transform().setEulerAngles({0, 90, 0});
    const Transform& area = world.transform();
    NavAgent& car = addAgent(area.transformPoint({2, 0, 2}));
    EXPECT_LT(flatDistance(car.transform().position(), area.transformPoint({2, 0, 2})), 0.01f);
    const Vec3 goal = area.transformPoint({18, 0, 18});
    ASSERT_TRUE(car.setDestination(goal));
    ASSERT_GT(driveUntilArrived(car, 60 * 20), 0);
    EXPECT_LT(flatDistance(car.transform().position(), goal), 0.01f);
    // The world-space queries agree.
    auto path = world.findPath(area.transformPoint({2, 0, 2}), goal);
    ASSERT_GE(path.size(), 3u);
    EXPECT_LT(flatDistance(path.back(), goal), 0.01f);
}

TEST_F(NavAgentTest, GameTimeDrivesTheCrowd) {
    addWorld(road);
    NavAgent& car = addAgent({2, 0, 2});
    car.setDestination({18, 0, 2});
    engine.time().timeScale = 0;
    for (int i = 0; i < 30; ++i) engine.step();
    EXPECT_LT(flatDistance(car.transform().position(), {2, 0, 2}), 1e-3f);
    engine.time().timeScale = 1;
    for (int i = 0; i < 30; ++i) engine.step();
    EXPECT_GT(car.transform().position().x, 2.5f);
}

TEST_F(NavAgentTest, AgentsWaitForAnAreaAndMoveToTheNextOne) {
    LogCapture log;
    NavAgent& car = addAgent({2, 0, 2});
    EXPECT_FALSE(car.isOnNavMesh());
    EXPECT_TRUE(log.contains("'car' at (2.00, 0.00, 2.00) waits for a drivable area"));
    EXPECT_FALSE(car.setDestination({18, 0, 18}));

    NavWorld& first = addWorld(road, "first");
    EXPECT_TRUE(car.isOnNavMesh());
    EXPECT_EQ(car.world(), &first);
    ASSERT_TRUE(car.setDestination({18, 0, 18}));
    for (int i = 0; i < 60; ++i) engine.step();

    // The level rebuild: a new area appears, then the old one goes; the car drives on with its destination.
    NavWorld& second = addWorld(buildMesh(lRoad()), "second");
    EXPECT_EQ(car.world(), &first);
    destroy(&first.gameObject());
    engine.step();
    EXPECT_EQ(car.world(), &second);
    EXPECT_TRUE(car.hasPath());
    EXPECT_GT(driveUntilArrived(car, 60 * 20), 0);
    EXPECT_LT(flatDistance(car.transform().position(), {18, 0, 18}), 0.01f);

    // With no area left the car waits, and keeps its destination for the next area.
    car.setDestination({2, 0, 2});
    destroy(&second.gameObject());
    engine.step();
    EXPECT_FALSE(car.isOnNavMesh());
    EXPECT_FALSE(car.pathPending());
    addWorld(road, "third");
    EXPECT_TRUE(car.isOnNavMesh());
    EXPECT_TRUE(car.pathPending());
    EXPECT_GT(driveUntilArrived(car, 60 * 20), 0);
}

TEST_F(NavAgentTest, AreaWithABadMeshTakesNoAgents) {
    MemoryFiles files;
    LogCapture log;
    GameObject* o = instantiate(NavWorld::areaTemplate("Navmesh/7.2"));
    ASSERT_NE(o, nullptr);
    NavWorld* world = o->getComponent<NavWorld>();
    ASSERT_NE(world, nullptr);
    EXPECT_FALSE(world->valid());
    EXPECT_TRUE(log.contains("\"Navmesh/7.2\" not found"));
    NavAgent& car = addAgent({2, 0, 2});
    EXPECT_FALSE(car.isOnNavMesh());
    engine.step();

    // Once the file exists, a fresh copy of the area works and the waiting car joins it.
    files.addText("Navmesh/7.2.json", lRoadJson());
    GameObject* again = instantiate(NavWorld::areaTemplate("Navmesh/7.2"));
    EXPECT_EQ(again->name(), "Navmesh 7.2");
    EXPECT_TRUE(again->getComponent<NavWorld>()->valid());
    EXPECT_TRUE(car.isOnNavMesh());
}

TEST_F(NavAgentTest, FullCrowdLeavesTheExtraAgentOff) {
    GameObject* o = GameObject::create("small");
    o->setActive(false);
    auto& world = o->addComponent<NavWorld>(road);
    world.maxAgents = 2;
    o->setActive(true);
    addAgent({2, 0, 2});
    addAgent({6, 0, 2});
    LogCapture log;
    NavAgent& third = addAgent({10, 0, 2});
    EXPECT_FALSE(third.isOnNavMesh());
    EXPECT_TRUE(log.contains("is full (2 agents)"));
    engine.step();
}

// ---------------- crowds ----------------

struct CrowdCase {
    const char* name;
    float roadWidth;
    Vec3 startA, goalA, startB, goalB;
    float speedB;
};

class NavCrowdTest : public NavScene, public ::testing::WithParamInterface<CrowdCase> {};

TEST_P(NavCrowdTest, TwoCarsOnANarrowRoadKeepApart) {
    const CrowdCase& c = GetParam();
    addWorld(buildMesh(straightRoad(40, c.roadWidth)));
    NavAgent& a = addAgent(c.startA, "a");
    NavAgent& b = addAgent(c.startB, "b");
    b.speed = c.speedB;
    ASSERT_TRUE(a.setDestination(c.goalA));
    ASSERT_TRUE(b.setDestination(c.goalB));
    float closest = 1e9f;
    bool aDone = false, bDone = false;
    for (int f = 0; f < 60 * 40 && !(aDone && bDone); ++f) {
        engine.step();
        closest = std::min(closest, flatDistance(a.transform().position(), b.transform().position()));
        aDone |= arrived(a);
        bDone |= arrived(b);
    }
    EXPECT_TRUE(aDone);
    EXPECT_TRUE(bDone);
    // Radii 0.5 each: touching is 1.0 apart; the crowd may squeeze a little but never drives through.
    EXPECT_GT(closest, 0.8f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavCrowdTest,
    ::testing::Values(
        // Head on, on a road with room for two side by side once the edges are taken off.
        CrowdCase{"head_on", 3.5f, {2, 0, 0}, {38, 0, 0}, {38, 0, 0}, {2, 0, 0}, 3.5f},
        // A faster car catching up with a slower one on a single lane stays behind it.
        CrowdCase{"follow", 1.5f, {2, 0, 0}, {36, 0, 0}, {5, 0, 0}, {38, 0, 0}, 2.5f}),
    [](const auto& info) { return std::string(info.param.name); });
