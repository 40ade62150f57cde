// The home screen's controller.
#include "home/list_manager.h"

#include <algorithm>
#include <charconv>

#include "core/artwork_files.h"
#include "core/category_so.h"
#include "core/daily_picture.h"
#include "core/image_catalogue.h"
#include "core/picture_import.h"
#include "core/preference_keys.h"
#include "core/progress_entry.h"
#include "game/language.h"
#include "game/loading_script.h"
#include "game/music_manager.h"
#include "game/panel_pop.h"
#include "home/cell_view.h"
#include "home/simple_demo.h"
#include "home/special_event.h"
#include "platform/core/journal.h"
#include "platform/motion/motion.h"
#include "platform/render/animator.h"
#include "platform/render/assets.h"
#include "platform/services/services.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/ui.h"
#include "promotion/promotion_settings.h"
#include "promotion/sharing.h"
#include "promotion/store_links.h"

namespace {

// Runs the home screen: it builds the category tabs, fills one grid with either the library or My
// Work, and turns taps into panels or scene changes. The start-up sequence restores the stored
// choices and then enters one of the two views through the handlers the mode buttons also use.
// Most handlers take no argument and ask the event system which control was tapped, reading its
// name or sibling index as a number. The chosen picture passes to the next scene through
// GlobalValues, while settings and the remembered tab live in the preference store. Whatever
// reloads the grid must save its scroll position first.
constexpr int kBannerPages = 6;
constexpr int kBannerCount = 4;  // sprites "Banner/0" to "Banner/3"

pg::PreferenceStore& prefs() { return pg::PreferenceStore::current(); }

// Accepts a string only when the whole of it is a number: "12" gives 12, while "12a" and "" give
// false. On false `out` may already have been written ("12a" stores 12), so callers must not use
// it then.
bool toInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// The handlers below rely on this instead of a parameter, so they work only while the tapped
// control is still the selected one. Null when there is no event system or nothing is selected.
pg::GameObject* selectedControl() {
    auto* es = pg::EventSystem::current();
    return es ? es->currentSelected() : nullptr;
}

pg::Text* labelOf(pg::GameObject* o) { return o ? o->getComponentInChildren<pg::Text>(true) : nullptr; }

// Whether the position stands where the labels of analytics events call a picture locked.
bool lockedAt(int position) { return position >= 0 && (position % 4 == 2 || position % 4 == 3); }

template <std::size_t N>
float& slot(std::array<float, N>& a, int i) {
    // An index outside the array is clamped to its nearest end, so -1 uses slot 0 and an index of
    // N or more shares the last slot instead of reading past the array.
    return a[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(N) - 1))];
}

}  // namespace

// ---------------- lifecycle ----------------

void ListManager::awake() {
    // The first catalogue set stays for later home screens; a new instance does not replace it.
    if (!GlobalValues::categorySO) GlobalValues::categorySO = categorySO;
    // The probe results are dropped together with the creation of a new sprite store, so cells do
    // not rely on answers gathered before it existed.
    if (!GlobalValues::loadedSprites) {
        GlobalValues::createLoadedSprites();
        CellView::forgetAssetProbes();
    }
    requiredCompletedImages = pg::Engine::current().random().range(2, 4);
}

// The start-up runs as a sequence because it has to wait part-way for the music object; code after
// that wait may run in a later frame than start().
void ListManager::start() { startSequence(startUp()); }

void ListManager::onDestroy() {
    // Another home screen may already have registered itself in startUp, so the pointer is cleared
    // only while it still names this one.
    if (instance == this) instance = nullptr;
}

// Back undoes one layer for each press: first an open panel, then the event's panel, and with
// neither showing it asks about leaving. The open panel is tested in the hierarchy, so one whose
// backdrop is already off does not swallow the press.
void ListManager::update() {
    if (!pg::Engine::current().input().backPressed()) return;
    if (currentPanel && currentPanel->activeInHierarchy()) {
        closepanel(currentPanel);
        return;
    }
    // The special event's panel covers the library like a screen of its own: back leaves it.
    if (SpecialEvent::instance && SpecialEvent::instance->shown()) {
        ToggleEventPanel(false);
        return;
    }
    openPanel(exitPanel);
}

