// Building a model and its palette, restoring a saved colouring, and models or records that do not fit.
#include "voxel_fixture.h"

#include <functional>
#include <fstream>
#include <iterator>

#include "platform/ui/text.h"
#include "support/testdata.h"

namespace {

using VoxelProject::kColor;
using VoxelProject::kEmpty;
using VoxelProject::kGrey;

// Fixture for the tests that build model 0 of category 1 and restore its saved state. SetUp puts
// the small model, three blocks of one colour and two of another, in place but does not open the
// scene. A test can therefore seed the store or replace the model first, then load the scene and
// compare the built objects with what it stored. The store keys carry category and model, as in
// V1-0 for the percent, S1-0 for the record of coloured blocks and C1-0-1 for the own colour of
// colour 1.
class Build : public VoxelFixture {
protected:
    void SetUp() override {
        VoxelFixture::SetUp();
        addModel(1, 0, voxel_test::modelFile(voxel_test::smallModel()));
    }
    // Reads the text on the first child of a palette button: the one-based colour number while
    // blocks remain, or gm->check once the colour is finished.
    std::string label(int g) { return gm->paletteButton(g)->child(0)->getComponent<pg::Text>()->text(); }
};

// Names double as data here. The root's name counts the uncoloured blocks of the model (3 + 2 =
// 5), a group's name counts its own, and a block's name is the index of its colour. Renaming these
// objects for readability would break the counting.
TEST_F(Build, NamesAndCountsAfterBuildingKeepGroupsBeforeTheBoundsHolder) {
    open();
    pg::GameObject* root = gm->modelRoot();
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->name(), "5");
    EXPECT_EQ(root->child(0)->name(), "3");
    EXPECT_EQ(root->child(1)->name(), "2");
    EXPECT_EQ(root->child(2)->name(), "Boundries");  // last, so group loops run to count - 1
    EXPECT_EQ(root->child(2)->child(1)->transform().localPosition(), (pg::Vec3{-3, 0, 0}));
    for (int j = 0; j < 3; ++j) EXPECT_EQ(gm->block(0, j)->name(), "0");
    EXPECT_EQ(gm->block(1, 1)->name(), "1");
    EXPECT_EQ(gm->block(0, 2)->transform().position(), (pg::Vec3{2.5f, -1, 12}));
    EXPECT_EQ(gm->totalCells, 5);
    ASSERT_EQ(gm->buttonList->childCount(), 2);
    EXPECT_EQ(label(0), "1");
    EXPECT_EQ(label(1), "2");
    EXPECT_EQ(gm->paletteButton(1)->name(), "1");
    // Blocks of a colour share its materials: one uncoloured, one coloured.
    EXPECT_EQ(gm->block(0, 0)->getComponent<pg::MeshRenderer>()->sharedMaterial(), gm->greyMaterialList[0]);
    // Blocks 0 and 2 point at the same material object, so one change to that material recolours
    // the uncoloured blocks of the group together.
    EXPECT_EQ(gm->block(0, 2)->getComponent<pg::MeshRenderer>()->sharedMaterial(), gm->greyMaterialList[0]);
    // The grey is the weighted brightness of the model colour: for 0.1, 0.3, 0.9 it is 0.0299 +
    // 0.1761 + 0.1026 = 0.3086.
    EXPECT_NEAR(gm->greyColorList[1].r, 0.299f * 0.1f + 0.587f * 0.3f + 0.114f * 0.9f, 1e-5f);
    EXPECT_EQ(gm->colorMaterialList[1]->color(), (pg::Color{0.1f, 0.3f, 0.9f, 1}));
}

