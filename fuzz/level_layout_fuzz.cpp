// Car sort level layouts ("Levels/L.v"), packaged JSON read when a level is set up.
#include <cstdint>
#include <string>

#include "car_sort/car_sort_content.h"
#include "platform/core/resources.h"

// Serves the input as the content of every resource the loader is asked for, then requests a
// layout with 4 and with 10 lanes. A refused layout passes; one whose lane list and lane count
// differ traps.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static because the loader, installed once, reads it again on later calls.
    static std::string current;
    static const bool installed = [] {
        pg::Resources::instance().setFileLoader(
            [](std::string_view, const std::vector<std::string>&) -> std::optional<std::vector<std::uint8_t>> {
                return std::vector<std::uint8_t>(current.begin(), current.end());
            });
        return true;
    }();
    (void)installed;
    current.assign(reinterpret_cast<const char*>(data), size);
    CarSort::clearContentCache();
    for (int lanes : {4, 10}) {
        const auto layout = CarSort::levelLayout(lanes, 0);
        if (layout && static_cast<int>(layout->lanes.size()) != layout->laneCount) __builtin_trap();
    }
    return 0;
}