// The order matters: the current category gets a valid start value before the tabs are built, and
// the stored tab is reset before categoryCreation reads it. The grid's final view is chosen only
// after the music object exists, since both view handlers play a click.
pg::Sequence ListManager::startUp() {
    instance = this;
    if (!GlobalValues::categoriesOrder.empty()) currentCategoryNumber = GlobalValues::categoriesOrder[0];
    adsInitlization();

    // The first start after an update opens on the first tab.
    const std::string& ver = pg::Services::app().version();
    // Each version has its own flag, so the reset happens once per version. It must come before
    // categoryCreation, which opens whatever tab is stored here.
    if (prefs().getInt(keys::version(ver), 0) == 0) {
        prefs().setInt(keys::version(ver), 1);
        if (!GlobalValues::categoriesOrder.empty())
            prefs().setInt(keys::currentCategory, GlobalValues::categoriesOrder[0]);
    }

    // No controller means no music object exists yet in this run, so both templates are
    // instantiated here. Later home screens find the controller set and skip this, which avoids a
    // second music object.
    if (!MusicManager::controller) {
        if (musicTemplate)
            if (auto* music = pg::instantiate(musicTemplate)) music->setName("Music");
        if (analyticsTemplate) pg::instantiate(analyticsTemplate);
        pg::Services::analytics().initialise();
    } else if (!pg::Services::analytics().initialised()) {
        // A run that started on another screen made the music object early; analytics still starts once.
        pg::Services::analytics().initialise();
    }

    categoryCreation();
    const bool musicOn = prefs().getInt(keys::IsMusicOn, keys::kDefaultIsMusicOn) != 0;
    const bool soundOn = prefs().getInt(keys::IsSoundOn, keys::kDefaultIsSoundOn) != 0;
    if (musicImage) musicImage->setSprite(musicSprites[musicOn ? 1 : 0]);
    if (soundImage) soundImage->setSprite(soundSprites[soundOn ? 1 : 0]);
    invoke("dynamicBarAnimation", pg::Engine::current().random().range(10.0f, 25.0f), [this] { dynamicBarAnimation(); });
    progressRecord();
    showTick(prefs().getInt(keys::MusicCollection, 0), true);

    // The sequence is suspended here until a controller has registered itself. Without one the
    // view below is not entered and the rating panel is not offered.
    co_await pg::WaitUntil{[] { return MusicManager::controller != nullptr; }};

    // The flag outlives the scene, so a player who left from My Work comes back to it. The view's
    // handler runs first and loads the grid; the sub-tab is restored after it.
    if (GlobalValues::myWork) {
        if (scrollRect) scrollRect->gameObject().setActive(false);
        if (myWorkList) myWorkList->setActive(true);
        myWork(myWorkObject);
        myWorkOptionSelectionOnSwipe(GlobalValues::myWorkOption);
    } else {
        if (myWorkList) myWorkList->setActive(false);
        if (scrollRect) scrollRect->gameObject().setActive(true);
        Library(libraryObject);
    }

    // The prompt needs an exact match, and the count is then raised past it: with 3 required, a
    // count of 3 becomes 4, so returning home does not ask again for that same match. A stored
    // remindLater of 1 turns the prompt off.
    if (prefs().getInt(keys::remindLater, 0) == 0 && GlobalValues::completedImages == requiredCompletedImages) {
        ++GlobalValues::completedImages;
        openRatingPanel();
    }
}

// ---------------- grid helpers ----------------

void ListManager::loadGrid() {
    // GlobalValues::myWork must be set before this call, because gridShows_ is taken from it.
    // Callers also save the old scroll position before it, since gridShows_ afterwards names the
    // new view.
    if (simpleDemo) simpleDemo->loadData();
    gridShows_ = GlobalValues::myWork ? GridShows::MyWork : GridShows::Library;
}

void ListManager::refreshGrid() {
    // The position is read before the reload and put back after it, so the player stays at the
    // same place in the list.
    const float at = gridPosition();
    loadGrid();
    setGridPosition(at);
}

float ListManager::gridPosition() const { return simpleDemo ? simpleDemo->scrollPosition() : 0; }

void ListManager::setGridPosition(float p) {
    if (simpleDemo) simpleDemo->setScrollPosition(p);
}

// ---------------- tabs ----------------

void ListManager::setTabLook(pg::GameObject* tab, bool selected) {
    // Callers pass children of a layout-built list, so a missing tab, underline or label is
    // skipped and the rest of the look still applies.
    if (!tab) return;
    const float s = selected ? 1.0f : 0.95f;
    tab->transform().setLocalScale({s, s, 1});
    if (tab->childCount() > 0) tab->child(0)->setActive(selected);
    if (auto* text = labelOf(tab)) text->setColor(selected ? highightedColor : unHighlightedColor);
}

