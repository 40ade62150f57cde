// The voxel screen's orbit camera: one finger turns the model, two fingers pinch to zoom or drag to pan.
#include "voxel/camera_pan.h"

#include <algorithm>
#include <cmath>

#include "core/global_values.h"
#include "game/loading_script.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/pointer_hooks.h"
#include "platform/ui/event_system.h"
#include "voxel/game_manager.h"

namespace VoxelProject {

namespace {

// Counts as nothing selected when there is no event system. While a control is selected, both
// gestures ignore the fingers.
bool controlSelected() {
    pg::EventSystem* events = pg::EventSystem::current();
    return events && events->currentSelected();
}

// A touch reported as Ended or Canceled no longer counts, so lifting one of two fingers brings the
// count to 1 at once.
bool down(const pg::Touch& t) { return t.phase != pg::TouchPhase::Ended && t.phase != pg::TouchPhase::Canceled; }

// A finger that has not moved gives the zero vector instead of a division by zero. The dot product
// in twoFingerGesture() is then 0, which neither zooms nor pans.
pg::Vec2 unit(pg::Vec2 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 0 ? pg::Vec2{v.x / len, v.y / len} : pg::Vec2{0, 0};
}

}  // namespace

void CameraPan::awake() {
    if (!cam) cam = gameObject().getComponent<pg::Camera>();
    gameManager_ = gameObject().getComponent<GameManager>();
}

int CameraPan::fingersDown() {
    int fingers = 0;
    for (const pg::Touch& t : pg::Engine::current().input().touches()) fingers += down(t);
    return fingers;
}

void CameraPan::update() {
    const int fingers = fingersDown();
    // Both flag updates stand before the early return, so the flag stays right while a scene loads
    // or a panel is open. It outlasts the second finger and clears when no finger is left.
    if (fingers >= 2) secondFingerThisPress = true;
    if (fingers == 0) secondFingerThisPress = false;
    if (LoadingScript::sceneLoading || GlobalValues::isPanelOpen) return;
    if (fingers == 2) {
        // The finger that remains after a pinch must start a new turn from its own position, or
        // the model would jump by the distance between old and new touch.
        isRotating = false;
        twoFingerGesture();
    } else if (fingers == 1) {
        oneFingerTurn();
    } else {
        isRotating = false;
    }
}

void CameraPan::oneFingerTurn() {
    const pg::Input& in = pg::Engine::current().input();
    pg::GameObject* root = GlobalValues::character;
    if (!in.pointerHeld() || controlSelected() || !(GlobalValues::isGestureUnlock || GlobalValues::isDone) || !root) return;
    // A drag that began on the interface (the palette strip) scrolls it, not the model.
    if (in.pointerPressed()) pressOverUi_ = pg::PointerHooks::current() && pg::PointerHooks::current()->blockedByUi();
    // The answer is taken in the frame of the press and kept, so a drag that slides from the
    // interface onto the model still does not turn it.
    if (pressOverUi_) return;
    const pg::Vec2 p = in.pointerPosition();
    if (!isRotating) {
        isRotating = true;
        startTouch = currentTouch = p;
        return;
    }
    perviousTouch = currentTouch;
    currentTouch = p;
    pg::Transform& t = root->transform();
    // The threshold of 3 is measured from the start of the drag, but the turn uses the last step.
    // With the start at x 100 and a move from 110 to 120, the turn is -10 * 0.3 = -3. Each axis
    // has its own threshold, so a level drag does not tilt the model.
    if (std::fabs(p.x - startTouch.x) > 3) t.rotateAround(t.position(), {0, 1, 0}, -(currentTouch.x - perviousTouch.x) * rotationSpeed);
    if (std::fabs(p.y - startTouch.y) > 3) t.rotateAround(t.position(), {-1, 0, 0}, -(currentTouch.y - perviousTouch.y) * rotationSpeed);
}

void CameraPan::twoFingerGesture() {
    if (controlSelected()) return;
    const pg::Input& in = pg::Engine::current().input();
    const pg::Touch* f[2] = {nullptr, nullptr};
    int n = 0;
    for (const pg::Touch& t : in.touches())
        if (n < 2 && down(t)) f[n++] = &t;
    // Both pointers are set because update() calls this when exactly two touches passed the same
    // down() test.
    const pg::Vec2 p0 = f[0]->position, p1 = f[1]->position;
    // When a finger has just landed, the stored positions belong to an earlier gesture, so this
    // frame just records new ones.
    if (f[1]->phase != pg::TouchPhase::Began && f[0]->phase != pg::TouchPhase::Began) {
        const pg::Vec2 q0 = perviousZoomPositions[0], q1 = perviousZoomPositions[1];
        const float before = std::hypot(q0.x - q1.x, q0.y - q1.y);
        const float now = std::hypot(p0.x - p1.x, p0.y - p1.y);
        const pg::Vec2 d0 = unit({p0.x - q0.x, p0.y - q0.y}), d1 = unit({p1.x - q1.x, p1.y - q1.y});
        // Fingers moving apart along x give (-1,0) and (1,0), so -1 and a zoom; moving together
        // they give 1 and a pan.
        const float dot = d0.x * d1.x + d0.y * d1.y;
        if (dot < 0) {
            // Changing between zoom and pan takes two frames that point to the other gesture, with
            // none for the current gesture between them. One shaky frame is therefore dropped
            // instead of switching the mode.
            if (!isPanning) {
                percsionFactor = 0;
                ZoomCamera(now - before, zoomSpeedTouch);
            } else if (++percsionFactor >= 2) {
                isPanning = false;
                percsionFactor = 0;
            }
        } else if (dot > 0) {
            if (isPanning) {
                percsionFactor = 0;
                panning({(p0.x + p1.x) - (q0.x + q1.x), (p0.y + p1.y) - (q0.y + q1.y)});
            } else if (++percsionFactor >= 2) {
                isPanning = true;
                percsionFactor = 0;
            }
        }
    }
    perviousZoomPositions = {p0, p1};
}

void CameraPan::ZoomCamera(float offset, float speed) {
    if (!cam) return;
    const float fov = cam->fieldOfView();
    perviousZoomValue = fov;
    // The step shrinks with the field of view. At 60, fingers 40 further apart give 60 - 40 * 0.05
    // = 58; at 30 the same move takes off 1.
    const float next = std::clamp(fov - offset * speed * fov / 60.0f, static_cast<float>(cameraZoomBounds[0]),
                                  static_cast<float>(cameraZoomBounds[1]));
    cam->setFieldOfView(next);
    currentZoomValue = next;
    if (!gameManager_) return;
    // The view changes when a step crosses the limit: 51 to 50 shows numbers, 50 to 51 shows
    // greys. The isGrayScale test skips a view that is already shown.
    if (next <= kNumberViewFov && fov > kNumberViewFov && GlobalValues::isGrayScale)
        gameManager_->convertRGB();
    else if (fov <= kNumberViewFov && next > kNumberViewFov && !GlobalValues::isGrayScale)
        gameManager_->convertGrayScale();
}

void CameraPan::panning(pg::Vec2 d) {
    if (!cam) return;
    const float fov = cam->fieldOfView();
    const pg::Vec3 p = cam->transform().position();
    const float bx = static_cast<float>(cameraPositionBounds[0]), by = static_cast<float>(cameraPositionBounds[1]);
    // The camera moves against the fingers so that the model follows them. The sum of two finger
    // moves of 10 is 20, which at a field of view of 60 shifts the camera by 0.4.
    const float x = std::clamp(p.x - d.x * panSpeed * fov / 60.0f, -bx, bx);
    const float y = std::clamp(p.y - d.y * panSpeed * fov / 60.0f, -by, by);
    cam->transform().setPosition({x, y, 0});
}

}  // namespace VoxelProject
