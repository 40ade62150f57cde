// libs: pg_platform_nav pg_platform_core
// Navigation: building an 18-lane board's drivable area, and crowd frames with 80 cars driving, with allocations.
#include <benchmark/benchmark.h>

#include <DetourAlloc.h>
#include <RecastAlloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_world.h"

namespace {

// Detour and Recast allocate with malloc behind their own hooks, which operator new never sees.
std::atomic<std::uint64_t> gLibraryAllocations{0};
void* countedDetourAlloc(std::size_t size, dtAllocHint) {
    gLibraryAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void* countedRecastAlloc(std::size_t size, rcAllocHint) {
    gLibraryAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void countedFree(void* p) { std::free(p); }
const bool gHooked = [] {
    dtAllocSetCustom(countedDetourAlloc, countedFree);
    rcAllocSetCustom(countedRecastAlloc, countedFree);
    return true;
}();

void addQuad(pg::NavMeshSource& s, float x0, float z0, float x1, float z1) {
    const int b = static_cast<int>(s.vertices.size());
    s.vertices.push_back({x0, 0, z0});
    s.vertices.push_back({x1, 0, z0});
    s.vertices.push_back({x1, 0, z1});
    s.vertices.push_back({x0, 0, z1});
    for (int i : {0, 2, 1, 0, 3, 2}) s.indices.push_back(b + i);
}

constexpr int kLanes = 18;
constexpr float kLaneStep = 6.0f;
constexpr float kLaneLength = 30.0f;

float laneX(int lane) { return (static_cast<float>(lane) - (kLanes - 1) / 2.0f) * kLaneStep; }

// An 18-lane board: lanes 4 wide and 30 long side by side, joined by a road across each end, and the two
// traffic roads below the board.
pg::NavMeshSource boardSource() {
    pg::NavMeshSource s;
    const float left = laneX(0) - 2, right = laneX(kLanes - 1) + 2;
    for (int i = 0; i < kLanes; ++i) addQuad(s, laneX(i) - 2, 0, laneX(i) + 2, kLaneLength);
    addQuad(s, left, -5, right, 0);
    addQuad(s, left, kLaneLength, right, kLaneLength + 5);
    addQuad(s, left - 10, -46, right + 10, -42);
    addQuad(s, left - 10, -41, right + 10, -37);
    return s;
}

// Four slots per lane, as a car's destination would be.
std::vector<pg::Vec3> slots() {
    std::vector<pg::Vec3> out;
    for (int i = 0; i < kLanes; ++i)
        for (int k = 0; k < 4; ++k) out.push_back({laneX(i), 0, 4 + 7.0f * static_cast<float>(k)});
    return out;
}

void BM_NavBuildBoard(benchmark::State& state) {
    const pg::NavMeshSource source = boardSource();
    int polys = 0;
    for (auto _ : state) {
        pg::NavMesh mesh;
        mesh.build(source);
        polys = mesh.polygonCount();
        benchmark::DoNotOptimize(polys);
    }
    state.counters["polygons"] = polys;
}
BENCHMARK(BM_NavBuildBoard)->Unit(benchmark::kMillisecond);

// Every car drives at once and is sent to another slot as soon as it arrives: the busiest the board gets,
// far past what play brings (a few cars at a time), plus traffic cars driving to and fro below it.
void BM_NavCrowdFrame(benchmark::State& state) {
    const int agents = static_cast<int>(state.range(0));
    const int traffic = 8;
    pg::Engine engine;
    auto mesh = std::make_shared<pg::NavMesh>();
    mesh->build(boardSource());
    pg::GameObject::create("Navmesh")->addComponent<pg::NavWorld>(mesh);

    const std::vector<pg::Vec3> targets = slots();
    std::mt19937 rng(3);
    std::vector<pg::NavAgent*> cars;
    for (int i = 0; i < agents; ++i) {
        pg::GameObject* o = pg::GameObject::create("car");
        const bool isTraffic = i < traffic;
        o->transform().setPosition(isTraffic ? pg::Vec3{laneX(0) - 8 + i * 12.0f, 0, i % 2 ? -39.0f : -44.0f}
                                             : targets[static_cast<std::size_t>(i) % targets.size()]);
        auto& a = o->addComponent<pg::NavAgent>();
        a.stoppingDistance = 0.3f;
        cars.push_back(&a);
    }
    auto sendOn = [&](int i) {
        pg::NavAgent& a = *cars[static_cast<std::size_t>(i)];
        if (i < traffic) {
            const float z = a.transform().position().z;
            const float x = a.transform().position().x < 0 ? laneX(kLanes - 1) + 6 : laneX(0) - 6;
            a.setDestination({x, 0, z});
        } else {
            a.setDestination(targets[rng() % targets.size()]);
        }
    };
    std::uint64_t arrivals = 0;
    auto frame = [&] {
        engine.step();
        for (int i = 0; i < agents; ++i) {
            const pg::NavAgent& a = *cars[static_cast<std::size_t>(i)];
            if (!a.hasPath() || (!a.pathPending() && a.remainingDistance() <= a.stoppingDistance)) {
                arrivals += a.hasPath() ? 1 : 0;
                sendOn(i);
            }
        }
    };
    for (int i = 0; i < 120; ++i) frame();  // paths planned, cars under way

    const auto allocsBefore = bench::allocationCount();
    const auto libBefore = gLibraryAllocations.load();
    arrivals = 0;
    for (auto _ : state) frame();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(bench::allocationCount() - allocsBefore),
                                                        benchmark::Counter::kAvgIterations);
    state.counters["detour allocs/frame"] = benchmark::Counter(
        static_cast<double>(gLibraryAllocations.load() - libBefore), benchmark::Counter::kAvgIterations);
    int moving = 0;
    for (const pg::NavAgent* a : cars) moving += a->velocity().length() > 0.1f ? 1 : 0;
    state.counters["moving"] = moving;
    // Cars reaching their slots: a jammed crowd would show near zero.
    state.counters["arrivals/s"] =
        benchmark::Counter(static_cast<double>(arrivals) * 60.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NavCrowdFrame)->Arg(80)->Unit(benchmark::kMicrosecond);

// A frame of the board at rest: cars parked (agents disabled) and only the traffic driving.
void BM_NavCrowdFrameTrafficOnly(benchmark::State& state) {
    pg::Engine engine;
    auto mesh = std::make_shared<pg::NavMesh>();
    mesh->build(boardSource());
    pg::GameObject::create("Navmesh")->addComponent<pg::NavWorld>(mesh);
    std::vector<pg::NavAgent*> traffic;
    for (int i = 0; i < 6; ++i) {
        pg::GameObject* o = pg::GameObject::create("traffic");
        o->transform().setPosition({laneX(0) - 8 + i * 4.0f, 0, i % 2 ? -39.0f : -44.0f});
        traffic.push_back(&o->addComponent<pg::NavAgent>());
    }
    for (int i = 0; i < 72; ++i) pg::GameObject::create("parked")->addComponent<pg::NavAgent>().setEnabled(false);
    auto frame = [&] {
        engine.step();
        for (pg::NavAgent* a : traffic)
            if (!a->hasPath() || (!a->pathPending() && a->remainingDistance() <= a->stoppingDistance)) {
                const pg::Vec3 p = a->transform().position();
                a->setDestination({p.x < 0 ? laneX(kLanes - 1) + 6 : laneX(0) - 6, 0, p.z});
            }
    };
    for (int i = 0; i < 60; ++i) frame();
    const auto allocsBefore = bench::allocationCount();
    for (auto _ : state) frame();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(bench::allocationCount() - allocsBefore),
                                                        benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NavCrowdFrameTrafficOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
