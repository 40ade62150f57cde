// Draws the "Font" number chunks of the pixel-art picture as textures on the picture, only where they are seen.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/object.h"

namespace pg {
class Camera;
class SpriteRenderer;
class Text;
class Texture;
}  // namespace pg

namespace PixelArtProject {

// The number chunks are texts whose line i belongs to cell row (first row) + i and whose every cell
// is one run six space-widths wide (a digit is two space-widths). The interface draws texts only on
// screen canvases, so this component, on the chunks' parent, is their font renderer: it rasterises
// tiles of kTileCells x kTileCells cells from the chunk texts into textures shown by sprite renderers
// under the picture root, so they pan and zoom with the picture. Tiles are made on demand for the
// part of the picture in view, a few per frame, and only while a cell is large enough on screen to
// read; tiles far from view are dropped beyond kMaxTiles. Its frame step allocates nothing once the
// tiles in view exist.
class NumberLayer : public pg::Component {
public:
    static constexpr int kTileCells = 16;
    static constexpr int kCellPixels = 36;       // texture pixels per cell (six runs of 6 px)
    static constexpr float kMinCellOnScreen = 7; // screen pixels per cell below which numbers are not drawn
    static constexpr int kMaxTiles = 64;
    static constexpr int kTilesPerFrame = 4;
    // Tiles out of view this many frames are dropped, so memory follows what the player looks at
    // now rather than every zoom passed on the way in.
    static constexpr std::uint64_t kForgetFrames = 60;
    static constexpr int kSortingOrder = 2;  // over the highlight (1), under the colour layer (3)

    pg::Camera* cam = nullptr;
    pg::Transform* pictureRoot = nullptr;
    pg::Color color{0.18f, 0.18f, 0.2f, 1};

    // Takes the chunks (children named "Font") of a freshly built picture of w x h cells.
    void rebuild(int w, int h);
    // Removes every tile (a new picture, or the finished view).
    void clearTiles();
    int tileCount() const { return static_cast<int>(tiles_.size()); }
    int visibleTileCount() const;
    // The palette number printed in cell (x, y), or -1 for a blank run: read back from the chunk texts.
    int numberAt(int x, int y) const;

    void lateUpdate() override;
    void onDisable() override;

private:
    struct Chunk {
        const pg::Text* text;
        int firstRow;
    };
    struct Tile {
        int tx, ty;
        pg::GameObject* object;
        pg::SpriteRenderer* renderer;
        std::uint64_t lastSeen;
    };
    const Chunk* chunkForRow(int row) const;
    // The row's line in its chunk text as [begin, end); false when the row has none.
    bool rowLine(int row, const char*& begin, const char*& end) const;
    void rasterize(Tile& tile) const;
    Tile* findTile(int tx, int ty);
    void evictFarthest(int cx, int cy);

    std::vector<Chunk> chunks_;
    std::vector<Tile> tiles_;
    int width_ = 0, height_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace PixelArtProject