// Builds one tab for each entry of the category order and names it with its category number, which
// selectTab later parses back. Tab position therefore equals position in the order, and that is
// why a category can be found by its index. The first tab starts out highlighted, matching the
// current category set in startUp.
void ListManager::categoryCreation() {
    if (!categoryList || !tabTemplate) return;
    const auto& order = GlobalValues::categoriesOrder;
    for (std::size_t i = 0; i < order.size(); ++i) {
        pg::GameObject* tab = pg::instantiate(tabTemplate, categoryList);
        if (!tab) continue;
        const int number = order[i];
        tab->setName(std::to_string(number));
        if (number >= 0 && number < static_cast<int>(GlobalValues::categories.size()))
            if (auto* text = labelOf(tab)) text->setText(GlobalValues::categories[static_cast<std::size_t>(number)]);
        // This runs after the catalogue's name was set, so the daily tab's own name wins.
        if (number == daily::kDailyTab)
            if (auto* text = labelOf(tab)) text->setText(daily::kDailyTabName);
        if (auto* b = tab->getComponent<pg::Button>()) b->onClick().addListener([this] { categorySelection(); });
        if (i == 0) {
            setTabLook(tab, true);
            currentCategoryTrans = tab;
        }
    }
    // Opening the remembered tab goes through selectTab, which moves the highlight off the first
    // tab. If the remembered tab is the first one, selectTab returns early and the grid waits for
    // the view chosen later in startUp.
    categorySelectionOnSwipe(prefs().getInt(keys::currentCategory, order.empty() ? 0 : order[0]));
}

void ListManager::categorySelectionOnSwipe(int current) {
    const auto& order = GlobalValues::categoriesOrder;
    auto it = std::find(order.begin(), order.end(), current);
    // A remembered tab that no longer exists opens the first one.
    selectTab(it == order.end() ? 0 : static_cast<int>(it - order.begin()), false);
}

void ListManager::categorySelection() {
    if (UIAnimator) UIAnimator->play("category");
    clickSound();
    pg::GameObject* t = selectedControl();
    // The selected control may be something other than a tab; its sibling index would then be a
    // position in a different list.
    if (!t || !categoryList || t->parent() != categoryList) return;
    selectTab(t->siblingIndex(), true);
}

// Moves the highlight, swaps the grid's contents and slides the tab strip. The old category's
// position is stored while currentCategoryNumber still names it; only then do the number and the
// grid change. A position out of range, a name that is not a number or the tab already shown
// changes nothing.
void ListManager::selectTab(int position, bool) {
    if (!categoryList || position < 0 || position >= categoryList->childCount()) return;
    pg::GameObject* t = categoryList->child(position);
    int number = 0;
    if (!toInt(t->name(), number) || number == currentCategoryNumber) return;
    // Stored at once, so the next start opens this tab even if the player never leaves the screen
    // normally.
    prefs().setInt(keys::currentCategory, number);

    const auto& order = GlobalValues::categoriesOrder;
    // The old tab is looked up by category number, since only its number is kept. A category
    // absent from the order has no tab to dim.
    auto old = std::find(order.begin(), order.end(), currentCategoryNumber);
    if (old != order.end()) {
        const int oldPos = static_cast<int>(old - order.begin());
        if (oldPos < categoryList->childCount()) setTabLook(categoryList->child(oldPos), false);
    }
    setTabLook(t, true);
    currentCategoryTrans = t;

    if (gridShows_ == GridShows::Library) slot(GlobalValues::scrollPosition, currentCategoryNumber) = gridPosition();
    currentCategoryNumber = number;
    loadGrid();
    setGridPosition(slot(GlobalValues::scrollPosition, number));

    if (scrollRect) {
        const int count = static_cast<int>(order.size());
        // Maps the tab's position to 0..1 and stretches it by 1.1, so the strip runs slightly
        // ahead and reaches its end at or before the last tab. With five tabs, position 3 gives
        // 3/4 * 1.1 = 0.825, and position 4 gives 1.1, clamped to 1. A single tab stays at 0,
        // which also avoids dividing by zero.
        const float to = count > 1 ? std::clamp(static_cast<float>(position) / static_cast<float>(count - 1) * 1.1f, 0.0f, 1.0f) : 0.0f;
        auto& motion = pg::MotionService::instance();
        // A slide still running from an earlier tap would keep writing the strip's position
        // against the new one.
        motion.killAll(&scrollRect->gameObject());
        motion.value(&scrollRect->gameObject(), scrollRect->normalizedPosition(), to, 0.3f, [this](float v) { moveScroller(v); })
            .setEase(pg::Ease::Linear);
    }
}

void ListManager::moveScroller(float pos) {
    if (scrollRect) scrollRect->setNormalizedPosition(pos);
}

// ---------------- banner strip ----------------

