// Reads the "Font" number chunks of the pixel-art picture row by row and shows the cells in view.
#include "pixel_art/number_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"

namespace PixelArtProject {

// Turns a picture's text chunks into a table of cell numbers and tells the number grid which cells
// to draw. rebuild must run first for each picture: it sorts the chunks by first row and blanks
// the table. After that row and numberAt both read through cellsOfRow, which parses a row's text
// line on first use and serves the stored cells later. lateUpdate picks the visible range from the
// camera, or hides the grid.
void NumberLayer::rebuild(int w, int h) {
    chunks_.clear();
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    const float offsetY = static_cast<float>(h) / 2.0f;
    for (auto& child : gameObject().children()) {
        if (child->name() != "Font" || child->destroyQueued()) continue;
        auto* text = child->getComponent<pg::Text>();
        if (!text) continue;
        // The chunk's anchor stands 0.285 cell above the lower edge of its first row.
        const float y = child->transform().localPosition().y + offsetY - 0.285f;
        // In a 32-row picture a chunk at local y -15.715 gives -15.715 + 16 - 0.285 = 0, so row 0;
        // rounding absorbs float error that truncation could turn into the row before.
        chunks_.push_back({text, static_cast<int>(std::lround(y))});
    }
    std::sort(chunks_.begin(), chunks_.end(), [](const Chunk& a, const Chunk& b) { return a.firstRow < b.firstRow; });
    cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), pg::NumberGrid::kBlank);
    rowRead_.assign(static_cast<std::size_t>(height_), 0);
    if (numberGrid) {
        numberGrid->setSortingOrder(kSortingOrder);
        numberGrid->setLayout(width_, height_, {-static_cast<float>(width_) / 2.0f, -static_cast<float>(height_) / 2.0f}, 1.0f);
        numberGrid->setSource(this);
        numberGrid->hide();
    }
}

void NumberLayer::onDisable() {
    if (numberGrid) numberGrid->hide();
}

const NumberLayer::Chunk* NumberLayer::chunkForRow(int row) const {
    // This check also ensures that upper_bound lands past begin(), so it - 1 is valid. With first
    // rows 0 and 40, row 39 finds the second chunk and steps back to the first.
    if (chunks_.empty() || row < chunks_.front().firstRow) return nullptr;
    auto it = std::upper_bound(chunks_.begin(), chunks_.end(), row,
                               [](int r, const Chunk& c) { return r < c.firstRow; });
    return &*(it - 1);
}

bool NumberLayer::rowLine(int row, const char*& begin, const char*& end) const {
    const Chunk* chunk = chunkForRow(row);
    if (!chunk) return false;
    const std::string& s = chunk->text->text();
    const char* p = s.data();
    const char* stop = s.data() + s.size();
    for (int line = row - chunk->firstRow; line > 0; --line) {
        const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(stop - p));
        if (!nl) return false;
        p = static_cast<const char*>(nl) + 1;
    }
    const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(stop - p));
    begin = p;
    end = nl ? static_cast<const char*>(nl) : stop;
    return true;
}

const std::uint16_t* NumberLayer::cellsOfRow(int row) const {
    std::uint16_t* cells = cells_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
    if (rowRead_[static_cast<std::size_t>(row)]) return cells;
    // Set before the lookup, so a row without text stays blank and is not searched again; text
    // changed later goes unseen until rebuild.
    rowRead_[static_cast<std::size_t>(row)] = 1;
    const char* b;
    const char* e;
    if (!rowLine(row, b, e)) return cells;
    // A digit belongs to the cell its left edge falls in; runs longer than a cell spill into the next.
    int unit = 0;
    const int units = width_ * pg::NumberGrid::kUnitsPerCell;
    for (const char* p = b; p < e && unit < units; ++p) {
        // A non-digit advances one space-width, a digit two. In a cell of space, 12, space, the 1
        // starts at unit 1 and the 2 at unit 3, giving 1 and then 1 * 10 + 2 = 12.
        if (*p < '0' || *p > '9') {
            ++unit;
            continue;
        }
        std::uint16_t& cell = cells[unit / pg::NumberGrid::kUnitsPerCell];
        const unsigned value = cell == pg::NumberGrid::kBlank ? 0u : cell * 10u;
        // The cap keeps a long digit run from wrapping in 16 bits or turning into the blank
        // marker.
        cell = static_cast<std::uint16_t>(std::min<unsigned>(value + static_cast<unsigned>(*p - '0'), pg::NumberGrid::kBlank - 1));
        unit += 2;
    }
    return cells;
}

int NumberLayer::numberAt(int x, int y) const {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return -1;
    const std::uint16_t n = cellsOfRow(y)[x];
    return n == pg::NumberGrid::kBlank ? -1 : n;
}

void NumberLayer::row(int y, int x0, int x1, std::uint16_t* out) {
    const std::uint16_t* cells = cellsOfRow(y);
    std::copy(cells + x0, cells + x1, out);
}

void NumberLayer::lateUpdate() {
    if (!numberGrid) return;
    numberGrid->setColor(color);
    if (!cam || !pictureRoot || width_ <= 0 || height_ <= 0 || chunks_.empty()) {
        numberGrid->hide();
        return;
    }
    pg::Engine& engine = pg::Engine::current();
    const float size = cam->orthographicSize();
    const float screenH = static_cast<float>(engine.screenHeight());
    const float aspect = screenH > 0 ? static_cast<float>(engine.screenWidth()) / screenH : 1.0f;
    const float cellOnScreen = size > 0 ? screenH / (2.0f * size) : 0.0f;
    // The negated test also hides on NaN. The view is 2 * size cells high, so 1920 pixels at size
    // 100 give 9.6 per cell and pass, while size 150 gives 6.4 and hides.
    if (!(cellOnScreen >= kMinCellOnScreen)) {
        numberGrid->hide();
        return;
    }
    // Every cell the view touches, counted from the picture's lower-left corner; the grid clips it.
    const pg::Vec3 camPos = cam->transform().position();
    const pg::Vec3 root = pictureRoot->position();
    const float ox = static_cast<float>(width_) / 2.0f, oy = static_cast<float>(height_) / 2.0f;
    // Clamping before the cast keeps a distant view within int range, and the one-cell margin lets
    // a view beyond the picture give an empty range.
    auto cell = [](float v, int limit) {
        return static_cast<int>(std::floor(std::clamp(v, -1.0f, static_cast<float>(limit) + 1.0f)));
    };
    const int x0 = cell(camPos.x - size * aspect - root.x + ox, width_);
    const int x1 = cell(camPos.x + size * aspect - root.x + ox, width_) + 1;
    const int y0 = cell(camPos.y - size - root.y + oy, height_);
    const int y1 = cell(camPos.y + size - root.y + oy, height_) + 1;
    // Only cells inside the picture count; a view beside it gives 0.
    const long long cells = static_cast<long long>(std::max(0, std::min(x1, width_) - std::max(x0, 0))) *
                            std::max(0, std::min(y1, height_) - std::max(y0, 0));
    if (cells > kMaxCellsInView) {
        numberGrid->hide();
        return;
    }
    numberGrid->setVisibleCells(x0, y0, x1, y1);
}

}  // namespace PixelArtProject
