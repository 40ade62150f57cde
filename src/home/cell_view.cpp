// Filling grid cells: grey, colour or preview images of pictures, thumbnails of voxel models, badges,
// and the My Work list; late image loads never land on a row that moved on.
#include "home/cell_view.h"

#include <unordered_map>

#include "core/artwork_files.h"
#include "core/category_so.h"
#include "core/global_values.h"
#include "core/image_catalogue.h"
#include "core/daily_picture.h"
#include "core/picture_import.h"
#include "core/preference_keys.h"
#include "core/progress_entry.h"
#include "home/image_request.h"
#include "home/library_tile.h"
#include "platform/core/resources.h"
#include "platform/motion/motion.h"
#include "platform/render/assets.h"
#include "platform/services/services.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/list_view.h"

namespace {

// These are child positions inside a cell and must match the order in which makeGridRow creates
// the children; a child added or moved there shifts them, and the wrong part would be switched.
constexpr int kNewBadge = 2;
constexpr int kModelBadge = 3;
constexpr int kOverlay = 1;
constexpr int kProgressMark = 4;
constexpr int kTodayBadge = 5;
// The Daily tab's blank tile while its day is made, and how far the making goes each frame (one
// drawing or one comparison with a shipped picture a step).
constexpr pg::Color kDayWaitingTint{0.86f, 0.88f, 0.93f, 1};
constexpr int kDayStepsPerFrame = 2;

// An index past the cell's last child is ignored, so a cell built with fewer parts is left alone.
void showChild(pg::GameObject* cell, int index, bool on) {
    if (cell && index < cell->childCount()) cell->child(index)->setActive(on);
}

// My Work's mark on a cell: a bar filled to the entry's percent while it is under way, a check once
// it is done; nothing for an entry not started.
void showProgress(pg::GameObject* cell, float percent) {
    if (!cell || kProgressMark >= cell->childCount()) return;
    pg::GameObject* mark = cell->child(kProgressMark);
    // For example 40 shows the bar filled to 0.4 with the check hidden, 100 hides the bar and
    // shows the check, and 0 hides the whole mark.
    const bool done = percent >= 100, started = percent > 0;
    mark->setActive(started);
    if (!started || mark->childCount() < 2) return;
    pg::GameObject* bar = mark->child(0);
    bar->setActive(!done);
    if (bar->childCount() > 0)
        if (auto* fill = bar->child(0)->getComponent<pg::UiImage>()) fill->setFillAmount(std::clamp(percent / 100.0f, 0.0f, 1.0f));
    mark->child(1)->setActive(done);
}

std::string str(int v) { return std::to_string(v); }

// The filter mode belongs to the texture, so the change reaches every sprite cut from it. Null
// passes through, which lets callers wrap a lookup that found nothing.
std::shared_ptr<pg::Sprite> crisp(std::shared_ptr<pg::Sprite> s) {
    // Pixel-art pictures keep their cells sharp at any size.
    if (s && s->texture() && s->texture()->filterMode() != pg::FilterMode::Nearest)
        s->texture()->setFilterMode(pg::FilterMode::Nearest);
    return s;
}

// One table for all rows, built on first use and kept for the run, so a picture is looked up once
// however many cells show it.
std::unordered_map<long long, bool>& probes() {
    static std::unordered_map<long long, bool> p;
    return p;
}

}  // namespace

void CellView::awake() {
    // Images listed beforehand are kept. Otherwise a cell without children still adds a null, so
    // that entry j goes on meaning column j.
    if (cellViewImages.empty())
        for (int j = 0; j < gameObject().childCount(); ++j) {
            pg::GameObject* c = gameObject().child(j);
            cellViewImages.push_back(c->childCount() > 0 ? c->child(0)->getComponent<pg::UiImage>() : nullptr);
        }
    // There must be a handle for each image: startLoad and startMake check the column against
    // cellViewImages and then index this list with it.
    coroutine.assign(cellViewImages.size(), 0);
}

pg::GameObject* CellView::cell(int column) const {
    return column >= 0 && column < gameObject().childCount() ? gameObject().child(column) : nullptr;
}

