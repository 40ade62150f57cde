// Glyphs of the cells in view, made again only when the view, the numbers or the layout change.
#include "platform/render/number_grid.h"

#include <algorithm>

#include "platform/render/render_registry.h"

namespace pg {

namespace {
// Shared by every grid, so a grid made where an old one stood never shows the old one's revision.
std::uint64_t nextRevision() {
    static std::uint64_t counter = 0;
    return ++counter;
}
}  // namespace

NumberGrid::~NumberGrid() { RenderRegistry::instance().remove(this); }

void NumberGrid::onEnable() { RenderRegistry::instance().add(this); }
void NumberGrid::onDisable() { RenderRegistry::instance().remove(this); }

void NumberGrid::touch() { revision_ = nextRevision(); }

void NumberGrid::setLayout(int columns, int rows, Vec2 origin, float cellSize) {
    columns_ = std::max(0, std::min(columns, 0xFFFF));
    rows_ = std::max(0, std::min(rows, 0xFFFF));
    origin_ = origin;
    cellSize_ = cellSize;
    row_.assign(static_cast<std::size_t>(columns_), kBlank);
    rebuild();
}

void NumberGrid::setSource(Source* source) {
    source_ = source;
    rebuild();
}

void NumberGrid::refresh() { rebuild(); }

void NumberGrid::setVisibleCells(int x0, int y0, int x1, int y1) {
    x0 = std::clamp(x0, 0, columns_), x1 = std::clamp(x1, 0, columns_);
    y0 = std::clamp(y0, 0, rows_), y1 = std::clamp(y1, 0, rows_);
    if (x1 <= x0 || y1 <= y0) x0 = x1 = y0 = y1 = 0;
    if (x0 == x0_ && x1 == x1_ && y0 == y0_ && y1 == y1_) return;
    x0_ = x0, x1_ = x1, y0_ = y0, y1_ = y1;
    rebuild();
}

void NumberGrid::setColor(Color c) {
    if (c == color_) return;
    color_ = c;
    touch();
}

void NumberGrid::rebuild() {
    touch();
    glyphs_.clear();
    if (!source_ || x1_ <= x0_ || y1_ <= y0_) return;
    // Room for three digits a cell in one step, doubling at least, so views growing a little at a time
    // (a pinch outwards) do not each make the list anew.
    const auto wanted = static_cast<std::size_t>(x1_ - x0_) * static_cast<std::size_t>(y1_ - y0_) * kDigitsPerCell;
    if (glyphs_.capacity() < wanted) glyphs_.reserve(std::max(wanted, glyphs_.capacity() * 2));
    std::uint16_t* cells = row_.data();
    for (int y = y0_; y < y1_; ++y) {
        source_->row(y, x0_, x1_, cells);
        for (int x = x0_; x < x1_; ++x) {
            unsigned n = cells[x - x0_];
            if (n == kBlank) continue;
            std::uint8_t digits[5];
            int count = 0;
            do {
                digits[count++] = static_cast<std::uint8_t>(n % 10);
                n /= 10;
            } while (n > 0);
            // Centred: one digit stands two units in, two one unit in, three fill the cell.
            int unit = kDigitsPerCell - count;
            for (int i = count - 1; i >= 0; --i, unit += 2)
                glyphs_.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), digits[i],
                                   static_cast<std::int8_t>(unit)});
        }
    }
}

Bounds NumberGrid::bounds() const {
    // Numbers of four digits or more reach past their cell's sides.
    const float pad = x1_ > x0_ ? cellSize_ * 0.5f : 0.0f;
    const Vec3 lo{origin_.x + static_cast<float>(x0_) * cellSize_ - pad, origin_.y + static_cast<float>(y0_) * cellSize_, 0};
    const Vec3 hi{origin_.x + static_cast<float>(x1_) * cellSize_ + pad, origin_.y + static_cast<float>(y1_) * cellSize_, 0};
    return transformBounds(transform().localToWorldMatrix(), {(lo + hi) * 0.5f, (hi - lo) * 0.5f});
}

}  // namespace pg
