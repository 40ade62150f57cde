// Own colours, the background colour and the surface styles: what is stored per model and what is not.
#include "voxel_fixture.h"

#include "platform/ui/color_picker.h"

namespace {

// Drives the colour picker, the palette panel and the surface selector, then compares what the
// materials show with what the store holds. A picked colour reaches the materials or the
// background at once, while the store is read after saveColor. Several tests leave and open the
// model again, so that whatever is still there must have been stored. Two models of category 1 are
// added so that a setting of one can be checked against the other.
class OwnColours : public VoxelFixture {
protected:
    void SetUp() override {
        VoxelFixture::SetUp();
        addModel(1, 0, voxel_test::modelFile(voxel_test::smallModel()));
        addModel(1, 1, voxel_test::modelFile(voxel_test::smallModel()));
    }
    // Opens the selected colour's panel and picks c (after the visit's first report, which counts for nothing).
    void pickOwnColour(pg::Color c) {
        // Pressing the colour that is already selected opens its panel instead of changing the
        // selection.
        select(gm->colorIdentifer);
        gm->colorPicker->setColor({0.3f, 0.3f, 0.3f, 1});
        gm->colorPicker->setColor(c);
    }
    void leave() {
        gm->Home();
        leaveAndSettle();
    }
};

TEST_F(OwnColours, AnOwnColourIsStoredWithTwoDecimalsAndComesBackOnTheNextVisit) {
    open();
    tapBlock(0, 0);
    pickOwnColour({0.251f, 1, 0.5f, 1});
    EXPECT_EQ(gm->colorMaterialList[0]->color(), (pg::Color{0.251f, 1, 0.5f, 1}));  // coloured blocks change at once
    EXPECT_EQ(gm->block(0, 0)->getComponent<pg::MeshRenderer>()->sharedMaterial()->color(), (pg::Color{0.251f, 1, 0.5f, 1}));
    // The selected colour's uncoloured blocks take the new colour's tint; its grey is kept for later.
    EXPECT_EQ(gm->greyMaterialList[0]->color(), VoxelProject::highlightOf({0.251f, 1, 0.5f, 1}));
    EXPECT_NEAR(gm->greyColorList[0].r, 0.299f * 0.251f + 0.587f + 0.114f * 0.5f, 1e-5f);
    pressButton(find("UICanvas/colorPallete/panel/saveColor"));
    EXPECT_FALSE(GlobalValues::isPanelOpen);
    EXPECT_EQ(store.getString("C1-0-0", ""), "0.25,1.00,0.50");
    leave();
    open();
    frames(5);
    EXPECT_EQ(gm->colorMaterialList[0]->color(), (pg::Color{0.25f, 1, 0.5f, 1}));
    EXPECT_EQ(gm->paletteButton(0)->getComponent<pg::UiImage>()->color(), (pg::Color{0.25f, 1, 0.5f, 1}));
}

TEST_F(OwnColours, ResettingGoesBackToTheModelColourAndDeletesTheKey) {
    store.setFloat("V1-0", 20);
    store.setString("S1-0", "2-1,0,0:2-0,0");
    store.setString("C1-0-0", "0.00,1.00,0.00");
    open();
    frames(3);
    ASSERT_EQ(gm->colorMaterialList[0]->color(), (pg::Color{0, 1, 0, 1}));
    select(0);
    pressButton(find("UICanvas/colorPallete/panel/resetColor"));
    EXPECT_FALSE(store.hasKey("C1-0-0"));
    EXPECT_EQ(gm->colorMaterialList[0]->color(), gm->colorList[0]);
    EXPECT_EQ(gm->greyMaterialList[0]->color(), VoxelProject::highlightOf(gm->colorList[0]));  // uncoloured blocks too
    EXPECT_EQ(gm->greyColorList[0], VoxelProject::greyOf(gm->colorList[0]));
    EXPECT_FALSE(GlobalValues::isPanelOpen);
}

TEST_F(OwnColours, TheFirstPickerReportOfTheVisitChangesNothing) {
    open();
    // Opening the background panel sets the picker to the last reported colour: the first report.
    gm->openColorPallete(find("UICanvas/topIcons/background"));
    EXPECT_EQ(camera().backgroundColor(), pg::Color::white());
    gm->colorPicker->setColor({0, 0, 1, 1});
    EXPECT_EQ(camera().backgroundColor(), (pg::Color{0, 0, 1, 1}));
    EXPECT_EQ(gm->AdsBar->color(), (pg::Color{0, 0, 1, 1}));
    // The panel was opened from the background button, so the blue goes there and the selected
    // palette colour keeps its own.
    EXPECT_EQ(gm->colorMaterialList[0]->color(), gm->colorList[0]);
}

TEST_F(OwnColours, TheBackgroundColourLastsForTheVisitOnly) {
    open();
    tapBlock(0, 0);
    pressButton(find("UICanvas/topIcons/background"));
    gm->colorPicker->setColor({0.2f, 0.2f, 0.2f, 1});
    gm->colorPicker->setColor({0.9f, 0.8f, 0.1f, 1});
    pressButton(find("UICanvas/colorPallete/panel/saveColor"));
    EXPECT_EQ(camera().backgroundColor(), (pg::Color{0.9f, 0.8f, 0.1f, 1}));
    // Saving must write the background neither under the selected colour 0 nor under an index of
    // -1.
    EXPECT_FALSE(store.hasKey("C1-0-0"));
    EXPECT_FALSE(store.hasKey("C1-0--1"));
    leave();
    open();
    EXPECT_EQ(camera().backgroundColor(), pg::Color::white());
}

TEST_F(OwnColours, TheSurfaceStyleIsKeptPerModel) {
    open();
    tapBlock(0, 0);
    pressButton(find("UICanvas/materialSelector/dropDownListFunction"));
    seconds(0.3f);
    EXPECT_FLOAT_EQ(gm->shaderBase->transform().localScale().x, 1.0f);
    pressButton(gm->shaderBase->child(2));
    EXPECT_EQ(store.getString("M1-0", ""), "Glitter");
    // The style applies to every colour's material, not just to the selected one.
    for (const auto& m : gm->colorMaterialList) EXPECT_EQ(m->shader(), "Korvel/Glitter");
    seconds(0.5f);
    EXPECT_FLOAT_EQ(gm->shaderBase->transform().localScale().x, 0.0f);  // the selector closes itself
    leave();

    open();
    frames(5);
    EXPECT_EQ(gm->block(0, 0)->getComponent<pg::MeshRenderer>()->sharedMaterial()->shader(), "Korvel/Glitter");
    // The chosen style's button is drawn smaller, at 0.94, while the first one has full size.
    EXPECT_FLOAT_EQ(gm->shaderBase->child(2)->transform().localScale().x, 0.94f);
    EXPECT_FLOAT_EQ(gm->shaderBase->child(0)->transform().localScale().x, 1.0f);
    leave();

    open(1, 1);  // the other model of the category keeps its own
    EXPECT_EQ(gm->colorMaterialList[0]->shader(), "Standard");
    EXPECT_EQ(gm->colorMaterialList[0]->mainTexture(), nullptr);
}

}  // namespace
