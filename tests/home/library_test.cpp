// The library grid on the real home screen: rows and hidden cells, what each cell shows for its
// record, badges, the cover rule, and late image loads against recycled rows.
#include "home_fixture.h"

#include "core/daily_picture.h"
#include "home/image_request.h"

using namespace hometest;

namespace {

class LibraryTest : public HomeTest {
protected:
    // The tab of a category, as the player would pick it.
    void showTab(int category) {
        auto& m = *ListManager::instance;
        auto& order = GlobalValues::categoriesOrder;
        const int pos = static_cast<int>(std::find(order.begin(), order.end(), category) - order.begin());
        // Bring the tab into view first, as a player swiping the strip would.
        m.scrollRect->setNormalizedPosition(static_cast<float>(pos) / static_cast<float>(order.size() - 1));
        frames(1);
        tap(m.categoryList->child(pos));
        frames(20);  // the strip's slide
        ASSERT_EQ(ListManager::currentCategoryNumber, category);
    }
    const std::vector<OrderIndexPair>& order(int category) const {
        return GlobalValues::categorySO->categories[static_cast<std::size_t>(category)].subOrder;
    }
    // The grid position of the first picture entry of a category standing at list position i.
    int gridOfPicture(int category, int i) const {
        const auto& o = order(category);
        for (std::size_t g = 0; g < o.size(); ++g)
            if (o[g].order == 0 && o[g].index == i) return static_cast<int>(g);
        return -1;
    }
    int number(int category, int i) const { return ImageTrackList::instance->GetImageIndex(category, i); }
    // Cell g scrolled into view, once the tiles of the rows in view have arrived (a few a frame).
    pg::GameObject* settledCellAt(int g) {
        pg::GameObject* cell = cellAt(g);
        frames(8);
        return cell;
    }
};

}  // namespace

TEST_F(LibraryTest, RowsAndHiddenCellsFollowTheTabsOrder) {
    startHome();
    // "All" leads with the picture of the day; each tab shows its order, three to a row, and the
    // cells past its last entry are hidden. Every tab fills the grid: at least four rows.
    std::size_t dealt = 1;
    for (int c = 0; c < 7; ++c) dealt += order(c).size();
    EXPECT_EQ(order(7).size(), dealt);
    for (int category : {7, 0, 6, 4, daily::kDailyTab}) {
        SCOPED_TRACE(category);
        if (category != ListManager::currentCategoryNumber) showTab(category);
        const int icons = static_cast<int>(order(category).size()), rows = (icons + 2) / 3;
        EXPECT_EQ(GlobalValues::totalIcons, icons);
        EXPECT_EQ(GlobalValues::numberofRows, rows);
        EXPECT_EQ(grid().rowCount(), rows);
        EXPECT_GE(rows, 4);
        grid().scrollToRow(rows - 1);
        pg::GameObject* last = grid().viewForRow(rows - 1);
        ASSERT_NE(last, nullptr);
        for (int j = 0; j < 3; ++j) EXPECT_EQ(last->child(j)->activeSelf(), 3 * (rows - 1) + j < icons) << j;
    }
}

TEST_F(LibraryTest, AllTabCellsCarryTheirOwnCategoryEntry) {
    startHome();
    ASSERT_EQ(ListManager::currentCategoryNumber, 7);
    const auto& all = order(7);
    // The opening rows and a stretch past the point where Truck runs out.
    // Truck, the shortest, runs out first; the day's picture stands before the dealt entries.
    const int turn = 1 + 7 * static_cast<int>(order(6).size()) + 5;
    for (int g : {0, 1, 2, 3, 4, 5, 6, 7, turn, turn + 1, turn + 2, 120, static_cast<int>(all.size()) - 1}) {
        SCOPED_TRACE(g);
        pg::GameObject* cell = settledCellAt(g);
        ASSERT_NE(cell, nullptr);
        const auto& e = all[static_cast<std::size_t>(g)];
        const bool voxel = e.order == 1;
        EXPECT_EQ(cell->tag(), voxel ? "Voxel" : "Untagged");
        const int n = voxel ? ImageTrackList::instance->GetVoxelIndex(e.category, e.index) : number(e.category, e.index);
        EXPECT_EQ(cell->name(), std::to_string(n));
        EXPECT_EQ(shown(cell, 3), voxel);
        EXPECT_FALSE(shown(cell, 1));
        // The picture of the day leads, marked "Today".
        EXPECT_EQ(shown(cell, 5), g == 0);
        EXPECT_EQ(e.category == daily::kDailyCategory, g == 0);
        const std::string want = voxel ? "Images/" + std::to_string(e.category) + "/" + std::to_string(n)
                                       : "List/" + std::to_string(e.category) + "/Grey/" + std::to_string(n);
        if (voxel || !(e.index >= 9 && e.index % 6 == 5)) {
            EXPECT_EQ(lower(spriteOf(cell)), lower(want));
        }
    }
}