// The pointer leads into the cache's own vector and is good only until that vector is resized.
// landSprite therefore asks for the slot again when a picture arrives instead of keeping one
// across the wait.
std::shared_ptr<pg::Sprite>* CellView::cacheSlot(int category, int index) {
    auto* cache = GlobalValues::loadedSprites;
    if (!cache || index < 0) return nullptr;
    auto it = cache->find(category);
    if (it == cache->end() || static_cast<std::size_t>(index) >= it->second.size()) return nullptr;
    return &it->second[static_cast<std::size_t>(index)];
}

bool CellView::hasPlainGreySprite(int category, int model) {
    // The category fills the upper 32 bits and the model the lower ones, so two pictures cannot
    // share a key: category 3, model 7 gives 12884901895.
    const long long key = (static_cast<long long>(category) << 32) ^ static_cast<unsigned>(model);
    auto& p = probes();
    if (auto it = p.find(key); it != p.end()) return it->second;
    // A quiet look: a missing plain name is expected for replaced pictures and is no error.
    const bool found =
        pg::Resources::instance().loadBytes("List/" + str(category) + "/Grey/" + str(model), {".png"}).has_value();
    p.emplace(key, found);
    return found;
}

void CellView::forgetAssetProbes() { probes().clear(); }

// For category 2, model 14 this is "List/2/Grey/14" when that file exists and "List/2/Grey/14n"
// when it does not.
std::shared_ptr<pg::Sprite> CellView::greySprite(int category, int model) {
    const std::string plain = "List/" + str(category) + "/Grey/" + str(model);
    return crisp(pg::Assets::sprite(hasPlainGreySprite(category, model) ? plain : plain + "n"));
}

std::shared_ptr<pg::Sprite> CellView::colorSprite(int category, int model) {
    return crisp(pg::Assets::sprite("List/" + str(category) + "/Color/" + str(model)));
}

// Not passed through crisp, so a model's thumbnail keeps the filter mode its texture came with.
std::shared_ptr<pg::Sprite> CellView::voxelSprite(int category, int voxelModel) {
    return pg::Assets::sprite("Images/" + str(category) + "/" + str(voxelModel));
}

void CellView::SetData(int row) {
    const int per = GlobalValues::numberofCellsPerRow;
    const auto* so = GlobalValues::categorySO;
    const int tab = ListManagerStatics::currentCategoryNumber;
    const std::vector<OrderIndexPair>* order = nullptr;
    if (so && tab >= 0 && tab < static_cast<int>(so->categories.size()))
        order = &so->categories[static_cast<std::size_t>(tab)].subOrder;
    for (int j = 0; j < per; ++j) {
        pg::GameObject* c = cell(j);
        if (!c) continue;
        // Stopped before the range check, so a cell that is about to be hidden gives up its load
        // as well.
        stopLoad(j);
        // With 3 cells a row, row 2 covers entries 6, 7 and 8 of the tab's display order.
        const int g = per * row + j;
        // The count can be stale for a moment (a tab chosen before the grid was sized again).
        if (g >= GlobalValues::totalIcons || !order || g >= static_cast<int>(order->size())) {
            c->setActive(false);
            continue;
        }
        c->setActive(true);
        const OrderIndexPair& e = (*order)[static_cast<std::size_t>(g)];
        // The order field tells the kinds apart: 0 is a picture, any other value a voxel model.
        if (e.order == 0)
            SetImage(c, j, e.category, e.index);
        else
            SetVoxel(c, j, e.category, e.index);
    }
}

