// The title's slow colour fade: rests a few seconds, then blends into the next colour of its list.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace pg {
class Text;
}

class TitleAnimation : public pg::Component {
public:
    std::vector<pg::Color> colorList;
    pg::Text* text = nullptr;
    int currentColorIndex = 0;
    int nextColorIndex = 1;
    float counter = 0;
    float factor = 0.04f;

    // Started every time the object is shown; stops with it.
    void onEnable() override;
    void onDisable() override;

private:
    pg::Sequence fade();
    std::uint64_t running_ = 0;
};
