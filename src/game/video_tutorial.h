// The how-to-play panel of the pixel-art screen: pages of gesture clips, shown until the player
// closes it once.
#pragma once

#include <vector>

#include "platform/core/object.h"

namespace pg {
class PagingView;
class Toggle;
}  // namespace pg

// Sits on the panel's backdrop; the panel is its first child.
class VideoTutorial : public pg::Component {
public:
    int identifier = 0;
    // One per page; the one that is on plays (shows) its clip.
    std::vector<pg::Toggle*> gestureVideo;
    // Turning its pages runs videoSelection.
    pg::PagingView* pager = nullptr;

    // Listens to the pager from its first showing on.
    void start() override;

    void openTutorialPanel();
    void closeTutorialPanel();
    void videoSelection();
    void openepanel(pg::GameObject* panel);
    void closepanel(pg::GameObject* panel);
    void deactivePanel(pg::GameObject* panel);
};

// The panel under a canvas, hidden; the pixel-art screen makes it while "IsLearning" is 0 and calls
// openTutorialPanel. Names: "VideoTutorial" (backdrop) / "panel" / "pager", "closeTutorialPanel".
VideoTutorial& createVideoTutorial(pg::GameObject* canvas);
