// The pixel-art screen's per-frame input: colouring first, then one-finger pan and two-finger zoom, the idle hand and the back key.
#include "pixel_art/camera_handler.h"

#include <algorithm>

#include "game/loading_script.h"
#include "pixel_art/game_manager.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/event_system.h"

namespace PixelArtProject {

// Turns each frame's input into colouring, pinch zoom, panning and an idle hint. Nothing but the
// back key is handled during a scene change or while a UI element is selected. A pinch changes the
// orthographic size, then the grey layer's fade, then the pan limits, and last pulls the picture
// back inside them, each step using the one before. Those limits derive from the bounds and size
// captured at start, so the picture must be in place by then.
void CameraHandler::awake() {
    cam = gameObject().getComponent<pg::Camera>();
    gameManager = gameObject().getComponent<GameManager>();
}

void CameraHandler::start() {
    pg::Engine& e = pg::Engine::current();
    screenRatio = e.screenHeight() > 0 ? static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight()) : 1;
    CameraInitialization();
}

void CameraHandler::CameraInitialization() {
    if (!cam || !ReferenceImage) return;
    default_OrthSize = cam->orthographicSize();
    const pg::Bounds b = ReferenceImage->bounds();
    default_minX = minX = b.min().x;
    default_minY = minY = b.min().y;
    default_maxX = maxX = b.max().x;
    default_maxY = maxY = b.max().y;
    // The ratios are the share of the viewport the picture covers at the starting zoom: a picture
    // 80 units wide in a view 100 units wide gives 0.8. They are measured once, before any zoom,
    // and UpdateTheLimit relies on that.
    xRatio = cam->worldToViewportPoint({maxX, minY, 0}).x - cam->worldToViewportPoint({minX, minY, 0}).x;
    yRatio = cam->worldToViewportPoint({maxX, maxY, 0}).y - cam->worldToViewportPoint({maxX, minY, 0}).y;
}

void CameraHandler::setTouchEnabled(bool on) {
    TouchEnabled = on;
    if (!on) ShowTutorial();
}

void CameraHandler::update() {
    pg::Engine& e = pg::Engine::current();
    pg::Input& in = e.input();
    pg::EventSystem* events = pg::EventSystem::current();
    const bool focusHeld = events && events->currentSelected();
    if (!LoadingScript::sceneLoading && !focusHeld) {
        if (!tutorialShown) {
            if (in.pointerPressed()) {
                idleTimer = 0;
            } else {
                idleTimer += e.time().deltaTime;
                if (idleTimer >= idleTimeThreshold) ShowTutorial();
            }
        } else if (in.pointerPressed()) {
            HideTutorial();
        }
        if (gameManager) gameManager->coloringDetection();
        // Turning touch off stops pan and zoom only; colouring above still runs.
        if (TouchEnabled) handleTouch();
    }
    // The back key leaves whenever no scene change is under way: ignoring it while the player colours
    // would leave the device's back button dead on this screen, and acting on it during a change
    // would start a second change behind the overlay.
    if (in.backPressed() && !LoadingScript::sceneLoading && gameManager) gameManager->back();
}

namespace {

// Fingers still on the glass: a finger lifted this frame is still listed, and counting it would turn
// the release frame of a pinch back into a gesture that swallows the next tap.
int fingersDown(const pg::Input& in) {
    int n = 0;
    for (const pg::Touch& t : in.touches())
        if (t.phase != pg::TouchPhase::Ended && t.phase != pg::TouchPhase::Canceled) ++n;
    return n;
}

}  // namespace

void CameraHandler::handleTouch() {
    pg::Input& in = pg::Engine::current().input();
    if (fingersDown(in) == 2) {
        // A second finger landing during a colouring stroke ends it as a pinch, so the brush is
        // hidden.
        if (mouseGesture == MouseGesture::consectiveColoring && gameManager && gameManager->brush)
            gameManager->brush->setActive(false);
        mouseGesture = MouseGesture::gesture;
        touching();
        isPanning = false;
    } else if (mouseGesture == MouseGesture::gesture) {
        // After a pinch the gesture stays in force, so the finger left down pans. isPanning is set
        // after the call: the first frame only records the pointer, and the picture does not jump
        // from the pinch's last position to the finger.
        pannning();
        isPanning = true;
    } else {
        isPanning = false;
    }
}

void CameraHandler::touching() {
    pg::Input& in = pg::Engine::current().input();
    const pg::Touch* down[2] = {nullptr, nullptr};
    int n = 0;
    for (const pg::Touch& t : in.touches())
        if (n < 2 && t.phase != pg::TouchPhase::Ended && t.phase != pg::TouchPhase::Canceled) down[n++] = &t;
    if (n < 2) return;
    const pg::Touch& t0 = *down[0];
    const pg::Touch& t1 = *down[1];
    // A new finger has no earlier position. Starting both from where they are now makes this
    // frame's change in distance zero, so the zoom does not leap.
    if (t0.phase == pg::TouchPhase::Began || t1.phase == pg::TouchPhase::Began) {
        LastFinger1Pos = {t0.position.x, t0.position.y, 0};
        LastFinger2Pos = {t1.position.x, t1.position.y, 0};
    }
    currentFinger1Pos = {t0.position.x, t0.position.y, 0};
    currentFinger2Pos = {t1.position.x, t1.position.y, 0};
    _lastDistance = pg::Vec3::distance(LastFinger1Pos, LastFinger2Pos);
    _currentDistance = pg::Vec3::distance(currentFinger1Pos, currentFinger2Pos);
    zoomingCamera(_currentDistance - _lastDistance);
    LastFinger1Pos = currentFinger1Pos;
    LastFinger2Pos = currentFinger2Pos;
}

