// The pixel-art screen's per-frame input: colouring first, then one-finger pan and two-finger zoom, the idle hand and the back key.
#pragma once

#include "pixel_art/mouse_gesture.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace pg {
class Camera;
class SpriteRenderer;
}  // namespace pg

namespace PixelArtProject {

class GameManager;

class CameraHandler : public pg::Component {
public:
    // ---- configured references ----
    pg::SpriteRenderer* ReferenceImage = nullptr;  // the grey layer on the picture root
    pg::GameObject* tutorial = nullptr;            // the idle hand

    // ---- state ----
    MouseGesture mouseGesture = MouseGesture::nothing;
    pg::Camera* cam = nullptr;
    GameManager* gameManager = nullptr;
    pg::Vec3 LastFinger1Pos, LastFinger2Pos;
    pg::Vec3 currentFinger1Pos, currentFinger2Pos;
    float _lastDistance = 0;
    float _currentDistance = 0;
    pg::Vec2 lastMouseWorldPos;
    float screenRatio = 1;
    float xRatio = 0, yRatio = 0;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    float default_minX = 0, default_minY = 0, default_maxX = 0, default_maxY = 0;
    float default_OrthSize = 0;
    float diff = 0;
    float alpha = 1;
    bool isPanning = false;
    bool TouchEnabled = true;
    float idleTimeThreshold = 10;
    float idleTimer = 0;
    bool tutorialShown = false;

    // The zoom never goes below this orthographic size.
    static constexpr float kMinOrthographicSize = 8;

    bool touchEnabled() const { return TouchEnabled; }
    // Turning touch off also asks for the idle hand (which stays hidden while the tools are).
    void setTouchEnabled(bool on);

    void ShowTutorial();
    void HideTutorial();
    void smoothTransition(float size);
    void UpdateTheLimit();

    void awake() override;
    void start() override;
    void update() override;

    void CameraInitialization();
    void handleTouch();
    void touching();
    void pannning();
    void zoomingCamera(float offset);
    void ZommingOutResettingImage();

private:
    pg::Vec2 pointerWorld() const;
};

}  // namespace PixelArtProject
