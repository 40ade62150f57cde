// Numbers printed in the cells of a grid (the pixel-art picture's), drawn as one glyph quad per digit.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/live_list.h"
#include "platform/render/renderer.h"

namespace pg {

// Only the cells of the rectangle it is given are turned into glyphs, again only when that
// rectangle (or the numbers, or the layout) changes, into a list that keeps its capacity: a screen
// that pans and zooms over a large grid draws what is in view and allocates nothing once it has
// seen its largest view. The digits are a third of a cell wide, so three fill a cell, and a
// number is centred in its cell; the drawing backend takes their shapes from the text font.
class NumberGrid : public Renderer, public LiveEntry {
public:
    static constexpr std::uint16_t kBlank = 0xFFFF;
    static constexpr int kDigitsPerCell = 3;
    static constexpr int kUnitsPerCell = 2 * kDigitsPerCell;  // a digit is two units wide

    // Where the numbers come from: out[i] is the number of cell (x0 + i, y), or kBlank.
    class Source {
    public:
        virtual ~Source() = default;
        virtual void row(int y, int x0, int x1, std::uint16_t* out) = 0;
    };

    // One digit to draw.
    struct Glyph {
        std::uint16_t x, y;   // cell
        std::uint8_t digit;   // 0 ... 9
        std::int8_t unit;     // left edge across the cell in units; below 0 or past 4 for long numbers
        std::uint16_t pad = 0;
        bool operator==(const Glyph&) const = default;
    };
    static_assert(sizeof(Glyph) == 8);

    ~NumberGrid() override;

    // columns x rows cells of cellSize local units, cell (0, 0)'s lower-left corner at origin.
    void setLayout(int columns, int rows, Vec2 origin, float cellSize);
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    void setSource(Source* source);
    // The numbers of the source changed: the glyphs in view are made again.
    void refresh();

    // The cells [x0, x1) x [y0, y1) are drawn, clipped to the grid; an empty rectangle draws nothing.
    void setVisibleCells(int x0, int y0, int x1, int y1);
    void hide() { setVisibleCells(0, 0, 0, 0); }
    bool visible() const { return !glyphs_.empty(); }

    Color color() const { return color_; }
    void setColor(Color c);

    const std::vector<Glyph>& glyphs() const { return glyphs_; }
    // Unique across every grid of the run and changed by anything that changes the picture.
    std::uint64_t revision() const { return revision_; }
    Vec2 origin() const { return origin_; }
    float cellSize() const { return cellSize_; }

    // The visible cells' box, half a cell wider on either side for long numbers.
    Bounds bounds() const override;

    void onEnable() override;
    void onDisable() override;

private:
    void rebuild();
    void touch();

    Source* source_ = nullptr;
    int columns_ = 0, rows_ = 0;
    Vec2 origin_{};
    float cellSize_ = 1;
    int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
    Color color_ = Color::black();
    std::vector<Glyph> glyphs_;
    std::vector<std::uint16_t> row_;
    std::uint64_t revision_ = 0;
};

}  // namespace pg