// "Today" leads the library: on each date the day's own picture, made into the data folder, and a tap
// opens it like a catalogue picture, never locked.
TEST_F(LibraryTest, TodayLeadsTheLibraryWithEachDaysOwnPicture) {
    auto clock = std::make_shared<pg::ManualClock>();
    pg::Services::setClock(clock);
    std::set<std::vector<std::uint8_t>> pictures;
    for (const pg::LocalDateTime date : {pg::LocalDateTime{2027, 1, 3, 8}, {2027, 1, 4, 23, 59}, {2027, 2, 1, 12}}) {
        const int day = daily::dayNumber(pg::toLocalSeconds(date));
        SCOPED_TRACE(day);
        clock->set(date);
        startHome();
        pg::GameObject* cell = cellAt(0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->name(), std::to_string(day));
        EXPECT_TRUE(shown(cell, 5));
        EXPECT_EQ(lower(spriteOf(cell)), lower("List/31/Grey/" + std::to_string(day)));
        pictures.insert(*data->readFile(daily::colourFile(day)));
        const std::size_t from = mark();
        tap(cell);
        for (int i = 0; i < 70 && LoadingScript::sceneLoading; ++i) frames(1);
        EXPECT_EQ(scenes(from), std::vector<std::string>{"Main"});
        EXPECT_EQ(GlobalValues::currentCategory, daily::kDailyCategory);
        EXPECT_EQ(GlobalValues::currentModel, day);
        EXPECT_FALSE(GlobalValues::locked);
    }
    EXPECT_EQ(pictures.size(), 3u);
}

// The Daily tab: the last 30 days newest first, each its own picture, made at most one a frame while
// its cells wait on a blank tile; a tap opens the day, and a started day is also in My Work.
TEST_F(LibraryTest, DailyTabListsTheLastThirtyDaysNewestFirst) {
    auto clock = std::make_shared<pg::ManualClock>();
    pg::Services::setClock(clock);
    clock->set(pg::LocalDateTime{2027, 1, 3, 8});
    const int today = daily::dayNumber(pg::toLocalSeconds(pg::LocalDateTime{2027, 1, 3, 8}));
    // Three days ago was started on another visit.
    const std::string started = "31-" + std::to_string(today - 3);
    store.setString("Progress", started);
    store.setFloat(ProgressEntry::parse(started).value().recordKey(), 40);
    writeFile(artwork::previewFile(daily::kDailyCategory, today - 3));
    startHome();
    showTab(daily::kDailyTab);
    auto made = [&] {
        int n = 0;
        for (int g = 0; g < daily::kDaysShown; ++g) n += data->exists(daily::colourFile(today - g));
        return n;
    };
    // Only the rows in view asked for their days; a row scrolled to shows blank tiles until made.
    EXPECT_LT(made(), daily::kDaysShown);
    EXPECT_TRUE(spriteOf(cellAt(daily::kDaysShown - 1)).empty());
    EXPECT_GT(daily::queued(), 0);
    std::set<std::vector<std::uint8_t>> pictures;
    for (int g = 0; g < daily::kDaysShown; ++g) {
        SCOPED_TRACE(g);
        pg::GameObject* cell = cellAt(g);
        ASSERT_NE(cell, nullptr);
        const int day = today - g;
        for (int i = 0; i < 400 && !data->exists(daily::colourFile(day)); ++i) {
            const int before = made();
            frames(1);
            ASSERT_LE(made(), before + 1) << "more than one picture made in a frame";
        }
        frames(1);
        EXPECT_EQ(cell->name(), std::to_string(day));
        EXPECT_EQ(shown(cell, 5), g == 0);
        if (g == 3) {
            EXPECT_EQ(spriteOf(cell), url(artwork::previewFile(daily::kDailyCategory, day)));
        } else if (!(g >= 9 && g % 6 == 5)) {
            EXPECT_EQ(lower(spriteOf(cell)), lower("List/31/Grey/" + std::to_string(day)));
        }
        const auto bytes = data->readFile(daily::colourFile(day));
        ASSERT_TRUE(bytes);
        pictures.insert(*bytes);
    }
    EXPECT_EQ(pictures.size(), static_cast<std::size_t>(daily::kDaysShown));
    EXPECT_EQ(daily::queued(), 0);

    tap(cellAt(4));
    for (int i = 0; i < 70 && LoadingScript::sceneLoading; ++i) frames(1);
    EXPECT_EQ(GlobalValues::currentCategory, daily::kDailyCategory);
    EXPECT_EQ(GlobalValues::currentModel, today - 4);
    EXPECT_FALSE(GlobalValues::locked);

    changeScene("Home");
    tap(&ListManager::instance->myWorkObject->gameObject());
    frames(2);
    EXPECT_EQ(cellAt(0)->name(), "0");
    EXPECT_EQ(spriteOf(cellAt(0)), url(artwork::previewFile(daily::kDailyCategory, today - 3)));
}

