// The pop every screen's panels open and close with. A panel's parent is its full-screen backdrop.
#pragma once

#include <functional>

#include "platform/core/object.h"

// Shows the panel and its backdrop and grows it from half size to full with a small overshoot.
// Any pop still running on the panel is stopped first: a close left running would hide it again.
void popPanelOpen(pg::GameObject* panel);

// Shrinks the panel to `toScale` with a small wind-up, then calls `hide` (which hides it and its
// backdrop the way the screen wants). Stops any pop still running on the panel first.
void popPanelClosed(pg::GameObject* panel, std::function<void()> hide, float toScale = 0.0f);
