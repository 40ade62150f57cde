// Small components of the pixel-art screen: the brush marker, the praise line, the gesture hint and the
// hint marker's pulse.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace pg {
class Camera;
class OpacityGroup;
class Sprite;
class Text;
class UiImage;
}  // namespace pg

namespace PixelArtProject {

// Marker shown while a stroke colours; it follows the finger.
class Brush : public pg::Component {
public:
    std::array<std::shared_ptr<pg::Sprite>, 2> brushSprites;
    pg::UiImage* handImage = nullptr;

    void start() override;
    void update() override;
};

// Two colours a text is shaded between, top to bottom.
struct Gradient {
    pg::Color top = pg::Color::white();
    pg::Color bottom = pg::Color::white();
};

// A gradient effect on a text. The interface draws one colour per text, so the text takes the
// gradient's mid colour; the gradient itself is kept for a backend that can shade.
class TextGradient : public pg::Component {
public:
    Gradient gradient;
    void apply(const Gradient& g);
};

// A praise line that fades in with a random phrase and fades out again.
class Appreciation : public pg::Component {
public:
    std::vector<std::string> phrases;
    pg::Text* aprreciatetionText = nullptr;
    pg::OpacityGroup* canvasGroup = nullptr;
    TextGradient* gradientText = nullptr;
    std::vector<Gradient> gradientColorsArray;

    void awake() override;
    void Appreciate();
    void Hide();
    void Deactive();
};

// Sizes the finished view's confetti to the camera's view when it is shown: the view's size
// depends on the picture, so fixed world sizes would be specks on a wide picture.
class ConfettiSizer : public pg::Component {
public:
    pg::Camera* cam = nullptr;
    void onEnable() override;
};

// The gesture hint line: it has said its piece once the player touches the picture, so it fades out
// at the first press that is not on the interface and stays out for the visit.
class GestureHintFade : public pg::Component {
public:
    static constexpr float kFadeSeconds = 0.5f;
    pg::OpacityGroup* group = nullptr;

    void update() override;

private:
    bool fading_ = false;
};

// The hint marker's endless pulse.
class HintPopup : public pg::Component {
public:
    void start() override;
};

}  // namespace PixelArtProject
