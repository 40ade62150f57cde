// The special event panel: its grid of event pictures, their images and counters, opening a
// picture, and sliding in and out.
#include "home/special_event.h"

#include <charconv>

#include "core/artwork_files.h"
#include "core/global_values.h"
#include "core/preference_keys.h"
#include "game/loading_script.h"
#include "game/music_manager.h"
#include "home/cell_view.h"
#include "home/image_request.h"
#include "home/library_tile.h"
#include "home/list_manager.h"
#include "platform/motion/motion.h"
#include "platform/render/assets.h"
#include "platform/services/services.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/ui.h"

namespace {

std::string str(int v) { return std::to_string(v); }

// The filter is set on the texture itself, so every sprite sharing that texture is drawn with hard
// pixel edges too. A null sprite passes through unchanged.
std::shared_ptr<pg::Sprite> crisp(std::shared_ptr<pg::Sprite> s) {
    if (s && s->texture()) s->texture()->setFilterMode(pg::FilterMode::Nearest);
    return s;
}

}  // namespace

void SpecialEvent::awake() {
    if (instance && instance != this) {
        pg::destroy(&gameObject());
        return;
    }
    instance = this;
    // Set only past the duplicate check: a second controller keeps it false, so its onDestroy
    // returns early and leaves the first one's hooks in place.
    installed_ = true;
    // Both hooks capture this, so they must not outlive the component; onDestroy clears them.
    LoadingScript::openEventPanel = [this](bool animate) { OpenEventPanel(animate); };
    artwork::onSpecialEventImageChanged = [this](int m) { UpdateImage(m); };
}

void SpecialEvent::onDestroy() {
    if (!installed_) return;
    LoadingScript::openEventPanel = nullptr;
    artwork::onSpecialEventImageChanged = nullptr;
    if (instance == this) instance = nullptr;
}

void SpecialEvent::start() { startSequence(waitForHome()); }

pg::Sequence SpecialEvent::waitForHome() {
    // The rows are built only once the library's ListManager exists, which may be some frames
    // after this component starts.
    co_await pg::WaitUntil{[] { return ListManager::instance != nullptr; }};
    InitSpecialEventScroller();
}

void SpecialEvent::InitSpecialEventScroller() {
    if (!eventContent || !rowTemplate) return;
    // At least 1, so the division below cannot be by zero.
    const int per = std::max(1, GlobalValues::specialEventCellPerRow);
    const int total = GlobalValues::totalSpecialEventImages;
    // Rounds up so a partial last row is built: 32 pictures at 3 per row give (32 + 2) / 3 = 11
    // rows.
    const int rows = (total + per - 1) / per;
    for (int r = 0; r < rows; ++r) {
        pg::GameObject* row = pg::instantiate(rowTemplate, eventContent);
        if (!row) continue;
        row->setName(str(r));
        for (int j = 0; j < row->childCount(); ++j) {
            pg::GameObject* cell = row->child(j);
            const int m = j + r * per;
            // Hides surplus cells: with 32 pictures at 3 per row, row 10 holds 30 and 31, and its
            // third cell stays off.
            if (m < total && j < per) {
                // The name carries the picture number; SpecialEventImageSelection parses it back
                // on a click.
                cell->setName(str(m));
                if (auto* b = cell->getComponent<pg::Button>())
                    b->onClick().addListener([this] { SpecialEventImageSelection(); });
                cell->setActive(true);
            } else {
                cell->setActive(false);
            }
        }
    }
    UpdateImages(rows);
}

void SpecialEvent::counters() {
    if (totalText) totalText->setText("Total: " + str(GlobalValues::totalSpecialEventImages));
    if (compeletedText) compeletedText->setText("Completed: " + str(GlobalValues::CompletedEventImages.get()));
}

pg::GameObject* SpecialEvent::cellOf(int m) const {
    const int per = std::max(1, GlobalValues::specialEventCellPerRow);
    if (!eventContent || m < 0 || m >= GlobalValues::totalSpecialEventImages) return nullptr;
    // The reverse of the numbering in InitSpecialEventScroller: at 3 per row, picture 7 is row 2,
    // cell 1.
    const int r = m / per, j = m % per;
    if (r >= eventContent->childCount()) return nullptr;
    pg::GameObject* row = eventContent->child(r);
    return j < row->childCount() ? row->child(j) : nullptr;
}

void SpecialEvent::setCellImage(int m) {
    pg::GameObject* cell = cellOf(m);
    if (!cell || cell->childCount() == 0) return;
    auto* image = cell->child(0)->getComponent<pg::UiImage>();
    if (!image) return;
    // Stops the cell's earlier load before any branch picks a new image; otherwise it could finish
    // later and cover the newer one.
    if (auto it = loads_.find(m); it != loads_.end()) {
        stopSequence(it->second);
        loads_.erase(it);
    }
    const int c = GlobalValues::specialEventCategory;
    const float p = pg::PreferenceStore::current().getFloat(keys::progress(c, m), 0);
    // Set on every refresh, so white also clears the grey tint left from when the picture was
    // unstarted.
    image->setColor(p == 0 ? kGreyPictureTint : pg::Color::white());
    if (p == 0) {
        image->setSprite(libraryTileSprite(pg::Assets::sprite("list/" + str(c) + "/grey/" + str(m))));
    } else if (p > 95) {
        image->setSprite(crisp(pg::Assets::sprite("list/" + str(c) + "/color/" + str(m))));
    } else {
        loads_[m] = startSequence(loadingSprite(ImageRequest::get(dataFileUrl(artwork::previewFile(c, m))), image));
    }
}