void ListManager::dynamicBarAnimation() {
    ++dynamicBarCounter;
    if (HSN) HSN->goToPage(dynamicBarCounter % kBannerPages);
    invoke("dynamicBarAnimation", pg::Engine::current().random().range(10.0f, 25.0f), [this] { dynamicBarAnimation(); });
}

// Slot 0 sits on page 0 and the other slots on page 4, each as an object named with its slot
// number. customAdselection parses the same name to learn which slot was tapped.
pg::GameObject* ListManager::banner(int s) const {
    if (!HSN) return nullptr;
    pg::GameObject* page = HSN->page(s == 0 ? 0 : 4);
    if (!page) return nullptr;
    pg::Transform* t = page->transform().find(std::to_string(s));
    return t ? &t->gameObject() : nullptr;
}

void ListManager::showBanner(int s) {
    pg::GameObject* b = banner(s);
    auto* image = b ? b->getComponent<pg::UiImage>() : nullptr;
    if (image) image->setSprite(pg::Assets::sprite("Banner/" + std::to_string(adsCellRecord[static_cast<std::size_t>(s)])));
}

// Restores which banner each slot shows. Without a stored value slot s starts with banner s, and a
// number out of range falls back to s modulo 4, so slot 5 would get banner 1. The size of
// adsCellRecord, set by the layout, decides how many slots there are.
void ListManager::adsInitlization() {
    for (int s = 0; s < static_cast<int>(adsCellRecord.size()); ++s) {
        int v = prefs().getInt(keys::bannerSlot(s), s);
        // A stored banner number outside the strip's sprites would open no store page.
        if (v < 0 || v >= kBannerCount) v = s % kBannerCount;
        adsCellRecord[static_cast<std::size_t>(s)] = v;
        showBanner(s);
    }
    // The strip advertises the first five promoted games, in the settings' order.
    appUrls.clear();
    for (std::size_t i = 0; i < 5 && i < promotion::settings::promotedGames.size(); ++i)
        appUrls.emplace_back(promotion::settings::promotedGames[i].package);
}

// Opens the store page of the banner shown, then puts a banner not yet on display into that slot
// and stores it. The shown number is read before the swap, so the page opened matches what the
// player tapped.
void ListManager::customAdselection() {
    pg::GameObject* b = selectedControl();
    int s = 0;
    if (!b || !toInt(b->name(), s) || s < 0 || s >= static_cast<int>(adsCellRecord.size())) return;
    const int shown = adsCellRecord[static_cast<std::size_t>(s)];
    if (shown >= 0 && shown < static_cast<int>(appUrls.size()))
        OpenBrowser::OpenHTML(promotion::storeAppPage(appUrls[static_cast<std::size_t>(shown)]));
    int a = *std::max_element(adsCellRecord.begin(), adsCellRecord.end());
    // The search starts after the highest banner shown and wraps at 4. With slots holding 0 and 3
    // it tries 0, which is taken, then 1, which is free, and stores 1. If the tries run out, as
    // when four slots hold 0 to 3, the slot keeps its banner.
    for (std::size_t tries = 0; tries < adsCellRecord.size(); ++tries) {
        a = (a + 1) % kBannerCount;
        if (std::find(adsCellRecord.begin(), adsCellRecord.end(), a) != adsCellRecord.end()) continue;
        prefs().setInt(keys::bannerSlot(s), a);
        adsCellRecord[static_cast<std::size_t>(s)] = a;
        showBanner(s);
        return;
    }
}

// ---------------- mode bar ----------------

namespace {
// A mode button's caption (child 0) and its icon (any later text child) share one colour.
void tintMode(pg::Button* mode, pg::Color c) {
    for (auto& child : mode->gameObject().children())
        if (auto* t = child->getComponent<pg::Text>()) t->setColor(c);
}
}  // namespace

// Keeps one mode button highlighted and not interactable, so the current mode cannot be tapped
// again. The previous button is released first; passing the current one again only reapplies its
// look.
void ListManager::setModeButtons(pg::Button* now) {
    if (currentMode && currentMode != now) {
        tintMode(currentMode, unHighlightedColor);
        currentMode->setInteractable(true);
    }
    if (now) {
        tintMode(now, highightedColor);
        now->setInteractable(false);
    }
    currentMode = now;
}

void ListManager::Library(pg::Button* lib) {
    clickSound();
    // Set before loadGrid, which reads it to decide what the grid now shows.
    GlobalValues::myWork = false;
    // Each view's position is saved only while the grid shows that view: the grid may still show the
    // other one (or nothing) during start-up, and its position would land in the wrong slot.
    if (gridShows_ == GridShows::MyWork) GlobalValues::myWorkScrollPosition[0] = gridPosition();
    loadGrid();
    setGridPosition(slot(GlobalValues::scrollPosition, currentCategoryNumber));
    setModeButtons(lib);
    if (scrollRect) scrollRect->gameObject().setActive(true);
    if (myWorkList) myWorkList->setActive(false);
}

