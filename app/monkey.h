// A seeded random player for soak runs: taps, drags, pinches, back keys, ad answers and scene
// changes on every scene, in-process and as fast as the headless frames go.
#pragma once

#include <cstdint>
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
    long residentKbAt100k = 0;  // resident memory once 100,000 events are played (0: fewer played)
    std::vector<long> residentKbEvery100k;  // after 100,000 events, 200,000 ...
    std::vector<long> heapKbEvery100k;      // heap in use at the same moments
    long residentKbAtEnd = 0;
    long heapKbAtEnd = 0;
    double seconds = 0;
};

// Plays events on the running app; the same seed plays the same stream. rectOf gives an object's
// screen rectangle (taps go to buttons half of the time, anywhere the other half).
MonkeyReport runMonkey(GameApp& app, std::uint64_t seed, long events,
                       const std::function<bool(const pg::GameObject&, pg::Rect&)>& rectOf);
