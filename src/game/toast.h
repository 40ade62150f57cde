// Short on-screen messages that fade after a delay.
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace pg {
class OpacityGroup;
class Text;
}  // namespace pg

class Toast : public pg::Component {
public:
    static inline Toast* current = nullptr;

    pg::Text* text = nullptr;
    pg::OpacityGroup* group = nullptr;

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Shows the message and hides it after hideDelay seconds. An earlier pending hide is not
    // cancelled: it still hides whatever is shown when it falls due.
    void Show(const std::string& message, float hideDelay);
    void Hide();

private:
    void display(const std::string& message, float hideDelay);
};

// Toast::current->Show(...) when a toast exists on the screen, else only the journal line.
void showToast(const std::string& message, float hideDelay);

// For a message that must outlive the screen that raised it (a save that failed on leaving): shown
// at once when a toast is up and no scene change runs, else by the next screen's toast.
void postToast(const std::string& message, float hideDelay);

// A toast line on a canvas: its rect at an anchor of the canvas, offset by pos. Each screen puts it
// where no control lies, so a message never hides what the player would tap next.
pg::GameObject* createToast(pg::GameObject* canvas, pg::Vec2 anchor, pg::Vec2 size, pg::Vec2 pos = {});
// The same near the bottom of the canvas, for a screen that has not chosen its place.
pg::GameObject* createToast(pg::GameObject* canvas);
