// The car sort tutorial: the first two levels as fixed boards with a typed instruction and the
// lane to tap pulsing; other lanes take no taps until the guided steps are done.
#pragma once

#include <string>
#include <vector>

#include "car_sort/lane_board.h"
#include "platform/motion/motion.h"

namespace CarSort {

class Tutorial : public LaneBoard {
public:
    static inline bool isGameOver = false;

    pg::GameObject*& highlightBottle = hightlightBottle;
    pg::Text* TutorialTextObj = nullptr;
    // The dark band behind the instruction, and the glow on the lane the step asks for.
    pg::GameObject* TextBand = nullptr;
    pg::GameObject* GuideGlow = nullptr;
    std::vector<std::string> tutorialText;
    bool click = false;
    int selectLaneNumber = -1;
    pg::TweenId ScaleTween0 = 0, ScaleTween1 = 0, ScaleTween2 = 0;
    pg::Button* TapToContinue = nullptr;
    pg::GameObject* Center = nullptr;
    pg::GameObject* Left = nullptr;

    void start() override;
    void update() override;

    pg::Sequence TutorialStart();
    void ActivateTubes();
    void FillColor();
    void MySelectedTube(int tubeCount, const pg::Template* car);
    pg::Sequence TutorialLevel1();
    pg::Sequence TutorialLevel2();
    void TubeClicked(TubeController* TubeObj) override;
    pg::Sequence ActiveCompletionPanel();
    pg::Sequence CompletionEffects();
    void NextLevel();
    void RestartTurorial();
    void RestartLevel();
    void RestartLevelNoAds();
    void ImportUnlockedAssets();
    void ExitTutorial();

    bool& gameOverFlag() override { return isGameOver; }
    void levelWon() override;
    float carGap() const override { return 0.7f; }

    // Reached at level 3 or later (through the screen's tutorial control): level 2's board again,
    // as practice, and continuing goes back to the car sort screen without touching "Level".
    bool practice() const { return practice_; }
    int tutorialLevel() const { return level_; }

private:
    pg::Sequence guidedStep(int lane, int text);
    pg::Sequence typeText(int text);
    bool practice_ = false;
    int level_ = 1;
    std::string typed_;
};

class TutorialTubeController : public TubeController {
protected:
    bool ownsMarkers() const override { return false; }
};

class TutorialCarEffects : public CarEffects {
protected:
    bool touchesButtons() const override { return false; }
};

}  // namespace CarSort
