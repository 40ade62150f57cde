// Opening and closing the how-to-play panel, and one clip playing per page.
#include "game/video_tutorial.h"

#include "core/global_values.h"
#include "game/layout_kit.h"
#include "game/page_dots.h"
#include "game/music_manager.h"
#include "game/panel_pop.h"
#include "platform/motion/motion.h"
#include "platform/render/assets.h"
#include "platform/ui/ui.h"

// Runs the how-to-play panel: its pages, the clip toggles that follow them, and its opening and
// closing. A page change is written to GlobalValues::PageCurrent, from which videoSelection
// switches the toggles. The component sits on the backdrop and reaches the panel as child 0;
// closing shrinks that panel first and hides both only when the motion completes.
void VideoTutorial::start() {
    if (pager)
        pager->pageChanged().addListener([this](int p) {
            // Pages 0 to 3 pass unchanged and a higher number falls back to 0.
            GlobalValues::PageCurrent = p <= 3 ? p : 0;
            videoSelection();
        });
}

void VideoTutorial::openTutorialPanel() {
    clickSound();
    if (gameObject().childCount() > 0) openepanel(gameObject().child(0));
}

void VideoTutorial::closeTutorialPanel() {
    clickSound();
    if (gameObject().childCount() > 0) closepanel(gameObject().child(0));
}

void VideoTutorial::videoSelection() {
    const int n = static_cast<int>(gestureVideo.size());
    // An index outside the list gives null, so a stale or unset page switches nothing.
    auto at = [&](int i) -> pg::Toggle* { return i >= 0 && i < n ? gestureVideo[static_cast<std::size_t>(i)] : nullptr; };
    if (auto* t = at(GlobalValues::PageCurrent)) t->setIsOn(true);
    // The same page again leaves its clip on.
    if (identifier != GlobalValues::PageCurrent)
        if (auto* t = at(identifier)) t->setIsOn(false);
    // Kept for the next change: going from page 0 to 2 switches toggle 2 on and toggle 0 off, then
    // stores 2 here.
    identifier = GlobalValues::PageCurrent;
}

void VideoTutorial::openepanel(pg::GameObject* panel) { popPanelOpen(panel); }

// Shrinks only to half size: the backdrop goes with it, so the panel never shows that small.
void VideoTutorial::closepanel(pg::GameObject* panel) {
    // The hide waits for the shrink to finish; opening the panel again before then stops the
    // shrink, and the panel stays up.
    popPanelClosed(panel, [this, panel] { deactivePanel(panel); }, 0.5f);
}

void VideoTutorial::deactivePanel(pg::GameObject* panel) {
    panel->setActive(false);
    if (panel->parent()) panel->parent()->setActive(false);
    GlobalValues::IsLearning = 1;
}

VideoTutorial& createVideoTutorial(pg::GameObject* canvas) {
    using kit::rect;
    using kit::stretched;
    auto* panel = kit::panelOnBackdrop(canvas, "VideoTutorial", "panel", {900, 1100}, pg::Color(0, 0, 0, 0.55f));
    auto* backdrop = panel->parent();
    kit::image(panel, pg::Color::white(), "UI/Panel");
    kit::label(rect("heading", panel, {0.5f, 1}, {800, 110}, {0, -80}), "How to play", 64, pg::Color::bytes(60, 60, 80));

    auto* pagerObject = rect("pager", panel, {0.5f, 0.5f}, {780, 600}, {0, 40});
    auto& pager = pagerObject->addComponent<pg::PagingView>();
    auto* content = stretched("Content", pagerObject);

    auto& tutorial = backdrop->addComponent<VideoTutorial>();
    tutorial.pager = &pager;
    // The toggles are pushed in page order because videoSelection uses the page number as their
    // index. The count of 4 also has to agree with the page limit in start and the number of dots
    // below.
    for (int i = 0; i < 4; ++i) {
        auto* page = stretched(std::to_string(i), content);
        auto& toggle = page->addComponent<pg::Toggle>();
        toggle.setTransition(pg::Transition::None);
        // The pager turns the clips on and off; a tap on the page must not switch its clip off.
        toggle.setInteractable(false);
        auto& image = kit::image(stretched("clip", page, 20, 20, 20, 20), pg::Color::white(),
                                 ("UI/Tutorial/" + std::to_string(i)).c_str());
        image.setPreserveAspect(true);
        toggle.setGraphic(&image);
        toggle.setIsOnWithoutNotify(i == 0);
        tutorial.gestureVideo.push_back(&toggle);
    }

    // The pager is 600 high and centred at 40, so its lower edge is at -260 and the dots lie 24
    // below it.
    createPageDots(panel, pager, 4, {0.5f, 0.5f}, {0, -284}, pg::Color::bytes(255, 140, 60));

    // Capturing tutorial by reference works because the button lies under the backdrop that
    // carries the component.
    kit::captionButton("closeTutorialPanel", panel, {0.5f, 0}, {420, 130}, {0, 110}, "Got it!", pg::Color::bytes(255, 140, 60),
                       [&tutorial] { tutorial.closeTutorialPanel(); }, 56);

    // Starts closed; popPanelOpen activates the backdrop again along with the panel.
    backdrop->setActive(false);
    return tutorial;
}
