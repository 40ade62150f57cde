// What the car sort screen and its tutorial share: the lanes of a board, their counters and
// selection, the cars' drive with its lights, and the car pool.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "car_sort/solver.h"
#include "platform/core/engine.h"
#include "platform/core/sequence.h"

namespace pg {
class Button;
class NavAgent;
class Text;
}  // namespace pg

namespace CarSort {

class TubeController;

// The screen controller as lanes and cars see it. GameManagerCarSort and Tutorial are both one.
class LaneBoard : public pg::Component {
public:
    std::vector<TubeController*> tubesInGame;
    int EmptyTubes = 0;
    int FullTubes = 0;
    std::vector<const pg::Template*> pourCar;
    pg::GameObject* Level = nullptr;
    pg::GameObject* Path = nullptr;
    bool islevelStart = true;
    pg::Text* LevelText = nullptr;
    int totalTubesCount = 0;
    // World z of the middle of the level's traffic road, just below the board.
    float trafficZ = -41.97f;
    pg::GameObject* NavMesh = nullptr;
    TubeController* selectedTube = nullptr;
    pg::GameObject* hightlightBottle = nullptr;
    bool PlayParticles = true;
    bool addLaneOptionRemaining = true;
    pg::Template Cone;
    std::vector<pg::GameObject*> CompletionParticels;
    pg::GameObject* CompletionPanel = nullptr;
    pg::Button* undoButton = nullptr;
    pg::Button* AddLaneButton = nullptr;
    pg::Button* SkipButton = nullptr;

    virtual void TubeClicked(TubeController* TubeObj) = 0;
    void UnSelectLane();
    void AddEmpty();
    void RemoveEmpty() { --EmptyTubes; }
    void AddFull();
    void RemoveFull() { --FullTubes; }
    void PlayParticleEffect(pg::Transform* TubeTrans);
    // Panel pop-in and pop-out.
    void openepanel(pg::GameObject* panel);
    void closepanel(pg::GameObject* panel);
    void DisableObject(pg::GameObject* Panel);

    // The move just accepted; the tutorial keeps no records.
    virtual void AddRecord() {}
    virtual bool keepsRecords() const { return false; }
    // A move of fewer cars than recorded (its top car still drove in, or the target filled up).
    virtual void shortenRecord(int /*recordIndex*/, int /*moved*/) {}
    virtual int recordCount() const { return 0; }
    // Seconds between the cars of one move.
    virtual float carGap() const { return 0.1f; }
    virtual bool& gameOverFlag() = 0;
    // Every lane is done: the panel and its effects.
    virtual void levelWon() = 0;
    // Whether lights blinking on and off touch the aid buttons.
    virtual bool carsHoldButtons() const { return false; }
    // Moves whose cars are still leaving their lane (0.1 s apart).
    int dispatching = 0;
    // Set by every change of the board; the controller looks for a way to win once it rests.
    bool boardChanged = false;

    int laneIndex(const TubeController* lane) const;
    TubeController* laneAt(int index) const;
    // Any car of the board still on the road.
    bool anyCarDriving() const;
    // The board as the rules see it: each lane's cars by kind, bottom up, where they are going.
    Board boardState() const;
    // The same into `out`, reusing its lanes and `names` (the kinds seen): a board at rest is
    // checked without allocating.
    void boardState(Board& out, std::vector<const std::string*>& names) const;
    // Selection with the highlight at the lane.
    void selectLane(TubeController* lane);
    // A tap past the screen's own tests: the second tap on another lane tries the move (true),
    // the same lane again deselects it, a first tap selects a lane with cars that is not filled.
    bool selectOrMove(TubeController* TubeObj);
    // The lanes of the current level in index order (children of Level).
    std::vector<TubeController*> lanes() const;

protected:
    pg::Sequence graceTimer();
    void startGraceTimer();
    std::uint64_t graceHandle_ = 0;
};

// One lane: the cars it holds (bottom up), its counters, and the moves it sends.
class TubeController : public pg::Component {
public:
    int currColors = 0;
    std::vector<pg::GameObject*> CarsInTube;
    LaneBoard* GM = nullptr;
    TubeController* NextTube = nullptr;
    bool isFull = false;
    bool isEmpty = false;
    bool isFilled = false;
    bool isAddingColor = false;
    std::vector<pg::NavAgent*> NavMeshAgent;
    pg::GameObject* PlaceHolder = nullptr;
    pg::GameObject* ConeRef = nullptr;