// Tries the cases in turn: a day still to be made, a replaced picture, one with progress, and last
// one not started. The early returns matter, since the code at the end puts up the grey tile.
void CellView::SetImage(pg::GameObject* go, int imageIndex, int category, int subIndex) {
    auto& prefs = pg::PreferenceStore::current();
    const int m = ImageTrackList::instance ? ImageTrackList::instance->GetImageIndex(category, subIndex) : subIndex;
    const std::string key = keys::progress(category, m);
    float p = prefs.getFloat(key, 0);
    go->setTag("Untagged");
    go->setName(str(m));
    showChild(go, kNewBadge, false);
    showChild(go, kModelBadge, false);
    showChild(go, kProgressMark, false);
    showChild(go, kTodayBadge, category == daily::kDailyCategory && m == daily::shownDay());
    // The cache goes by the position in the category, subIndex, while progress keys, files and
    // sprites go by the mapped number m. The two may differ, so they must not be swapped.
    std::shared_ptr<pg::Sprite>* slot = cacheSlot(category, subIndex);
    pg::UiImage* image = imageIndex >= 0 && imageIndex < static_cast<int>(cellViewImages.size())
                             ? cellViewImages[static_cast<std::size_t>(imageIndex)]
                             : nullptr;
    if (category == daily::kDailyCategory && !daily::cached(m)) {
        // A day not made yet shows a blank tile while it is made over the next frames.
        showChild(go, kOverlay, false);
        if (image) {
            image->setSprite(nullptr);
            image->setColor(kDayWaitingTint);
        }
        // WaitForDay calls SetImage again once the day is made; daily::cached is true by then, so
        // that second pass goes on below and fills the cell.
        daily::request(m);
        if (imageIndex >= 0 && imageIndex < static_cast<int>(coroutine.size())) {
            stopLoad(imageIndex);
            coroutine[static_cast<std::size_t>(imageIndex)] = startSequence(WaitForDay(m, go, imageIndex, subIndex));
        }
        return;
    }

    // Both must hold: only the "n" sprite is there, and the picture has no opened mark under this
    // app version. Once that mark is set, the badge stays away and new progress is kept.
    if (!hasPlainGreySprite(category, m) &&
        prefs.getInt(keys::openedUnderVersion(pg::Services::app().version(), category, m), 0) == 0) {
        // Progress made on the picture this one replaced does not fit it: start it afresh.
        if (prefs.hasKey(key)) {
            prefs.deleteKey(key);
            dataFolder().remove(artwork::colorProgressFile(category, m));
            dataFolder().remove(artwork::previewFile(category, m));
            if (slot) slot->reset();
            // The local copy is cleared too, otherwise the code below would go on to load the
            // preview file that was just removed.
            p = 0;
        }
        showChild(go, kNewBadge, true);
    }

    if (p > 0) {
        showChild(go, kOverlay, false);
        if (image) image->setColor(pg::Color::white());
        if (slot && *slot) {
            if (image) image->setSprite(*slot);
            return;
        }
        // Exactly 100 shows the catalogue's colour sprite; anything between 0 and 100 needs the
        // player's own preview file from the data folder.
        if (p == 100) {
            startMake(imageIndex, [category, m] { return colorSprite(category, m); }, category, subIndex,
                      pg::Color::white());
            return;
        }
        startLoad(imageIndex, dataFileUrl(artwork::previewFile(category, m)), category, subIndex);
        return;
    }
    // The cover falls on positions 11, 17, 23 and so on: 5 also leaves remainder 5 but is under 9.
    // It is passed to startMake as shows = false, so the tile made behind it goes into the cache
    // slot only.
    const bool cover = subIndex >= 9 && subIndex % 6 == 5 && sprites.size() > 2 && sprites[2];
    if (cover || (slot && *slot)) {
        if (image) {
            image->setSprite(cover ? sprites[2] : *slot);
            image->setColor(cover ? pg::Color::white() : kGreyPictureTint);
        }
    }
    // The cache keeps the grey tile even where the cover stands in for it.
    if (!slot || !*slot)
        startMake(imageIndex, [category, m] { return libraryTileSprite(greySprite(category, m)); }, category, subIndex,
                  kGreyPictureTint, !cover);
    showChild(go, kOverlay, false);
    showChild(go, kModelBadge, false);
}

void CellView::SetVoxel(pg::GameObject* go, int imageIndex, int category, int subIndex) {
    const int v = ImageTrackList::instance ? ImageTrackList::instance->GetVoxelIndex(category, subIndex) : subIndex;
    const float p = pg::PreferenceStore::current().getFloat(keys::voxelProgress(category, v), 0);
    go->setTag("Voxel");
    go->setName(str(v));
    showChild(go, kTodayBadge, false);
    showChild(go, kModelBadge, true);
    showChild(go, kNewBadge, false);
    showChild(go, kOverlay, false);
    showChild(go, kProgressMark, false);
    // Both paths pass category -1, which keeps landSprite away from the picture cache: a model's
    // position there would name a picture's slot.
    if (p > 0) {
        startLoad(imageIndex, dataFileUrl(artwork::voxelThumbnailFile(category, v)), -1, 0);
        return;
    }
    startMake(imageIndex, [category, v] { return voxelSprite(category, v); }, -1, 0, pg::Color::white());
}

