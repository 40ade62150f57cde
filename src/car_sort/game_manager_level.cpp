// Setting up a level: the car kinds it draws from, its lane count and layout, the deal, and leaving.
#include <algorithm>

#include "car_sort/camera_orthographic_setting.h"
#include "car_sort/car_sort_content.h"
#include "car_sort/car_sort_globals.h"
#include "car_sort/game_manager_car_sort.h"
#include "game/loading_script.h"
#include "game/toast.h"
#include "platform/core/journal.h"
#include "platform/core/resources.h"
#include "platform/nav/nav_agent.h"
#include "platform/render/mesh.h"
#include "platform/services/services.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace CarSort {

namespace {

pg::PreferenceStore& prefs() { return pg::PreferenceStore::current(); }
// The leading digits of the template's name are the car's number and its key in the pool. A name
// without one gives -1; InitializePool skips such a template too, so GetObject finds nothing for
// it and FillColor leaves the car out.
int carNumber(const pg::Template* t) {
    try {
        return std::stoi(t->name);
    } catch (...) {
        return -1;
    }
}
// The first deal counts as try 1, so checkDeal redeals up to 24 times before it gives the level
// up.
constexpr int kMostDeals = 25;

}  // namespace

void GameManagerCarSort::awake() {
    prefs().setInt(keys::pack(0), 1);
    carPool();
}

void GameManagerCarSort::start() { startLevel(); }

// A setup still running is stopped first: two LevelStart sequences side by side would both deal
// into the same members.
void GameManagerCarSort::startLevel() {
    if (levelStartHandle_) stopSequence(levelStartHandle_);
    levelStartHandle_ = startSequence(LevelStart());
}

void GameManagerCarSort::onDestroy() {
    // Whatever way the screen goes, the borrowed cars go back to the pool first. The level may
    // already be gone (the whole scene goes at once), so it is looked up, not trusted.
    if (!Level || !CarPool::instance || !pg::Engine::exists()) return;
    for (auto* root : pg::Engine::current().roots())
        if (root == Level && !root->destroyQueued()) CarPool::instance->ReinstateObject(Level);
    Level = nullptr;
}

// Setup runs in a fixed order: state reset, cars chosen, board built and dealt while hidden, deal
// checked, then the plane coloured. ActivateTubes leaves Level null when it fails, and checkDeal
// is then skipped.
pg::Sequence GameManagerCarSort::LevelStart() {
    if (prefs().getInt(keys::RunOnlyOnce, 0) == 0) {
        prefs().setInt(keys::RunOnlyOnce, 1);
        for (int n = 0; n <= 4; ++n) prefs().setInt(keys::locked(n), 1);
    }
    pg::Engine::current().input().multiTouchEnabled = false;
    ResetChecks();
    if (prefs().getInt(keys::isTutorialShown, 0) == 0) {
        pg::Engine::current().loadScene("CarSortTutorial");
        co_return;
    }
    // Switched on first so that the toggles below start from a known state: each flips its button,
    // so all three end up off. A move turns Skip on again, and CarEffects::EndEffects can bring
    // back Undo.
    for (pg::Button* b : {undoButton, AddLaneButton, SkipButton})
        if (b) b->setInteractable(true);
    ToggleUndo();
    ToggleAddBottle();
    ToggleSkip();
    ImportUnlockedAssets();
    co_await pg::EndOfFrame{};
    ActivateTubes();
    if (Level) co_await checkDeal();
    co_await pg::EndOfFrame{};
    ApplyMaterial();
}

// Runs before the new lanes exist, as they add themselves to tubesInGame and raise EmptyTubes in
// their start(). With dealt_ false, update() leaves the board alone until checkDeal has accepted
// it.
void GameManagerCarSort::ResetChecks() {
    i = 0;
    EmptyTubes = FullTubes = 0;
    tubesInGame.clear();
    isGameOver = false;
    startGraceTimer();
    UnSelectLane();
    PlayParticles = true;
    addLaneOptionRemaining = true;
    Record.clear();
    movesMade = 0;
    fewestMoves = 0;
    freeHints = 1;
    restChecking_ = false;
    shortestWin_.clear();
    dispatching = 0;
    boardChanged = false;
    dealt_ = false;
    if (NoWayPanel) NoWayPanel->setActive(false);
}

void GameManagerCarSort::ImportUnlockedAssets() {
    pourCar.clear();
    const int pack = storedDefaultPack();
    if (pack != -1) {
        AddCars(pack);
    } else {
        for (int p = 0; p < kPackCount; ++p) AddCars(p);
    }
    // Nothing owned among what was asked for (a hand-edited store): pack 0 is always owned.
    if (pourCar.empty()) AddCars(0);
}

void GameManagerCarSort::AddCars(int pack) {
    if (prefs().getInt(keys::pack(pack), 0) != 1) return;
    for (int n = kPackSize * pack; n <= kPackSize * pack + 12; ++n)
        if (const auto* t = carTemplate(n)) pourCar.push_back(t);
}

