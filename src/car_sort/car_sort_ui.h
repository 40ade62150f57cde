// Building blocks of the two car sort layouts, on the layout kit: their colours, the shared world
// and the coin balance.
#pragma once

#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace pg {
class Button;
class Camera;
class Text;
}  // namespace pg

namespace CarSort {

class LaneBoard;
class CameraOrthographicSetting;
class CoinsScript;

// Car sort's own look: its panels are plain white and its ink a little darker than the colouring
// screens'.
namespace ui {

inline const pg::Color kInk = pg::Color::bytes(44, 52, 70);
inline const pg::Color kPanel = pg::Color::bytes(255, 255, 255);
inline const pg::Color kAccent = pg::Color::bytes(255, 176, 40);
inline const pg::Color kGold = pg::Color::bytes(255, 200, 40);

}  // namespace ui

// The world both screens share: camera (framing the board), light, board plane, the loose-object
// parent, the selection highlight, completion particles and the two traffic roads.
struct BoardWorld {
    pg::Camera* camera = nullptr;
    CameraOrthographicSetting* cameraSetting = nullptr;
    pg::GameObject* board = nullptr;
};
BoardWorld buildBoardWorld(LaneBoard& controller, pg::GameObject* cameraObject);
// A glowing strip the size of a lane, hidden; its first child turns with the lane it marks.
pg::GameObject* laneGlow(const std::string& name, pg::Color color);
// The full-screen interface canvas.
pg::GameObject* buildCanvas();
// The balance at the top right, the coin burst's parent and its reference points.
CoinsScript& buildCoins(pg::GameObject* canvas);

}  // namespace CarSort