void ListManager::myWork(pg::Button* mw) {
    clickSound();
    GlobalValues::myWork = true;
    // Saved before the reload under the tab still current, so Library can return to the same
    // place.
    if (gridShows_ == GridShows::Library) slot(GlobalValues::scrollPosition, currentCategoryNumber) = gridPosition();
    loadGrid();
    setGridPosition(GlobalValues::myWorkScrollPosition[0]);
    setModeButtons(mw);
    if (scrollRect) scrollRect->gameObject().setActive(false);
    if (myWorkList) myWorkList->setActive(true);
}

// Leaves for another scene without reloading the grid, so it only stores the position of the view
// on show. The check against gridShows_ keeps a grid that has not yet loaded that view from
// overwriting its slot.
void ListManager::MiniGame(pg::Button* mg) {
    clickSound();
    if (GlobalValues::myWork) {
        if (gridShows_ == GridShows::MyWork) GlobalValues::myWorkScrollPosition[0] = gridPosition();
    } else if (gridShows_ == GridShows::Library) {
        slot(GlobalValues::scrollPosition, currentCategoryNumber) = gridPosition();
    }
    setModeButtons(mg);
    changeSceneTo("CarSort");
}

// ---------------- panels ----------------

void ListManager::openPanel(pg::GameObject* panel) {
    if (!panel) return;
    // The panel that was open goes with its backdrop: a backdrop left behind would swallow every touch.
    if (currentPanel && currentPanel != panel && currentPanel->activeSelf()) deactivePanel(currentPanel);
    currentPanel = panel;
    popPanelOpen(panel);
}

void ListManager::closepanel(pg::GameObject* panel) {
    // The panel and its backdrop are switched off in the callback, not here, so the closing motion
    // can be seen. The panel is captured by value, so a later change of currentPanel does not
    // redirect the callback.
    popPanelClosed(panel, [this, panel] { deactivePanel(panel); });
}

void ListManager::deactivePanel(pg::GameObject* panel) {
    if (!panel) return;
    // A panel's parent is its backdrop, so both go off together; openPanel and closepanel depend
    // on this layout.
    if (panel->parent()) panel->parent()->setActive(false);
    panel->setActive(false);
}

void ListManager::setting() {
    clickSound();
    openPanel(settingPanel);
}

void ListManager::OpenTutorial() {
    clickSound();
    openPanel(TutorialPanel);
}

void ListManager::yes() {
    clickSound();
    pg::Services::app().quit();
}

void ListManager::no() {
    clickSound();
    closepanel(currentPanel);
}

void ListManager::ToggleEventPanel(bool status) {
    if (!SpecialEvent::instance) return;
    if (status)
        SpecialEvent::instance->OpenEventPanel(true);
    else
        SpecialEvent::instance->CloseEventPanel();
}

// ---------------- cells and My Work ----------------