TEST_F(Build, EveryBlockOfAColourTakesTheFirstRotation) {
    auto groups = voxel_test::smallModel();
    // Two rotations for three blocks. If they were matched block by block, block 1 would be turned
    // 90 degrees about y, which the check for y = 0 would catch.
    groups[0].rotation = "10,0,0|0,90,0";
    // Replaces the model from SetUp, so it has to come before open().
    addModel(1, 0, voxel_test::modelFile(groups));
    open();
    for (int j = 0; j < 3; ++j) {
        const pg::Vec3 e = gm->block(0, j)->transform().eulerAngles();
        EXPECT_NEAR(e.x, 10, 1e-3f);
        EXPECT_NEAR(e.y, 0, 1e-3f);
    }
}

// Fresh means that neither a percent nor a record is stored. Own colours left over from before are
// then deleted for this model, unlike the case of a record that exists but does not fit, where
// they are kept.
TEST_F(Build, AFreshModelDeletesItsOwnColoursAndSelectsColourOne) {
    store.setString("C1-0-0", "0.00,1.00,0.00");
    store.setString("C1-0-1", "0.00,1.00,0.00");
    store.setString("C1-1-0", "0.00,1.00,0.00");  // another model's colour stays
    open();
    EXPECT_FALSE(store.hasKey("C1-0-0"));
    EXPECT_FALSE(store.hasKey("C1-0-1"));
    EXPECT_TRUE(store.hasKey("C1-1-0"));
    EXPECT_EQ(gm->colorIdentifer, 0);
    // The tags tell apart uncoloured blocks of the selected colour (kGrey) and those of other
    // colours (kEmpty); a block that has been coloured carries kColor.
    EXPECT_EQ(tags(0), (std::vector<std::string>{kGrey, kGrey, kGrey}));
    EXPECT_EQ(tags(1), (std::vector<std::string>{kEmpty, kEmpty}));
    EXPECT_TRUE(gm->paletteButton(1)->getComponent<pg::Button>()->interactable());
    EXPECT_TRUE(gm->paintBucket->getComponent<pg::Button>()->interactable());
    EXPECT_TRUE(gm->colorProgressBar->gameObject().parent()->activeInHierarchy());
    // There is one progress bar for the colours, and its holder is moved under the button of the
    // selected one. Code that walks a palette button's children has to expect it there.
    EXPECT_EQ(gm->colorProgressBar->gameObject().parent()->parent(), gm->paletteButton(0));
}

TEST_F(Build, AModelStoredComplete) {
    store.setFloat("V1-0", 100);
    // Groups are separated by colons. Each holds the number of blocks still uncoloured, a dash,
    // and one flag per block, so "0-1,1,1" is a group of three with none left.
    store.setString("S1-0", "0-1,1,1:0-1,1");
    open();
    // Built from the look-only template and celebrated at once, while the blocks come back.
    EXPECT_EQ(gm->block(0, 0)->getComponent<VoxelProject::MouseListener>(), nullptr);
    EXPECT_TRUE(gm->fireCrackers->activeSelf());
    // Checked before further frames run: the finished state is set on opening, while
    // isVideoComplete marks the end of the block-by-block restoring.
    EXPECT_TRUE(GlobalValues::isDone);
    frames(10);
    EXPECT_TRUE(gm->isVideoComplete);
    for (int g = 0; g < 2; ++g)
        for (const auto& t : tags(g)) EXPECT_EQ(t, kColor);
    EXPECT_EQ(label(0), gm->check);
    EXPECT_EQ(label(1), gm->check);
    EXPECT_EQ(gm->block(1, 0)->getComponent<pg::MeshRenderer>()->sharedMaterial(), gm->colorMaterialList[1]);
    EXPECT_FALSE(gm->colorProgressBar->gameObject().parent()->activeSelf());
}

