// The voxel screen's orbit camera: one finger turns the model, two fingers pinch to zoom or drag to pan.
#pragma once

#include <array>

#include "platform/core/object.h"

namespace pg {
class Camera;
}

namespace VoxelProject {

class GameManager;

class CameraPan : public pg::Component {
public:
    // ---- configured ----
    pg::Camera* cam = nullptr;
    float rotationSpeed = 0.3f;
    float zoomSpeedTouch = 0.05f;
    float panSpeed = 0.02f;
    std::array<int, 2> cameraZoomBounds{20, 70};
    std::array<int, 2> cameraPositionBounds{12, 16};

    // ---- state ----
    bool isRotating = false;
    pg::Vec2 startTouch, currentTouch, perviousTouch;
    bool isPanning = false;
    int percsionFactor = 0;
    std::array<pg::Vec2, 2> perviousZoomPositions{};
    float perviousZoomValue = 0, currentZoomValue = 0;
    // The field of view at which uncoloured blocks switch between grey levels and numbers.
    static constexpr float kNumberViewFov = 50;
    // A second finger touched since the first went down: the press is a pinch or a pan, and the
    // block under the first finger is not coloured by it.
    static inline bool secondFingerThisPress = false;
    static int fingersDown();

    void awake() override;
    void update() override;

    void ZoomCamera(float offset, float speed);
    void panning(pg::Vec2 direction);

private:
    void oneFingerTurn();
    void twoFingerGesture();
    GameManager* gameManager_ = nullptr;
    bool pressOverUi_ = false;
};

}  // namespace VoxelProject
