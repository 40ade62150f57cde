// The car sort camera: a fixed top-down view whose orthographic size frames the board in play.
#pragma once

#include "platform/core/object.h"

namespace pg {
class Camera;
}

namespace CarSort {

class CameraOrthographicSetting : public pg::Component {
public:
    // Sized for a 9:16 screen, where it shows the widest boards edge to edge.
    int orthoValue = 64;
    pg::Camera* cam = nullptr;
    // Screen share kept clear of the board by the bars above and below it (reference pixels).
    float topBar = 330;
    float bottomBar = 330;

    void awake() override;
    void SetOrthoValue(int value);
    // Fills the screen's width with the lanes of the level (whatever their count), keeps the
    // whole board between the bars, and centres it there.
    void FrameBoard(const pg::GameObject& level);
    float appliedSize() const;
};

}  // namespace CarSort