void CellView::myWork(int index) {
    const int per = GlobalValues::numberofCellsPerRow;
    const auto& list = GlobalValues::myWorkOption != 0 ? GlobalValues::subtrackList : GlobalValues::trackList;
    for (int j = 0; j < per; ++j) {
        pg::GameObject* c = cell(j);
        if (!c) continue;
        // A load for the entry this cell showed before must not land on the new one.
        stopLoad(j);
        // Counts back from the end of the list, where the newest entry is. With 10 entries and 3 a
        // row, row 0 shows 9, 8, 7 and row 3 shows 0 and then -1 and -2, which are hidden below.
        const int g = GlobalValues::totalIcons - 1 - (per * index + j);
        showChild(c, kOverlay, false);
        showChild(c, kNewBadge, false);
        showChild(c, kModelBadge, false);
        showChild(c, kProgressMark, false);
        showChild(c, kTodayBadge, false);
        if (g < 0 || g >= static_cast<int>(list.size())) {
            c->setActive(false);
            continue;
        }
        c->setActive(true);
        c->setTag("Untagged");
        c->setName(str(g));
        const auto entry = ProgressEntry::parse(list[static_cast<std::size_t>(g)]);
        if (!entry) continue;  // a damaged entry shows an empty cell
        const int cat = entry->category, n = entry->number;
        const float p = entry->recordValue();
        showProgress(c, p);
        if (entry->voxel) {
            c->setTag("Voxel");
            if (p > 0) startLoad(j, dataFileUrl(artwork::voxelThumbnailFile(cat, n)), -1, 0);
            continue;
        }
        pg::UiImage* image = j < static_cast<int>(cellViewImages.size()) ? cellViewImages[static_cast<std::size_t>(j)] : nullptr;
        if (image) image->setColor(pg::Color::white());
        if (p == 100) {
            if (image) image->setSprite(colorSprite(cat, n));
        } else if (p > 0 && p < 100) {
            // Category -1 again: n is a picture number here, not the list position that the cache
            // is indexed by.
            startLoad(j, dataFileUrl(artwork::previewFile(cat, n)), -1, 0);
        } else if (cat == picture_import::kImportedCategory && image) {
            // The player's own picture is listed from the moment it is imported, before any colour.
            image->setSprite(libraryTileSprite(greySprite(cat, n)));
            image->setColor(kGreyPictureTint);
        }
    }
}

void CellView::ClearImage() {
    for (auto* image : cellViewImages)
        if (image) image->setSprite(nullptr);
}

void CellView::WillRecycle() {
    for (int j = 0; j < static_cast<int>(coroutine.size()); ++j) stopLoad(j);
}

void CellView::startLoad(int column, std::string url, int cat, int index) {
    if (column < 0 || column >= static_cast<int>(cellViewImages.size())) return;
    // A column has at most one load at a time; an older one left running could finish last and
    // cover the newer picture.
    stopLoad(column);
    coroutine[static_cast<std::size_t>(column)] =
        startSequence(LoadSprite(std::move(url), cellViewImages[static_cast<std::size_t>(column)], cat, index));
}

void CellView::startMake(int column, std::function<std::shared_ptr<pg::Sprite>()> make, int cat, int index,
                         pg::Color tint, bool shows) {
    if (column < 0 || column >= static_cast<int>(cellViewImages.size())) return;
    stopLoad(column);
    // With shows false the image stays null all the way to landSprite, which then fills the cache
    // slot and leaves what the cell shows untouched.
    pg::UiImage* image = shows ? cellViewImages[static_cast<std::size_t>(column)] : nullptr;
    // The placeholder: the cell's last picture must not stand in for this one.
    if (image) {
        image->setSprite(nullptr);
        image->setColor(kGreyPictureTint);
    }
    coroutine[static_cast<std::size_t>(column)] = startSequence(MakeSprite(std::move(make), image, cat, index, tint));
}

