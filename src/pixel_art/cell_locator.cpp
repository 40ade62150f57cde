// Finding the last cells: which of the selected colour's cells are out of view, the edge arrows and the pulse.
#include "pixel_art/cell_locator.h"

#include <cmath>
#include <cstring>
#include <string>

#include "pixel_art/game_manager.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace PixelArtProject {

namespace {

// Points arrows at the selected colour's cells that are out of view and flashes them on request. A
// scan sorts cells into eight directions around the view's centre, keeping a count and the nearest
// cell for each; finishing it packs the groups nearest first. lateUpdate spreads that scan over
// frames and places arrows only if no cell is in view. The pulse is separate: it paints the cells
// into a texture once, and lateUpdate then animates the layer's alpha.
constexpr float kPi = 3.14159265358979f;
// Strong enough to find at a glance on the light grey picture, whatever colour is selected.
constexpr pg::Color32 kPulseColor{255, 64, 128, 255};

}  // namespace

void beginOffscreenScan(OffscreenCells& out) {
    out.groupCount = 0;
    out.inView = 0;
    for (CellGroup& g : out.groups) g = CellGroup{};
}

void scanOffscreenCell(int i, int width, pg::Vec2 cellOrigin, pg::Rect view, OffscreenCells& out) {
    // Cells are numbered row by row and are one world unit wide: with width 10, cell 23 is column
    // 3, row 2. The width must not be zero here.
    const float x0 = cellOrigin.x + static_cast<float>(i % width), y0 = cellOrigin.y + static_cast<float>(i / width);
    // A cell that only touches the view's edge counts as out of view.
    if (x0 + 1 > view.x && x0 < view.xMax() && y0 + 1 > view.y && y0 < view.yMax()) {
        ++out.inView;
        return;
    }
    const pg::Vec2 centre = view.center();
    const float dx = x0 + 0.5f - centre.x, dy = y0 + 0.5f - centre.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Sector 0 is centred on +x, counting anticlockwise.
    int s = static_cast<int>(std::floor((std::atan2(dy, dx) + kPi / OffscreenCells::kSectors) / (2 * kPi / OffscreenCells::kSectors)));
    // The angle runs from -pi to pi, so s can be negative: -1 becomes 7, and -4 becomes 4, which
    // joins the two halves of the sector around -x.
    s = ((s % OffscreenCells::kSectors) + OffscreenCells::kSectors) % OffscreenCells::kSectors;
    CellGroup& g = out.groups[static_cast<std::size_t>(s)];
    if (g.count == 0 || d < g.distance) {
        g.distance = d;
        // A zero distance has no direction; +x stands in and avoids dividing by zero.
        g.towards = d > 0 ? pg::Vec2{dx / d, dy / d} : pg::Vec2{1, 0};
    }
    ++g.count;
}

void finishOffscreenScan(OffscreenCells& out) {
    // Compact the sectors that have cells, nearest first (at most eight: insertion sort).
    int n = 0;
    for (const CellGroup& g : out.groups)
        if (g.count > 0) out.groups[static_cast<std::size_t>(n++)] = g;
    // Packing copies groups forward and leaves the old ones behind, so the tail is cleared.
    for (int i = n; i < OffscreenCells::kSectors; ++i) out.groups[static_cast<std::size_t>(i)] = CellGroup{};
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && out.groups[static_cast<std::size_t>(j)].distance < out.groups[static_cast<std::size_t>(j - 1)].distance; --j)
            std::swap(out.groups[static_cast<std::size_t>(j)], out.groups[static_cast<std::size_t>(j - 1)]);
    out.groupCount = n;
}

void locateOffscreenCells(const CellList& cells, int width, pg::Vec2 cellOrigin, pg::Rect view, OffscreenCells& out) {
    beginOffscreenScan(out);
    if (width > 0) cells.forEach([&](int i) { scanOffscreenCell(i, width, cellOrigin, view, out); });
    finishOffscreenScan(out);
}

void CellLocator::hideArrows() {
    if (locatorArrows && shown_ > 0)
        for (int i = 0; i < locatorArrows->childCount(); ++i) locatorArrows->getChild(i)->gameObject().setActive(false);
    shown_ = 0;
}