// From level 16 on a lane is added every ten levels: level 16 gives 10 / 10 + 7 = 8, level 25
// still 8, level 26 gives 9, and level 116 reaches 18.
int GameManagerCarSort::CalculateTubes(int levelNo) {
    if (levelNo <= 4) return 4;
    if (levelNo <= 7) return 5;
    if (levelNo <= 11) return 6;
    if (levelNo <= 15) return 7;
    if (levelNo <= 125) return (levelNo - 6) / 10 + 7;
    return 18;
}

// The upper bound of range is exclusive: boards under 7 lanes get versions 0 to 3, boards of 7 to
// 10 lanes 0 to 2, and larger ones version 0.
int GameManagerCarSort::GetVersion(int numberOfTubes) {
    auto& r = pg::Engine::current().random();
    if (numberOfTubes < 7) return r.range(0, 4);
    if (numberOfTubes <= 10) return r.range(0, 3);
    return 0;
}

void GameManagerCarSort::ActivateTubes() {
    if (NavMesh) {
        pg::destroy(NavMesh);
        NavMesh = nullptr;
    }
    const int N = storedLevel();
    levelNumber_ = N;
    if (LevelText) LevelText->setText("Level {0}", {std::to_string(N)});
    int L = CalculateTubes(N);
    int v = 0;
    // Big boards vary in size instead of version: 17 or 18 becomes 16, 17 or 18 at random, with
    // version 0.
    if (L >= 17) L = 16 + pg::Engine::current().random().range(0, 3);
    else v = GetVersion(L);
    totalTubesCount = L;
    // The top-up reaches past the owned packs for big boards; past the last car there is nothing
    // to load, and the kinds then come from what is there (other packs' cars first).
    if (static_cast<int>(pourCar.size()) < L - 2)
        for (int next = pourCar.empty() ? 0 : carNumber(pourCar.back()) + 1;
             static_cast<int>(pourCar.size()) < L && next < kCarCount; ++next)
            if (const auto* t = carTemplate(next)) pourCar.push_back(t);
    // Second pass, from car 0 up, for kinds below the owned ones. The find keeps a kind from
    // entering twice: both entries would draw on the same four pooled cars, and one car would be
    // dealt to two places.
    for (int n = 0; static_cast<int>(pourCar.size()) < L - 2 && n < kCarCount; ++n) {
        const auto* t = carTemplate(n);
        if (t && std::find(pourCar.begin(), pourCar.end(), t) == pourCar.end()) pourCar.push_back(t);
    }
    Level = instantiateLevel(L, v, [](pg::GameObject& lane) { lane.addComponent<TubeController>(); });
    // A version without a layout falls back to version 0; v is changed as well so that the
    // drivable area and the camera below use the same layout.
    if (!Level && v != 0) {
        v = 0;
        Level = instantiateLevel(L, v, [](pg::GameObject& lane) { lane.addComponent<TubeController>(); });
    }
    // Two lanes stay empty, so L lanes need L - 2 kinds. With fewer, MySelectedColor would never
    // find an unused one.
    if (!Level || static_cast<int>(pourCar.size()) < L - 2) {
        levelCannotBeBuilt();
        return;
    }
    NavMesh = instantiateDrivableArea(L, v, Path);
    if (cameraSetting) {
        const auto layout = levelLayout(L, v);
        cameraSetting->FrameBoard(*Level, layout ? &layout->roads : nullptr);
        if (layout) trafficZ = trafficMiddle(*layout, trafficZ);
    }
    mySelectedCars.clear();
    colorCounter.clear();
    LoadSelectedPack(L);
    if (AddLaneButton) AddLaneButton->gameObject().setActive(L < 19);
    dealsTried = 1;
    FillColor(L);
    // Shown once the deal is known to be one that can be won.
    Level->setActive(false);
}

// The player is told, not only the log: the home screen shows the message.
void GameManagerCarSort::levelCannotBeBuilt() {
    pg::log::error("car sort: level " + std::to_string(levelNumber_) + " cannot be built; back to the home screen");
    postToast("This level could not be set up. Try again later.", 4);
    if (Level) CarPool::instance->ReinstateObject(Level);
    Level = nullptr;
    goHome();
}

pg::Sequence GameManagerCarSort::checkDeal() {
    while (true) {
        const Board b = dealtBoard();
        // A board dealt already won would sit there with nothing to tap; one the solver proves
        // unwinnable, or cannot decide, is never shown. The search is spread over frames.
        bool playable = !isWon(b);
        if (playable) {
            // search_ also serves update(), but dealt_ is still false here, so update() does not
            // restart it during these frames.
            search_.reset(b, solverNodeCap);
            while (!search_.step(kSolverNodesPerFrame)) co_await pg::NextFrame{};
            playable = search_.solution().result == SolveResult::Solvable;
            if (playable) {
                shortestWin_ = search_.solution().moves;
                fewestMoves = static_cast<int>(shortestWin_.size());
            }
        }
        if (playable) break;
        if (dealsTried >= kMostDeals) {
            levelCannotBeBuilt();
            co_return;
        }
        takeBackDeal();
        ++dealsTried;
        FillColor(totalTubesCount);
    }
    Level->setActive(true);
    dealt_ = true;
}

