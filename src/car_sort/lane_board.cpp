// Lane rules, the drive of a car to its slot with its lights, and the car pool.
#include "car_sort/lane_board.h"

#include <algorithm>
#include <map>

#include "car_sort/car_sort_globals.h"
#include "game/loading_script.h"
#include "game/music_manager.h"
#include "platform/core/journal.h"
#include "platform/motion/motion.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_world.h"
#include "platform/render/particles.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace CarSort {

namespace {

// A car that has not reached its slot after this long (a jam, a lost path) is put there: a car
// that never arrives would keep its lane from completing for good.
constexpr double kLongestDrive = 8.0;

void play(void (MusicManager::*sound)()) {
    if (MusicManager::controller) (MusicManager::controller->*sound)();
}

}  // namespace

// Slots are 7 apart along the lane: y is -5, 2, 9 and 16 for slots 0 to 3.
pg::Vec3 slotPosition(int k) { return {0, 7.0f * static_cast<float>(k) - 5.0f, 0.3f}; }

// Sets local values, so the car must already be a child of its lane.
void placeInSlot(pg::GameObject& car, int k) {
    car.transform().setLocalPosition(slotPosition(k));
    car.transform().setLocalEulerAngles({90, 0, 0});
    car.transform().setLocalScale({kCarScale, kCarScale, kCarScale});
}

pg::NavAgent* agentOf(const pg::GameObject& car) { return car.getComponent<pg::NavAgent>(); }

// An enabled agent is the mark of a car on the road: AddColor switches it on, arrivals switches it
// off.
bool isDriving(const pg::GameObject& car) {
    auto* a = agentOf(car);
    return a && a->enabled();
}

// ---------------- the board ----------------

int LaneBoard::laneIndex(const TubeController* lane) const { return lane ? lane->gameObject().siblingIndex() : -1; }

TubeController* LaneBoard::laneAt(int index) const {
    if (!Level || index < 0 || index >= Level->childCount()) return nullptr;
    return Level->child(index)->getComponent<TubeController>();
}

std::vector<TubeController*> LaneBoard::lanes() const {
    std::vector<TubeController*> out;
    if (!Level) return out;
    for (int i = 0; i < Level->childCount(); ++i)
        if (auto* t = Level->child(i)->getComponent<TubeController>()) out.push_back(t);
    return out;
}

// A car is listed in its new lane as soon as it sets off, so the lists cover cars on the road too.
bool LaneBoard::anyCarDriving() const {
    if (!Level) return false;
    for (int l = 0; l < Level->childCount(); ++l)
        if (auto* lane = Level->child(l)->getComponent<TubeController>())
            for (auto* car : lane->CarsInTube)
                if (isDriving(*car)) return true;
    return false;
}

Board LaneBoard::boardState() const {
    Board b;
    std::vector<const std::string*> names;
    boardState(b, names);
    return b;
}

// Fills the caller's vectors in place so that their memory is used again. Kinds are numbered as
// first met: lanes A A B and B become 0 0 1 and 1. names points at the cars' own name strings, so
// it holds no longer than those cars live.
void LaneBoard::boardState(Board& out, std::vector<const std::string*>& names) const {
    names.clear();
    std::size_t used = 0;
    const int n = Level ? Level->childCount() : 0;
    for (int i = 0; i < n; ++i) {
        auto* lane = Level->child(i)->getComponent<TubeController>();
        if (!lane) continue;
        if (used == out.size()) out.emplace_back();
        Lane& l = out[used++];
        l.clear();
        l.reserve(kLaneCapacity);
        for (auto* car : lane->CarsInTube) {
            const std::string& name = car->name();
            auto k = std::find_if(names.begin(), names.end(), [&](const std::string* s) { return *s == name; });
            if (k == names.end()) k = names.insert(names.end(), &name);
            l.push_back(static_cast<int>(k - names.begin()));
        }
    }
    out.resize(used);
}

void LaneBoard::UnSelectLane() {
    selectedTube = nullptr;
    if (hightlightBottle) hightlightBottle->setActive(false);
}

