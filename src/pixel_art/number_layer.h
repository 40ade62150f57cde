// Draws the "Font" number chunks of the pixel-art picture through a number grid, only the cells in view.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/number_grid.h"

namespace pg {
class Camera;
class Text;
}  // namespace pg

namespace PixelArtProject {

// The number chunks are texts whose line i belongs to cell row (first row) + i and whose every cell
// is one run six space-widths wide (a digit is two space-widths). The interface draws texts only on
// screen canvases, so this component, on the chunks' parent, reads them: a row's numbers are taken
// from its line the first time the row is in view and kept, two bytes a cell. Each frame it gives
// the grid on the same object the cells in view while they are large enough on screen to read, and
// nothing otherwise; the grid then makes the glyphs of those cells only. Its frame step allocates
// nothing.
class NumberLayer : public pg::Component, private pg::NumberGrid::Source {
public:
    static constexpr float kMinCellOnScreen = 7;  // screen pixels per cell below which numbers are not drawn
    // Nor with more cells than this in view: on a large screen they are still too small to read there,
    // and their glyphs would cost the frames of every pinch through that zoom.
    static constexpr long long kMaxCellsInView = 16384;
    static constexpr int kSortingOrder = 2;       // over the highlight (1), under the colour layer (3)

    pg::Camera* cam = nullptr;
    pg::Transform* pictureRoot = nullptr;
    pg::NumberGrid* numberGrid = nullptr;
    pg::Color color{0.18f, 0.18f, 0.2f, 1};

    // Takes the chunks (children named "Font") of a freshly built picture of w x h cells.
    void rebuild(int w, int h);
    // The palette number printed in cell (x, y), or -1 for a blank run: read back from the chunk texts.
    int numberAt(int x, int y) const;

    void lateUpdate() override;
    void onDisable() override;

private:
    struct Chunk {
        const pg::Text* text;
        int firstRow;
    };
    const Chunk* chunkForRow(int row) const;
    // The row's line in its chunk text as [begin, end); false when the row has none.
    bool rowLine(int row, const char*& begin, const char*& end) const;
    // The row's cells, read from its line on first use.
    const std::uint16_t* cellsOfRow(int row) const;
    void row(int y, int x0, int x1, std::uint16_t* out) override;

    std::vector<Chunk> chunks_;
    int width_ = 0, height_ = 0;
    mutable std::vector<std::uint16_t> cells_;
    mutable std::vector<std::uint8_t> rowRead_;
};

}  // namespace PixelArtProject
