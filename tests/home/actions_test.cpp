// Taps on the home screen: opening pictures and models, My Work with its filters and resume panel,
// restart and delete, scroll positions across a colouring screen, banners, panels and the back key,
// the first start of a new version and the settings switches.
#include "home_fixture.h"

#include "core/progress_entry.h"
#include "platform/render/animator.h"

using namespace hometest;

namespace {

// Plays the home screen through simulated taps and reads the outcome from the statics in
// GlobalValues, the saved store, the data files and the recorded sounds and scene changes. A test
// seeds the store first and then starts the home scene, because the screen builds its lists from
// what is saved at that moment. After a tap it runs frames, so that panels settle and scene loads
// finish before the next step. Tests that loop over cases share this state from one case to the
// next, so they either clear it at the top of the loop or rely on what the case before left.
class ActionsTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        app = std::make_shared<pg::RecordingAppInfo>();
        // Installed after the base set-up and kept in the fixture, so tests can read the opened
        // links and the quit request back from the recorder the screen talks to.
        pg::Services::setApp(app);
    }
    // Takes a category number, not a tab position: the two differ, as category 3 stands at
    // position 5 and category 7 at position 0. The category must be in categoriesOrder, since a
    // missing one gives a position one past the last tab.
    void showTab(int category) {
        auto& m = *ListManager::instance;
        auto& order = GlobalValues::categoriesOrder;
        const int pos = static_cast<int>(std::find(order.begin(), order.end(), category) - order.begin());
        // Scrolls the tab strip before the tap so the tab is within reach: 0 for the first tab, 1
        // for the last. The division needs at least two categories.
        m.scrollRect->setNormalizedPosition(static_cast<float>(pos) / static_cast<float>(order.size() - 1));
        frames(1);
        tap(m.categoryList->child(pos));
        frames(20);
    }
    // Switches through the real mode button, so the home scene must already be running.
    void showMyWork() {
        tap(&ListManager::instance->myWorkObject->gameObject());
        frames(2);
    }
    // The progress list as the colouring screens leave it, oldest first.
    void progress(const std::vector<std::pair<std::string, float>>& entries) {
        // Builds the comma-separated form the game saves: 3-7, V1-4 and 3-2 become "3-7,V1-4,3-2".
        // The order matters, because the screen shows the list backwards.
        std::string list;
        for (auto& [e, p] : entries) {
            list += (list.empty() ? "" : ",") + e;
            // A picture such as 3-2 keeps its percentage under P3-2, a voxel model V3-2 under
            // V3-2. An entry given 0 is listed without a record and is never parsed here, which
            // lets a test list damaged text that has no valid key.
            if (p > 0) store.setFloat(ProgressEntry::parse(e).value().recordKey(), p);
        }
        // Replaces the whole list, so a second call does not add to the first.
        store.setString("Progress", list);
    }
    // Describes one row of three cells as text, so a whole row compares at once. Row 1 reads cells
    // 3 to 5; a cell that is absent or switched off becomes "-", which is how a short last row
    // looks.
    std::vector<std::string> myWorkRow(int row) {
        std::vector<std::string> names;
        for (int j = 0; j < 3; ++j) {
            pg::GameObject* c = cellAt(row * 3 + j);
            names.push_back(c && c->activeSelf() ? c->name() + (c->compareTag("Voxel") ? "v" : "") : "-");
        }
        return names;
    }
    // The panel's parent is its backdrop, and closing is judged by that backdrop elsewhere in
    // these tests. The panel must have a parent.
    bool panelShown(pg::GameObject* panel) const { return panel->activeInHierarchy() && panel->parent()->activeSelf(); }
    std::shared_ptr<pg::RecordingAppInfo> app;
};

}  // namespace

// The tab is chosen once, before the loop; later cases rely on the home screen coming back to
// category 5 by itself.
TEST_F(ActionsTest, LibraryTapSetsTheSelectionAndOpensThePicture) {
    startHome();
    showTab(5);
    struct Case {
        int position;
        bool locked;
    };
    for (const Case c : {Case{1, false}, Case{2, true}, Case{3, true}, Case{4, false}}) {
        SCOPED_TRACE(c.position);
        GlobalValues::specialEvent = true;  // left over from an event picture chosen in My Work
        // Model numbers run one ahead of positions and wrap: position 1 is model 2, position 4 is
        // model 5, and position 45 would be model 0.
        const int m = (c.position + 1) % 46;
        // Taken before the tap, so the sound and scene checks below count only what this case
        // caused.
        auto from = mark();
        tap(cellAt(c.position));
        EXPECT_EQ(GlobalValues::currentCategory, 5);
        EXPECT_EQ(GlobalValues::currentModel, m);
        EXPECT_EQ(GlobalValues::indexOfCurrentModel, c.position);
        EXPECT_EQ(GlobalValues::locked, c.locked);
        EXPECT_FALSE(GlobalValues::specialEvent);
        EXPECT_EQ(store.getInt(keys::openedUnderVersion(ver(), 5, m), 0), 1);
        EXPECT_TRUE(played("click", from));
        // Runs frames until the load ends, but at most 70, so a load that never finishes ends in a
        // failed check instead of a hang.
        for (int i = 0; i < 70 && LoadingScript::sceneLoading; ++i) frames(1);
        EXPECT_EQ(scenes(from), std::vector<std::string>{"Main"});
        // Back to a fresh home scene, since the next case taps a cell of it.
        changeScene("Home");
    }
}