void LaneBoard::selectLane(TubeController* lane) {
    selectedTube = lane;
    if (hightlightBottle) {
        hightlightBottle->transform().setPosition(lane->transform().position());
        if (hightlightBottle->childCount() > 0) hightlightBottle->child(0)->transform().setRotation(lane->transform().rotation());
        hightlightBottle->setActive(true);
    }
    GlobalValues::From = laneIndex(lane);
}

// The first tap selects a lane, a tap on the same lane lets it go, and a tap on another sends cars
// there. True is returned for that last case alone, even when PourColor finds the cars do not fit.
bool LaneBoard::selectOrMove(TubeController* TubeObj) {
    if (selectedTube) {
        if (selectedTube == TubeObj) {
            UnSelectLane();
            return false;
        }
        PlayParticles = true;
        TubeController* from = selectedTube;
        selectedTube = nullptr;
        from->PourColor(TubeObj);
        UnSelectLane();
        return true;
    }
    // An empty lane has nothing to send, and a complete one is not to be broken up, even while its
    // last cars are still driving in.
    if (TubeObj->CarsInTube.empty() || TubeObj->isFilled) return false;
    selectLane(TubeObj);
    return false;
}

void LaneBoard::AddEmpty() {
    ++EmptyTubes;
    // The count stands even in the grace time; the test for the end is left to graceTimer.
    if (islevelStart) return;
    if (EmptyTubes + FullTubes == static_cast<int>(tubesInGame.size())) gameOverFlag() = true;
}

void LaneBoard::AddFull() {
    ++FullTubes;
    if (islevelStart) return;
    // The level is over when every lane is empty or complete: 5 lanes with 3 complete and 2 empty.
    // The flag is set before levelWon, so a second call cannot win again.
    if (EmptyTubes + FullTubes == static_cast<int>(tubesInGame.size()) && !gameOverFlag()) {
        gameOverFlag() = true;
        if (PlayParticles) levelWon();
    }
}

void LaneBoard::PlayParticleEffect(pg::Transform* TubeTrans) {
    for (auto* p : CompletionParticels) {
        // An active object is in use. The first idle one is taken and goes idle again after 2 s;
        // with none idle there is no burst.
        if (!p || p->activeSelf()) continue;
        p->setActive(true);
        p->transform().setPosition(TubeTrans->position() + pg::Vec3{0, 0.5f, 0});
        p->transform().setRotation(TubeTrans->rotation());
        if (auto* ps = p->getComponent<pg::ParticleSystem>()) ps->play();
        pg::MotionService::instance().delayedCall(p, 2.0f, [p] { p->setActive(false); }).setUnscaled();
        return;
    }
}

void LaneBoard::openepanel(pg::GameObject* panel) {
    if (!panel) return;
    panel->setActive(true);
    panel->transform().setLocalScale({1, 1, 1});
    if (panel->childCount() == 0) return;
    pg::GameObject* first = panel->child(0);
    first->transform().setLocalScale({0, 0, 0});
    pg::MotionService::instance().scale(first, 1.0f, 1.0f).setEase(pg::Ease::OutBack).setUnscaled();
}

void LaneBoard::closepanel(pg::GameObject* panel) {
    if (!panel) return;
    if (panel->childCount() == 0) {
        DisableObject(panel);
        return;
    }
    pg::MotionService::instance()
        .scale(panel->child(0), 0.0f, 0.3f)
        .setUnscaled()
        .setOnComplete([this, panel] { DisableObject(panel); });
}

void LaneBoard::DisableObject(pg::GameObject* Panel) {
    if (Panel) Panel->setActive(false);
}

void LaneBoard::startGraceTimer() {
    // A timer left from the last level would end the new grace time early: restarted after 1.5 s,
    // it would fire 0.5 s in.
    if (graceHandle_) stopSequence(graceHandle_);
    islevelStart = true;
    graceHandle_ = startSequence(graceTimer());
}

pg::Sequence LaneBoard::graceTimer() {
    co_await pg::WaitSeconds{2.0f};
    islevelStart = false;
    graceHandle_ = 0;
    // A level finished inside the grace time would otherwise never end: its last lane counted
    // while the counters were held back.
    if (!tubesInGame.empty() && EmptyTubes + FullTubes == static_cast<int>(tubesInGame.size()) && !gameOverFlag()) {
        gameOverFlag() = true;
        if (PlayParticles) levelWon();
    }
}

