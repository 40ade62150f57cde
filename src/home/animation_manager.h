// The title fill: its fill images fill one after another, then the icon bounces in; and the spring
// used when a panel's content pops open.
#pragma once

#include "platform/core/object.h"

class AnimationManager : public pg::Component {
public:
    // Children: fill images first, the icon last.
    pg::GameObject* title = nullptr;

    void update() override;
    // The panel's child 0 springs to full size.
    void panelOpenAnimation(pg::GameObject* panel);

private:
    bool iconStarted_ = false;
};
