// The car sort camera: a fixed top-down view whose orthographic size frames the board in play.
#pragma once

#include <vector>

#include "car_sort/car_sort_content.h"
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
    // whole board between the bars, and centres it there. With the layout's roads the streets and
    // side streets are kept between the bars too (streets that run the whole width may be cut at
    // the screen's sides), and so is the background traffic's road below the board.
    void FrameBoard(const pg::GameObject& level, const std::vector<RoadPiece>* roads = nullptr);
    float appliedSize() const;
};

}  // namespace CarSort
