// Colour identity of the pixel-art puzzle and the per-colour cell lists.
#include "pixel_art/palette.h"

namespace PixelArtProject {

namespace {

// Supplies the byte-to-step table and the reverse of the packed colour key, and keeps each
// colour's list of remaining cells. Removal only blanks a slot, so the stored positions of other
// cells stay valid; front and back later move their bounds past blanked slots.
struct StepTable {
    std::array<std::uint8_t, 256> step{};
    StepTable() {
        for (int b = 0; b < 256; ++b) step[static_cast<std::size_t>(b)] =
            static_cast<std::uint8_t>(quantizeStep(pg::toColorF(pg::Color32{static_cast<std::uint8_t>(b), 0, 0, 0}).r));
    }
};

const StepTable& steps() {
    static const StepTable table;
    return table;
}

}  // namespace

const std::array<std::uint8_t, 256>& QuantizedKey::byteSteps() { return steps().step; }

pg::ColorF QuantizedKey::colorOf(int key) {
    // Alpha is the lowest base-11 digit, so it comes off first: key 1342 gives a 0, b 1, g 0, r 1,
    // that is (0.1, 0, 0.1, 0).
    const int a = key % 11;
    key /= 11;
    const int b = key % 11;
    key /= 11;
    const int g = key % 11;
    const int r = key / 11;
    return {static_cast<float>(r) / 10.0f, static_cast<float>(g) / 10.0f, static_cast<float>(b) / 10.0f,
            static_cast<float>(a) / 10.0f};
}

int CellList::front() const {
    while (head_ < tail_ && cells_[static_cast<std::size_t>(head_)] < 0) ++head_;
    return head_ < tail_ ? cells_[static_cast<std::size_t>(head_)] : -1;
}

int CellList::back() const {
    while (tail_ > head_ && cells_[static_cast<std::size_t>(tail_ - 1)] < 0) --tail_;
    return tail_ > head_ ? cells_[static_cast<std::size_t>(tail_ - 1)] : -1;
}

bool CellList::contains(int cell) const {
    if (cell < 0 || !positions_ || static_cast<std::size_t>(cell) >= positions_->size()) return false;
    const int pos = (*positions_)[static_cast<std::size_t>(cell)];
    // The position table serves all lists, so pos may be a slot number in another colour's list;
    // only finding the cell in this list's own slot proves membership.
    return pos >= 0 && static_cast<std::size_t>(pos) < cells_.size() && cells_[static_cast<std::size_t>(pos)] == cell;
}

bool CellList::remove(int cell) {
    if (!contains(cell)) return false;
    const int pos = (*positions_)[static_cast<std::size_t>(cell)];
    cells_[static_cast<std::size_t>(pos)] = -1;
    (*positions_)[static_cast<std::size_t>(cell)] = -1;
    --live_;
    return true;
}

std::vector<int> CellList::toVector() const {
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(live_));
    forEach([&](int c) { out.push_back(c); });
    return out;
}

}  // namespace PixelArtProject
