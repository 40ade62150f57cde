// The guided tutorial boards and where their controls lead.
#include "car_sort/tutorial.h"

#include "car_sort/camera_orthographic_setting.h"
#include "car_sort/car_sort_content.h"
#include "car_sort/car_sort_globals.h"
#include "car_sort/coins_script.h"
#include "game/loading_script.h"
#include "game/music_manager.h"
#include "game/toast.h"
#include "platform/core/journal.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/translation.h"

namespace CarSort {

namespace {

// Runs the guided boards from setup to the next scene. TutorialStart leads to ActivateTubes, which
// builds lanes and roads, and then to FillColor, which places the cars and starts the script for
// the level. The script and the taps meet in two fields: guidedStep sets selectLaneNumber and
// waits for click, and TubeClicked turns away other lanes, sets click and passes the tap on to
// selectOrMove. After a win the completion panel slides in, and NextLevel stores the progress and
// chooses the scene.
pg::PreferenceStore& prefs() { return pg::PreferenceStore::current(); }

}  // namespace

void Tutorial::start() { startSequence(TutorialStart()); }

void Tutorial::update() {
    if (pg::Engine::current().input().backPressed()) ExitTutorial();
}

pg::Sequence Tutorial::TutorialStart() {
    // ExitTutorial turns this on again when the player leaves.
    pg::Engine::current().input().multiTouchEnabled = false;
    startGraceTimer();
    UnSelectLane();
    EmptyTubes = FullTubes = 0;
    isGameOver = false;
    // Despite the key's name, 1 marks a car as available: ImportUnlockedAssets takes the cars
    // whose value is 1.
    for (int n = 0; n <= 4; ++n) prefs().setInt(keys::locked(n), 1);
    co_await pg::WaitRealSeconds{0.2f};
    ActivateTubes();
}

void Tutorial::ActivateTubes() {
    // A stored level of 7 gives practice on board 2 while the label says "Practice"; a stored
    // level of 2 gives the same board as a real level.
    const int N = storedLevel();
    practice_ = N >= 3;
    level_ = practice_ ? 2 : N;
    if (LevelText) {
        if (practice_) LevelText->setText("Practice");
        else LevelText->setText("Level {0}", {std::to_string(N)});
    }
    // The level number is passed one higher, so tutorial level 1 asks for 2. The drivable area and
    // the layout below must use the same number to fit these lanes.
    Level = instantiateLevel(level_ + 1, 0, [](pg::GameObject& lane) { lane.addComponent<TutorialTubeController>(); });
    if (!Level) {
        pg::log::error("car sort: the tutorial board cannot be built; back to the home screen");
        showToast("Tutorial not available", 2);
        goHome();
        return;
    }
    NavMesh = instantiateDrivableArea(level_ + 1, 0, Path);
    if (auto* framing = getComponent<CameraOrthographicSetting>()) {
        const auto layout = levelLayout(level_ + 1, 0);
        framing->FrameBoard(*Level, layout ? &layout->roads : nullptr);
        if (layout) trafficZ = trafficMiddle(*layout, trafficZ);
    }
    totalTubesCount = Level->childCount();
    // Comes after Level is set, since MySelectedTube places nothing without it.
    FillColor();
}

void Tutorial::FillColor() {
    // Three distinct kinds are needed; a car file that cannot be read is replaced by the next one.
    std::vector<const pg::Template*> kinds;
    for (const pg::Template* t : pourCar)
        if (t && kinds.size() < 3) kinds.push_back(t);
    // The search through kinds keeps a car already taken from being added a second time.
    for (int n = 0; kinds.size() < 3 && n < kCarCount; ++n)
        if (const auto* t = carTemplate(n); t && std::find(kinds.begin(), kinds.end(), t) == kinds.end()) kinds.push_back(t);
    if (kinds.size() < 3) {
        pg::log::error("car sort: no cars for the tutorial; back to the home screen");
        goHome();
        return;
    }
    const pg::Template *A = kinds[0], *B = kinds[1], *C = kinds[2];
    if (level_ == 1) {
        // Three A and one A: moving lane 0 onto lane 1 completes it in a single move, the two taps
        // TutorialLevel1 asks for.
        for (auto* t : {A, A, A}) MySelectedTube(0, t);
        MySelectedTube(1, A);
        startSequence(TutorialLevel1());
    } else if (level_ == 2) {
        // Listed from slot 0 up, the bottom. The guided moves take C from lane 1 to lane 2, then B
        // from lane 0 to lane 1, leaving B C C, B B B and C C. The player finishes alone with C C
        // onto lane 2 and the last B onto lane 1.
        for (auto* t : {B, C, C, B}) MySelectedTube(0, t);
        for (auto* t : {B, B, C}) MySelectedTube(1, t);
        MySelectedTube(2, C);
        startSequence(TutorialLevel2());
    }
}

// A missing board, lane or car is ignored. The new car is already a child when its slot is worked
// out, hence childCount() - 1.
void Tutorial::MySelectedTube(int tubeCount, const pg::Template* car) {
    if (!Level || tubeCount < 0 || tubeCount >= Level->childCount() || !car) return;
    pg::GameObject* lane = Level->child(tubeCount);
    pg::GameObject* c = pg::instantiate(*car, lane);
    c->setName(car->name);
    giveEffects<TutorialCarEffects>(*c, *this);
    placeInSlot(*c, lane->childCount() - 1);
    // The tag says there are four cars, not that they match: lane 0 of level 2 gets it with two
    // kinds.
    if (lane->childCount() == 4) lane->setTag("Filled");
}

// Starts the typing and returns without waiting for it, so a step can be tapped while its text
// still appears. An index outside tutorialText gives an empty text.
pg::Sequence Tutorial::typeText(int text) {
    typed_ = text >= 0 && text < static_cast<int>(tutorialText.size())
                 ? pg::lang::translate(tutorialText[static_cast<std::size_t>(text)])
                 : "";
    if (!TutorialTextObj) co_return;
    TutorialTextObj->setText("");
    TutorialTextObj->gameObject().setActive(true);
    if (TextBand) TextBand->setActive(true);
    pg::Text* target = TutorialTextObj;
    // The tween reads the text after this coroutine has ended, so it must point at the member
    // typed_; a local string would be gone.
    const std::string* full = &typed_;
    // In UTF-8 a byte whose top bits are 10 continues a character, so the cut moves back past such
    // bytes: one byte into a two-byte letter, end goes from 1 to 0. The minimum keeps the cut
    // inside the text.
    pg::MotionService::instance().value(&TutorialTextObj->gameObject(), 0.0f, static_cast<float>(typed_.size()), 1.0f,
                                        [target, full](float n) {
                                            // Typed a whole letter at a time.
                                            std::size_t end = std::min(full->size(), static_cast<std::size_t>(n));
                                            while (end > 0 && end < full->size() && ((*full)[end] & 0xC0) == 0x80) --end;
                                            target->setTranslated(std::string_view(*full).substr(0, end));
                                        });
    co_return;
}

pg::Sequence Tutorial::guidedStep(int lane, int text) {
    co_await typeText(text);
    selectLaneNumber = lane;
    pg::GameObject* laneObj = Level && lane < Level->childCount() ? Level->child(lane) : nullptr;
    if (laneObj)
        ScaleTween0 = pg::MotionService::instance().scale(laneObj, 1.05f, 1.0f).setLoops(-1, pg::LoopType::PingPong);
    // The pulse alone is easy to miss: the lane also glows until it is tapped.
    if (GuideGlow && laneObj) {
        GuideGlow->transform().setPosition(laneObj->transform().position());
        if (GuideGlow->childCount() > 0) GuideGlow->child(0)->transform().setRotation(laneObj->transform().rotation());
        GuideGlow->setActive(true);
    }
    co_await pg::WaitUntil{[this] { return click; }};
    // Must be cleared here, or the wait in the next step would end at once.
    click = false;
    if (GuideGlow) GuideGlow->setActive(false);
    pg::MotionService::instance().kill(ScaleTween0);
    ScaleTween0 = 0;
    // The pulse can be stopped at any size between 1 and 1.05, so the scale is put back by hand.
    if (laneObj) laneObj->transform().setLocalScale({1, 1, 1});
}

pg::Sequence Tutorial::TutorialLevel1() {
    co_await pg::WaitRealSeconds{1.0f};
    co_await guidedStep(0, 0);
    co_await guidedStep(1, 1);
    co_await typeText(5);
}

pg::Sequence Tutorial::TutorialLevel2() {
    co_await pg::WaitRealSeconds{1.0f};
    co_await guidedStep(1, 2);
    co_await guidedStep(2, 3);
    co_await guidedStep(0, 2);
    co_await guidedStep(1, 3);
    // Lifts the restriction in TubeClicked, so the player can finish the board with any lane.
    selectLaneNumber = -1;
    co_await typeText(4);
}

// Taps are dropped while the completion panel is up or a scene loads. A tap on the wrong lane
// leaves click alone, so the guided step keeps waiting.
void Tutorial::TubeClicked(TubeController* TubeObj) {
    if (CompletionPanel && CompletionPanel->activeSelf()) return;
    if (!TubeObj || ::LoadingScript::sceneLoading) return;
    if (selectLaneNumber != -1 && laneIndex(TubeObj) != selectLaneNumber) {
        // A tap elsewhere is answered, so the player knows the game heard it.
        showToast("Not that one: tap the glowing lane.", 1.5f);
        return;
    }
    click = true;
    clickSound();
    selectOrMove(TubeObj);
}

void Tutorial::levelWon() { startSequence(ActiveCompletionPanel()); }

pg::Sequence Tutorial::ActiveCompletionPanel() {
    co_await pg::WaitRealSeconds{0.5f};
    if (MusicManager::controller) MusicManager::controller->completionSound();
    if (!CompletionPanel) co_return;
    // Stays off until CompletionEffects, started when the panel arrives, turns it on 0.7 seconds
    // later. NextLevel also refuses while it is off.
    if (TapToContinue) TapToContinue->setInteractable(false);
    // Shown as the move starts (a hidden panel's tweens do not run).
    if (TutorialTextObj) TutorialTextObj->gameObject().setActive(false);
    if (TextBand) TextBand->setActive(false);
    if (GuideGlow) GuideGlow->setActive(false);
    CompletionPanel->setActive(true);
    pg::MotionService::instance()
        .moveLocal(CompletionPanel, Center ? Center->transform().localPosition() : pg::Vec3{}, 0.15f)
        .setOnComplete([this] {
            startSequence(CompletionEffects());
            if (CoinsScript::Instance && CoinsScript::Instance->DoubleCoinsBtn)
                CoinsScript::Instance->DoubleCoinsBtn->setInteractable(true);
        });
}

pg::Sequence Tutorial::CompletionEffects() {
    if (TapToContinue) TapToContinue->setInteractable(false);
    co_await pg::WaitRealSeconds{0.7f};
    if (TapToContinue) TapToContinue->setInteractable(true);
}

void Tutorial::NextLevel() {
    if (TapToContinue && !TapToContinue->interactable()) return;
    // Together with the check above, this makes a second tap do nothing, so the level is not
    // raised twice.
    if (TapToContinue) TapToContinue->setInteractable(false);
    for (pg::TweenId t : {ScaleTween0, ScaleTween1, ScaleTween2})
        if (t) pg::MotionService::instance().kill(t);
    // Returns before the stored level is touched, so practice does not alter progress.
    if (practice_) {
        pg::Engine::current().loadScene("CarSort");
        return;
    }
    const int level = storedLevel() + 1;
    prefs().setInt(keys::Level, level);
    // From level 1 the stored value becomes 2 and the tutorial scene loads again for the second
    // board; from 2 it becomes 3, and the tutorial is marked as shown.
    if (level <= 2) {
        pg::Engine::current().loadScene("CarSortTutorial");
    } else {
        prefs().setInt(keys::isTutorialShown, 1);
        pg::Engine::current().loadScene("CarSort");
    }
}

void Tutorial::RestartTurorial() { pg::Engine::current().loadScene("CarSortTutorial"); }

// There is no "Game" screen: restarting the tutorial's level is the nearest to what is asked.
void Tutorial::RestartLevel() {
    clickSound();
    pg::Engine::current().loadScene("CarSortTutorial");
}

void Tutorial::RestartLevelNoAds() { pg::Engine::current().loadScene("CarSortTutorial"); }

// Rebuilds the list from the stored values of cars 0 to 63. A car without a value reads as 0 and
// is left out, as is one whose template cannot be had, so pourCar gets no null entries here.
void Tutorial::ImportUnlockedAssets() {
    pourCar.clear();
    for (int n = 0; n <= 63; ++n)
        if (prefs().getInt(keys::locked(n), 0) == 1)
            if (const auto* t = carTemplate(n)) pourCar.push_back(t);
}

void Tutorial::ExitTutorial() {
    // Back may be pressed while another scene is already loading; leaving then would ask for a
    // second change of screen.
    if (::LoadingScript::sceneLoading) return;
    pg::Engine::current().input().multiTouchEnabled = true;
    goHome();
}

}  // namespace CarSort