// The "All" tab is category 7, but its entries belong to other categories, so the selection must
// carry the entry's category and its position there, not 7 and the cell number.
TEST_F(ActionsTest, AllTabTapOpensTheEntryWithItsOwnCategory) {
    startHome();
    ASSERT_EQ(ListManager::currentCategoryNumber, 7);
    const auto& all = GlobalValues::categorySO->categories[7].subOrder;
    // The last cell of the third row is entry 8 of the order (the picture of the day comes first): Bus, position 1.
    ASSERT_EQ(all[8], (OrderIndexPair{0, 0, 1}));
    tap(cellAt(8));
    // Cell 8 leads to category 0, position 1, and so to model 2, by the same one-ahead numbering
    // as in a category's own tab.
    EXPECT_EQ(GlobalValues::currentCategory, 0);
    EXPECT_EQ(GlobalValues::currentModel, 2);
    EXPECT_EQ(GlobalValues::indexOfCurrentModel, 1);
    changeScene("Home");

    // A voxel entry of "All" opens the voxel screen with its category and model.
    int g = 0;
    while (all[static_cast<std::size_t>(g)].order != 1) ++g;
    // The search above stops at the first entry whose order is 1, a voxel entry. It has no bound,
    // so "All" must contain at least one.
    const auto e = all[static_cast<std::size_t>(g)];
    auto from = mark();
    tap(cellAt(g));
    EXPECT_EQ(GlobalValues::currentCategory, e.category);
    // A voxel model's number is looked up from category and position through ImageTrackList; the
    // position alone is not the model number.
    EXPECT_EQ(GlobalValues::currentVoxelModel, ImageTrackList::instance->GetVoxelIndex(e.category, e.index));
    for (int i = 0; i < 70 && LoadingScript::sceneLoading; ++i) frames(1);
    EXPECT_EQ(scenes(from), std::vector<std::string>{"Voxel"});
}