// Draws the kinds without repeats. colorCounter holds their indices in pourCar, and mySelectedCars
// the templates in the same order; 7 lanes take 5 kinds.
void GameManagerCarSort::LoadSelectedPack(int tubes) {
    for (int k = 0; k < tubes - 2; ++k) {
        const int c = MySelectedColor();
        colorCounter.push_back(c);
        mySelectedCars.push_back(pourCar[static_cast<std::size_t>(c)]);
    }
    carPool().InitializePool(mySelectedCars);
}

int GameManagerCarSort::MySelectedColor() {
    auto& r = pg::Engine::current().random();
    int c = 0;
    do {
        c = r.range(0, static_cast<int>(pourCar.size()));
    } while (std::find(colorCounter.begin(), colorCounter.end(), c) != colorCounter.end());
    return c;
}

void GameManagerCarSort::FillColor(int tubes) {
    carUsed.assign(static_cast<std::size_t>(tubes - 2), 0);
    // Four cars of each kind: 5 lanes give 3 kinds and 12 cars, just enough for lanes 0 to 2.
    // carUsed[k] is both the number already dealt and the index of the next car in the pool.
    for (int n = 0; n < 4 * (tubes - 2); ++n) {
        const int k = CarToUse();
        pg::GameObject* car = carPool().GetObject(carNumber(mySelectedCars[static_cast<std::size_t>(k)]), carUsed[static_cast<std::size_t>(k)]);
        ++carUsed[static_cast<std::size_t>(k)];
        if (car) MySelectedTube(tubes, car);
    }
}

int GameManagerCarSort::CarToUse() {
    auto& r = pg::Engine::current().random();
    int k = 0;
    do {
        k = r.range(0, static_cast<int>(mySelectedCars.size()));
    } while (carUsed[static_cast<std::size_t>(k)] > 3);
    return k;
}

void GameManagerCarSort::MySelectedTube(int tubeCount, pg::GameObject* car) {
    auto& r = pg::Engine::current().random();
    pg::GameObject* lane = nullptr;
    do {
        // The exclusive bound leaves out the last two lanes, which start empty: with 5 lanes the
        // draw is 0 to 2. Full lanes are known by their tag.
        lane = Level->child(r.range(0, tubeCount - 2));
    } while (lane->compareTag("Filled"));
    car->setActive(true);
    car->transform().setParent(&lane->transform(), true);
    car->transform().setAsLastSibling();
    giveEffects<CarEffects>(*car, *this);
    if (auto* fx = car->getComponent<CarEffects>()) {
        fx->AddLane = AddLaneButton;
        fx->Skip = SkipButton;
        fx->Undo = undoButton;
    }
    placeInSlot(*car, lane->childCount() - 1);
    if (lane->childCount() == 4) lane->setTag("Filled");
}

// Read from the lane objects and not from CarsInTube, which a lane fills in its start(). Kinds are
// numbered as first met, so names A, B, A, C become 0, 1, 0, 2.
Board GameManagerCarSort::dealtBoard() const {
    Board b;
    std::map<std::string, int> ids;
    for (int l = 0; l < Level->childCount(); ++l) {
        Lane lane;
        for (int c = 0; c < Level->child(l)->childCount(); ++c)
            lane.push_back(ids.emplace(Level->child(l)->child(c)->name(), static_cast<int>(ids.size())).first->second);
        b.push_back(std::move(lane));
    }
    return b;
}

void GameManagerCarSort::takeBackDeal() {
    for (int l = 0; l < Level->childCount(); ++l) {
        pg::GameObject* lane = Level->child(l);
        // A tag left on would make MySelectedTube search without end for an open lane.
        lane->setTag("Untagged");
        while (lane->childCount() > 0) {
            pg::GameObject* car = lane->child(lane->childCount() - 1);
            car->setActive(false);
            car->transform().setParent(&CarPool::instance->PoolContainer->transform(), true);
        }
    }
}

void GameManagerCarSort::ApplyMaterial() {
    if (!PlaneMat) return;
    PlaneMat->material()->setColor(MatColor[static_cast<std::size_t>(storedMaterial())]);
}

void GameManagerCarSort::endLevel() {
    // Before the lanes are destroyed, or selectedTube would point to one that is gone.
    UnSelectLane();
    if (Level) CarPool::instance->ReinstateObject(Level);
    Level = nullptr;
    if (NavMesh) pg::destroy(NavMesh);
    NavMesh = nullptr;
    tubesInGame.clear();
}

void GameManagerCarSort::ExitMiniGame() {
    if (::LoadingScript::sceneLoading) return;
    endLevel();
    goHome();
    pg::Engine::current().input().multiTouchEnabled = true;
}

void GameManagerCarSort::PlayTutorial() {
    if (::LoadingScript::sceneLoading) return;
    endLevel();
    pg::Engine::current().loadScene("CarSortTutorial");
}

}  // namespace CarSort