// ---------------- a lane ----------------

void TubeController::start() {
    isAddingColor = isFull = isEmpty = false;
    currColors = 0;
    CarsInTube.clear();
    // Children in sibling order are the cars from slot 0 up, so the deal must be in place before
    // this runs. A cone that came over with AddLane is not a car.
    for (int i = 0; i < gameObject().childCount(); ++i) {
        auto* c = gameObject().child(i);
        if (c->compareTag("Cone")) continue;
        CarsInTube.push_back(c);
        ++currColors;
    }
    GM = gameObject().getComponentInParent<LaneBoard>();
    if (!GM) {
        for (auto* root : pg::Engine::current().roots())
            if ((GM = root->getComponentInChildren<LaneBoard>())) break;
    }
    if (!GM) {
        pg::log::error("car sort: a lane found no screen controller");
        return;
    }
    GM->tubesInGame.push_back(this);
    if (currColors == 0) {
        // Raised directly and not through AddEmpty, which would test for the end while other lanes
        // may not have registered yet.
        ++GM->EmptyTubes;
        isEmpty = true;
    }
    if (GM->Cone) {
        // Kept hidden under Path until the lane is complete: as a child of the lane it would take
        // up a sibling index, and those are the slots.
        ConeRef = pg::instantiate(GM->Cone, GM->Path);
        ConeRef->setTag("Cone");
        ConeRef->setActive(false);
    }
    PlaceHolder = pg::GameObject::create("PlaceHolder", GM->Path);
}

// The markers can stand outside the lane, under Path, and would outlast it if they were not
// destroyed here. AddLane clears ConeRef first when the cone has moved on to the new lane.
void TubeController::onDestroy() {
    if (!ownsMarkers()) return;
    if (ConeRef && !ConeRef->destroyQueued()) pg::destroy(ConeRef);
    if (PlaceHolder && !PlaceHolder->destroyQueued()) pg::destroy(PlaceHolder);
    ConeRef = PlaceHolder = nullptr;
}

void TubeController::pointerDown() {
    if (!GM || isFull) return;
    GM->TubeClicked(this);
}

int TubeController::topRun() const {
    if (CarsInTube.empty()) return 0;
    int run = 1;
    for (int i = static_cast<int>(CarsInTube.size()) - 2; i >= 0; --i) {
        if (CarsInTube[static_cast<std::size_t>(i)]->name() != CarsInTube[static_cast<std::size_t>(i) + 1]->name()) break;
        ++run;
    }
    return run;
}

bool TubeController::CheckCapacity(int colorCount, pg::GameObject* car) const {
    if (CarsInTube.empty()) return true;
    if (4 - currColors < colorCount) return false;
    return car && topCar()->name() == car->name();
}

void TubeController::PourColor(TubeController* OtherTube) {
    NextTube = OtherTube;
    if (currColors > 0 && OtherTube) {
        const int run = topRun();
        // No more than fit: a run of 3 meeting a lane of 2 cars sends 2, and the third stays.
        const int n = std::min(run, 4 - OtherTube->currColors);
        if (OtherTube->CheckCapacity(n, topCar())) {
            play(&MusicManager::Starting);
            if (GM->keepsRecords()) {
                GlobalValues::To = GM->laneIndex(OtherTube);
                GlobalValues::Count = n;
                // Written before the cars leave, with the count planned; RemoveCar shortens it if
                // fewer go.
                GM->AddRecord();
            }
            startSequence(RemoveCar(n, GM->recordCount() - 1, topCar()->name()));
        }
    }
    if (GM->hightlightBottle) GM->hightlightBottle->setActive(false);
}

