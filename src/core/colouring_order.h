// A finished picture worth keeping: the order the cells were coloured in (a small side file), its replay, crisp exports.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/image/image.h"

namespace colouring_order {

// "Order/c/m.order", beside the picture's own files: an 8-byte head ("PGO1", width and height as 16-bit little-endian numbers), then
// one 4-byte record per coloured cell: the cell index in 24 bits and a check byte. A kill can cut
// only the last record short, and a reader stops at the first record that does not check.
std::string orderFile(int category, int model);

// The cells in colouring order; nullopt when the file is missing, not ours or made for a picture of
// another size (then no replay is offered).
std::optional<std::vector<int>> read(int category, int model, int width, int height);

// Appends cells as the player colours them. The first append of a visit writes the file afresh
// (atomically) with what still checks, so a torn record or a stale file never lingers.
class Recorder {
public:
    Recorder() = default;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder();
    // fresh: the picture has no coloured cell, so what an older file says is dropped with the first cell.
    void begin(int category, int model, int width, int height, bool fresh = false);
    void append(int cell);
    // Puts what was appended on disk (leaving the picture).
    void sync();

private:
    int category_ = 0, model_ = 0, width_ = 0, height_ = 0;
    int fd_ = -1;
    bool failed_ = false;
    bool fresh_ = false;
};

// The cells of the finished picture in the order they were coloured: those the file names that are
// coloured in the layer, then any coloured cell it misses (coloured before it was kept) in scan order.
std::vector<int> replayOrder(const std::vector<int>& recorded, const pg::Image& colourLayer, const pg::Image& reference);

// The integer factor that takes the long side to at least minLongSide, and the picture scaled up
// by it with every output pixel its cell's colour.
int exportScale(int width, int height, int minLongSide = 1080);
pg::Image upscaleCrisp(const pg::Image& image, int minLongSide = 1080);

// An animated GIF of the picture being coloured: frames of the layer filling up in order over
// about `seconds`, the finished picture held at the end. Empty on failure.
std::vector<std::uint8_t> replayGif(const std::vector<int>& order, const pg::Image& finished, const pg::Image& grey,
                                    float seconds = 3.0f, int minLongSide = 540);

}  // namespace colouring_order
