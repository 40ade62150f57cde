// Scene "CarSortTutorial": the board world, the typed instruction line and the tutorial's
// completion panel.
#include "car_sort/camera_orthographic_setting.h"
#include "car_sort/car_sort_content.h"
#include "car_sort/car_sort_layout.h"
#include "car_sort/car_sort_ui.h"
#include "game/music_manager.h"
#include "game/layout_kit.h"
#include "car_sort/coins_script.h"
#include "car_sort/tutorial.h"
#include "game/toast.h"
#include "platform/render/mesh.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace CarSort {

// Builds the whole tutorial scene in code and returns its controller, which sits on the camera
// object. buildBoardWorld fills the controller's shared world parts first; the car kinds, step
// lines and guide glow follow. The interface is then laid on a canvas, where button callbacks hold
// the controller and the coin component by reference, so both must live as long as the buttons.
// The completion panel is fully wired but left inactive, because enabling it is what pays the
// reward.
Tutorial& buildCarSortTutorialScene() {
    pg::Engine& engine = pg::Engine::current();
    engine.beginBuild();

    auto* camObject = pg::GameObject::create("Main Camera");
    auto& t = camObject->addComponent<Tutorial>();
    BoardWorld world = buildBoardWorld(t, camObject);
    world.board->getComponent<pg::MeshRenderer>()->material()->setColor({0.5f, 0.5f, 0.5f, 1});
    // The tutorial's boards are small: a fixed size frames them with room for the instruction.
    world.cameraSetting->orthoValue = 40;
    world.cameraSetting->topBar = 560;
    world.cameraSetting->bottomBar = 200;
    // A null template is skipped, so pourCar can hold fewer than three entries and later kinds
    // move down: without kind 1, kind 2 sits at index 1. The entries are pointers, so the
    // templates must outlive the controller.
    for (int n = 0; n < 3; ++n)
        if (const auto* car = carTemplate(n)) t.pourCar.push_back(car);
    // One line per step, worded for the board it is shown on.
    t.tutorialText = {"Tap the glowing lane to pick up its cars",
                      "Now tap the glowing lane: the cars drive over",
                      "Tap the glowing lane to pick up the car by the road",
                      "Tap the glowing lane: a car of the same kind waits there",
                      "Now sort the rest on your own!",
                      "Well done! A lane of four is complete"};
    t.GuideGlow = laneGlow("guideGlow", {0.3f, 0.95f, 0.55f, 0.55f});

    pg::GameObject* canvas = buildCanvas();
    auto* top = kit::uiObject("topBar", canvas);
    pg::RectTransform::of(*top).setLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {0, 0});
    kit::toolButton("ExitTutorial", top, {0, 1}, {95, -100}, U'\uF015', [&t] {
        clickSound();
        t.ExitTutorial();
    }, 130, ui::kPanel, ui::kInk);
    t.LevelText = &kit::lineRect("LevelText", top, {0.5f, 1}, {500, 110}, {0, -100}, "", 72, pg::Color::white());
    // The coin component is kept because the double button lives on the completion panel, while
    // LevelReward and the ad reward switch it through DoubleCoinsBtn.
    CoinsScript& coins = buildCoins(canvas);
    auto* line = kit::uiObject("TutorialTextObj", canvas);
    pg::RectTransform::of(*line).place({0.5f, 1}, {1000, 200}, {0, -330});
    auto& bg = line->addComponent<pg::UiImage>();
    bg.setColor(pg::Color::bytes(30, 40, 60, 170));
    // The band takes no raycasts, so a tap on it is not caught here.
    bg.setRaycastTarget(false);
    auto* text = kit::uiObject("text", line);
    pg::RectTransform::of(*text).stretch(20, 10, 20, 10);
    auto& lineText = kit::line(text, "", 54, pg::Color::white());
    // The 20-unit side margins leave 960 units of width, which a longer line at size 54 can
    // exceed.
    lineText.setWrap(true);

    auto* center = kit::uiObject("Center", canvas);
    pg::RectTransform::of(*center).place({0.5f, 0.5f}, {10, 10}, {0, 0});
    auto* complete = kit::panel("CompletionPanel", canvas, {880, 900}, {-1400, 0});
    kit::lineRect("title", complete, {0.5f, 1}, {800, 120}, {0, -110}, "Level Complete!", 78, ui::kInk);
    kit::lineRect("reward", complete, {0.5f, 0.5f}, {600, 110}, {0, 120}, "+20", 80, ui::kAccent);
    // LevelReward grants this amount in onEnable, so each activation of the panel pays again. The
    // "+20" caption above is a fixed string and has to be changed together with it.
    complete->addComponent<LevelReward>().amount = 20;
    // A watched ad grants the latest amount once more, so 20 becomes 40 in total; the button is
    // then disabled until LevelReward enables it again.
    coins.DoubleCoinsBtn = &kit::captionButton("DoubleCoins", complete, {0.5f, 0.5f}, {560, 120}, {0, -60}, "Double coins", pg::Color::bytes(80, 150, 230),
                                           [&coins] {
                                               clickSound();
                                               coins.DoubleCoins();
                                           });
    t.TapToContinue = &kit::captionButton("TapToContinue", complete, {0.5f, 0.5f}, {560, 130}, {0, -230}, "Tap to continue",
                                      pg::Color::bytes(80, 190, 110), [&t] { t.NextLevel(); });
    kit::toolButton("RestartTurorial", complete, {1, 1}, {-70, -70}, U'\uF021', [&t] { t.RestartTurorial(); }, 100, ui::kPanel, ui::kInk);
    complete->setActive(false);
    createToast(canvas);

    // TutorialTextObj receives the text component, while the object of that name goes to TextBand.
    t.TutorialTextObj = &lineText;
    t.TextBand = line;
    t.CompletionPanel = complete;
    t.Center = center;
    engine.endBuild();
    return t;
}

}  // namespace CarSort