void ListManager::selection() {
    clickSound();
    pg::GameObject* cell = selectedControl();
    if (!cell) return;
    int number = 0;
    if (!toInt(cell->name(), number)) return;
    currentCell = cell;
    currentCellNumber = number;
    const bool voxel = cell->compareTag("Voxel");
    const ImageTrackList* track = ImageTrackList::instance;
    // Without a track list the picture's number serves as its position.
    auto positionOf = [track](int c, int m) { return track ? track->positionOfImage(c, m) : m; };

    if (GlobalValues::myWork) {
        // The first sub-tab reads trackList and the others subtrackList. The index is checked and
        // the entry parsed before any global choice changes, so a bad entry leaves the earlier
        // choice whole.
        const auto& list = GlobalValues::myWorkOption != 0 ? GlobalValues::subtrackList : GlobalValues::trackList;
        if (number < 0 || number >= static_cast<int>(list.size())) return;
        const auto entry = ProgressEntry::parse(list[static_cast<std::size_t>(number)]);
        if (!entry) return;
        const int c = entry->category, n = entry->number;
        if (entry->voxel) {
            GlobalValues::specialEvent = false;
            GlobalValues::currentCategory = c;
            GlobalValues::currentVoxelModel = n;
        } else if (c == GlobalValues::specialEventCategory) {
            GlobalValues::specialEvent = true;
            // The previous category is recorded only when the category really changes; choosing a
            // second event picture in a row would otherwise overwrite it with the event's own
            // category.
            if (c != GlobalValues::currentCategory) GlobalValues::previousCategory = GlobalValues::currentCategory;
            GlobalValues::currentCategory = c;
            GlobalValues::currentModel = n;
        } else {
            GlobalValues::specialEvent = false;
            GlobalValues::currentCategory = c;
            GlobalValues::currentModel = n;
            GlobalValues::indexOfCurrentModel = positionOf(c, n);
        }
        // The panel shows the very sprite the cell displays, so no picture is loaded here. A cell
        // without an image clears the preview instead of leaving the last work's picture in it.
        if (resumePanel && resumePanel->childCount() > 1 && resumePanel->child(1)->childCount() > 0) {
            auto* shown = resumePanel->child(1)->child(0)->getComponent<pg::UiImage>();
            auto* picture = cell->childCount() > 0 ? cell->child(0)->getComponent<pg::UiImage>() : nullptr;
            if (shown) shown->setSprite(picture ? picture->sprite() : nullptr);
        }
        // The stored progress is a percentage: 100 or more counts as finished, and a work with no
        // record counts as 0.
        showResumeChoices(prefs().getFloat(entry->recordKey(), 0) >= 100, entry->voxel);
        openPanel(resumePanel);
        return;
    }

    GlobalValues::currentCategory = currentCategoryNumber;
    // These tabs mix pictures from several categories, so the tab's number is not the picture's
    // category and has to be replaced below.
    if ((!GlobalValues::categoriesOrder.empty() && currentCategoryNumber == GlobalValues::categoriesOrder[0]) ||
        currentCategoryNumber == daily::kDailyTab) {
        // The combined tab and the days' tab: the cell's own entry of the order gives the real category.
        int row = 0;
        const auto* so = GlobalValues::categorySO;
        if (cell->parent() && toInt(cell->parent()->name(), row) && so &&
            currentCategoryNumber < static_cast<int>(so->categories.size())) {
            const auto& order = so->categories[static_cast<std::size_t>(currentCategoryNumber)].subOrder;
            // The grid is built in rows: the parent's name is the row and the sibling index the
            // column. With two cells per row, the second cell of row 3 is entry 1 + 3 * 2 = 7. An
            // index beyond the order leaves the tab's own number as the category.
            const int g = cell->siblingIndex() + row * GlobalValues::numberofCellsPerRow;
            if (g >= 0 && g < static_cast<int>(order.size()))
                GlobalValues::currentCategory = order[static_cast<std::size_t>(g)].category;
        }
    }
    const int position = positionOf(GlobalValues::currentCategory, currentCellNumber);
    GlobalValues::indexOfCurrentModel = position;
    GlobalValues::locked = lockedAt(position);
    // A library picture is never the special event's, whatever My Work chose before.
    GlobalValues::specialEvent = false;
    GlobalValues::fromSpecialEvent = false;
    // The scene change discards this grid, so its position is stored now for the return to this
    // tab.
    if (gridShows_ == GridShows::Library) slot(GlobalValues::scrollPosition, currentCategoryNumber) = gridPosition();
    if (voxel) {
        GlobalValues::currentVoxelModel = currentCellNumber;
        changeSceneTo("Voxel");
        return;
    }
    GlobalValues::currentModel = currentCellNumber;
    prefs().setInt(keys::openedUnderVersion(pg::Services::app().version(), GlobalValues::currentCategory,
                                            GlobalValues::currentModel),
                   1);
    changeSceneTo("Main");
}

// Hides the panel and its backdrop at once, without the closing motion, since the callers go on to
// change the scene or reload the grid.
void ListManager::hideResumePanel() {
    if (!resumePanel) return;
    resumePanel->setActive(false);
    if (resumePanel->parent()) resumePanel->parent()->setActive(false);
}

// A finished picture offers view and replay. An unfinished work offers only the continue button,
// and so does a finished voxel model, where that button is captioned "View".
void ListManager::showResumeChoices(bool finished, bool voxel) {
    if (!resumePanel) return;
    // Cleared each time the choices are shown, so a replay asked for earlier does not carry over
    // to the next work; replayColoring sets it again.
    GlobalValues::replayWhenOpened = false;
    const bool replayable = finished && !voxel;
    // Buttons are found by name among the panel's direct children, so renaming them in the layout
    // would leave them untouched here.
    auto button = [this](std::string_view name) -> pg::GameObject* {
        for (int i = 0; i < resumePanel->childCount(); ++i)
            if (resumePanel->child(i)->name() == name) return resumePanel->child(i);
        return nullptr;
    };
    for (auto [name, on] : {std::pair{"continueColoring", !replayable}, {"viewColoring", replayable}, {"replayColoring", replayable}})
        if (pg::GameObject* b = button(name)) b->setActive(on);
    // A finished model has nothing to continue either: it is looked at.
    if (pg::GameObject* b = button("continueColoring"))
        if (auto* label = b->getComponentInChildren<pg::Text>(true)) label->setText(finished ? "View" : "Continue");
}

