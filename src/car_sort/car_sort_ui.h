// Building blocks of the two car sort layouts: interface pieces and the shared world.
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

namespace ui {

inline const pg::Color kInk = pg::Color::bytes(44, 52, 70);
inline const pg::Color kPanel = pg::Color::bytes(255, 255, 255);
inline const pg::Color kAccent = pg::Color::bytes(255, 176, 40);
inline const pg::Color kGold = pg::Color::bytes(255, 200, 40);

std::string utf8(char32_t cp);
pg::Text& label(pg::GameObject* o, const std::string& text, int size, pg::Color color, bool icon = false);
pg::GameObject* textObject(const std::string& name, pg::GameObject* parent, pg::Vec2 anchor, pg::Vec2 size, pg::Vec2 pos,
                           const std::string& text, int fontSize, pg::Color color, bool icon = false);
pg::GameObject* panel(const std::string& name, pg::GameObject* parent, pg::Vec2 size, pg::Vec2 pos, pg::Color color = kPanel);
// A round button with an icon glyph and a caption under it.
pg::Button& roundButton(const std::string& name, pg::GameObject* parent, pg::Vec2 anchor, pg::Vec2 pos, char32_t glyph,
                        const std::string& caption, std::function<void()> onClick, float size = 160);
}  // namespace ui

// The world both screens share: camera (framing the board), light, board plane, the loose-object
// parent, the selection highlight, completion particles and the two traffic roads.
struct BoardWorld {
    pg::Camera* camera = nullptr;
    CameraOrthographicSetting* cameraSetting = nullptr;
    pg::GameObject* board = nullptr;
};
BoardWorld buildBoardWorld(LaneBoard& controller, pg::GameObject* cameraObject);
// The full-screen interface canvas.
pg::GameObject* buildCanvas();
// The balance at the top right, the coin burst's parent and its reference points.
CoinsScript& buildCoins(pg::GameObject* canvas);

}  // namespace CarSort