// Despite its name, totalCells is a number of rows; each is walked over specialEventCellPerRow
// cells.
void SpecialEvent::UpdateImages(int totalCells) {
    counters();
    const int per = std::max(1, GlobalValues::specialEventCellPerRow);
    for (int r = 0; r < totalCells; ++r)
        for (int j = 0; j < per; ++j) {
            const int m = j + r * per;
            if (m >= GlobalValues::totalSpecialEventImages) break;
            pg::GameObject* cell = cellOf(m);
            if (!cell) continue;
            if (cell->childCount() > 1) cell->child(1)->setActive(false);
            cell->setTag("Untagged");
            setCellImage(m);
        }
}

// The counters are refreshed even when the number is out of range; only the image is then skipped.
void SpecialEvent::UpdateImage(int cellName) {
    counters();
    if (cellName >= 0 && cellName < GlobalValues::totalSpecialEventImages) setCellImage(cellName);
}

// The request is taken by value so the suspended sequence keeps it alive until it is done. If no
// sprite comes of it, the cell keeps the one it has.
pg::Sequence SpecialEvent::loadingSprite(std::shared_ptr<ImageRequest> request, pg::UiImage* requiredImage) {
    co_await pg::WaitUntil{[&request] { return request->isDone(); }};
    auto sprite = request->makeSprite();
    if (sprite && requiredImage) requiredImage->setSprite(sprite);
}

void SpecialEvent::SpecialEventImageSelection() {
    clickSound();
    auto* es = pg::EventSystem::current();
    // The click listener passes no cell, so the clicked one is taken from the event system's
    // current selection.
    pg::GameObject* cell = es ? es->currentSelected() : nullptr;
    int m = 0;
    if (!cell) return;
    auto [ptr, ec] = std::from_chars(cell->name().data(), cell->name().data() + cell->name().size(), m);
    // The whole name must be a number: "12" opens picture 12, while "12a" or an empty name opens
    // nothing.
    if (ec != std::errc() || ptr != cell->name().data() + cell->name().size()) return;
    // Category and model must be set before the scene changes: GameManager reads both to find the
    // picture and its progress file.
    GlobalValues::currentCategory = GlobalValues::specialEventCategory;
    if (ListManager::instance) {
        ListManager::instance->currentCell = cell;
        ListManager::instance->currentCellNumber = m;
    }
    GlobalValues::currentModel = m;
    pg::PreferenceStore::current().setInt(
        keys::openedUnderVersion(pg::Services::app().version(), GlobalValues::specialEventCategory, m), 1);
    GlobalValues::specialEvent = true;
    GlobalValues::fromSpecialEvent = true;
    changeSceneTo("Main");
    CloseEventGoMain();
}

void SpecialEvent::OpenEventPanel(bool withAnimation) {
    if (!specialEventPanel) return;
    auto& motion = pg::MotionService::instance();
    // A slide out still running would hide the panel when it ends.
    motion.killAll(specialEventPanel);
    // Cleared in both modes, so shown() is true from the start of the slide in.
    closing_ = false;
    if (!withAnimation) {
        specialEventPanel->transform().setLocalPosition({0, 0, 0});
        specialEventPanel->setActive(true);
        return;
    }
    specialEventPanel->setActive(true);
    // Starts from wherever the panel stands, so reopening halfway through a slide out turns it
    // back from there.
    motion.moveLocalX(specialEventPanel, 0, 0.5f);
}

void SpecialEvent::CloseEventPanel() {
    // Restored even without a panel, so the library returns to the category it had before the
    // event.
    GlobalValues::currentCategory = GlobalValues::previousCategory;
    if (!specialEventPanel) return;
    // Stays true after the slide ends, until the next OpenEventPanel.
    closing_ = true;
    auto& motion = pg::MotionService::instance();
    motion.killAll(specialEventPanel);
    pg::GameObject* panel = specialEventPanel;
    // The panel stays active until the slide ends, which is why shown() also checks closing_.
    motion.moveLocalX(panel, kHiddenX, 0.4f).setOnComplete([panel] { panel->setActive(false); });
}

bool SpecialEvent::shown() const {
    return specialEventPanel && specialEventPanel->activeInHierarchy() && !closing_;
}

// Slides out like CloseEventPanel but leaves currentCategory alone, since the picture being opened
// needs the event's category.
void SpecialEvent::CloseEventGoMain() {
    if (!specialEventPanel) return;
    closing_ = true;
    auto& motion = pg::MotionService::instance();
    motion.killAll(specialEventPanel);
    pg::GameObject* panel = specialEventPanel;
    motion.moveLocalX(panel, kHiddenX, 0.4f).setOnComplete([panel] { panel->setActive(false); });
}