// The handle is set to 0 after stopping, so a repeated call does nothing.
void CellView::stopLoad(int column) {
    if (column < 0 || column >= static_cast<int>(coroutine.size())) return;
    auto& h = coroutine[static_cast<std::size_t>(column)];
    if (h) stopSequence(h);
    h = 0;
}

pg::Sequence CellView::LoadSprite(std::string path, pg::UiImage* requiredImage, int cat, int index) {
    // Which showing of the row asked; the list bumps it whenever the view is given a row.
    auto* row = gameObject().getComponent<pg::ListRow>();
    const pg::ListRowId asked = row ? row->id() : pg::ListRowId{};
    auto request = ImageRequest::get(std::move(path));
    // The condition refers to request, which lives in this sequence's own frame and so outlasts
    // the wait.
    co_await pg::WaitUntil{[&request] { return request->isDone(); }};
    landSprite(request->makeSprite(), requiredImage, cat, index, asked, pg::Color::white());
}

pg::Sequence CellView::MakeSprite(std::function<std::shared_ptr<pg::Sprite>()> make, pg::UiImage* requiredImage,
                                  int cat, int index, pg::Color tint) {
    auto* row = gameObject().getComponent<pg::ListRow>();
    const pg::ListRowId asked = row ? row->id() : pg::ListRowId{};
    // The turn is asked for again until it is granted, and only then does make run, which spreads
    // the work of a freshly shown grid over several frames.
    co_await pg::WaitUntil{[] { return ImageRequest::takeTurn(); }};
    landSprite(make(), requiredImage, cat, index, asked, tint);
}

void CellView::landSprite(const std::shared_ptr<pg::Sprite>& sprite, pg::UiImage* requiredImage, int cat, int index,
                          pg::ListRowId asked, pg::Color tint) {
    if (!sprite) return;  // unreadable: the image keeps what it shows
    // The cache is filled before the row is checked: a picture that comes too late for its cell is
    // still right for its slot and serves the next showing.
    if (cat != -1)
        if (auto* slot = cacheSlot(cat, index)) *slot = sprite;
    auto* row = gameObject().getComponent<pg::ListRow>();
    // A row that belongs to no list cannot be reused, so it always counts as still showing what
    // was asked for.
    const bool stillHere = !row || !row->list() || row->list()->isCurrent(&gameObject(), asked);
    if (stillHere && requiredImage) {
        requiredImage->setSprite(sprite);
        requiredImage->setColor(tint);
    }
}

pg::Sequence CellView::WaitForDay(int day, pg::GameObject* go, int column, int subIndex) {
    auto* row = gameObject().getComponent<pg::ListRow>();
    const pg::ListRowId asked = row ? row->id() : pg::ListRowId{};
    // Every waiting cell drives the queue; it advances once a frame whoever asks.
    co_await pg::WaitUntil{[day] {
        daily::makeQueued(kDayStepsPerFrame);
        return daily::cached(day);
    }};
    // This sequence gives up its own handle first, because SetImage can reach stopLoad for the
    // same column and would otherwise stop the sequence that is running it.
    coroutine[static_cast<std::size_t>(column)] = 0;
    const bool stillHere = !row || !row->list() || row->list()->isCurrent(&gameObject(), asked);
    if (stillHere) SetImage(go, column, daily::kDailyCategory, subIndex);
}

void CellView::ScaleReset(pg::GameObject* Cell) {
    if (!Cell) return;
    pg::MotionService::instance().scale(Cell, 1.0f, 0.3f).setEase(pg::Ease::OutBack);
}

void CellPress::onPointerDown(pg::UiPointerEvent&) {
    // A spring still running from the last release would overwrite the pressed scale on its next
    // step, so it is ended first.
    pg::MotionService::instance().killAll(&gameObject());
    gameObject().transform().setLocalScale({0.94f, 0.94f, 1});
}

void CellPress::onPointerUp(pg::UiPointerEvent&) {
    if (auto* row = gameObject().getComponentInParent<CellView>()) row->ScaleReset(&gameObject());
}
