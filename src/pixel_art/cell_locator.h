// Finding the last cells: edge arrows towards the selected colour's cells out of view, and a pulse over all of them.
#pragma once

#include <array>
#include <memory>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/texture.h"

namespace pg {
class SpriteRenderer;
class Text;
}  // namespace pg

namespace PixelArtProject {

class CellList;
class GameManager;

// Cells of one colour that lie out of view in one direction from the view's centre.
struct CellGroup {
    int count = 0;
    pg::Vec2 towards;        // unit direction from the view's centre to the group's nearest cell
    float distance = 0;      // world distance to that cell's centre
};

// The remaining cells of a colour outside the view, grouped into kSectors equal sectors of
// direction around the view's centre, nearest group first.
struct OffscreenCells {
    static constexpr int kSectors = 8;
    std::array<CellGroup, kSectors> groups{};
    int groupCount = 0;
    int inView = 0;          // cells at least partly inside the view
};

// cellOrigin: world position of cell (0, 0)'s lower-left corner; view: the camera's world rect.
// Allocates nothing.
void locateOffscreenCells(const CellList& cells, int width, pg::Vec2 cellOrigin, pg::Rect view, OffscreenCells& out);
// The same in steps: begin, any number of cells, finish (groups sorted nearest first).
void beginOffscreenScan(OffscreenCells& out);
void scanOffscreenCell(int cell, int width, pg::Vec2 cellOrigin, pg::Rect view, OffscreenCells& out);
void finishOffscreenScan(OffscreenCells& out);

class CellLocator : public pg::Component {
public:
    static constexpr int kMaxArrows = 3;
    static constexpr float kPulseSeconds = 1.2f;
    // A frame looks at no more cells than this; a larger colour's count takes a few frames.
    static constexpr std::size_t kCellsPerFrame = 16384;

    // ---- configured references ----
    GameManager* gameManager = nullptr;
    // kMaxArrows arrows, each child 0 the pointing glyph (turned towards its group), child 1 the count.
    pg::Transform* locatorArrows = nullptr;
    pg::SpriteRenderer* pulseLayer = nullptr;  // over the picture; marks the cells that pulse

    // Shown arrows this frame and what each says (for tests and the driver).
    int shownArrows() const { return shown_; }
    const OffscreenCells& lastFound() const { return found_; }

    // Every remaining cell of the selected colour flashes for kPulseSeconds.
    void pulse();
    bool pulsing() const { return pulseLeft_ > 0; }
    const std::shared_ptr<pg::Texture>& pulseTexture() const { return pulseTexture_; }

    void lateUpdate() override;

private:
    void placeArrows(pg::Rect view);
    void hideArrows();
    OffscreenCells found_;
    int shown_ = 0;
    std::array<int, kMaxArrows> shownCounts_{-1, -1, -1};
    float pulseLeft_ = 0;
    std::shared_ptr<pg::Texture> pulseTexture_;
    OffscreenCells scan_;
    std::size_t scanNext_ = 0;
    bool scanning_ = false;
    // What the arrows were worked out for; nothing is recounted while it stays the same.
    struct Seen {
        const CellList* list = nullptr;
        int remaining = -1;
        pg::Rect view;
        pg::Vec2 origin;
        bool operator==(const Seen&) const = default;
    } seen_;
};

}  // namespace PixelArtProject
