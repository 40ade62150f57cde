// A seeded random player for soak runs: taps, drags, pinches, back keys, ad answers and scene
// changes on every scene, in-process and as fast as the headless frames go.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace pg {
class GameObject;
}
class GameApp;

struct MonkeyReport {
    long events = 0;
    long frames = 0;
    long restarts = 0;  // the game asked to quit and was started again on the home screen
    std::map<std::string, long> eventsByScene;
    std::map<std::string, long> eventsByKind;
    // Memory depends on the scene it is read in and on what the last one left behind, so it is read
    // on every arrival on the home screen, the moment most alike from visit to visit. For each full
    // 100,000 events: the most resident memory and heap in use (malloc's blocks) read there.
    std::vector<long> residentKbEvery100k;
    std::vector<long> heapKbEvery100k;
    long residentKbAtEnd = 0;  // as the run ends, wherever it is
    long heapKbAtEnd = 0;
    double seconds = 0;
};

// Plays events on the running app; the same seed plays the same stream. rectOf gives an object's
// screen rectangle (taps go to buttons half of the time, anywhere the other half). With a trace,
// each arrival on a scene writes a line: events played, scene, resident, anonymous and file-mapped
// resident memory, heap in use (kB).
MonkeyReport runMonkey(GameApp& app, std::uint64_t seed, long events,
                       const std::function<bool(const pg::GameObject&, pg::Rect&)>& rectOf, std::FILE* trace = nullptr);