TEST_F(LibraryTest, CoverSpriteStandsInForSomeUnstartedPictures) {
    startHome();
    showTab(1);
    const auto cover = ListManager::instance->simpleDemo->scroller->gameObject().getComponentInChildren<CellView>()->sprites[2];
    ASSERT_NE(cover, nullptr);
    struct Case {
        int position;
        bool cover;
    };
    for (const Case c : {Case{5, false}, Case{9, false}, Case{11, true}, Case{17, true}, Case{23, true}, Case{3, false}}) {
        SCOPED_TRACE(c.position);
        pg::GameObject* cell = settledCellAt(gridOfPicture(1, c.position));
        auto* img = pictureOf(cell);
        EXPECT_EQ(img->sprite() == cover, c.cover);
        // The cache keeps the grey picture even where the cover is shown.
        auto* slot = CellView::cacheSlot(1, c.position);
        ASSERT_TRUE(slot && *slot);
        EXPECT_EQ(lower((*slot)->name()), lower("List/1/Grey/" + std::to_string(number(1, c.position))));
    }
}

TEST_F(LibraryTest, ImageFollowsTheProgressRecord) {
    // Picture at position 3 of SuperCar; each case is a fresh run of the game.
    const int c = 5, i = 3;
    const int m = (i + 1) % GlobalValues::totalModels[c];
    struct Case {
        const char* name;
        float percent;
        bool previewFile;
        std::string (*want)(const LibraryTest&, int c, int m);
    };
    const Case cases[] = {
        {"unstarted", 0, false, [](const LibraryTest&, int c, int m) { return "List/" + std::to_string(c) + "/Grey/" + std::to_string(m); }},
        {"in progress", 99.5f, true, [](const LibraryTest& t, int c, int m) { return t.url(artwork::previewFile(c, m)); }},
        {"complete", 100, true, [](const LibraryTest&, int c, int m) { return "List/" + std::to_string(c) + "/Color/" + std::to_string(m); }},
        {"in progress, file gone", 40, false, [](const LibraryTest&, int, int) { return std::string(); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        GlobalValues::reset();
        engine->loadScene("Main");
        store.deleteAll();
        if (k.percent > 0) store.setFloat(keys::progress(c, m), k.percent);
        data->remove(artwork::previewFile(c, m));
        if (k.previewFile) writeFile(artwork::previewFile(c, m));
        startHome();
        showTab(c);
        pg::GameObject* cell = cellAt(gridOfPicture(c, i));
        frames(4);  // previews arrive in later frames
        EXPECT_EQ(spriteOf(cell), k.want(*this, c, m));
        EXPECT_EQ(cell->name(), std::to_string(m));
        auto* slot = CellView::cacheSlot(c, i);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(*slot ? (*slot)->name() : std::string(), k.want(*this, c, m));
    }
}

TEST_F(LibraryTest, DamagedPreviewLeavesTheCellAsItWas) {
    store.setFloat(keys::progress(0, 1), 50);
    writeFile(artwork::previewFile(0, 1), {0x89, 'P', 'N', 'G', 1, 2, 3});
    startHome();
    auto logs = mark();
    showTab(0);
    pg::GameObject* cell = cellAt(gridOfPicture(0, 0));  // position 0 shows picture 1
    frames(4);
    EXPECT_EQ(spriteOf(cell), "");
    EXPECT_FALSE(journal(pg::JournalKind::Log, logs).empty());
    EXPECT_EQ(*CellView::cacheSlot(0, 0), nullptr);
}

TEST_F(LibraryTest, ReplacedPictureIsCleanedUpUntilOpenedUnderThisVersion) {
    // Picture 13 of Classic Cars stands at list position 12 and ships only "List/1/Grey/13n".
    const int c = 1, m = 13, i = 12;
    struct Case {
        const char* name;
        bool openedUnderVersion, record;
        bool badge, recordKept;
    };
    const Case cases[] = {{"old progress, not opened yet", false, true, true, false},
                          {"nothing stored", false, false, true, false},
                          {"opened under this version", true, true, false, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        GlobalValues::reset();
        engine->loadScene("Main");
        store.deleteAll();
        for (const auto& f : files()) data->remove(f);
        writeFile(artwork::colorProgressFile(c, m));
        writeFile(artwork::previewFile(c, m));
        writeFile(artwork::previewFile(c, m + 1));  // a neighbour's file is never touched
        if (k.record) store.setFloat(keys::progress(c, m), 30);
        if (k.openedUnderVersion) store.setInt(keys::openedUnderVersion(ver(), c, m), 1);
        startHome();
        showTab(c);
        pg::GameObject* cell = cellAt(gridOfPicture(c, i));
        ASSERT_EQ(cell->name(), std::to_string(m));
        frames(4);
        EXPECT_EQ(shown(cell, 2), k.badge);
        EXPECT_EQ(store.hasKey(keys::progress(c, m)), k.record && k.recordKept);
        const bool filesKept = !(k.record && !k.openedUnderVersion);
        EXPECT_EQ(data->exists(artwork::colorProgressFile(c, m)), filesKept);
        EXPECT_EQ(data->exists(artwork::previewFile(c, m)), filesKept);
        EXPECT_TRUE(data->exists(artwork::previewFile(c, m + 1)));
        EXPECT_EQ(spriteOf(cell), k.recordKept ? url(artwork::previewFile(c, m)) : "List/1/Grey/13n");
    }
    // A picture that was never replaced has no badge.
    EXPECT_FALSE(shown(cellAt(gridOfPicture(c, 0)), 2));
}

TEST_F(LibraryTest, VoxelCellsShowThumbnailOrCatalogueImage) {
    // Classic Cars places model 0 at grid position 4; the list maps it to model 35.
    const int c = 1, v = 35;
    store.setFloat(keys::voxelProgress(c, v), 20);
    writeFile(artwork::voxelThumbnailFile(c, v));
    startHome();
    showTab(c);
    pg::GameObject* started = cellAt(4);
    pg::GameObject* fresh = cellAt(8);
    frames(4);
    EXPECT_EQ(started->tag(), "Voxel");
    EXPECT_EQ(started->name(), "35");
    EXPECT_TRUE(shown(started, 3));
    EXPECT_EQ(spriteOf(started), url(artwork::voxelThumbnailFile(c, v)));
    EXPECT_EQ(lower(spriteOf(fresh)), "images/1/34");
}

TEST_F(LibraryTest, LateLoadNeverLandsOnAReusedRow) {
    // Every Bus picture is in progress with a preview file; the grid jumps away and back before
    // the previews arrive, so each row view is reused while its loads are still pending.
    for (int m = 0; m < GlobalValues::totalModels[0]; ++m) {
        store.setFloat(keys::progress(0, m), 50);
        writeFile(artwork::previewFile(0, m), tinyPng(2 + m, 2));
    }
    GlobalValues::categoriesOrder = {7, 0};  // fewer tabs: Bus is the second
    startHome();
    showTab(0);
    // Four rows of Bus fit; the preview loads of rows 0..3 are pending now. Switch to All and back
    // at once: the row views are hidden, reused for other rows, then given rows again.
    auto& m = *ListManager::instance;
    m.categorySelectionOnSwipe(7);
    m.categorySelectionOnSwipe(0);
    frames(10);
    for (int g = 0; g < 10; ++g) {
        pg::GameObject* cell = cellAt(g);
        frames(6);
        const int pm = number(0, g);
        SCOPED_TRACE(g);
        // Each cell shows its own picture's preview, never another's.
        EXPECT_EQ(cell->name(), std::to_string(pm));
        EXPECT_EQ(spriteOf(cell), url(artwork::previewFile(0, pm)));
        EXPECT_EQ(pictureOf(cell)->sprite()->texture()->width(), 2 + pm);
    }
}

TEST_F(LibraryTest, LoadFinishingOnAParkedRowFillsOnlyTheCache) {
    // Classic Cars pictures of the first rows are in progress with previews; Bus pictures are in
    // progress too, but their preview files are gone (so their loads fail and change nothing).
    for (int i = 0; i < 12; ++i) {
        const int m = (i + 1) % 52;
        store.setFloat(keys::progress(1, m), 50);
        writeFile(artwork::previewFile(1, m));
    }
    for (int m = 0; m < GlobalValues::totalModels[0]; ++m) store.setFloat(keys::progress(0, m), 50);
    startHome();
    auto& lm = *ListManager::instance;
    lm.categorySelectionOnSwipe(1);
    // Truck needs fewer rows than Classic Cars showed: the other row views are parked with their
    // preview loads still running.
    lm.categorySelectionOnSwipe(6);
    EXPECT_GT(grid().parkedCount(), 0);
    frames(10);
    // The previews still reached the cache.
    EXPECT_NE(*CellView::cacheSlot(1, 0), nullptr);
    EXPECT_NE(*CellView::cacheSlot(1, 2), nullptr);
    // Bus reuses those views; none of its cells may show a Classic Cars preview.
    lm.categorySelectionOnSwipe(0);
    frames(10);
    for (int g = 0; g < 10; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(spriteOf(cellAt(g)), "");
    }
}

TEST_F(LibraryTest, TilesArriveAFewPerFrameWithAPlaceholderMeanwhile) {
    startHome();
    // SuperCar has not been shown yet: the tiles of its rows are decoded and made anew.
    ListManager::instance->categorySelectionOnSwipe(5);
    auto tally = [this] {
        int made = 0, waiting = 0;
        for (int r = 0; pg::GameObject* view = grid().viewForRow(r); ++r)
            for (int j = 0; j < GlobalValues::numberofCellsPerRow; ++j) {
                pg::GameObject* cell = view->child(j);
                if (!cell || !cell->activeInHierarchy()) continue;
                if (pictureOf(cell)->sprite()) {
                    ++made;
                } else {
                    ++waiting;
                    EXPECT_EQ(pictureOf(cell)->color(), kGreyPictureTint);  // a grey placeholder, never empty
                }
            }
        return std::pair{made, waiting};
    };
    auto [made, waiting] = tally();
    ASSERT_GT(waiting, ImageRequest::kReadsPerFrame);  // more than one frame's worth
    for (int f = 0; f < 20 && waiting > 0; ++f) {
        frames(1);
        const auto [nowMade, nowWaiting] = tally();
        EXPECT_LE(nowMade - made, ImageRequest::kReadsPerFrame);
        made = nowMade;
        waiting = nowWaiting;
    }
    EXPECT_EQ(waiting, 0);
}