void CellLocator::lateUpdate() {
    // The pulse runs ahead of the checks below, so one already started still fades out and hides
    // its layer when the picture is done or the colour has no cells left.
    if (pulseLeft_ > 0) {
        pulseLeft_ -= pg::Engine::current().time().deltaTime;
        if (pulseLayer) {
            if (pulseLeft_ <= 0) {
                pulseLayer->gameObject().setActive(false);
            } else {
                // Three flashes over the pulse's time.
                const float t = 1.0f - pulseLeft_ / kPulseSeconds;
                pulseLayer->setColor({1, 1, 1, 0.9f * std::fabs(std::sin(3 * kPi * t))});
            }
        }
    }
    GameManager* gm = gameManager;
    pg::Camera* cam = gm ? gm->cam : nullptr;
    if (!gm || !cam || !gm->built() || gm->isDone || gm->isvisible || !gm->currentList || gm->currentList->empty() ||
        !gm->spriteController) {
        // Forgetting the last view forces a fresh count once arrows are possible again, even if
        // nothing else has changed.
        seen_ = Seen{};
        scanning_ = false;
        hideArrows();
        return;
    }
    const pg::Vec3 c = cam->transform().position();
    // The orthographic size is half the view's height: size 10 at aspect 0.5 gives a view 10 wide
    // and 20 high.
    const float h = cam->orthographicSize(), w = h * cam->aspect();
    const pg::Rect view{c.x - w, c.y - h, 2 * w, 2 * h};
    const pg::Vec3 root = gm->spriteController->position();
    const Seen now{gm->currentList, gm->currentList->size(), view, {root.x - gm->offset.x, root.y - gm->offset.y}};
    // A count under way finishes for the view it began with; a moved view starts the next one.
    // Another colour chosen mid-count: its cells, from the start.
    if (scanning_ && now.list != seen_.list) scanning_ = false;
    if (!scanning_) {
        // The remaining count is part of the comparison, so colouring a cell starts a recount just
        // as moving the camera or the picture does.
        if (now == seen_) return;
        seen_ = now;
        beginOffscreenScan(scan_);
        scanNext_ = 0;
        scanning_ = true;
    }
    const CellList& cells = *seen_.list;
    // A list of 40000 slots takes three frames: two of 16384 and one of 7232.
    const std::size_t to = std::min(cells.slotCount(), scanNext_ + kCellsPerFrame);
    const int W = gm->width();
    // Each slice uses the stored view and origin, not this frame's; mixing views would put cells
    // in sectors around different centres.
    cells.forEachInSlots(scanNext_, to, [&](int i) { scanOffscreenCell(i, W, seen_.origin, seen_.view, scan_); });
    scanNext_ = to;
    // One cell in view is enough to know no arrow is wanted.
    if (scan_.inView == 0 && scanNext_ < cells.slotCount()) return;
    scanning_ = false;
    finishOffscreenScan(scan_);
    // found_ is replaced only by a finished scan, so lastFound never shows a partial count.
    found_ = scan_;
    if (found_.inView > 0) {
        hideArrows();
        return;
    }
    placeArrows(view);
}

void CellLocator::placeArrows(pg::Rect) {
    if (!locatorArrows) return;
    const pg::Vec2 size = pg::RectTransform::of(locatorArrows->gameObject()).size();
    // Clear of the tool bar above and the palette below.
    const float hx = size.x / 2 - 170, hy = size.y / 2 - 360;
    int shown = 0;
    for (int i = 0; i < locatorArrows->childCount(); ++i) {
        pg::GameObject& arrow = locatorArrows->getChild(i)->gameObject();
        // Groups past the third nearest get no arrow. The same test keeps i within shownCounts_.
        if (i >= found_.groupCount || i >= kMaxArrows) {
            arrow.setActive(false);
            continue;
        }
        const CellGroup& g = found_.groups[static_cast<std::size_t>(i)];
        // The direction is stretched until it meets the nearer side of the allowed rectangle. For
        // a 1080 by 1920 area, hx is 370 and hy 600; towards (0.6, 0.8) gives tx about 617 and ty
        // 750, so the arrow sits near (370, 493). An axis with almost no direction gets a huge
        // factor, leaving the other to decide.
        const float tx = std::fabs(g.towards.x) > 1e-4f ? hx / std::fabs(g.towards.x) : 1e9f;
        const float ty = std::fabs(g.towards.y) > 1e-4f ? hy / std::fabs(g.towards.y) : 1e9f;
        const float t = std::min(tx, ty);
        pg::RectTransform::of(arrow).setAnchoredPosition({g.towards.x * t, g.towards.y * t + 0.0f});
        if (arrow.childCount() > 0) {
            // Zero degrees is +x, so a group straight up turns the glyph by 90.
            const float deg = std::atan2(g.towards.y, g.towards.x) * 180.0f / kPi;
            arrow.child(0)->transform().setLocalEulerAngles({0, 0, deg});
        }
        // The count's text changes only when the count does, so a pan redraws no glyphs.
        if (arrow.childCount() > 1 && shownCounts_[static_cast<std::size_t>(i)] != g.count)
            if (auto* count = arrow.child(1)->getComponent<pg::Text>()) {
                count->setText(std::to_string(g.count));
                shownCounts_[static_cast<std::size_t>(i)] = g.count;
            }
        arrow.setActive(true);
        ++shown;
    }
    shown_ = shown;
}

void CellLocator::pulse() {
    GameManager* gm = gameManager;
    if (!gm || !gm->built() || !gm->currentList || !pulseLayer) return;
    const int W = gm->width(), H = gm->height();
    if (W <= 0 || H <= 0) return;
    // The texture holds one pixel per cell and is kept between pulses; only a picture of another
    // size needs a new one.
    if (!pulseTexture_ || pulseTexture_->width() != W || pulseTexture_->height() != H) {
        pulseTexture_ = pg::Texture::create(W, H);
        pulseTexture_->setName("pulseTexture");
        pulseTexture_->setFilterMode(pg::FilterMode::Nearest);
        pulseLayer->setSprite(pg::Sprite::create(pulseTexture_, {0.5f, 0.5f}, 1.0f));
    }
    auto bytes = pulseTexture_->image().bytesForWriting();
    // Clearing first removes marks of an earlier pulse, such as cells coloured since or another
    // colour's.
    std::memset(bytes.data(), 0, bytes.size());
    gm->currentList->forEach([&](int i) {
        const std::size_t at = static_cast<std::size_t>(i) * 4;
        if (at + 4 > bytes.size()) return;
        std::memcpy(bytes.data() + at, &kPulseColor, 4);
    });
    pulseTexture_->apply();
    // The layer starts transparent and lateUpdate raises its alpha. Calling again mid-pulse
    // restarts the full time.
    pulseLayer->setColor({1, 1, 1, 0});
    pulseLayer->gameObject().setActive(true);
    pulseLeft_ = kPulseSeconds;
}

}  // namespace PixelArtProject