TEST_F(ActionsTest, MyWorkListsNewestFirstWithItsFilters) {
    // Saved indexes are 0 for 3-7, 1 for V1-4 and 2 for 3-2, so newest first reads 2, 1v, 0.
    progress({{"3-7", 100}, {"V1-4", 100}, {"3-2", 40}});
    // Only 3-2 gets a saved preview. Its cell must show that file, while 3-7, which has none,
    // falls back to the packaged list picture.
    writeFile(artwork::previewFile(3, 2));
    startHome();
    showMyWork();
    EXPECT_TRUE(GlobalValues::myWork);
    EXPECT_FALSE(ListManager::instance->scrollRect->gameObject().activeSelf());
    EXPECT_TRUE(ListManager::instance->myWorkList->activeSelf());
    // Cells are named by their index in the list shown; "v" marks a voxel cell.
    EXPECT_EQ(myWorkRow(0), (std::vector<std::string>{"2", "1v", "0"}));
    frames(4);
    EXPECT_EQ(spriteOf(cellAt(0)), url(artwork::previewFile(3, 2)));
    EXPECT_EQ(lower(spriteOf(cellAt(2))), "list/3/color/7");

    struct Case {
        int filter;
        std::vector<std::string> row;
        std::vector<std::string> sub;
    };
    // Filter 2 keeps finished work, 1 keeps unfinished work and 0 keeps everything. Cell names
    // count within the filtered list, which stays oldest first: under filter 2, V1-4 is index 1
    // and is shown first. Filter 0 comes last so that the full row is back and cell 1 is V1-4 for
    // the tap after the loop.
    const Case cases[] = {{2, {"1v", "0", "-"}, {"3-7", "V1-4"}}, {1, {"0", "-", "-"}, {"3-2"}}, {0, {"2", "1v", "0"}, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        tap(ListManager::instance->myWorkList->child(c.filter));
        EXPECT_EQ(GlobalValues::myWorkOption, c.filter);
        // Filter 0 shows the whole list, so the filtered list is compared only for the other two.
        if (c.filter != 0) {
            EXPECT_EQ(GlobalValues::subtrackList, c.sub);
        }
        EXPECT_EQ(myWorkRow(0), c.row);
    }

    // The first cell is the newest entry, voxel model 4 of Classic Cars: the resume panel opens.
    tap(cellAt(1));
    EXPECT_TRUE(panelShown(ListManager::instance->resumePanel));
    EXPECT_EQ(GlobalValues::currentCategory, 1);
    EXPECT_EQ(GlobalValues::currentVoxelModel, 4);
    // Read without a mark, this covers the whole test: opening the resume panel has loaded no
    // scene beyond the first one.
    EXPECT_EQ(scenes(), std::vector<std::string>{"Home"});
}

TEST_F(ActionsTest, AnEmptyMyWorkListSaysHowToStartAPicture) {
    // Only finished work: All and Completed have a cell, In Progress is empty.
    progress({{"3-7", 100}});
    startHome();
    pg::GameObject* line = &ListManager::instance->simpleDemo->emptyMessage->gameObject();
    EXPECT_FALSE(line->activeInHierarchy()) << "the library never shows it";
    showMyWork();
    struct Case {
        int filter;
        bool shown;
    };
    // Starts with the one empty filter, so the message has to appear and then go away again. It
    // ends on filter 0, where the cell to delete is.
    const Case cases[] = {{1, true}, {2, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        tap(ListManager::instance->myWorkList->child(c.filter));
        EXPECT_EQ(line->activeInHierarchy(), c.shown);
        if (c.shown) {
            EXPECT_EQ(line->getComponent<pg::Text>()->text(), SimpleDemo::emptyLine(c.filter));
        }
    }
    // Deleting the last picture empties the whole list.
    tap(cellAt(0));
    // The tap before it selects the entry; the deletion is then called directly instead of through
    // the panel's button.
    ListManager::instance->deleteImage();
    frames(2);
    EXPECT_TRUE(line->activeInHierarchy());
    EXPECT_EQ(line->getComponent<pg::Text>()->text(), SimpleDemo::emptyLine(0));
    // Going back to the library must hide the message even though My Work is still empty.
    tap(&ListManager::instance->libraryObject->gameObject());
    frames(2);
    EXPECT_FALSE(line->activeInHierarchy());
}

TEST_F(ActionsTest, MyWorkEventPictureRemembersWhereThePlayerCameFrom) {
    progress({{"20-5", 30}});
    startHome();
    showMyWork();
    // Stands for the category the player was in. The tap has to save it as the previous category
    // before it overwrites it with 20.
    GlobalValues::currentCategory = 3;
    tap(cellAt(0));
    EXPECT_EQ(GlobalValues::previousCategory, 3);
    EXPECT_EQ(GlobalValues::currentCategory, 20);
    EXPECT_EQ(GlobalValues::currentModel, 5);
    EXPECT_TRUE(GlobalValues::specialEvent);
}

TEST_F(ActionsTest, MyWorkDamagedEntriesOpenNothing) {
    // "1--1" once read as picture -1 of category 1; neither names a picture the game saved.
    progress({{"3-2", 40}, {"1--1", 0}, {"V1-", 0}});
    startHome();
    showMyWork();
    // Values that match none of the three entries, so a damaged cell that changes the selection is
    // noticed.
    GlobalValues::currentCategory = 4;
    GlobalValues::currentModel = 9;
    // Newest first puts V1- in cell 0 and 1--1 in cell 1. The sound entry 3-2 is in cell 2 and
    // must still open after the two failed taps.
    for (int g : {0, 1}) {
        tap(cellAt(g));
        EXPECT_FALSE(panelShown(ListManager::instance->resumePanel)) << g;
    }
    EXPECT_EQ(GlobalValues::currentCategory, 4);
    EXPECT_EQ(GlobalValues::currentModel, 9);
    tap(cellAt(2));
    EXPECT_TRUE(panelShown(ListManager::instance->resumePanel));
    EXPECT_EQ(GlobalValues::currentModel, 2);
}

TEST_F(ActionsTest, MyWorkCellsMarkProgressAndDoneAndTheLibraryShowsNoMark) {
    // Newest first: V1-6 (done), 3-8 (40 %), V1-4 (30 %), 3-7 (done).
    progress({{"3-7", 100}, {"V1-4", 30}, {"3-8", 40}, {"V1-6", 100}});
    startHome();
    showMyWork();
    struct Expect {
        bool bar;
        float fill;
        bool check;
    };
    // In cell order, newest first. Finished work has the check and no bar; unfinished work has the
    // bar, filled to its percentage over 100, so 40 gives 0.4.
    const Expect expected[] = {{false, 0, true}, {true, 0.4f, false}, {true, 0.3f, false}, {false, 0, true}};
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(g);
        // The mark is the cell's fifth child. Its first child is the bar, which holds the fill
        // image, and its second is the check, so a change in the cell's layout has to be followed
        // here.
        pg::GameObject* mark = cellAt(g)->child(4);
        ASSERT_EQ(mark->name(), "progressMark");
        EXPECT_TRUE(mark->activeInHierarchy());
        EXPECT_EQ(mark->child(0)->activeSelf(), expected[g].bar);
        EXPECT_EQ(mark->child(1)->activeSelf(), expected[g].check);
        if (expected[g].bar) {
            EXPECT_NEAR(mark->child(0)->child(0)->getComponent<pg::UiImage>()->fillAmount(), expected[g].fill, 1e-5);
        }
    }
    // The same row views show the library next: no marks there.
    tap(&ListManager::instance->libraryObject->gameObject());
    frames(2);
    // The views are reused, so a mark left on from My Work would show up on a library cell.
    for (int g = 0; g < 6; ++g) EXPECT_FALSE(cellAt(g)->child(4)->activeSelf()) << g;
}

TEST_F(ActionsTest, ContinueOpensTheRightScreenAndKeepsTheEventCount) {
    // What the panel offers fits the work: continue it, or view or replay a finished picture (a
    // finished model is viewed through the same button).
    struct Case {
        const char* entry;
        float percent;
        const char* scene;
        const char* button;
        const char* caption;
        bool replayOffered;
    };
    // replayOffered means that view and replay take the place of continue. The finished model V1-6
    // does not get them: it keeps the continue button, with "View" as its caption.
    for (const Case c : {Case{"V1-4", 30, "Voxel", "continueColoring", "Continue", false},
                         Case{"3-7", 50, "Main", "continueColoring", "Continue", false},
                         Case{"20-5", 100, "Main", "viewColoring", "View", true},
                         Case{"3-8", 100, "Main", "replayColoring", "Replay", true},
                         Case{"V1-6", 100, "Voxel", "continueColoring", "View", false}}) {
        SCOPED_TRACE(c.entry);
        // Every case starts over: statics, scene and store are cleared before the new entry is
        // written and the home screen started, or the case before would leak into this one.
        GlobalValues::reset();
        engine->loadScene("Main");
        store.deleteAll();
        store.setInt("CompletedImages", 4);
        progress({{c.entry, c.percent}});
        startHome();
        showMyWork();
        tap(cellAt(0));
        auto* resume = ListManager::instance->resumePanel;
        // Gives the panel time to settle, so the button is tapped where it comes to rest.
        frames(25);
        const std::string panel = "Canvas/resumePanelBackdrop/resumePanel/";
        EXPECT_EQ(find(panel + "continueColoring")->activeSelf(), !c.replayOffered);
        EXPECT_EQ(find(panel + "replayColoring")->activeSelf(), c.replayOffered);
        EXPECT_EQ(find(panel + "viewColoring")->activeSelf(), c.replayOffered);
        pg::GameObject* button = find(panel + c.button);
        EXPECT_EQ(button->getComponentInChildren<pg::Text>(true)->text(), c.caption);
        auto from = mark();
        tap(button);
        EXPECT_FALSE(resume->parent()->activeSelf());
        // View and replay both open Main for a finished picture; this flag is what tells them
        // apart, so it must be false for each button other than replay.
        EXPECT_EQ(GlobalValues::replayWhenOpened, std::string(c.button) == "replayColoring");
        for (int i = 0; i < 70 && LoadingScript::sceneLoading; ++i) frames(1);
        EXPECT_EQ(scenes(from), std::vector<std::string>{c.scene});
        // Opening work is not restarting it: the count stays at 4 even for the finished event
        // picture 20-5, and the progress record stays too.
        EXPECT_EQ(store.getInt("CompletedImages", 0), 4);
        EXPECT_TRUE(store.hasKey(ProgressEntry::parse(c.entry).value().recordKey()));
    }
}

TEST_F(ActionsTest, RestartAndDeleteRemoveExactlyTheirFilesAndRecords) {
    // Neighbours of the targets that are easily hit by mistake: the same number 12 in another
    // category and under Voxel, and model 2 in the same folders.
    const std::vector<std::string> allFiles = {"List/3/12c.png", "List/3/12.png",        "List/3/2.png",  "List/3/2c.png",
                                               "List/3/Voxel/12.png", "List/3/Voxel/2.png", "List/4/12.png", "List/20/7.png",
                                               "List/20/7c.png"};
    struct Case {
        const char* name;
        const char* entry;
        const char* button;
        std::vector<std::string> gone;
        std::vector<std::string> goneKeys;
        const char* scene;  // empty: stays home
        int completedAfter;
    };
    // A voxel model loses its S record along with its V record. Only the finished event picture
    // lowers the completed count, from 5 to 4; the other entries stand at 60 percent and leave it
    // at 5.
    const Case cases[] = {
        {"restart picture", "3-12", "restartColoring", {"List/3/12c.png", "List/3/12.png"}, {"P3-12"}, "Main", 5},
        {"delete picture", "3-12", "deleteImage", {"List/3/12c.png", "List/3/12.png"}, {"P3-12"}, "", 5},
        {"restart voxel model", "V3-12", "restartColoring", {"List/3/Voxel/12.png"}, {"V3-12", "S3-12"}, "Voxel", 5},
        {"delete voxel model", "V3-12", "deleteImage", {"List/3/Voxel/12.png"}, {"V3-12", "S3-12"}, "", 5},
        {"restart complete event picture", "20-7", "restartColoring", {"List/20/7c.png", "List/20/7.png"}, {"P20-7"}, "Main", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalValues::reset();
        engine->loadScene("Main");
        store.deleteAll();
        for (const auto& f : files()) data->remove(f);
        for (const auto& f : allFiles) writeFile(f);
        store.setInt("CompletedImages", 5);
        store.setString("S3-12", "3-1,0,1");
        // This colour record and the M record below must outlive every case, restart and delete
        // alike.
        store.setString("C3-12-0", "0.50,0.25,1.00");
        store.setString("M3-12", "Glitter");
        // The entry under test sits between two others, so removing it from the saved text must
        // leave "3-2,V3-2" with no stray comma. Only 20-7 is seeded as finished.
        progress({{"3-2", 20}, {c.entry, std::string(c.entry) == "20-7" ? 100.0f : 60.0f}, {"V3-2", 10}});
        startHome();
        showMyWork();
        // The list shows newest first: the entry is in the middle cell.
        tap(cellAt(1));
        frames(25);
        auto from = mark();
        tap(find(std::string("Canvas/resumePanelBackdrop/resumePanel/") + c.button));
        // The expected files are the full set minus this case's own, and comparing whole sets
        // catches a file left behind as well as one removed too many.
        std::set<std::string> want(allFiles.begin(), allFiles.end());
        for (const auto& g : c.gone) want.erase(g);
        EXPECT_EQ(files(), want);
        for (const auto& k : c.goneKeys) EXPECT_FALSE(store.hasKey(k)) << k;
        for (const char* k : {"P3-2", "V3-2", "C3-12-0", "M3-12"}) EXPECT_TRUE(store.hasKey(k)) << k;
        EXPECT_EQ(store.getString("Progress", ""), "3-2,V3-2");
        EXPECT_EQ(store.getInt("CompletedImages", 0), c.completedAfter);
        EXPECT_FALSE(ListManager::instance->resumePanel->parent()->activeSelf());
        for (int i = 0; i < 70 && LoadingScript::sceneLoading; ++i) frames(1);
        if (*c.scene) {
            EXPECT_EQ(scenes(from), std::vector<std::string>{c.scene});
        } else {
            EXPECT_TRUE(scenes(from).empty());
            // After a delete the list is rebuilt on the spot: V3-2 moves from index 2 to 1, and
            // the third cell is switched off.
            EXPECT_EQ(GlobalValues::totalIcons, 2);
            EXPECT_EQ(myWorkRow(0), (std::vector<std::string>{"1v", "0", "-"}));
        }
    }
}

TEST_F(ActionsTest, DeleteKeepsTheGridWhereItWas) {
    std::vector<std::pair<std::string, float>> entries;
    // Even numbers are half done and odd ones finished. That gives 30 entries for filter 0 and
    // about 15 for filter 2, enough rows to scroll in both.
    for (int m = 0; m < 30; ++m) entries.push_back({"1-" + std::to_string(m), m % 2 ? 100.0f : 50.0f});
    progress(entries);
    startHome();
    showMyWork();
    for (int filter : {0, 2}) {
        SCOPED_TRACE(filter);
        // A filter that is already chosen is not tapped again.
        if (filter != GlobalValues::myWorkOption) tap(ListManager::instance->myWorkList->child(filter));
        grid().setScrollPosition(200);
        // A cell near the top of the view.
        const int row = static_cast<int>(200 / SimpleDemo::kRowHeight) + 1;
        // Takes the first cell of the row after the one at the scroll offset. The grid has views
        // only for some rows, so the row must be one it currently shows.
        tap(grid().viewForRow(row)->child(0));
        frames(25);
        tap(find("Canvas/resumePanelBackdrop/resumePanel/deleteImage"));
        EXPECT_FLOAT_EQ(grid().scrollPosition(), 200);
        // Slot 0 holds the My Work position for filter 2 as well as for filter 0.
        EXPECT_FLOAT_EQ(GlobalValues::myWorkScrollPosition[0], 200);
    }
}

TEST_F(ActionsTest, ScrollPositionsSurviveATripToAColouringScreen) {
    // Fourteen entries fill five rows, so My Work is long enough to be scrolled to 120.
    progress({{"1-1", 50}, {"1-2", 50}, {"1-3", 50}, {"1-4", 50}, {"1-5", 50}, {"1-6", 50}, {"1-7", 50},
              {"1-8", 50}, {"1-9", 50}, {"1-10", 50}, {"1-11", 50}, {"1-12", 50}, {"1-13", 50}, {"1-14", 50}});
    startHome();
    // Three places are remembered apart from each other: 600 for "All", 120 for My Work and 900
    // for category 1. Different numbers show at once if one is restored in place of another.
    grid().setScrollPosition(600);  // All
    showMyWork();
    grid().setScrollPosition(120);
    tap(&ListManager::instance->libraryObject->gameObject());
    EXPECT_FLOAT_EQ(grid().scrollPosition(), 600);
    showTab(1);
    grid().setScrollPosition(900);
    // The first cell of the row below the scroll offset, three cells to a row.
    tap(cellAt(static_cast<int>(900 / SimpleDemo::kRowHeight + 1) * 3));
    for (int i = 0; i < 70 && LoadingScript::sceneLoading; ++i) frames(1);
    ASSERT_NE(find("MainRoot"), nullptr);

    changeScene("Home");
    EXPECT_EQ(ListManager::currentCategoryNumber, 1);
    EXPECT_FLOAT_EQ(grid().scrollPosition(), 900);
    showTab(7);
    EXPECT_FLOAT_EQ(grid().scrollPosition(), 600);
    showMyWork();
    EXPECT_FLOAT_EQ(grid().scrollPosition(), 120);

    // And the other way round: leaving from My Work comes back to My Work at its place.
    tap(cellAt(3));
    frames(25);
    tap(find("Canvas/resumePanelBackdrop/resumePanel/continueColoring"));
    for (int i = 0; i < 70 && LoadingScript::sceneLoading; ++i) frames(1);
    changeScene("Home");
    EXPECT_TRUE(GlobalValues::myWork);
    EXPECT_FLOAT_EQ(grid().scrollPosition(), 120);
    tap(&ListManager::instance->libraryObject->gameObject());
    // The library was last on "All", chosen before the second trip, so its 600 is expected here
    // and not the 900 of category 1.
    EXPECT_FLOAT_EQ(grid().scrollPosition(), 600);
}

TEST_F(ActionsTest, BannerTapsTakeTheNextFreeBanner) {
    // No banner 77 exists, so slot 1 falls back to its own number and the record starts as 0, 1.
    store.setInt("Ad1", 77);  // from an older edition with more banners
    startHome();
    auto& m = *ListManager::instance;
    EXPECT_EQ(m.adsCellRecord, (std::vector<int>{0, 1}));
    // Slot 0 is on page 0 of the strip and slot 1 on page 4. The object is looked up afresh at
    // each call.
    auto slot = [&](int s) { return find("Canvas/HSN/Content/" + std::string(s == 0 ? "0" : "4") + "/" + std::to_string(s)); };
    struct Step {
        int slot;
        std::vector<int> after;
        int openedGame;
    };
    // openedGame is the banner shown before the tap. From 0, 1 the first tap gives slot 0 banner
    // 2, as 1 is taken; slot 1 then moves on to 3; the last tap passes 3, held by slot 1, and
    // comes round to 0.
    for (const Step& st : {Step{0, {2, 1}, 0}, Step{1, {2, 3}, 1}, Step{0, {0, 3}, 2}}) {
        SCOPED_TRACE(st.slot);
        // The slot's page has to be in view before it can be tapped.
        m.HSN->goToPage(st.slot == 0 ? 0 : 4, false);
        frames(2);
        tap(slot(st.slot));
        EXPECT_EQ(m.adsCellRecord, st.after);
        ASSERT_FALSE(app->openedUrls().empty());
        EXPECT_EQ(app->openedUrls().back(), "market://details?id=" + m.appUrls[static_cast<std::size_t>(st.openedGame)]);
        EXPECT_EQ(store.getInt("Ad" + std::to_string(st.slot), -1), st.after[static_cast<std::size_t>(st.slot)]);
        auto* img = slot(st.slot)->getComponent<pg::UiImage>();
        EXPECT_EQ(lower(img->sprite()->name()), "banner/" + std::to_string(st.after[static_cast<std::size_t>(st.slot)]));
    }
}

TEST_F(ActionsTest, BannerStripTurnsItsOwnPages) {
    startHome();
    auto& m = *ListManager::instance;
    EXPECT_EQ(m.HSN->currentPage(), 0);
    // Just past the first turn. The 50 seconds that follow bring the total to 75.5, by which time
    // at least three turns are due.
    seconds(25.5f);
    EXPECT_EQ(m.dynamicBarCounter, 1);
    EXPECT_EQ(m.HSN->currentPage(), 1);
    seconds(50);
    EXPECT_GE(m.dynamicBarCounter, 3);
    // The counter keeps growing while the strip has six pages, so after page 5 it returns to page
    // 0.
    EXPECT_EQ(m.HSN->currentPage(), m.dynamicBarCounter % 6);
}

TEST_F(ActionsTest, BackKeyOpensTheExitPanelOrClosesTheOpenOne) {
    auto& m = startHome();
    auto back = [&] {
        engine->input().pressBack();
        frames(1);
    };
    back();
    EXPECT_TRUE(panelShown(m.exitPanel));
    frames(25);
    back();
    frames(25);
    EXPECT_FALSE(m.exitPanel->parent()->activeSelf());

    tap("Canvas/topBar/setting");
    EXPECT_TRUE(panelShown(m.settingPanel));
    frames(25);
    back();
    frames(25);
    EXPECT_FALSE(m.settingPanel->parent()->activeSelf());
    // With the settings open, back closes them and must not raise the exit panel as well.
    EXPECT_FALSE(m.exitPanel->parent()->activeSelf());

    back();
    frames(25);
    tap("Canvas/exitPanelBackdrop/exitPanel/no");
    frames(25);
    EXPECT_FALSE(m.exitPanel->parent()->activeSelf());
    EXPECT_FALSE(app->quitRequested());
    // The special event's panel is left with back, as a screen would be; a second back asks to leave.
    m.ToggleEventPanel(true);
    // The event panel is given more frames than the others, both to open and to close, before its
    // state is read.
    frames(40);
    ASSERT_TRUE(SpecialEvent::instance->shown());
    back();
    frames(40);
    EXPECT_FALSE(SpecialEvent::instance->specialEventPanel->activeSelf());
    EXPECT_FALSE(m.exitPanel->parent()->activeSelf());
    back();
    frames(25);
    EXPECT_TRUE(panelShown(m.exitPanel));
    tap("Canvas/exitPanelBackdrop/exitPanel/yes");
    EXPECT_TRUE(app->quitRequested());
}

TEST_F(ActionsTest, APanelOpenedOverAnotherLeavesNoBackdropBehind) {
    auto& m = startHome();
    tap("Canvas/topBar/setting");
    frames(25);
    tap("Canvas/settingPanelBackdrop/settingPanel/openRatingPanel");
    frames(25);
    EXPECT_TRUE(panelShown(m.ratingPanel));
    // The settings backdrop has to be gone too, or it would lie over the grid and take the taps
    // meant for it.
    EXPECT_FALSE(m.settingPanel->parent()->activeSelf());
    tap("Canvas/ratingPanelBackdrop/ratingPanel/noRating");
    frames(25);
    EXPECT_FALSE(m.ratingPanel->parent()->activeSelf());
    // Nothing is left over the grid: a cell takes the tap (the first after the picture of the day).
    tap(cellAt(1));
    EXPECT_EQ(GlobalValues::currentCategory, 0);
    // Shows that the tap reached a cell and started opening a picture.
    EXPECT_TRUE(LoadingScript::sceneLoading);
}

TEST_F(ActionsTest, FirstStartOfANewVersionOpensTheFirstTab) {
    // A saved tab that must be ignored: the version's own key is missing, so the screen starts on
    // category 7, saves that over the 5 and sets the key to 1. From then on the saved tab counts.
    store.setInt("currentCategory", 5);
    startHome();
    EXPECT_EQ(ListManager::currentCategoryNumber, 7);
    EXPECT_EQ(store.getInt("currentCategory", 0), 7);
    EXPECT_EQ(store.getInt(ver(), 0), 1);
    showTab(3);
    changeScene("Main");
    changeScene("Home");
    EXPECT_EQ(ListManager::currentCategoryNumber, 3);
    auto* tab = ListManager::instance->categoryList->child(5);  // Jeeps stands sixth, after "All" and "Daily"
    EXPECT_EQ(tab->name(), "3");
    EXPECT_FLOAT_EQ(tab->transform().localScale().x, 1);
    EXPECT_TRUE(tab->child(0)->activeSelf());
    // The highlight must have left the first tab, so that only the remembered one looks selected.
    EXPECT_FALSE(ListManager::instance->categoryList->child(0)->child(0)->activeSelf());
    // A remembered tab that does not exist opens the first one.
    store.setInt("currentCategory", 99);
    changeScene("Main");
    changeScene("Home");
    EXPECT_EQ(ListManager::currentCategoryNumber, 7);
}

TEST_F(ActionsTest, TappingTheShownTabOnlyGivesFeedback) {
    auto& m = startHome();
    // A place away from the top, so a list that was reloaded by the tap would show as a lost
    // scroll position.
    grid().setScrollPosition(300);
    auto from = mark();
    tap(m.categoryList->child(0));
    EXPECT_TRUE(played("click", from));
    EXPECT_EQ(m.UIAnimator->currentState(), "category");
    EXPECT_FLOAT_EQ(grid().scrollPosition(), 300);
    EXPECT_EQ(ListManager::currentCategoryNumber, 7);
}

TEST_F(ActionsTest, ModeBarSwitchesAndOpensTheMiniGame) {
    auto& m = startHome();
    // The button of the mode being shown cannot be pressed; the other one can.
    EXPECT_FALSE(m.libraryObject->interactable());
    EXPECT_TRUE(m.myWorkObject->interactable());
    showMyWork();
    EXPECT_TRUE(m.libraryObject->interactable());
    EXPECT_FALSE(m.myWorkObject->interactable());
    EXPECT_EQ(m.currentMode, m.myWorkObject);
    // Caption and icon of each mode button share the selected or unselected colour.
    for (pg::Button* b : {m.libraryObject, m.myWorkObject, m.miniGameObject}) {
        // My Work is the current mode, so it alone has the highlighted colour.
        const pg::Color want = b == m.myWorkObject ? m.highightedColor : m.unHighlightedColor;
        for (auto& child : b->gameObject().children())
            if (auto* t = child->getComponent<pg::Text>()) {
                EXPECT_EQ(t->color(), want) << b->gameObject().name() << "/" << child->name();
            }
    }
    auto from = mark();
    tap(&m.miniGameObject->gameObject());
    for (int i = 0; i < 70 && LoadingScript::sceneLoading; ++i) frames(1);
    EXPECT_EQ(scenes(from), std::vector<std::string>{"CarSort"});
}

TEST_F(ActionsTest, SettingsSwitchesAndTrackChooser) {
    // Music is saved as off while sound has no saved value, so this also checks that sound starts
    // on.
    store.setInt("IsMusicOn", 0);
    store.setInt("MusicCollection", 1);
    auto& m = startHome();
    auto name = [](pg::UiImage* i) { return i->sprite() ? lower(i->sprite()->name()) : std::string(); };
    EXPECT_EQ(name(m.musicImage), "ui/switch/musicoff");
    EXPECT_EQ(name(m.soundImage), "ui/switch/soundon");
    EXPECT_TRUE(MusicManager::controller->backgroundSource.mute());
    // Reads the tick inside the chooser's row for track i; exactly the chosen row should have it
    // on.
    auto tick = [&](int i) { return m.MusicCollection->child(i)->child(1)->child(0)->activeSelf(); };
    EXPECT_TRUE(tick(1));
    EXPECT_FALSE(tick(0));

    tap("Canvas/topBar/setting");
    frames(25);
    tap(&m.musicImage->gameObject());
    EXPECT_EQ(store.getInt("IsMusicOn", -1), 1);
    EXPECT_FALSE(MusicManager::controller->backgroundSource.mute());
    EXPECT_EQ(name(m.musicImage), "ui/switch/musicon");
    tap(&m.soundImage->gameObject());
    EXPECT_EQ(store.getInt("IsSoundOn", -1), 0);
    EXPECT_TRUE(MusicManager::controller->clickSource.mute());
    // The sound switch mutes the click but leaves the horn audible.
    EXPECT_FALSE(MusicManager::controller->horn.mute());
    EXPECT_EQ(name(m.soundImage), "ui/switch/soundoff");

    tap(m.MusicCollection->child(2));
    EXPECT_EQ(store.getInt("MusicCollection", -1), 2);
    EXPECT_TRUE(tick(2));
    EXPECT_FALSE(tick(1));
    EXPECT_EQ(MusicManager::controller->backgroundSource.clip().name, "track2");
}

TEST_F(ActionsTest, StartUpOffersTheRatingPanelOnlyAtTheRunsCount) {
    struct Case {
        const char* name;
        int remindLater;
        bool atCount;
        bool opens;
    };
    for (const Case c : {Case{"at the count", 0, true, true}, Case{"another count", 0, false, false},
                         Case{"already agreed to rate", 1, true, false}}) {
        SCOPED_TRACE(c.name);
        store.setInt("remindLater", c.remindLater);
        // Loaded directly instead of through startHome, because the completed count has to be set
        // after the manager exists and before its first frame compares it.
        engine->loadScene("Home");
        // Created, not started yet: the count it waits for is drawn (2 or 3).
        auto* m = find("ListManager")->getComponent<ListManager>();
        ASSERT_TRUE(m->requiredCompletedImages == 2 || m->requiredCompletedImages == 3);
        // 7 can never equal the drawn count of 2 or 3.
        GlobalValues::completedImages = c.atCount ? m->requiredCompletedImages : 7;
        const int before = GlobalValues::completedImages;
        frames(30);
        EXPECT_EQ(m->ratingPanel->activeInHierarchy(), c.opens);
        // Offering the panel itself raises the count by one, so a count of 2 becomes 3; otherwise
        // it is left alone.
        EXPECT_EQ(GlobalValues::completedImages, before + (c.opens ? 1 : 0));
        EXPECT_TRUE(pg::Services::analytics().initialised());
    }
}
