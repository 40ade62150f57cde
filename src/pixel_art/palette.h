// Colour identity of the pixel-art puzzle: channels reduced to steps of 0.1, and the cell lists per colour.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/image/image.h"

namespace PixelArtProject {

// One channel times 10, rounded with ties to even (the default rounding mode), as a step 0..10.
// Float arithmetic on purpose: a channel read from an image is byte / 255 as a float, and ties must
// be judged on that float's product, not on the exact decimal.
inline int quantizeStep(float v) {
    const float s = std::nearbyint(v * 10.0f);
    if (!(s > 0.0f)) return 0;  // also NaN
    return s >= 10.0f ? 10 : static_cast<int>(s);
}
inline float quantizeChannel(float v) { return static_cast<float>(quantizeStep(v)) / 10.0f; }
inline pg::ColorF quantize(pg::ColorF c) {
    return {quantizeChannel(c.r), quantizeChannel(c.g), quantizeChannel(c.b), quantizeChannel(c.a)};
}
inline pg::Color toColor(pg::ColorF c) { return {c.r, c.g, c.b, c.a}; }
inline pg::ColorF toColorF(pg::Color c) { return {c.r, c.g, c.b, c.a}; }

// Quantised colours are exactly k / 10 per channel, so equal colours are equal step tuples; the
// key packs the four steps. Byte channels go through a table built with the same float maths.
struct QuantizedKey {
    static constexpr int kCount = 11 * 11 * 11 * 11;
    static int of(pg::ColorF q) {
        return ((quantizeStep(q.r) * 11 + quantizeStep(q.g)) * 11 + quantizeStep(q.b)) * 11 + quantizeStep(q.a);
    }
    static int ofBytes(pg::Color32 c) { return ofBytes(c, byteSteps()); }
    // With the table fetched once, for loops over every cell.
    static int ofBytes(pg::Color32 c, const std::array<std::uint8_t, 256>& s) {
        return ((s[c.r] * 11 + s[c.g]) * 11 + s[c.b]) * 11 + s[c.a];
    }
    // The step of each byte value, computed with quantizeStep on byte / 255.
    static const std::array<std::uint8_t, 256>& byteSteps();
    static pg::ColorF colorOf(int key);
};

// The map from quantised colour to palette number, `colorTrack`: a direct table, since there are
// only 11^4 quantised colours.
class ColorTrack {
public:
    ColorTrack() { slots_.fill(-1); }
    bool contains(pg::ColorF q) const { return slots_[static_cast<std::size_t>(QuantizedKey::of(q))] >= 0; }
    // -1 when absent.
    int find(pg::ColorF q) const { return slots_[static_cast<std::size_t>(QuantizedKey::of(q))]; }
    int findKey(int key) const { return slots_[static_cast<std::size_t>(key)]; }
    void add(int key, int number) {
        if (slots_[static_cast<std::size_t>(key)] < 0) ++size_;
        slots_[static_cast<std::size_t>(key)] = number;
    }
    int size() const { return size_; }
    void clear() {
        slots_.fill(-1);
        size_ = 0;
    }

private:
    std::array<int, QuantizedKey::kCount> slots_{};
    int size_ = 0;
};

// The uncoloured cells of one palette colour in scan order (an entry of `mapping`). Removing a
// cell is O(1) through a position table shared by all lists of the picture, so colouring costs the
// same on a 32 x 32 picture as on a 1024 x 1024 one; the first remaining cell is found by moving a
// head past removed slots, which amortises to O(1) as well.
class CellList {
public:
    CellList() = default;
    explicit CellList(std::vector<int>* positions) : positions_(positions) {}

    int size() const { return live_; }
    bool empty() const { return live_ == 0; }
    void reserve(std::size_t n) { cells_.reserve(n); }
    // Build-time append.
    void push_back(int cell) {
        if (positions_) (*positions_)[static_cast<std::size_t>(cell)] = static_cast<int>(cells_.size());
        cells_.push_back(cell);
        ++live_;
        tail_ = static_cast<int>(cells_.size());
    }
    // Build-time fill: room for n cells, which the caller writes in scan order through the answer,
    // noting each one's slot in the shared position table itself.
    int* fill(std::size_t n) {
        cells_.assign(n, -1);
        live_ = static_cast<int>(n);
        head_ = 0;
        tail_ = static_cast<int>(n);
        return cells_.data();
    }
    // The first remaining cell in scan order; -1 when empty.
    int front() const;
    // The last remaining cell; -1 when empty.
    int back() const;
    bool contains(int cell) const;
    // False when the cell is not in this list (already coloured, or of another colour).
    bool remove(int cell);
    void pop_back() { remove(back()); }

    // The cells sit in slots in scan order (removed ones skipped): a scan can be spread over frames.
    std::size_t slotCount() const { return cells_.size(); }
    template <class F>
    void forEachInSlots(std::size_t from, std::size_t to, F&& f) const {
        if (from < static_cast<std::size_t>(head_)) from = static_cast<std::size_t>(head_);
        if (to > cells_.size()) to = cells_.size();
        for (std::size_t i = from; i < to; ++i)
            if (cells_[i] >= 0) f(cells_[i]);
    }
    template <class F>
    void forEach(F&& f) const {
        for (std::size_t i = static_cast<std::size_t>(head_); i < cells_.size(); ++i)
            if (cells_[i] >= 0) f(cells_[i]);
    }
    std::vector<int> toVector() const;

private:
    std::vector<int> cells_;  // -1: removed
    std::vector<int>* positions_ = nullptr;
    int live_ = 0;
    mutable int head_ = 0;
    mutable int tail_ = 0;  // one past the last slot that may be live
};

}  // namespace PixelArtProject
