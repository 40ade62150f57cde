// Colouring cells: palette selection and its highlight, tap / stroke / gesture, the cell under the finger, next colour.
#include <algorithm>
#include <cmath>
#include <utility>

#include "game/music_manager.h"
#include "pixel_art/camera_handler.h"
#include "pixel_art/cell_locator.h"
#include "pixel_art/game_manager.h"
#include "platform/core/engine.h"
#include "platform/motion/motion.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"

namespace PixelArtProject {

// Writes one cell's RGBA bytes in the highlight image and leaves apply() to the caller, so
// clearing or marking a whole list needs only one apply() afterwards.
void GameManager::setHighlight(int cell, pg::Color32 c) {
    // Cells come from this picture's own lists, so the index is in range; a selection writes many.
    auto bytes = highlightedTexture->image().bytesForWriting();
    const std::size_t at = static_cast<std::size_t>(cell) * 4;
    // The sign test can't be dropped: cell -1 becomes a huge unsigned offset, and adding 4 wraps
    // it to 0, which would pass the size test.
    if (cell < 0 || at + 4 > bytes.size()) return;
    bytes[at] = c.r;
    bytes[at + 1] = c.g;
    bytes[at + 2] = c.b;
    bytes[at + 3] = c.a;
}

void GameManager::colorSelection() {
    if (MusicManager::controller) MusicManager::controller->colorButtonSound();
    // Has to run before currentColorButton changes, because it resets the scale of the old button
    // and clears the cells of the old list.
    unSlectPerviousColorNumbers();
    // The button that took the press holds the focus; a click made without a press (the driver, a
    // test) is known from its own listener.
    pg::Transform* pressed = clickedButton_;
    if (auto* events = pg::EventSystem::current()) {
        if (pg::GameObject* focus = events->currentSelected(); focus && colorButtonList &&
                                                                focus->transform().parent() == colorButtonList)
            pressed = &focus->transform();
    }
    // A second tap on the selected colour asks where its cells are.
    const bool again = pressed && pressed == currentColorButton;
    currentColorButton = pressed;
    selectcurrentColorNumbers();
    if (again && cellLocator) cellLocator->pulse();
}

// Clears only the cells still left in the list; pixelColoring has already cleared the highlight of
// each cell it removed.
void GameManager::unSlectPerviousColorNumbers() {
    if (!currentColorButton) return;
    if (currentList) currentList->forEach([this](int i) { setHighlight(i, {0, 0, 0, 0}); });
    currentColorButton->setLocalScale({1, 1, 1});
}

void GameManager::selectcurrentColorNumbers() {
    // The exchange uses up the mark even when the method returns early, so the shortcut below
    // serves one selection at most and later ones write their highlight in full.
    const int marked = std::exchange(selectedMarked_, -1);
    if (!currentColorButton) return;
    // The button's position among its siblings is the index into both mapping and colorCountList,
    // so the palette's child order must match the order of those lists.
    currentIndex = currentColorButton->getSiblingIndex();
    if (currentIndex < 0 || currentIndex >= static_cast<int>(mapping.size())) return;
    if (auto* image = currentColorButton->gameObject().getComponent<pg::UiImage>()) currentColor = image->color();
    pg::UiImage* ring = nullptr;
    if (progressBar && progressBar->childCount() > 0) {
        ring = progressBar->getChild(0)->gameObject().getComponent<pg::UiImage>();
        if (ring) ring->setColor(currentColor);
    }
    // Points into mapping instead of copying, so each removal in pixelColoring shrinks the same
    // list that isTextureCompletlyColor later tests for emptiness.
    currentList = &mapping[static_cast<std::size_t>(currentIndex)];
    currentColorCounter = static_cast<float>(colorCountList[static_cast<std::size_t>(currentIndex)]);
    const pg::Color32 mark = pg::toColor32(toColorF(highlightColor));
    auto bytes = highlightedTexture->image().bytesForWriting();
    const std::size_t size = bytes.size();
    std::uint8_t* px = bytes.data();
    // The build marks the colour selected on opening as it fills the lists.
    if (marked != currentIndex)
        currentList->forEach([px, size, mark](int i) {
            const std::size_t at = static_cast<std::size_t>(i) * 4;
            if (at + 4 > size) return;
            px[at] = mark.r;
            px[at + 1] = mark.g;
            px[at + 2] = mark.b;
            px[at + 3] = mark.a;
        });
    highlightedTexture->apply();
    // The hint marker belongs to the highlight it was shown with.
    if (HintAnimation) HintAnimation->setActive(false);
    currentColorButton->setLocalScale({0.85f, 0.85f, 0.85f});
    if (progressBar) progressBar->setParent(currentColorButton, false);
    // The fill is the coloured share of this colour: with a count of 40 and 30 cells left, (40 -
    // 30) / 40 gives 0.25.
    if (ring)
        ring->setFillAmount((currentColorCounter - static_cast<float>(currentList->size())) / currentColorCounter);
}

// Sorts a press into a tap, a held stroke or a drag, using state kept between calls. It adds
// deltaTime to the hold time, so it must run once per frame.
void GameManager::coloringDetection() {
    if (!cameraHandler) return;
    pg::Engine& e = pg::Engine::current();
    pg::Input& in = e.input();
    MouseGesture& gesture = cameraHandler->mouseGesture;
    // A press that lands on the palette or a tool bar belongs to the interface, not to the picture.
    if (in.pointerPressed()) {
        auto* events = pg::EventSystem::current();
        // Decided once at the press and kept until release, so a drag that starts on the palette
        // and slides onto the picture colours nothing.
        pressOverUi_ = events && events->isPointerOverUi();
    }
    if (in.pointerHeld() && in.touchCount() != 2 && !pressOverUi_) {
        if (gesture == MouseGesture::nothing) {
            const pg::Vec2 pos = in.pointerPosition();
            if (in.pointerPressed()) {
                initialMousePosition = {pos.x, pos.y, 0};
            } else {
                const float w = cam ? cam->pixelWidth() : static_cast<float>(e.screenWidth());
                const float h = cam ? cam->pixelHeight() : static_cast<float>(e.screenHeight());
                // Movement is measured from the press point, not from the previous frame, so slow
                // drift adds up. As a share of the view, the 0.008 limit is 8 pixels on a width of
                // 1000.
                const float vx = w > 0 ? (initialMousePosition.x - pos.x) / w : 0;
                const float vy = h > 0 ? (initialMousePosition.y - pos.y) / h : 0;
                if (std::fabs(vx) < 0.008f && std::fabs(vy) < 0.008f) {
                    time += e.time().deltaTime;
                    // A nearly still press becomes a stroke after 0.32 seconds, about 20 frames at
                    // 60 per second; from the next frame on, every held frame colours the cell
                    // under the pointer.
                    if (time >= 0.32f) {
                        gesture = MouseGesture::consectiveColoring;
                        if (brush) {
                            brush->setActive(true);
                            pg::MotionService::instance().punchScale(brush, {1, 1, 1}, 1);
                        }
                    }
                } else {
                    gesture = MouseGesture::gesture;
                }
            }
        } else if (gesture == MouseGesture::consectiveColoring) {
            pixelColoring();
        }
    }
    if (in.pointerReleased()) {
        // A tap colours on release, once it is known to be neither a drag nor a stroke. This test
        // must come before gesture and pressOverUi_ are reset below.
        if (gesture == MouseGesture::nothing && !pressOverUi_) pixelColoring();
        if (brush) brush->setActive(false);
        gesture = MouseGesture::nothing;
        time = 0;
        pressOverUi_ = false;
    }
}

void GameManager::pixelColoring() {
    if (isDone || !cam || !spriteController || !currentList) return;
    const pg::Vec2 s = pg::Engine::current().input().pointerPosition();
    const pg::Vec3 p = cam->screenToWorldPoint({s.x, s.y, 100});
    const pg::Vec3 root = spriteController->position();
    // One world unit is one cell. Floor sends -0.3 to -1, which the range test rejects; a plain
    // cast to int would give 0 and colour an edge cell.
    const float fx = std::floor(p.x + offset.x - root.x), fy = std::floor(p.y + offset.y - root.y);
    const int W = width(), H = height();
    // Tested as floats and in negated form, so NaN and values too large for an int are turned away
    // before the casts.
    if (!(fx >= 0 && fy >= 0 && fx < static_cast<float>(W) && fy < static_cast<float>(H))) return;
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    const pg::ColorF q = quantize(referenceTexture.getPixel(x, y));
    const pg::ColorF qs = quantize(colorTexture->image().getPixel(x, y));
    // Skips cells whose reference is less than half opaque, cells of another colour and cells
    // already filled. The comparison is exact, so currentColor must equal the quantized reference
    // colour.
    if (!(q.a >= 0.5f) || !(q == toColorF(currentColor)) || q == qs) return;
    const int cell = x + W * y;
    // Cells are numbered row by row: x 3, y 2 in a picture 10 wide is cell 23. Since removal
    // succeeds once per listed cell, the totals below can't count a cell twice.
    if (!currentList->remove(cell)) return;  // not a cell of this colour's list: nothing to count
    IsUserColorTheTexture = true;
    noteColoured(cell);
    colorTexture->setPixel(x, y, q);
    playParticleSystem({p.x, p.y});
    colorTexture->apply();
    setHighlight(cell, {0, 0, 0, 0});
    ++totalColorPixels;
    if (progressBar && progressBar->childCount() > 0)
        if (auto* ring = progressBar->getChild(0)->gameObject().getComponent<pg::UiImage>())
            ring->setFillAmount((currentColorCounter - static_cast<float>(currentList->size())) / currentColorCounter);
    if (completeProgress) completeProgress->setFillAmount(static_cast<float>(totalColorPixels) / static_cast<float>(totalPixels));
    if (currentList->empty()) {
        setButtonLabelChecked(currentColorButton);
        isTextureCompletlyColor();
    }
}

// Moves the selection to the next colour with cells left, or finishes the picture when there is
// none.
void GameManager::isTextureCompletlyColor() {
    isTextureComplete = true;
    const int n = static_cast<int>(mapping.size());
    for (int i = 0; i < n; ++i) {
        // Starts at the current colour and wraps round: with 5 colours and index 3 the order is 3,
        // 4, 0, 1, 2.
        const int k = (currentIndex + i) % n;
        if (mapping[static_cast<std::size_t>(k)].empty()) continue;
        unSlectPerviousColorNumbers();
        pg::GameObject* button = paletteButton(k);
        currentColorButton = button ? &button->transform() : nullptr;
        selectcurrentColorNumbers();
        invoke("revealSelectedColor", 0, [this] { revealSelectedColor(); });
        isTextureComplete = false;
        if (MusicManager::controller) MusicManager::controller->completionSound();
        achievements();
        return;
    }
    // Reached only when no list has cells left, which includes an empty mapping.
    done(false);
    if (MusicManager::controller) MusicManager::controller->successSound();
}

void GameManager::revealSelectedColor() {
    if (!currentColorButton || !colorButtonList || !colorButtonList->parent()) return;
    auto* scroll = colorButtonList->parent()->gameObject().getComponent<pg::ScrollView>();
    auto* button = currentColorButton->gameObject().getComponent<pg::RectTransform>();
    // A maxScroll of zero leaves nothing to scroll, and it would also be the divisor in the last
    // line.
    if (!scroll || !button || scroll->maxScroll() <= 0) return;
    const pg::Rect view = scroll->viewport().screenRect();
    const pg::Rect shown = button->screenRect();
    if (view.width <= 0) return;
    // Screen pixels to the strip's units; a margin of half a button keeps its neighbour in sight.
    const float unitsPerPixel = scroll->viewport().size().x / view.width;
    const float margin = shown.width * 0.5f;
    float shift = 0;
    // A button 100 pixels wide at x -20 in a view starting at 0 has a margin of 50, so the shift
    // is -70. A button already in sight with its margin gives 0 and the strip stays put.
    if (shown.x - margin < view.x) shift = shown.x - margin - view.x;
    else if (shown.xMax() + margin > view.xMax()) shift = shown.xMax() + margin - view.xMax();
    if (shift == 0) return;
    const float target = std::clamp(scroll->scrollPosition() + shift * unitsPerPixel, 0.0f, scroll->maxScroll());
    // scrollTo is given a fraction of the full range, so the clamped target is divided by
    // maxScroll.
    scroll->scrollTo(target / scroll->maxScroll(), 0.3f);
}

// Returns the first idle effect; if all are playing, the last one in the pool is reused. The
// result is null when the pool holds no particle system, which playParticleSystem checks.
pg::ParticleSystem* GameManager::FindUsableObject() {
    if (!particlePool || particlePool->childCount() == 0) return nullptr;
    pg::ParticleSystem* last = nullptr;
    for (int i = 0; i < particlePool->childCount(); ++i) {
        auto* effect = particlePool->getChild(i)->gameObject().getComponent<pg::ParticleSystem>();
        if (!effect) continue;
        if (!effect->isPlaying()) return effect;
        last = effect;
    }
    return last;
}

void GameManager::playParticleSystem(pg::Vec2 point) {
    pg::ParticleSystem* effect = FindUsableObject();
    if (!effect) return;
    effect->transform().setPosition({point.x, point.y, -1});
    pg::Color base = currentColor;
    if (currentColorButton)
        if (auto* image = currentColorButton->gameObject().getComponent<pg::UiImage>()) base = image->color();
    pg::Color c = ChangeColorBrightness(base, 0.1f);
    // Set after the brightening, because ChangeColorBrightness returns an alpha of 1 whatever it
    // was given.
    c.a = 0.5f;
    effect->setStartColor(c);
    effect->play();
}

// Negative f scales towards black and positive f moves towards white: a channel of 0.5 becomes
// 0.45 at -0.1 and 0.55 at 0.1. Results stay within 0 to 1 while f is between -1 and 1.
pg::Color GameManager::ChangeColorBrightness(pg::Color c, float f) {
    if (f < 0) return {c.r * (1 + f), c.g * (1 + f), c.b * (1 + f), 1};
    return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, 1};
}

}  // namespace PixelArtProject