// Sends the cars off one at a time with a pause between them. kind is held by value and stays
// valid across the waits, during which both lanes may change.
pg::Sequence TubeController::RemoveCar(int count, int recordIndex, std::string kind) {
    // Another move from this lane can change NextTube during a wait, so the target is held here
    // and written back before AddColor reads it.
    TubeController* target = NextTube;
    int moved = 0;
    ++GM->dispatching;
    GM->boardChanged = true;
    for (int i = 0; i < count; ++i) {
        pg::GameObject* c = topCar();
        // A car still driving in stays where it is going; the step moves nothing.
        if (!c || isDriving(*c)) continue;
        // Another move may have changed either lane since the tap: never stack a fifth car or a
        // car of another kind.
        if (!target || c->name() != kind || target->currColors >= 4 ||
            (!target->CarsInTube.empty() && target->topCar()->name() != kind))
            break;
        NextTube = target;
        if (auto* agent = agentOf(*c)) {
            NavMeshAgent.push_back(agent);
        }
        c->transform().setParent(&target->transform(), true);
        // No wait may come between this and AddColor: for that moment the car is in neither lane's
        // list.
        CarsInTube.pop_back();
        currColors = static_cast<int>(CarsInTube.size());
        if (currColors == 0) {
            isEmpty = true;
            GM->AddEmpty();
        }
        AddColor(c, i);
        ++moved;
        co_await pg::WaitSeconds{GM->carGap()};
        startSequence(HornSound());
    }
    if (moved < count) GM->shortenRecord(recordIndex, moved);
    --GM->dispatching;
}

void TubeController::AddColor(pg::GameObject* car, int) {
    TubeController* t = NextTube;
    car->transform().setAsLastSibling();
    ++t->currColors;
    t->CarsInTube.insert(t->CarsInTube.begin() + (t->currColors - 1), car);
    const int slot = car->siblingIndex();
    auto* agent = agentOf(*car);
    bool driving = false;
    if (agent && pg::NavWorld::active()) {
        agent->setEnabled(true);
        // The marker joins the lane for a moment to turn a slot into a world position. It stands
        // one place behind the car: for slot 2 its index is 3, and 7 * 3 - 12 = 9 is the y of slot
        // 2. Then it leaves, so the lane holds cars alone.
        PlaceHolder->transform().setParent(&t->transform(), false);
        PlaceHolder->transform().setAsLastSibling();
        const int s = PlaceHolder->siblingIndex();
        PlaceHolder->transform().setLocalPosition({0, 7.0f * static_cast<float>(s) - 12.0f, 0.3f});
        PlaceHolder->transform().setParent(&GM->Path->transform(), true);
        driving = agent->setDestination(PlaceHolder->transform().position());
        if (!driving) agent->setEnabled(false);
    }
    if (driving) {
        isAddingColor = true;
        // Pairs with the agent RemoveCar has just added; the two lists run in step.
        driveStarts_.push_back(pg::Engine::current().time().time);
    } else {
        // No road to drive on: the car goes straight to its slot.
        NavMeshAgent.erase(std::remove(NavMeshAgent.begin(), NavMeshAgent.end(), agent), NavMeshAgent.end());
        placeInSlot(*car, slot);
    }
    // A lane stops counting as empty as soon as a car is on its way, so the win cannot be reached
    // with it still in EmptyTubes.
    if (t->isEmpty) {
        t->isEmpty = false;
        GM->RemoveEmpty();
    }
}

pg::Sequence TubeController::HornSound() {
    co_await pg::WaitSeconds{0.2f};
    play(&MusicManager::Horn);
}