void CameraHandler::zoomingCamera(float d) {
    if (!cam) return;
    // A picture smaller than the zoom floor keeps its starting size rather than zooming out past it.
    const float hi = std::max(default_OrthSize, kMinOrthographicSize);
    // Spreading the fingers shrinks the size, which zooms in: 30 pixels further apart takes 2 off
    // it.
    const float size = std::clamp(cam->orthographicSize() - d / 15.0f, kMinOrthographicSize, hi);
    cam->setOrthographicSize(size);
    smoothTransition(size);
    UpdateTheLimit();
    ZommingOutResettingImage();
}

void CameraHandler::smoothTransition(float size) {
    // The grey layer is opaque from size 38 up and gone at 21 and below; halfway, at 29.5, alpha
    // is 0.5.
    alpha = std::clamp((size - 21.0f) / 17.0f, 0.0f, 1.0f);
    if (ReferenceImage) ReferenceImage->setColor({1, 1, 1, alpha});
}

void CameraHandler::UpdateTheLimit() {
    if (!cam) return;
    diff = default_OrthSize - cam->orthographicSize();
    // Zooming in widens the range in which the picture may move. From a starting size of 40 down
    // to 30, diff is 10; with xRatio 0.8 and screenRatio 0.5, dx is 4, so both sides gain 4 units.
    // At the starting size diff is 0 and the limits are the original bounds.
    const float dx = xRatio * diff * screenRatio;
    const float dy = yRatio * diff;
    minX = default_minX - dx;
    maxX = default_maxX + dx;
    minY = default_minY - dy;
    maxY = default_maxY + dy;
}

pg::Vec2 CameraHandler::pointerWorld() const {
    const pg::Vec2 s = pg::Engine::current().input().pointerPosition();
    return cam ? cam->screenToWorldPoint({s.x, s.y, 100}).xy() : s;
}

void CameraHandler::pannning() {
    pg::Input& in = pg::Engine::current().input();
    if (!ReferenceImage) return;
    if (in.pointerPressed()) lastMouseWorldPos = pointerWorld();
    if (!in.pointerHeld()) return;
    const pg::Vec2 p = pointerWorld();
    if (isPanning) {
        pg::Transform& root = ReferenceImage->transform();
        const float dx = p.x - lastMouseWorldPos.x;
        pg::Bounds b = ReferenceImage->bounds();
        // A step that would carry the picture's edge past its limit is dropped whole, not
        // shortened. The axes are tested apart, so a diagonal drag still slides along a limit.
        if ((dx < 0 && minX <= b.min().x + dx) || (dx > 0 && maxX >= b.max().x + dx)) {
            const pg::Vec3 pos = root.position();
            root.setPosition({pos.x + dx, pos.y, 0});
        }
        const float dy = p.y - lastMouseWorldPos.y;
        // The bounds are read again because the horizontal step may have moved the picture.
        b = ReferenceImage->bounds();
        if ((dy < 0 && minY <= b.min().y + dy) || (dy > 0 && maxY >= b.max().y + dy)) {
            const pg::Vec3 pos = root.position();
            root.setPosition({pos.x, pos.y + dy, 0});
        }
    }
    lastMouseWorldPos = p;
}

void CameraHandler::ZommingOutResettingImage() {
    if (!ReferenceImage) return;
    pg::Transform& root = ReferenceImage->transform();
    auto shift = [&root](float dx, float dy) {
        const pg::Vec3 pos = root.position();
        root.setPosition({pos.x + dx, pos.y + dy, pos.z});
    };
    // Zooming out narrows the limits, which can leave the picture outside them. Each side is
    // pushed back in turn, with fresh bounds after each shift, as a stale value would apply a
    // correction twice. Back at the starting size this returns the picture to its starting place.
    pg::Bounds b = ReferenceImage->bounds();
    if (b.min().x < minX) shift(minX - b.min().x, 0);
    b = ReferenceImage->bounds();
    if (b.max().x > maxX) shift(maxX - b.max().x, 0);
    b = ReferenceImage->bounds();
    if (b.min().y < minY) shift(0, minY - b.min().y);
    b = ReferenceImage->bounds();
    if (b.max().y > maxY) shift(0, maxY - b.max().y);
}

void CameraHandler::ShowTutorial() {
    tutorialShown = true;
    if (tutorial) tutorial->setActive(true);
    // The hand gives way while the brush is out or the tools are hidden. HideTutorial also resets
    // the timer, so an idle player gets the next attempt after another full threshold.
    const bool brushShown = gameManager && gameManager->brush && gameManager->brush->activeSelf();
    const bool toolsHidden = gameManager && gameManager->Randomhide && !gameManager->Randomhide->activeSelf();
    if (brushShown || toolsHidden) HideTutorial();
}

void CameraHandler::HideTutorial() {
    idleTimer = 0;
    tutorialShown = false;
    if (tutorial) tutorial->setActive(false);
}

}  // namespace PixelArtProject
