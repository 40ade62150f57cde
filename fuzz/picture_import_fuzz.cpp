// Importing the player's own picture on hostile bytes: a puzzle within its bounds, or a message.
#include <cstdint>
#include <set>
#include <span>

#include "core/picture_import.h"

// Runs one import on the input and traps unless it ends in a message without a puzzle, or in a
// puzzle whose sides and colour count keep to the limits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto made = picture_import::makePuzzle(std::span<const std::uint8_t>(data, size));
    if (!made.puzzle) {
        if (made.message.empty()) __builtin_trap();
        return 0;
    }
    const pg::Image& img = made.puzzle->colour;
    if (img.width() > picture_import::kLongSide || img.height() > picture_import::kLongSide || img.width() < 1 || img.height() < 1)
        __builtin_trap();
    std::set<std::uint32_t> colours;
    // Pixels with alpha 0 don't count. The rest pack into one key, so (255, 128, 0) becomes
    // 0xFF8000 and equal colours of different alpha count once.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (const auto p = img.pixel32(x, y); p.a > 0) colours.insert((p.r << 16) | (p.g << 8) | p.b);
    if (colours.size() < 2 || colours.size() > static_cast<std::size_t>(picture_import::kMaxColours)) __builtin_trap();
    return 0;
}