// Removes the drive time along with the agent, or later times would belong to the wrong cars.
void TubeController::forgetAgent(pg::NavAgent* agent) {
    for (std::size_t i = 0; i < NavMeshAgent.size(); ++i)
        if (NavMeshAgent[i] == agent) {
            NavMeshAgent.erase(NavMeshAgent.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < driveStarts_.size()) driveStarts_.erase(driveStarts_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void TubeController::arrivals() {
    driveStarts_.resize(NavMeshAgent.size(), pg::Engine::current().time().time);
    const double now = pg::Engine::current().time().time;
    for (std::size_t i = 0; i < NavMeshAgent.size();) {
        pg::NavAgent* a = NavMeshAgent[i];
        const bool overdue = now - driveStarts_[i] > kLongestDrive;
        // While the path is still being worked out the remaining distance says nothing, so it is
        // not read yet.
        if (!overdue && a->enabled() && a->pathPending()) {
            ++i;
            continue;
        }
        if (overdue || !a->enabled() || a->remainingDistance() <= a->stoppingDistance) {
            a->setEnabled(false);
            pg::GameObject& car = a->gameObject();
            // The agent may stop anywhere within stoppingDistance; this puts the car exactly in
            // its slot and turns it straight.
            placeInSlot(car, car.siblingIndex());
            NavMeshAgent.erase(NavMeshAgent.begin() + static_cast<std::ptrdiff_t>(i));
            driveStarts_.erase(driveStarts_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void TubeController::update() {
    if (!GM) return;
    if (isAddingColor) arrivals();
    CheckBottle();
}

void TubeController::CheckBottle() {
    if (isFull || currColors != 4 || CarsInTube.size() != 4) return;
    for (auto* c : CarsInTube)
        if (c->name() != CarsInTube.front()->name()) return;
    // Set as soon as four like cars belong to the lane, so that it cannot be chosen to send cars;
    // isFull and the count wait until all have parked.
    isFilled = true;
    for (auto* c : CarsInTube)
        if (isDriving(*c)) return;
    GM->AddFull();
    isFull = true;
    // Off after AddLane: a lane that was complete before brings its cone along and needs no second
    // show.
    if (!GM->PlayParticles) return;
    if (ConeRef) {
        ConeRef->setActive(true);
        ConeRef->transform().setParent(&transform(), false);
        // Last, so that the cars keep indices 0 to 3 and UndoUpdated finds the cone at the end.
        ConeRef->transform().setAsLastSibling();
        ConeRef->transform().setLocalPosition({0, 21, 0.3f});
        ConeRef->transform().setLocalRotation({});
        // Grows from nothing to its standing size.
        ConeRef->transform().setLocalScale({0, 0, 0});
        pg::MotionService::instance().scale(ConeRef, kConeScale, 1.0f).setEase(pg::Ease::OutElastic).setUnscaled();
    }
    GM->PlayParticleEffect(&transform());
    play(&MusicManager::completionSound);
}

// ---------------- lights and the button hold ----------------

void CarEffects::awake() {
    Parent = &gameObject();
    NavMesh = agentOf(gameObject());
    EffectsRoot = gameObject().childCount() > 1 ? gameObject().child(1) : nullptr;
}

void CarEffects::update() {
    if (!NavMesh || !NavMesh->enabled()) {
        // Effects is not stopped here; it sees the flag after its wait and ends itself.
        effectsActive = false;
        return;
    }
    // Repeated each frame of the drive, so a button turned on meanwhile does not stay on.
    if (touchesButtons()) {
        if (GMref && GMref->addLaneOptionRemaining && AddLane) AddLane->setInteractable(false);
        if (Undo) Undo->setInteractable(false);
        if (Skip) Skip->setInteractable(false);
    }
    // True while no light sequence runs. Clearing it keeps each frame from starting another;
    // EndEffects sets it again.
    if (runningCheck) {
        effectsActive = true;
        runningCheck = false;
        if (EffectsRoot) EffectsRoot->setActive(true);
        startSequence(Effects());
    }
}

pg::Sequence CarEffects::Effects() {
    while (true) {
        auto lights = [this](bool on) {
            if (!EffectsRoot) return;
            for (int k = 0; k < 2 && k < EffectsRoot->childCount(); ++k) EffectsRoot->child(k)->setActive(on);
        };
        lights(true);
        // On for 0.5 to 1.25 s, off for 0.5 s. The end of the drive is noticed after the current
        // wait, so lights and buttons can lag behind parking by up to about 1.25 s.
        const float t = pg::Engine::current().random().range(0.5f, 1.25f);
        if (effectsActive) co_await pg::WaitRealSeconds{t};
        else EndEffects();
        lights(false);
        if (effectsActive) co_await pg::WaitRealSeconds{0.5f};
        if (!effectsActive) {
            EndEffects();
            co_return;
        }
    }
}

void CarEffects::EndEffects() {
    // The buttons come back only once no car of the board drives and the level still runs: an
    // undo while a car is on the road, or after the win, would pull cars out of their lanes.
    if (touchesButtons() && GMref && !GMref->anyCarDriving() && !GMref->gameOverFlag()) {
        if (GMref->totalTubesCount <= 11 && GMref->addLaneOptionRemaining && AddLane) AddLane->setInteractable(true);
        if (Undo) Undo->setInteractable(true);
        if (Skip) Skip->setInteractable(true);
    }
    if (EffectsRoot) EffectsRoot->setActive(false);
    runningCheck = true;
}

void CarEffects::onDestroy() {
    if (EffectsRoot) EffectsRoot->setActive(false);
}

// ---------------- the pool ----------------

namespace {
// Pool holds bare pointers; these references tell whether the cars behind them still exist. Both
// are filled together and indexed alike.
std::map<int, std::vector<pg::ObjectRef>> gAlive;
int gCreated = 0;
}  // namespace

void CarPool::awake() {
    if (instance && instance != this) {
        // A second pool removes itself. The flag stops its start(), and onDestroy leaves the
        // shared lists alone because instance is the other one.
        duplicate_ = true;
        pg::destroy(&gameObject());
        return;
    }
    instance = this;
}

void CarPool::start() {
    if (duplicate_) return;
    if (!PoolContainer) PoolContainer = &gameObject();
    if (!gameObject().parent()) pg::Engine::current().keepAcrossScenes(&gameObject());
}

void CarPool::onDestroy() {
    if (instance != this) return;
    instance = nullptr;
    Pool.clear();
    gAlive.clear();
}

int CarPool::createdCount() { return gCreated; }

void CarPool::InitializePool(const std::vector<const pg::Template*>& UnlockedCars) {
    for (const pg::Template* t : UnlockedCars) {
        if (!t) continue;
        int key = 0;
        try {
            key = std::stoi(t->name);
        } catch (...) {
            continue;
        }
        auto it = gAlive.find(key);
        // Cars of an earlier level are used again if all four still exist; if one is gone, a whole
        // new set is made.
        if (it != gAlive.end() && std::all_of(it->second.begin(), it->second.end(), [](const pg::ObjectRef& r) { return bool(r); }))
            continue;
        // A kind seen for the first time, or one whose cars went with a scene that did not give
        // them back.
        std::vector<pg::GameObject*> cars;
        std::vector<pg::ObjectRef> refs;
        for (int k = 0; k < 4; ++k) {
            auto* car = pg::instantiate(*t, PoolContainer);
            car->setActive(false);
            ++gCreated;
            cars.push_back(car);
            refs.emplace_back(car);
        }
        Pool[key] = cars;
        gAlive[key] = refs;
    }
}

pg::GameObject* CarPool::GetObject(int Key, int ReturnObjectIndex) const {
    auto it = Pool.find(Key);
    if (it == Pool.end() || ReturnObjectIndex < 0 || ReturnObjectIndex >= static_cast<int>(it->second.size())) return nullptr;
    // Tested before the bare pointer is handed out; a car that is gone gives null.
    if (!gAlive[Key][static_cast<std::size_t>(ReturnObjectIndex)]) return nullptr;
    return it->second[static_cast<std::size_t>(ReturnObjectIndex)];
}

void CarPool::ReinstateObject(pg::GameObject* Levelref) {
    if (!Levelref) return;
    for (int l = 0; l < Levelref->childCount(); ++l) {
        pg::GameObject* lane = Levelref->child(l);
        // Collected first, because the lane's children change as the cars are moved out. Cones are
        // left in place and go with the lane.
        std::vector<pg::GameObject*> cars;
        for (int i = 0; i < lane->childCount(); ++i)
            if (!lane->child(i)->compareTag("Cone")) cars.push_back(lane->child(i));
        for (auto* car : cars) {
            if (auto* a = agentOf(*car)) a->setEnabled(false);
            for (auto& c : car->components())
                if (auto* e = dynamic_cast<CarEffects*>(c.get())) pg::destroy(e);
            if (car->childCount() > 1) car->child(1)->setActive(false);
            car->setActive(false);
            // Must come before the level is destroyed, or the cars would go with it.
            car->transform().setParent(&PoolContainer->transform(), true);
        }
    }
    if (!Levelref->destroyQueued()) pg::destroy(Levelref);
}

CarPool& carPool() {
    if (!CarPool::instance) {
        auto* holder = pg::GameObject::create("CarPool");
        auto* container = pg::GameObject::create("PoolContainer", holder);
        auto& pool = holder->addComponent<CarPool>();
        pool.PoolContainer = container;
        pg::Engine::current().keepAcrossScenes(holder);
    }
    return *CarPool::instance;
}

}  // namespace CarSort