void ListManager::replayColoring() {
    // The flag must be set before continueColoring, which changes the scene that is to find it.
    GlobalValues::replayWhenOpened = true;
    continueColoring();
}

void ListManager::continueColoring() {
    clickSound();
    // My Work's selection does not set the lock label, so it is worked out here for ordinary
    // pictures. An event picture skips this and leaves the label as it was.
    if (!GlobalValues::specialEvent) {
        const int position = ImageTrackList::instance
                                 ? ImageTrackList::instance->positionOfImage(GlobalValues::currentCategory, GlobalValues::currentModel)
                                 : GlobalValues::currentModel;
        GlobalValues::locked = lockedAt(position);
    }
    hideResumePanel();
    // The cell's tag picks the scene, so currentCell must still be the cell whose resume panel is
    // open.
    changeSceneTo(currentCell && currentCell->compareTag("Voxel") ? "Voxel" : "Main");
}

// Deletes the stored work before the scene opens, so that scene starts without it. Category and
// number come from the last selection, and the cell's tag decides which kind of work is deleted.
void ListManager::restartColoring() {
    clickSound();
    const bool voxel = currentCell && currentCell->compareTag("Voxel");
    if (voxel)
        artwork::deleteVoxelModel(GlobalValues::currentCategory, GlobalValues::currentVoxelModel);
    else
        artwork::deletePicture(GlobalValues::currentCategory, GlobalValues::currentModel);
    hideResumePanel();
    if (voxel) closepanel(resumePanel);
    changeSceneTo(voxel ? "Voxel" : "Main");
}

void ListManager::deleteImage() {
    clickSound();
    const bool voxel = currentCell && currentCell->compareTag("Voxel");
    // The player's own picture goes too, in the same step; a restart keeps it to colour again.
    const int m = GlobalValues::currentModel;
    // The voxel test comes first because a model is addressed by currentVoxelModel; currentModel
    // may still hold the number of a picture chosen earlier.
    if (voxel)
        artwork::deleteVoxelModel(GlobalValues::currentCategory, GlobalValues::currentVoxelModel);
    else if (GlobalValues::currentCategory == picture_import::kImportedCategory)
        picture_import::deleteStoredPicture(m);
    else
        artwork::deletePicture(GlobalValues::currentCategory, m);
    if (resumePanel) {
        // Motions on the panel are stopped before its scale is set to zero; one still running
        // could write the scale again.
        pg::MotionService::instance().killAll(resumePanel);
        resumePanel->transform().setLocalScale({0, 0, 0});
    }
    hideResumePanel();
    // The position is read before the reload and restored after it, so deleting a work does not
    // throw the player back to the top.
    GlobalValues::myWorkScrollPosition[0] = gridPosition();
    loadGrid();
    setGridPosition(GlobalValues::myWorkScrollPosition[0]);
}

void ListManager::myWorkOptionSelection() {
    clickSound();
    pg::GameObject* t = selectedControl();
    if (!t || !myWorkList || t->parent() != myWorkList) return;
    currentMyWorkOption = t;
    const int old = GlobalValues::myWorkOption;
    const int now = t->siblingIndex();
    // Tapping the open sub-tab stops here; going on would highlight it and then dim it again,
    // because old and new are the same child.
    if (now == old) return;
    setTabLook(t, true);
    if (old >= 0 && old < myWorkList->childCount()) setTabLook(myWorkList->child(old), false);
    // Each sub-tab has its own slot. The position is stored under the old option before
    // myWorkOption and the grid change.
    if (gridShows_ == GridShows::MyWork) slot(GlobalValues::myWorkScrollPosition, old) = gridPosition();
    GlobalValues::myWorkOption = now;
    loadGrid();
    setGridPosition(slot(GlobalValues::myWorkScrollPosition, now));
}

// Restores a sub-tab other than the first during start-up. Option 0 needs nothing, because myWork
// has just loaded the grid; for the others the highlight moves from child 0 to the remembered one.
void ListManager::myWorkOptionSelectionOnSwipe(int WorkOption) {
    if (WorkOption == 0 || !myWorkList || WorkOption < 0 || WorkOption >= myWorkList->childCount()) return;
    setTabLook(myWorkList->child(WorkOption), true);
    setTabLook(myWorkList->child(0), false);
    currentMyWorkOption = myWorkList->child(WorkOption);
    loadGrid();
    setGridPosition(slot(GlobalValues::myWorkScrollPosition, WorkOption));
}

