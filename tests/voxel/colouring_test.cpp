// Colouring blocks: taps, the hold-to-colour drag, what blocks them, the paint bucket, finishing colours and the model.
#include "voxel_fixture.h"

#include "platform/ui/event_system.h"
#include "platform/ui/text.h"

namespace {

using VoxelProject::kColor;
using VoxelProject::kEmpty;
using VoxelProject::kGrey;

// Plays taps, drags and button presses against an opened model and checks block tags, remaining
// counts, the selection and the progress bars. A block is kGrey while its colour is selected and
// it is uncoloured, kEmpty while another colour is selected, and kColor once coloured. Colouring
// the last block of a colour moves the selection on, which retags the blocks of the next colour.
// The default model has three blocks of colour 0 and two of colour 1; tests that need other counts
// add their own model before open().
class Colouring : public VoxelFixture {
protected:
    void SetUp() override {
        VoxelFixture::SetUp();
        addModel(1, 0, voxel_test::modelFile(voxel_test::smallModel()));
    }
    // Leaves the finger down, so the caller has to release it or go on with moveTo.
    void hold(pg::Vec2 p, float s) {
        press(p);
        seconds(s);
    }
    // Runs a frame after each move so that this position is seen. The finger jumps there, and
    // blocks in between are not entered.
    void moveTo(pg::Vec2 p) {
        engine->input().fingerMove(0, p);
        frames(1);
    }
};

TEST_F(Colouring, TapsColourOnlyBlocksOfTheSelectedColourWhenTheFingerLifts) {
    open();
    press(blockScreen(0, 1));
    EXPECT_EQ(gm->block(0, 1)->tag(), kGrey);  // not yet: a tap colours on release
    release(blockScreen(0, 1));
    EXPECT_EQ(gm->block(0, 1)->tag(), kColor);
    EXPECT_EQ(gm->block(0, 1)->getComponent<pg::MeshRenderer>()->sharedMaterial(), gm->colorMaterialList[0]);
    // One of colour 0's three blocks is done, which leaves 2 of that colour and 4 of the model's
    // 5. The bars therefore show 1/3 and 1/5.
    EXPECT_EQ(gm->remaining(0), 2);
    EXPECT_EQ(gm->remainingCells(), 4);
    EXPECT_FLOAT_EQ(gm->colorProgressBar->fillAmount(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(gm->modelProgressBar->fillAmount(), 1.0f / 5.0f);
    tapBlock(1, 0);  // another colour's block
    tapBlock(0, 1);  // already coloured
    EXPECT_EQ(gm->block(1, 0)->tag(), kEmpty);
    EXPECT_EQ(gm->remainingCells(), 4);
    // The pop: up to 120 and back to 100.
    seconds(0.1f);
    EXPECT_GT(gm->block(0, 1)->transform().localScale().x, 100.0f);
    seconds(0.5f);
    EXPECT_FLOAT_EQ(gm->block(0, 1)->transform().localScale().x, 100.0f);
}

TEST_F(Colouring, HoldingColoursAtAQuarterSecondAndThenEveryBlockTheFingerEnters) {
    open();
    // 0.2 seconds is short of the quarter second; the further 0.1 below takes the hold past it.
    hold(blockScreen(0, 0), 0.2f);
    EXPECT_EQ(gm->block(0, 0)->tag(), kGrey);
    seconds(0.1f);
    EXPECT_EQ(gm->block(0, 0)->tag(), kColor);
    EXPECT_FALSE(GlobalValues::isGestureUnlock);  // turning is off while drag-colouring
    // Kept to show that the drag which follows colours without turning the model, and that the
    // later drag without a hold does turn it.
    const pg::Quat turned = gm->modelRoot()->transform().rotation();
    moveTo(blockScreen(1, 0));  // another colour: passed over
    moveTo(blockScreen(0, 1));
    moveTo(blockScreen(0, 2));
    EXPECT_EQ(tags(0), (std::vector<std::string>{kColor, kColor, kColor}));
    EXPECT_EQ(tags(1), (std::vector<std::string>{kGrey, kGrey}));  // the finished colour moved the selection on
    EXPECT_EQ(gm->modelRoot()->transform().rotation(), turned);
    release(blockScreen(0, 2));
    EXPECT_TRUE(GlobalValues::isGestureUnlock);
    // A drag without the hold turns the model and colours only the block it started on.
    press(blockScreen(1, 0));
    moveTo(blockScreen(1, 1));
    release(blockScreen(1, 1));
    EXPECT_EQ(tags(1), (std::vector<std::string>{kColor, kGrey}));
    EXPECT_NE(gm->modelRoot()->transform().rotation(), turned);
}

TEST_F(Colouring, WithHoldToColourOffTheBrushTogglesDragColouring) {
    // Set before open() so that the visit starts with hold-to-colour off, where the brush is
    // shown.
    store.setInt("IsLongPress", 0);
    open();
    ASSERT_TRUE(gm->brush->activeSelf());
    hold(blockScreen(0, 0), 0.5f);
    EXPECT_EQ(gm->block(0, 0)->tag(), kGrey);  // no hold-to-colour
    release(blockScreen(0, 0));
    EXPECT_EQ(gm->block(0, 0)->tag(), kColor);
    pressButton(gm->brush);
    EXPECT_FALSE(GlobalValues::isGestureUnlock);
    press(blockScreen(1, 0));
    moveTo(blockScreen(0, 1));
    moveTo(blockScreen(0, 2));
    release(blockScreen(0, 2));
    // Block 0 comes from the tap above and the other two from the drag. The drag began on a block
    // of colour 1, which is passed over but does not stop it.
    EXPECT_EQ(tags(0), (std::vector<std::string>{kColor, kColor, kColor}));
    EXPECT_FALSE(GlobalValues::isGestureUnlock);  // stays on until the brush is pressed again
    pressButton(gm->brush);
    EXPECT_TRUE(GlobalValues::isGestureUnlock);
}

TEST_F(Colouring, AnOpenPanelOrASelectedControlBlocksColouring) {
    open();
    // Only the flag is set and no panel is opened, so the flag alone must stop both the tap and
    // the hold.
    GlobalValues::isPanelOpen = true;
    tapBlock(0, 0);
    hold(blockScreen(0, 1), 0.4f);
    release(blockScreen(0, 1));
    EXPECT_EQ(tags(0), (std::vector<std::string>{kGrey, kGrey, kGrey}));
    GlobalValues::isPanelOpen = false;
    press(blockScreen(0, 0));
    // The control is selected between press and release: a press that began freely on the block
    // must still be refused when the finger lifts.
    pg::EventSystem::current()->setSelected(gm->paletteButton(1));
    release(blockScreen(0, 0));
    EXPECT_EQ(gm->block(0, 0)->tag(), kGrey);
}

TEST_F(Colouring, ThePaintBucketFillsTenBlocksAFrame) {
    // Takes the place of the fixture's model 1-0: 25 blocks of colour 0 and 3 of colour 1.
    addModel(1, 0, voxel_test::modelFile(voxel_test::gridModel({25, 3})));
    open();
    pressButton(gm->paintBucket);
    // Counted after the button press, so that a sound of the press itself is not taken for one of
    // the fill.
    const std::size_t sounds = journal(pg::JournalKind::Sound).size();
    std::vector<int> left;
    for (int i = 0; i < 4; ++i) {
        // Read before the frame runs, so the first entry shows what the press has already filled:
        // 25 - 11 = 14, then 14 - 10 = 4, then 0.
        left.push_back(gm->remaining(0));
        frames(1);
    }
    EXPECT_EQ(left, (std::vector<int>{14, 4, 0, 0}));  // 11, then 10, then 4
    EXPECT_EQ(journal(pg::JournalKind::Sound).size(), sounds);  // a fill plays no sound
    EXPECT_EQ(gm->paintBucket->tag(), "unselected");
    EXPECT_EQ(gm->colorIdentifer, 1);
    // The selection has moved to colour 1, but the fill ends with the colour it was started for.
    EXPECT_EQ(gm->remaining(1), 3);
}

TEST_F(Colouring, ThePaintBucketIgnoresPaletteAndItselfWhileFillingAndSaysWhenNothingIsLeft) {
    addModel(1, 0, voxel_test::modelFile(voxel_test::gridModel({25, 3})));
    open();
    pressButton(gm->paintBucket);
    EXPECT_EQ(gm->paintBucket->tag(), "selected");
    // Both presses come while the fill is running. If either were taken, the fill could change
    // colour halfway, so colour 0 must stay selected.
    select(1);
    pressButton(gm->paintBucket);
    EXPECT_EQ(gm->colorIdentifer, 0);
    frames(4);
    EXPECT_EQ(gm->remaining(0), 0);
    EXPECT_EQ(gm->remaining(1), 3);
    // The finished fill moved the selection on. Going back to colour 0 gives the bucket a colour
    // with no blocks left.
    select(0);
    const std::size_t from = mark();
    pressButton(gm->paintBucket);
    EXPECT_EQ(journal(pg::JournalKind::Toast, from), (std::vector<std::string>{"Cells Already Colored"}));
    // Gives a fill that was started by mistake time to show; colour 1 must keep its 3 blocks.
    frames(2);
    EXPECT_EQ(gm->remaining(1), 3);
}

TEST_F(Colouring, FinishingAColourChecksItCountsItAndSelectsTheFirstUnfinishedOne) {
    addModel(1, 0, voxel_test::modelFile(voxel_test::gridModel({2, 2, 2})));
    // Starts at 4 so that a counter that is raised to 5 can be told from one that is set to 1.
    store.setInt("ColoredButton", 4);
    open();
    select(1);
    tapBlock(1, 0);
    tapBlock(1, 1);
    EXPECT_EQ(gm->paletteButton(1)->child(0)->getComponent<pg::Text>()->text(), gm->check);
    EXPECT_EQ(store.getInt("ColoredButton", 0), 5);
    // The search begins at the first colour, not after the finished one: with 0 and 2 both
    // unfinished, 0 is taken.
    EXPECT_EQ(gm->colorIdentifer, 0);  // before the finished one
    EXPECT_EQ(tags(0), (std::vector<std::string>{kGrey, kGrey}));
    EXPECT_EQ(tags(2), (std::vector<std::string>{kEmpty, kEmpty}));
    // The selected colour's button is drawn at 0.87 and the finished one is back at full size.
    EXPECT_FLOAT_EQ(gm->paletteButton(0)->transform().localScale().x, 0.87f);
    EXPECT_FLOAT_EQ(gm->paletteButton(1)->transform().localScale().x, 1.0f);
}

TEST_F(Colouring, TheLastBlockCompletesTheModelOnce) {
    open();
    colourAll();
    EXPECT_EQ(gm->remainingCells(), 0);
    EXPECT_TRUE(GlobalValues::isDone);
    EXPECT_TRUE(gm->fireCrackers->activeSelf());
    int completed = 0;
    // Each matching event adds 1, so a completion reported twice would give 2 and fail below.
    for (const auto& e : analytics->events()) completed += e.name.find(":VoxelModelCompleted:Classic Cars:0") != std::string::npos;
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(gm->colorIdentifer, 1);  // nothing left to select
    // The palette strip gives way to the bottom icons once the model is complete.
    EXPECT_FALSE(gm->buttonList->parent()->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(gm->bottomIcons->transform().localScale().x, 1.0f);
}

TEST_F(Colouring, PressingTheSelectedColourAgainOpensItsColourPanel) {
    open();
    // Colour 0 is already selected after open(), so this one press counts as pressing it again.
    select(0);
    EXPECT_TRUE(GlobalValues::isPanelOpen);
    EXPECT_TRUE(gm->colorPallete->activeSelf());
    EXPECT_EQ(gm->colorPalleteGameobject, gm->paletteButton(0));
    EXPECT_EQ(gm->defaultColorinColorPallete->color(), gm->colorList[0]);
    EXPECT_EQ(gm->colorIdentifer, 0);
}

}  // namespace

namespace {

// For one frame the gesture looks like a plain press on the block, so the hold and the tap it
// began must be dropped when the second finger arrives.
TEST_F(Colouring, APinchThatStartsOnABlockNeitherHoldsNorTapsIt) {
    open();
    const pg::Vec2 on = blockScreen(0, 1);
    engine->input().fingerDown(0, on);
    frames(1);
    engine->input().fingerDown(1, {on.x + 200, on.y + 300});  // the second finger a frame later
    frames(1);
    seconds(0.5f);  // longer than a hold
    EXPECT_EQ(gm->block(0, 1)->tag(), kGrey);
    // The second finger goes first, which leaves the original one alone on the block. Lifting that
    // one must not count as a tap.
    engine->input().fingerUp(1);
    frames(1);
    engine->input().fingerUp(0, on);
    frames(2);
    EXPECT_EQ(gm->block(0, 1)->tag(), kGrey);
    EXPECT_TRUE(GlobalValues::isGestureUnlock);
    tapBlock(0, 1);  // the next plain tap colours again
    EXPECT_EQ(gm->block(0, 1)->tag(), kColor);
}

}  // namespace
