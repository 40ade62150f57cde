// Taps on lanes, the move records and the aids: undo, skip, extra lane, restart; the panels.
#include <algorithm>

#include "car_sort/car_sort_content.h"
#include "car_sort/car_sort_globals.h"
#include "car_sort/game_manager_car_sort.h"
#include "car_sort/most_used_method.h"
#include "game/loading_script.h"
#include "game/music_manager.h"
#include "game/toast.h"
#include "platform/core/journal.h"
#include "platform/image/png_codec.h"
#include "platform/motion/motion.h"
#include "platform/nav/nav_agent.h"
#include "platform/render/texture.h"
#include "platform/services/services.h"
#include "platform/services/share.h"
#include "core/artwork_files.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "promotion/ad_rules.h"
#include "promotion/sharing.h"
#include "promotion/store_links.h"

namespace CarSort {

namespace {

pg::PreferenceStore& prefs() { return pg::PreferenceStore::current(); }

}  // namespace

void GameManagerCarSort::update() {
    if (pg::Engine::current().input().backPressed()) pg::Services::app().quit();
    // The search waits for a board at rest. dispatching covers the gaps between two cars of one
    // move, when none may be driving although more are to leave.
    if (boardChanged && dealt_ && dispatching == 0 && !isGameOver && !anyCarDriving()) {
        // Cleared before the search so that a move made meanwhile sets it again and checkWayToWin
        // drops the stale answer.
        boardChanged = false;
        shortestWin_.clear();
        if (!tubesInGame.empty()) {
            boardState(restBoard_, restKinds_);
            search_.reset(restBoard_, solverNodeCap);
            restChecking_ = true;
        }
    }
    if (restChecking_) checkWayToWin();
}

// The board at rest is searched a slice a frame; a move started meanwhile makes the answer stale.
// The search always decides: a board it could not decide would say nothing, so it counts as open.
void GameManagerCarSort::checkWayToWin() {
    if (boardChanged || isGameOver) {
        restChecking_ = false;
        return;
    }
    if (!search_.step(kSolverNodesPerFrame)) return;
    restChecking_ = false;
    // Otherwise shortestWin_ stays empty, as update() cleared it, and Hint refuses.
    if (search_.solution().result == SolveResult::Solvable) shortestWin_ = search_.solution().moves;
    if (NoWayPanel) NoWayPanel->setActive(search_.solution().result == SolveResult::Unsolvable);
}

// ---------------- taps ----------------

void GameManagerCarSort::TubeClicked(TubeController* TubeObj) {
    if (CompletionPanel && CompletionPanel->activeSelf()) return;
    if (::LoadingScript::sceneLoading || !TubeObj) return;
    clickSound();
    if (selectOrMove(TubeObj) && SkipButton) SkipButton->setInteractable(true);
}

void GameManagerCarSort::AddRecord() {
    // selectLane has set From, and PourColor sets To and Count just before the call. Lanes are
    // kept as indices and not pointers, so the records still hold after AddLane has swapped the
    // lane objects.
    Record.push_back({GlobalValues::From, GlobalValues::To, GlobalValues::Count});
    ++movesMade;
}

// Entry 2 of a record is its count: {1, 4, 3} becomes {1, 4, 2} when two of three cars left. An
// index outside Record, as can follow an undo during the move, is ignored.
void GameManagerCarSort::shortenRecord(int recordIndex, int moved) {
    // Undo must take back exactly the cars that left, no more.
    if (recordIndex >= 0 && recordIndex < static_cast<int>(Record.size())) Record[static_cast<std::size_t>(recordIndex)][2] = moved;
}

void GameManagerCarSort::levelWon() {
    for (pg::Button* b : {undoButton, AddLaneButton, SkipButton, HintButton})
        if (b) b->setInteractable(false);
    if (MovesText)
        MovesText->setText("Moves {0}   Fewest {1}", {std::to_string(movesMade), std::to_string(fewestMoves)});
    if (NoWayPanel) NoWayPanel->setActive(false);
    startSequence(ActiveCompletionPanel());
}

// ---------------- undo ----------------

bool GameManagerCarSort::showAidAd(std::function<void(bool)> reward, const char* noAd, float seconds) {
    // A second tap while the ad is up would pay out a second aid for one ad.
    if (adShowing_) return false;
    // Set before the request, in case the answer comes inside the call. It is cleared by the
    // answer, or below when no ad was shown.
    adShowing_ = true;
    // The answer may come after the screen is gone (a scene change while the ad is up).
    pg::ObjectRef self(&gameObject());
    const bool shown = promotion::showRewardedAd(
        [self, reward = std::move(reward)](bool watched) {
            // The rewards passed in hold a bare this, so nothing may run unless the reference
            // still leads to a living manager.
            pg::GameObject* o = self.get();
            auto* gm = o ? o->getComponent<GameManagerCarSort>() : nullptr;
            if (!gm) return;
            gm->adShowing_ = false;
            reward(watched);
        },
        [noAd, seconds] { showToast(noAd, seconds); });
    if (!shown) adShowing_ = false;
    return shown;
}

void GameManagerCarSort::WatchUndoAd() {
    // Checked before the ad, so that nobody watches one with nothing to take back.
    if (Record.empty()) {
        showToast("Level At Start. Undo Unavailable.", 2);
        return;
    }
    showAidAd([this](bool watched) { rewardedUndoEvent(watched); }, "Ad Not Avaiable.", 2);
}

void GameManagerCarSort::rewardedUndoEvent(bool watched) {
    if (watched) UndoUpdated();
}

// Moves the cars of the last record back from lane T to lane F, the last to arrive first, then
// repairs the lane flags and both counters to match.
void GameManagerCarSort::UndoUpdated() {
    UnSelectLane();
    if (Record.empty()) {
        showToast("Undo Not Available.", 3);
        return;
    }
    const auto [from, to, count] = Record.back();
    Record.pop_back();
    TubeController* F = laneAt(from);
    TubeController* T = laneAt(to);
    if (!F || !T) return;
    for (int n = 0; n < count && !T->CarsInTube.empty() && F->currColors < 4; ++n) {
        pg::GameObject* last = T->gameObject().child(T->gameObject().childCount() - 1);
        // A complete lane has its cone as last child, above the cars. It goes back under Path,
        // hidden, so that the lane's children are cars alone and CheckBottle can set it up again.
        if (last->compareTag("Cone")) {
            last->setActive(false);
            last->transform().setParent(&Path->transform(), true);
        }
        pg::GameObject* car = T->CarsInTube.back();
        // A car still on the road stops where it is and jumps with the others.
        if (auto* a = agentOf(*car); a && a->enabled()) {
            a->setEnabled(false);
            // The agent is listed by the lane that sent the car, not by the one it stands in, so
            // all lanes are asked to drop it.
            for (auto* lane : lanes()) lane->forgetAgent(a);
        }
        // The number of cars already in F is the slot of the next one: with two cars, k is 2.
        const int k = F->gameObject().childCount() - (F->isFull ? 1 : 0);
        car->transform().setParent(&F->transform(), false);
        car->transform().setSiblingIndex(k);
        placeInSlot(*car, k);
        F->CarsInTube.push_back(car);
        T->CarsInTube.pop_back();
        ++F->currColors;
        --T->currColors;
    }
    if (T->gameObject().childCount() == 0 || T->CarsInTube.empty()) {
        // The flag keeps a lane from being counted twice. A wrong EmptyTubes or FullTubes would
        // make the sum that decides the win come out too early or not at all.
        if (!T->isEmpty) ++EmptyTubes;
        T->isEmpty = true;
    }
    if (T->isFull) {
        T->isFull = false;
        T->isFilled = false;
        --FullTubes;
    }
    // Also for a lane whose four like cars were still driving: it is isFilled but not yet isFull,
    // and selectOrMove would go on refusing it.
    T->isFilled = false;
    if (F->isEmpty) {
        F->isEmpty = false;
        --EmptyTubes;
    }
    boardChanged = true;
    if (NoWayPanel) NoWayPanel->setActive(false);
}

// ---------------- hint ----------------

void GameManagerCarSort::WatchHintAd() {
    // The way is known only once the board is at rest and searched.
    if (shortestWin_.empty() || restChecking_ || boardChanged || isGameOver) {
        showToast(NoWayPanel && NoWayPanel->activeSelf() ? "No way left: undo or restart." : "Wait for the cars to park.", 2);
        return;
    }
    if (freeHints > 0) {
        --freeHints;
        Hint();
        return;
    }
    showAidAd([this](bool watched) { rewardedHintEvent(watched); }, "Ad Not Available.", 2);
}

void GameManagerCarSort::rewardedHintEvent(bool watched) {
    // The board may have changed during the ad, so Hint tests everything again and can still say
    // no.
    if (watched && !Hint()) showToast("Hint Not Available.", 2);
}

// Plays the first move of the known solution through selectOrMove, just as two taps would, so it
// is recorded and can be undone. The solver's lane numbers fit lanes() because boardState walks
// the same lanes in the same order.
bool GameManagerCarSort::Hint() {
    if (shortestWin_.empty() || boardChanged || isGameOver || !Level) return false;
    const SolverMove m = shortestWin_.front();
    const auto all = lanes();
    if (m.from < 0 || m.to < 0 || m.from >= static_cast<int>(all.size()) || m.to >= static_cast<int>(all.size())) return false;
    // With a lane still selected, the first call below would be taken as the second tap and make a
    // move of its own.
    UnSelectLane();
    selectOrMove(all[static_cast<std::size_t>(m.from)]);
    if (!selectOrMove(all[static_cast<std::size_t>(m.to)])) return false;
    if (SkipButton) SkipButton->setInteractable(true);
    return true;
}

// ---------------- skip ----------------

void GameManagerCarSort::WatchAd() {
    clickSound();
    showAidAd([this](bool done) { RewardEarned(done); }, "Ad Not Available", 1);
}

void GameManagerCarSort::RewardEarned(bool isdone) {
    if (isdone) SkipLevel();
}

void GameManagerCarSort::SkipLevel() {
    UnSelectLane();
    prefs().setInt(keys::Level, storedLevel() + 1);
    const int skips = addToCounter(keys::SkipCount, 1, 0);
    const int maxRender = prefs().getInt(keys::maxRenderNumber, 16);
    // With the defaults, more than 7 skips and RenderNumber 5 store 1 under "16locked", lower the
    // maximum to 15 and start the count anew.
    if (skips > 7 && prefs().getInt(keys::RenderNumber, 5) < maxRender) {
        prefs().setInt(std::to_string(maxRender) + "locked", 1);
        prefs().setInt(keys::maxRenderNumber, maxRender - 1);
        prefs().setInt(keys::SkipCount, 0);
    }
    // The cars go back first: ActivateTubes overwrites Level, and the old board would be left
    // behind with them.
    endLevel();
    startLevel();
}

// ---------------- extra lane ----------------

void GameManagerCarSort::AddLaneWatchAd() {
    if (!addLaneOptionRemaining) {
        showToast("Cannot Add More Lanes", 2);
        return;
    }
    showAidAd([this](bool watched) { rewardedAddLaneEvent(watched); }, "Ad Not Available.", 3);
}

void GameManagerCarSort::rewardedAddLaneEvent(bool watched) {
    if (watched) invoke("AddLane", 0.2f, [this] { AddLane(); });
}

// Builds a board with one lane more, moves the cars over lane by lane, then swaps it in. Nothing
// of the old board changes before the new one exists, so a failure leaves play as it was.
void GameManagerCarSort::AddLane() {
    if (!Level || !addLaneOptionRemaining) return;
    const int n = Level->childCount();
    const int v = GetVersion(n + 1);
    pg::GameObject* next = instantiateLevel(n + 1, v, [](pg::GameObject& lane) { lane.addComponent<TubeController>(); });
    if (!next && v != 0) next = instantiateLevel(n + 1, 0, [](pg::GameObject& lane) { lane.addComponent<TubeController>(); });
    if (!next) {
        pg::log::error("car sort: no layout with " + std::to_string(n + 1) + " lanes; the board stays");
        showToast("Cannot Add More Lanes", 2);
        return;
    }
    UnSelectLane();
    // Complete lanes are counted as full again on the new board; with this off CheckBottle does so
    // without another cone, burst or sound. selectOrMove turns it back on.
    PlayParticles = false;
    // The new lanes register and count themselves in start(), so the old entries must go.
    EmptyTubes = FullTubes = 0;
    tubesInGame.clear();
    addLaneOptionRemaining = false;
    if (AddLaneButton) AddLaneButton->setInteractable(false);
    UpdatedLevel = next;
    UpdatedNavMesh = instantiateDrivableArea(n + 1, v, Path);
    updatedTotalTubesCount = UpdatedLevel->childCount();
    for (int j = 0; j < n; ++j) {
        pg::GameObject* oldLane = Level->child(j);
        pg::GameObject* newLane = UpdatedLevel->child(j);
        ChildHolder = oldLane->getComponent<TubeController>();
        UpdatedChildHolder = newLane->getComponent<TubeController>();
        // Taking child 0 and adding it last keeps the order, so the sibling index stays the car's
        // slot.
        while (oldLane->childCount() > 0) {
            pg::GameObject* c = oldLane->child(0);
            // A car still driving is put in its slot: its old lane, which steered it, goes now.
            if (auto* a = agentOf(*c); a && a->enabled()) a->setEnabled(false);
            c->transform().setParent(&newLane->transform(), false);
            c->transform().setAsLastSibling();
            const int idx = c->siblingIndex();
            if (c->compareTag("Cone")) {
                c->transform().setLocalPosition({0, 21, 0.3f});
                c->transform().setLocalRotation({});
                // The complete lane keeps its cone: the old lane must not take it along.
                if (ChildHolder && ChildHolder->ConeRef == c) ChildHolder->ConeRef = nullptr;
            } else {
                placeInSlot(*c, idx);
            }
        }
    }
    CarPool::instance->ReinstateObject(Level);
    if (NavMesh) pg::destroy(NavMesh);
    Level = UpdatedLevel;
    NavMesh = UpdatedNavMesh;
    totalTubesCount = updatedTotalTubesCount;
    // The solution for the smaller board is out of date; update() searches the new one.
    boardChanged = true;
}

// ---------------- restart and next level ----------------

void GameManagerCarSort::RestartLevel() {
    // The stored level does not change, but the cars are dealt afresh, not put back as they were.
    UnSelectLane();
    clickSound();
    promotion::requestInterstitial();
    endLevel();
    startLevel();
}

void GameManagerCarSort::NextLevel() {
    if (!CompletionPanel || !TapToContinue || !TapToContinue->interactable()) return;
    // One continue per win: a second tap while the panel slides away must not skip a level.
    TapToContinue->setInteractable(false);
    clickSound();
    prefs().setInt(keys::Level, storedLevel() + 1);
    // The level has been raised already: from winning level 5 on, the stored value is 6 or more.
    if (storedLevel() > 5) promotion::requestInterstitial();
    pg::MotionService::instance()
        .moveLocal(CompletionPanel, Left ? Left->transform().localPosition() : pg::Vec3{-1400, 0, 0}, 0.3f)
        .setOnComplete([this] {
            CompletionPanel->setActive(false);
            // Put off until the panel has slid out; startLevel reads the raised level.
            endLevel();
            startLevel();
        });
}

pg::Sequence GameManagerCarSort::ActiveCompletionPanel() {
    co_await pg::WaitRealSeconds{0.5f};
    if (!CompletionPanel) co_return;
    if (TapToContinue) TapToContinue->setInteractable(false);
    // Shown as the move starts (a hidden panel's tweens do not run).
    CompletionPanel->setActive(true);
    startSequence(CompletionStarEffect());
    pg::MotionService::instance().moveLocal(CompletionPanel, Center ? Center->transform().localPosition() : pg::Vec3{}, 0.2f);
}

pg::Sequence GameManagerCarSort::CompletionStarEffect() {
    co_await pg::WaitRealSeconds{0.2f};
    if (MusicManager::controller) MusicManager::controller->completionSound();
    if (TapToContinue) TapToContinue->setInteractable(true);
}

// ---------------- rating, panels, toggles, social ----------------

void GameManagerCarSort::OpenRateUsPanel() {
    invoke("StarAnimation", 0.2f, [this] { startSequence(StarAnimation()); });
}

// Shows a star every 0.15 s: i runs from 0 to 4, so the fifth starts after 0.75 s. i is a member
// and is set back to 0 for the next showing.
pg::Sequence GameManagerCarSort::StarAnimation() {
    while (StarBase) {
        co_await pg::WaitRealSeconds{0.15f};
        if (i < StarBase->childCount())
            pg::MotionService::instance().scale(StarBase->child(i), 1.0f, 0.3f).setEase(pg::Ease::OutCubic).setUnscaled();
        ++i;
        if (i > 4) {
            i = 0;
            co_return;
        }
    }
}

void GameManagerCarSort::RateUs() {
    prefs().setInt(keys::ratePanelShown, 1);
    OpenBrowser::OpenHTML(MostUsedMethod::Instance().getRateUsLink());
}

void GameManagerCarSort::CloseRateUsPanel(pg::GameObject* panel) {
    startSequence(ActiveCompletionPanel());
    if (StarBase)
        for (int k = 0; k < StarBase->childCount(); ++k) StarBase->child(k)->transform().setLocalScale({0, 0, 0});
    if (panel) panel->setActive(false);
}

void GameManagerCarSort::ToggleUndo() {
    if (undoButton) undoButton->setInteractable(!undoButton->interactable());
}

void GameManagerCarSort::ToggleSkip() {
    if (SkipButton) SkipButton->setInteractable(!SkipButton->interactable());
}

void GameManagerCarSort::ToggleAddBottle() {
    if (!AddLaneButton) return;
    if (AddLaneButton->interactable()) AddLaneButton->setInteractable(false);
    else AddLaneButton->setInteractable(totalTubesCount <= 11);
}

void GameManagerCarSort::likeUs() { OpenBrowser::OpenHTML(socialPage); }

void GameManagerCarSort::shareUs() {
    const pg::Sprite* sprite = icon ? icon->sprite().get() : nullptr;
    Sharing::get().ShareScreenshotWithText(sprite && sprite->texture() ? &sprite->texture()->image() : nullptr, false);
}

pg::Sequence GameManagerCarSort::Loading() {
    if (LoadingPanel) LoadingPanel->setActive(true);
    co_await pg::WaitRealSeconds{0.2f};
    float value = 0;
    while (value < 1.0f) {
        co_await pg::WaitSeconds{0.01f};
        if (FillBar) FillBar->setFillAmount(value);
        if (Car) {
            // About 100 steps of 6.25 carry the car some 625 units, from -325 to 300, in step with
            // the bar; the end of the sequence puts both back.
            auto& rt = Car->rectTransform();
            rt.setAnchoredPosition(rt.anchoredPosition() + pg::Vec2{6.25f, 0});
        }
        value += 0.01f;
    }
    if (LoadingPanel) LoadingPanel->setActive(false);
    if (Car) Car->rectTransform().setAnchoredPosition({-325, 0});
    if (FillBar) FillBar->setFillAmount(0);
}

}  // namespace CarSort