TEST_F(Build, APartlyColouredModelComesBackWithTheFirstUnfinishedColourSelected) {
    store.setFloat("V1-0", 60);
    store.setString("S1-0", "2-1,0,0:0-1,1");
    store.setString("C1-0-1", "0.50,0.50,0.00");
    store.setString("C1-0-0", "not a colour");
    auto groups = voxel_test::smallModel();
    // With the groups swapped, the finished colour comes first, so a restore that simply selected
    // colour 0 would fail the test.
    std::swap(groups[0], groups[1]);  // two blocks first, then three
    addModel(1, 0, voxel_test::modelFile(groups));
    // Matches the swapped order: both blocks of colour 0 are done, and one of the three blocks of
    // colour 1. That is 3 of 5, in line with the stored 60 percent.
    store.setString("S1-0", "0-1,1:2-1,0,0");
    open();
    frames(10);
    EXPECT_TRUE(gm->isVideoComplete);
    // Colour 0 has nothing left to colour, so the selection moves on to the first one that has.
    EXPECT_EQ(gm->colorIdentifer, 1);
    EXPECT_EQ(label(0), gm->check);
    EXPECT_EQ(label(1), "2");
    EXPECT_EQ(tags(1), (std::vector<std::string>{kColor, kGrey, kGrey}));
    EXPECT_EQ(gm->remainingCells(), 2);
    EXPECT_FLOAT_EQ(gm->modelProgressBar->fillAmount(), 3.0f / 5.0f);
    // The own colour comes back; the one that does not parse is ignored.
    EXPECT_EQ(gm->colorMaterialList[1]->color(), (pg::Color{0.5f, 0.5f, 0, 1}));
    EXPECT_EQ(gm->colorMaterialList[0]->color(), (pg::Color{0.1f, 0.3f, 0.9f, 1}));
}

// Restoring is paced by model size so that a large model does not take proportionally longer. With
// 60 blocks one comes back per frame; with 1200 the first frame brings eleven and the following
// ones ten.
TEST_F(Build, RestoringSpreadsOverFramesByTheModelSize) {
    const struct {
        int blocks;
        std::vector<int> perFrame;  // blocks coloured after each of the first frames
    } cases[] = {{60, {1, 2, 3, 4}}, {1200, {11, 21, 31, 41}}};
    for (const auto& c : cases) {
        installModel(1, 0, voxel_test::modelFile(voxel_test::gridModel({c.blocks})));
        std::string flags;
        for (int i = 0; i < c.blocks; ++i) flags += i ? ",1" : "1";
        store.setFloat("V1-0", 100);
        store.setString("S1-0", "0-" + flags);
        GlobalValues::currentCategory = 1;
        GlobalValues::currentVoxelModel = 0;
        // Loads the scene directly instead of through open(), so that the loop below counts frames
        // from the load itself. The two globals name the model and must be set before this call.
        engine->loadScene("Voxel");
        for (int expected : c.perFrame) {
            frames(1);
            int coloured = 0;
            for (const auto& t : tags(0)) coloured += t == kColor;
            EXPECT_EQ(coloured, expected) << c.blocks;
        }
        // Ample for both sizes: at the pace seen above, 56 blocks need 56 more frames and 1159
        // need about 116.
        frames(200);
        EXPECT_TRUE(gm->isVideoComplete) << c.blocks;
    }
}