void ListManager::progressRecord() { artwork::loadProgressList(); }

// ---------------- settings ----------------

void ListManager::musicController() {
    const bool on = prefs().getInt(keys::IsMusicOn, keys::kDefaultIsMusicOn) == 1;
    if (MusicManager::controller) MusicManager::controller->music(on);
    // The stored flag and the icon both take the opposite of the state read above: a stored 1
    // becomes 0 and shows the "off" sprite at index 0.
    prefs().setInt(keys::IsMusicOn, on ? 0 : 1);
    if (musicImage) musicImage->setSprite(musicSprites[on ? 0 : 1]);
}

void ListManager::languageController() {
    // The language is switched first, so the label below shows the name of the new one.
    language::use(language::next());
    if (languageText) languageText->setTranslated(language::name());
}

void ListManager::soundController() {
    const bool on = prefs().getInt(keys::IsSoundOn, keys::kDefaultIsSoundOn) == 1;
    if (MusicManager::controller) MusicManager::controller->sound(on);
    prefs().setInt(keys::IsSoundOn, on ? 0 : 1);
    if (soundImage) soundImage->setSprite(soundSprites[on ? 0 : 1]);
}

// An option number out of range, or an option without the nested tick, is skipped, so an outdated
// stored choice shows no tick.
void ListManager::showTick(int option, bool on) {
    if (!MusicCollection || option < 0 || option >= MusicCollection->childCount()) return;
    pg::GameObject* o = MusicCollection->child(option);
    if (o->childCount() > 1 && o->child(1)->childCount() > 0) o->child(1)->child(0)->setActive(on);
}

void ListManager::BGMusicSelection() {
    pg::GameObject* t = selectedControl();
    // The tap may land on a part of the option; the option is the chooser's child above it.
    while (t && t->parent() != MusicCollection) t = t->parent();
    if (!t) return;
    const int n = t->siblingIndex();
    // The old tick is cleared while the preference still holds the old option; storing the new one
    // first would lose track of which tick to remove.
    showTick(prefs().getInt(keys::MusicCollection, 0), false);
    prefs().setInt(keys::MusicCollection, n);
    showTick(n, true);
    if (MusicManager::controller) MusicManager::controller->changeMusic(n);
}

// ---------------- rating and social ----------------

void ListManager::openRatingPanel() { openPanel(ratingPanel); }

void ListManager::yesRating() {
    OpenBrowser::OpenHTML(MostUsedMethod::Instance().getRateUsLink());
    closepanel(ratingPanel);
    // A stored 1 keeps startUp from offering the rating panel again. noRating does not store it,
    // so the panel can return.
    prefs().setInt(keys::remindLater, 1);
}

void ListManager::noRating() {
    OpenBrowser::OpenHTML("mailto:" + std::string(promotion::settings::feedbackAddress) + "?subject= " +
                          pg::Services::app().productName() +
                          " User Feedback For Google Play Store&body=Share Your Feekback or Idea's To Improve The Game Play.");
    closepanel(ratingPanel);
}

void ListManager::likeUs() {
    socialEvent(":Social:Like us");
    clickSound();
    const MostUsedMethod& links = MostUsedMethod::Instance();
    // Which of the two links opens depends on whether the social app's package is found on the
    // device.
    OpenBrowser::OpenHTML(checkPackageAppIsPresent(std::string(promotion::settings::socialAppPackage)) ? links.fb
                                                                                                       : links.facebook);
}

void ListManager::rateUs() {
    socialEvent(":Social:Rate us");
    clickSound();
    OpenBrowser::OpenHTML(MostUsedMethod::Instance().getRateUsLink());
}

void ListManager::shareUs() {
    clickSound();
    socialEvent(":Social: Share");
    // The icon serves as the shared picture; without a sprite or texture a null image is passed.
    const pg::Sprite* icon = Appicon ? Appicon->sprite().get() : nullptr;
    Sharing::get().ShareScreenshotWithText(icon && icon->texture() ? &icon->texture()->image() : nullptr, false);
}

bool ListManager::checkPackageAppIsPresent(const std::string& package) const {
    return MostUsedMethod::Instance().checkPackageAppIsPresent(package);
}

void ListManager::socialEvent(std::string_view suffix) const {
    const auto& app = pg::Services::app();
    // The suffix brings its own leading colon, so ":Social:Rate us" gives product, version, group
    // and action as colon-separated parts.
    pg::Services::analytics().designEvent(app.productName() + ":" + app.version() + std::string(suffix));
}
