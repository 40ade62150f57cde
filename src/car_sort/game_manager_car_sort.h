// The car sort screen's controller: level set-up and dealing, taps and moves, the aids (undo,
// skip, extra lane, restart), the level-complete and rating panels, and leaving the screen.
#pragma once

#include "promotion/promotion_settings.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "car_sort/lane_board.h"
#include "platform/core/math.h"

namespace pg {
class MeshRenderer;
class Text;
class UiImage;
}  // namespace pg

namespace CarSort {

class CameraOrthographicSetting;

class GameManagerCarSort : public LaneBoard {
public:
    static inline bool isGameOver = false;

    std::vector<const pg::Template*> mySelectedCars;
    std::vector<int> colorCounter;
    pg::MeshRenderer* PlaneMat = nullptr;
    std::vector<std::array<int, 3>> Record;  // newest last
    std::array<pg::Color, 4> MatColor{pg::Color{0.5f, 0.5f, 0.5f, 1}, pg::Color{0, 0.6f, 0.8f, 1},
                                      pg::Color{0.8f, 0.5f, 0.8f, 1}, pg::Color{1, 0.6f, 0.5f, 1}};
    std::vector<int> carUsed;

    pg::GameObject* UpdatedLevel = nullptr;
    pg::GameObject* UpdatedNavMesh = nullptr;
    TubeController* ChildHolder = nullptr;
    TubeController* UpdatedChildHolder = nullptr;
    int updatedTotalTubesCount = 0;
    pg::GameObject* Left = nullptr;
    pg::GameObject* Center = nullptr;
    pg::Button* TapToContinue = nullptr;
    pg::GameObject* StarBase = nullptr;
    int i = 0;
    pg::UiImage* icon = nullptr;
    pg::Button* RestartButton = nullptr;

    pg::GameObject* LoadingPanel = nullptr;
    pg::UiImage* FillBar = nullptr;
    pg::UiImage* Car = nullptr;

    // The short message that tells the player a board at rest has no way left to a win.
    pg::GameObject* NoWayPanel = nullptr;
    CameraOrthographicSetting* cameraSetting = nullptr;
    // Deals tried before one is kept (only a deal proven winnable, and not already won, is kept).
    int dealsTried = 0;
    // Positions the solver may store for one board; every board the game deals is decided well
    // within it.
    long solverNodeCap = kSolverNodeCap;
    // Positions the solver expands in one frame.
    static constexpr long kSolverNodesPerFrame = 400;
    // The fewest moves that win the dealt board, and the moves the player has made on it.
    int fewestMoves = 0;
    int movesMade = 0;
    // The hint aid: one free hint a level, then one per rewarded ad.
    pg::Button* HintButton = nullptr;
    int freeHints = 1;
    // "Moves N · fewest M" on the level-complete panel.
    pg::Text* MovesText = nullptr;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // ---- level set-up ----
    pg::Sequence LevelStart();
    void ResetChecks();
    void ImportUnlockedAssets();
    void AddCars(int pack);
    void ActivateTubes();
    static int CalculateTubes(int levelNo);
    int GetVersion(int numberOfTubes);
    void LoadSelectedPack(int tubes);
    int MySelectedColor();
    void FillColor(int tubes);
    int CarToUse();
    void MySelectedTube(int tubeCount, pg::GameObject* car);
    void ApplyMaterial();
    void ExitMiniGame();
    void PlayTutorial();

    // ---- moves ----
    void TubeClicked(TubeController* TubeObj) override;
    void AddRecord() override;
    bool keepsRecords() const override { return true; }
    void shortenRecord(int recordIndex, int moved) override;
    int recordCount() const override { return static_cast<int>(Record.size()); }
    bool& gameOverFlag() override { return isGameOver; }
    void levelWon() override;
    bool carsHoldButtons() const override { return true; }

    // ---- aids and transitions ----
    void WatchUndoAd();
    void rewardedUndoEvent(bool watched);
    void UndoUpdated();
    void WatchAd();
    void RewardEarned(bool isdone);
    void SkipLevel();
    void WatchHintAd();
    void rewardedHintEvent(bool watched);
    // Makes the next move of a shortest win from the board as it is.
    bool Hint();
    void AddLaneWatchAd();
    void rewardedAddLaneEvent(bool watched);
    void AddLane();
    void RestartLevel();
    void NextLevel();
    pg::Sequence ActiveCompletionPanel();
    pg::Sequence CompletionStarEffect();
    void OpenRateUsPanel();
    pg::Sequence StarAnimation();
    void RateUs();
    void CloseRateUsPanel(pg::GameObject* panel);
    void ToggleUndo();
    void ToggleSkip();
    void ToggleAddBottle();
    void likeUs();
    void shareUs();
    pg::Sequence Loading();

    // A shortest way to a win from the board as it is, in lane indices, once the search on it has
    // answered (the deal's own, or the latest check at rest); empty while a check runs or when there
    // is no way left.
    const std::vector<SolverMove>& shortestWin() const { return shortestWin_; }

    // Whether the level start sequence has dealt the current board.
    bool dealt() const { return dealt_; }
    // Where the maker's social page is.
    std::string socialPage{promotion::settings::facebook};
    // The stored level, as the set-up used it.
    int levelNumber() const { return levelNumber_; }

private:
    void endLevel();  // every car back to the pool, the level and its drivable area gone
    void startLevel();
    pg::Sequence checkDeal();
    void levelCannotBeBuilt();
    bool showAidAd(std::function<void(bool)> reward, const char* noAd, float seconds);
    bool adShowing_ = false;
    Board dealtBoard() const;
    void takeBackDeal();
    void checkWayToWin();
    bool dealt_ = false;
    int levelNumber_ = 1;
    std::uint64_t levelStartHandle_ = 0;
    // One search for the deal check and the check at rest: its tables keep their size.
    SolverSearch search_;
    Board restBoard_;
    std::vector<const std::string*> restKinds_;
    bool restChecking_ = false;
    std::vector<SolverMove> shortestWin_;
};

}  // namespace CarSort