TEST_F(Build, AModelFileThatCannotBeUsedSendsThePlayerHomeAndChangesNothing) {
    PG_NEED_TESTDATA("jsontestsuite");
    // The first four are not models at all. The others look like models but hold a number too
    // large for a float, a rotation without a vector, or five bounds markers.
    std::vector<std::string> cases = {"", "not json", "{\"info\":[]}", "[]",
                                      voxel_test::modelFile({{{{0, 0, 12}}}}, "1e999,0,0"),
                                      voxel_test::modelFile({{{{0, 0, 12}}, "1,0,0", ""}}),
                                      voxel_test::modelFile(voxel_test::smallModel(), "1,0,0|1,0,0|1,0,0|1,0,0|1,0,0")};
    // With an error code the iterator does not throw when the directory cannot be opened; the loop
    // just runs zero times, and the size check after it reports that.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(PG_TESTDATA_DIR "/jsontestsuite", ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        cases.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(cases.size(), 300u);
    // A marker rather than file content: the loop recognises it and removes the model instead of
    // installing the text.
    cases.push_back("(missing)");
    for (const std::string& text : cases) {
        // Stored anew for each case, so damage done by one cannot hide in the next. The record
        // fits the small model, with 2 of 5 blocks coloured, which is the 40 percent.
        store.setFloat("V1-0", 40);
        store.setString("S1-0", "2-1,0,0:1-1,0");
        if (text == "(missing)") {
            data->remove("Json File/1/0.json");
            assets.clear();
        } else {
            installModel(1, 0, text);
        }
        // Journal queries that start from this mark see only this case's entries, which is what
        // makes the count of one toast meaningful.
        const std::size_t from = mark();
        GlobalValues::currentCategory = 1;
        GlobalValues::currentVoxelModel = 0;
        engine->loadScene("Voxel");
        // Stops as soon as the player is home; the limit of 300 frames turns a case that never
        // gets there into a failed check instead of a hang.
        for (int i = 0; i < 300 && journal(pg::JournalKind::Scene, from).back() != "Home"; ++i) frames(1);
        const std::string shown = text.substr(0, 60);
        EXPECT_EQ(journal(pg::JournalKind::Scene, from).back(), "Home") << shown;
        EXPECT_EQ(journal(pg::JournalKind::Toast, from).size(), 1u) << shown;
        EXPECT_FLOAT_EQ(store.getFloat("V1-0", 0), 40) << shown;
        EXPECT_EQ(store.getString("S1-0", ""), "2-1,0,0:1-1,0") << shown;
        // This is where the model's thumbnail is saved, so its absence shows that leaving did not
        // save a picture of a model that was never built.
        EXPECT_FALSE(data->exists("List/1/Voxel/0.png")) << shown;
    }
}

// A model file far larger than any model is refused by its size, before a byte of it is read.
TEST_F(Build, AnOversizedModelFileIsRefusedUnread) {
    store.setFloat("V1-0", 40);
    installModel(1, 0, voxel_test::modelFile(voxel_test::smallModel()));
    // Grows the installed file to 2^30 bytes. The valid model stays at its start, so the size is
    // the first thing wrong with it.
    std::filesystem::resize_file(data->root() / "Json File/1/0.json", std::uintmax_t{1} << 30);  // sparse
    const std::size_t from = mark();
    GlobalValues::currentCategory = 1;
    GlobalValues::currentVoxelModel = 0;
    engine->loadScene("Voxel");
    for (int i = 0; i < 300 && journal(pg::JournalKind::Scene, from).back() != "Home"; ++i) frames(1);
    EXPECT_EQ(journal(pg::JournalKind::Scene, from).back(), "Home");
    EXPECT_EQ(journal(pg::JournalKind::Toast, from).size(), 1u);
    const auto logs = journal(pg::JournalKind::Log, from);
    // Refused by the read itself, not by a parse of what was read.
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(),
                            [](const std::string& l) { return l.find("no installed file") != std::string::npos; }));
    EXPECT_FLOAT_EQ(store.getFloat("V1-0", 0), 40);
}

TEST_F(Build, ARecordThatDoesNotFitGivesAFreshColouringAndIsKeptUntilThePlayerColours) {
    // Describes groups of two and one blocks, while the model has three and two.
    const std::string stale = "1-1,0:0-1";
    store.setFloat("V1-0", 250);  // not a percent either
    store.setString("S1-0", stale);
    store.setString("C1-0-1", "0.00,1.00,0.00");
    open();
    EXPECT_TRUE(store.hasKey("C1-0-1"));  // own colours stay with a record that did not fit
    EXPECT_EQ(gm->colorMaterialList[1]->color(), (pg::Color{0, 1, 0, 1}));
    EXPECT_EQ(gm->colorIdentifer, 0);
    EXPECT_EQ(tags(0), (std::vector<std::string>{kGrey, kGrey, kGrey}));
    // Leaving is when progress would be written. Nothing was coloured on this visit, so the old
    // values must come through unchanged.
    gm->Home();
    leaveAndSettle();
    EXPECT_EQ(store.getString("S1-0", ""), stale);
    EXPECT_FLOAT_EQ(store.getFloat("V1-0", 0), 250);

    open();
    // One tap makes the fresh colouring real: leaving now replaces the old record, with block 1 of
    // colour 0 set and 1 of 5 blocks giving 20 percent.
    tapBlock(0, 1);
    gm->Home();
    leaveAndSettle();
    EXPECT_EQ(store.getString("S1-0", ""), "2-0,1,0:2-0,0");
    EXPECT_FLOAT_EQ(store.getFloat("V1-0", 0), 20);
}