    void start() override;
    void update() override;
    void onDestroy() override;
    void pointerDown() override;

    void PourColor(TubeController* OtherTube);
    bool CheckCapacity(int colorCount, pg::GameObject* car) const;
    void CheckBottle();
    // The number of cars of one kind at the top.
    int topRun() const;
    pg::GameObject* topCar() const { return CarsInTube.empty() ? nullptr : CarsInTube.back(); }
    // Started: the lane has registered with its controller.
    bool registered() const { return GM != nullptr; }
    // A car of this lane's own sending stops driving (undo, rebuild): it leaves the list.
    void forgetAgent(pg::NavAgent* agent);

protected:
    // Whether destroying the lane takes its cone and slot marker with it.
    virtual bool ownsMarkers() const { return true; }

private:
    pg::Sequence RemoveCar(int count, int recordIndex, std::string kind);
    void AddColor(pg::GameObject* car, int i);
    pg::Sequence HornSound();
    void arrivals();
    std::vector<double> driveStarts_;  // game time each listed agent set off
};

// Slot placement within a lane: slot k counts from 0 at the bottom.
pg::Vec3 slotPosition(int k);
inline constexpr float kCarScale = 1.4f;
inline constexpr float kConeScale = 150.0f;
// Puts a car at rest in slot k of its lane.
void placeInSlot(pg::GameObject& car, int k);
// Whether a car is on the road (its agent enabled).
bool isDriving(const pg::GameObject& car);
pg::NavAgent* agentOf(const pg::GameObject& car);

// Per car on the board: blinks its lights while it drives and holds the aid buttons off.
class CarEffects : public pg::Component {
public:
    LaneBoard* GMref = nullptr;
    pg::NavAgent* NavMesh = nullptr;
    pg::GameObject* Parent = nullptr;
    pg::GameObject* EffectsRoot = nullptr;
    bool effectsActive = false;
    bool runningCheck = true;
    pg::Button* AddLane = nullptr;
    pg::Button* Skip = nullptr;
    pg::Button* Undo = nullptr;

    void awake() override;
    void update() override;
    void onDestroy() override;
    void EndEffects();

protected:
    virtual bool touchesButtons() const { return true; }

private:
    pg::Sequence Effects();
};

// Gives a car a fresh effects component (of the tutorial's kind on the tutorial).
template <class Effects>
Effects& giveEffects(pg::GameObject& car, LaneBoard& board) {
    for (auto& c : car.components())
        if (auto* e = dynamic_cast<CarEffects*>(c.get())) pg::destroy(e);
    auto& fx = car.addComponent<Effects>();
    fx.GMref = &board;
    return fx;
}

// Four cars of each kind, made once per run and lent to every level.
class CarPool : public pg::Component {
public:
    static inline CarPool* instance = nullptr;
    static inline std::map<int, std::vector<pg::GameObject*>> Pool;
    pg::GameObject* PoolContainer = nullptr;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void InitializePool(const std::vector<const pg::Template*>& UnlockedCars);
    pg::GameObject* GetObject(int Key, int ReturnObjectIndex) const;
    void ReinstateObject(pg::GameObject* Levelref);
    // Cars created so far (the pool never makes a kind twice).
    static int createdCount();

private:
    bool duplicate_ = false;
};

// The live pool, made under a persistent holder on first use.
CarPool& carPool();

}  // namespace CarSort