// Whatever the stored percent or record holds, a visit without colouring changes none of it.
TEST_F(Build, StoredValuesThatCannotBeUsedSurviveAVisitWithoutColouring) {
    struct Case {
        const char* what;
        // A callable instead of a value, because the cases differ in the type under which the
        // percent is stored.
        std::function<void()> storePercent;
        std::string state;
        bool toldThePlayer;  // the record itself does not fit
    };
    const std::vector<Case> cases = {
        {"percent stored as text", [&] { store.setString("V1-0", "50"); }, "2-1,0,0:1-1,0", false},
        {"percent stored as an int", [&] { store.setInt("V1-0", 50); }, "2-1,0,0:1-1,0", false},
        {"percent out of range", [&] { store.setFloat("V1-0", 250); }, "2-1,0,0:1-1,0", false},
        {"record of another model", [&] { store.setFloat("V1-0", 40); }, "1-1,0:0-1", true},
    };
    for (const Case& c : cases) {
        c.storePercent();
        // Takes the kind and the result of all three getters before the visit. The later checks
        // compare against these, so they hold whatever a getter returns for a value of another
        // type.
        const auto kind = store.kindOf("V1-0");
        const std::string percentText = store.getString("V1-0", "");
        const float percentValue = store.getFloat("V1-0", -1);
        const std::int32_t percentInt = store.getInt("V1-0", -1);
        store.setString("S1-0", c.state);
        store.setString("C1-0-1", "0.00,1.00,0.00");
        const std::size_t from = mark();
        open();
        gm->Home();
        leaveAndSettle();
        EXPECT_EQ(store.kindOf("V1-0"), kind) << c.what;
        EXPECT_EQ(store.getString("V1-0", ""), percentText) << c.what;
        EXPECT_EQ(store.getFloat("V1-0", -1), percentValue) << c.what;
        EXPECT_EQ(store.getInt("V1-0", -1), percentInt) << c.what;
        EXPECT_EQ(store.getString("S1-0", ""), c.state) << c.what;
        EXPECT_EQ(store.getString("C1-0-1", ""), "0.00,1.00,0.00") << c.what;
        EXPECT_FALSE(data->exists("List/1/Voxel/0.png")) << c.what;
        // Counted by its text, since a bad percent alone must not produce this message: the record
        // still fits and is restored.
        const auto toasts = journal(pg::JournalKind::Toast, from);
        EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "Saved colouring did not fit; starting afresh"),
                  c.toldThePlayer ? 1 : 0)
            << c.what;
        // Clears the percent so that the next case starts without a value of the previous type.
        store.deleteKey("V1-0");
    }
}

TEST_F(Build, AStoredMaterialOptionThatIsNotOneOfTheFiveIsSimple) {
    store.setString("M1-0", "Lava");
    open();
    EXPECT_EQ(gm->materialOption(), "Simple");
    EXPECT_EQ(gm->colorMaterialList[0]->shader(), "Standard");
    // The selector shows the chosen style by shrinking its entry to 0.94, so this confirms that
    // the first entry is marked as chosen too.
    EXPECT_FLOAT_EQ(gm->shaderBase->child(0)->transform().localScale().x, 0.94f);
}

}  // namespace
