// Colouring cells: taps, strokes and camera gestures told apart by time and movement; what may be coloured; next colour.
#include <gtest/gtest.h>

#include "pixel_fixture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"

using PixelArtProject::MouseGesture;

class Colouring : public PixelFixture {
protected:
    // 8 x 4: colour 0 (red) fills the two bottom rows, blue the third, green the top one.
    void SetUp() override {
        PixelFixture::SetUp();
        addPicture(3, 7, pixel_test::picture({"gggggggg", "bbbbbbbb", "rrrrrrrr", "rrrrrrrr"}, pixel_test::basicKey()));
    }
    int coloured() const { return gm->totalColorPixels; }
    bool isColoured(int x, int y) const { return gm->colorTexture->image().pixel32(x, y).a == 255; }
};

TEST_F(Colouring, PressHoldAndMoveDecideTapStrokeOrGesture) {
    struct Case {
        const char* name;
        int holdFrames;      // frames held still after the press frame
        float moveFraction;  // of the screen width, made right after the press (0: none)
        int strokeFrames;    // frames sweeping one cell to the right each, after holding
        int expectColoured;
    };
    const Case cases[] = {
        {"quick tap", 0, 0, 0, 1},
        {"held 0.3 s is still a tap", 18, 0, 0, 1},
        {"held 0.32 s then swept over 3 cells", 20, 0, 3, 3},  // the stroke starts on the cells after the first
        {"held past 0.32 s, then swept", 21, 0, 3, 4},
        {"moved 1% first: a camera gesture", 0, 0.01f, 0, 0},
        {"moved 0.5%: still a tap", 0, 0.005f, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        auto& in = engine->input();
        const pg::Vec2 start = cellScreen(0, 0);
        in.fingerDown(0, start);
        frames(1);
        pg::Vec2 at = start;
        if (c.moveFraction > 0) {
            at = {start.x + c.moveFraction * 1080.0f, start.y};
            in.fingerMove(0, at);
            frames(1);
        }
        frames(c.holdFrames);
        for (int i = 1; i <= c.strokeFrames; ++i) {
            at = cellScreen(i, 0);
            in.fingerMove(0, at);
            frames(1);
        }
        in.fingerUp(0, at);
        frames(1);
        EXPECT_EQ(coloured(), c.expectColoured);
        EXPECT_EQ(handler().mouseGesture, MouseGesture::nothing);
        EXPECT_FALSE(gm->brush->activeSelf());
    }
}

TEST_F(Colouring, StrokeStartsWithTheBrushAndColoursFromTheNextFrame) {
    open();
    auto& in = engine->input();
    in.fingerDown(0, cellScreen(2, 1));
    frames(1);
    int held = 0;
    while (handler().mouseGesture != MouseGesture::consectiveColoring && held < 40) {
        frames(1);
        ++held;
    }
    EXPECT_EQ(held, 20);  // 0.32 s of 1/60 s frames is reached on the 20th
    EXPECT_TRUE(gm->brush->activeSelf());
    EXPECT_EQ(coloured(), 0);  // nothing in the frame the stroke began
    frames(1);
    EXPECT_TRUE(isColoured(2, 1));
    // A second finger turns the stroke into a pinch and hides the brush.
    in.fingerDown(1, {900, 900});
    frames(1);
    EXPECT_EQ(handler().mouseGesture, MouseGesture::gesture);
    EXPECT_FALSE(gm->brush->activeSelf());
    in.fingerUp(1, {900, 900});
    in.fingerUp(0, cellScreen(2, 1));
    frames(2);
    EXPECT_EQ(handler().mouseGesture, MouseGesture::nothing);
}

TEST_F(Colouring, OnlyUncolouredCellsOfTheSelectedColourTakePaint) {
    open();
    const int played = static_cast<int>(sounds().size());
    tapCell(0, 3);                        // green, not selected
    tapScreen({5, 5});                    // off the picture
    tapScreen(cellScreen(0, 0) + pg::Vec2{0, -2000});  // far below
    EXPECT_EQ(coloured(), 0);
    tapCell(3, 0);
    tapCell(3, 0);                        // the same cell again
    EXPECT_EQ(coloured(), 1);
    EXPECT_EQ(gm->mapping[0].size(), 15);
    EXPECT_EQ(gm->colorTexture->image().pixel32(3, 0), (pg::Color32{204, 0, 0, 255}));
    EXPECT_EQ(gm->highlightedTexture->image().pixel32(3, 0).a, 0);
    EXPECT_TRUE(gm->IsUserColorTheTexture);
    EXPECT_EQ(static_cast<int>(sounds().size()), played) << ::testing::PrintToString(sounds());  // colouring is silent
    // Progress displays follow the counters.
    auto* ring = gm->progressBar->getChild(0)->gameObject().getComponent<pg::UiImage>();
    EXPECT_FLOAT_EQ(ring->fillAmount(), 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(gm->completeProgress->fillAmount(), 1.0f / 32.0f);
    EXPECT_EQ(gm->progressBar->parent(), gm->currentColorButton);
}

TEST_F(Colouring, PressOnThePaletteNeverColoursThePictureUnderIt) {
    open();
    // Zoomed far in the picture runs under the palette panel; a tap on the panel stays with the panel.
    camera().setOrthographicSize(8);
    const pg::Vec2 onPanel{540, 60};
    const pg::Vec3 w = camera().screenToWorldPoint({onPanel.x, onPanel.y, 10});
    gm->spriteController->setPosition({w.x - gm->cellWorldCenter(0, 0).x, w.y - gm->cellWorldCenter(0, 0).y, 0});
    tapScreen(onPanel);
    EXPECT_EQ(coloured(), 0);
}

TEST_F(Colouring, SelectingAColourHighlightsItsCellsOnly) {
    auto& g = open();
    select(1);
    EXPECT_EQ(g.currentIndex, 1);
    EXPECT_EQ(g.currentColor, (pg::Color{0, 0, 0.8f, 1}));
    EXPECT_EQ(g.highlightedTexture->image().pixel32(0, 2).a, 255);  // blue
    EXPECT_EQ(g.highlightedTexture->image().pixel32(0, 0).a, 0);    // red, no longer
    EXPECT_EQ(g.paletteButton(1)->transform().localScale().x, 0.85f);
    EXPECT_EQ(g.paletteButton(0)->transform().localScale().x, 1.0f);
    EXPECT_EQ(countSounds("colorbutton"), 1);
}

class NextColour : public PixelFixture {
protected:
    void SetUp() override {
        PixelFixture::SetUp();
        addPicture(3, 7, pixel_test::picture({"rgbyc"}, pixel_test::basicKey()));
    }
};

TEST_F(NextColour, SearchGoesUpFromTheFinishedColourAndWraps) {
    struct Case {
        std::vector<int> colourFirst;  // palette numbers coloured before colour 3
        int expectSelected;
    };
    const Case cases[] = {{{1, 2}, 4}, {{0, 2, 4}, 1}};
    for (const auto& c : cases) {
        open();
        for (int k : c.colourFirst) {
            select(k);
            tapCell(k, 0);
        }
        select(3);
        const auto before = mark();
        tapCell(3, 0);
        EXPECT_EQ(gm->currentIndex, c.expectSelected);
        EXPECT_EQ(gm->paletteButton(3)->child(0)->getComponent<pg::Text>()->text(), gm->check);
        EXPECT_EQ(gm->paletteButton(3)->child(0)->getComponent<pg::Text>()->fontSize(), 40);
        int completion = 0;
        for (auto& s : sounds(before)) completion += s == "play completion";
        EXPECT_EQ(completion, 1);
    }
}

TEST_F(NextColour, LastCellFinishesWithTheSuccessSoundAndNoReward) {
    auto& g = open();
    for (int k = 0; k < 4; ++k) {
        select(k);
        tapCell(k, 0);
    }
    EXPECT_EQ(GlobalValues::ColoredButton.get(), 4);
    select(4);
    const auto before = mark();
    tapCell(4, 0);
    EXPECT_TRUE(g.isTextureComplete);
    EXPECT_EQ(GlobalValues::ColoredButton.get(), 4);  // the colour that finishes the picture is not counted
    std::vector<std::string> finishing;
    for (auto& s : sounds(before))
        if (s == "play success" || s == "play completion") finishing.push_back(s);
    EXPECT_EQ(finishing, (std::vector<std::string>{"play success"}));
    EXPECT_FALSE(g.cameraHandler->touchEnabled());
    EXPECT_TRUE(g.isvisible);
}

TEST_F(NextColour, ParticlesReuseTheLastEffectWhenAllAreBusy) {
    auto& g = open();
    for (int i = 0; i < g.particlePool->childCount(); ++i)
        g.particlePool->getChild(i)->gameObject().getComponent<pg::ParticleSystem>()->play();
    auto* last = g.particlePool->getChild(g.particlePool->childCount() - 1)->gameObject().getComponent<pg::ParticleSystem>();
    EXPECT_EQ(g.FindUsableObject(), last);
    g.particlePool->getChild(1)->gameObject().getComponent<pg::ParticleSystem>()->stop(true);
    frames(1);
    EXPECT_EQ(g.FindUsableObject(), g.particlePool->getChild(1)->gameObject().getComponent<pg::ParticleSystem>());
    tapCell(0, 0);
    auto* used = g.particlePool->getChild(1)->gameObject().getComponent<pg::ParticleSystem>();
    EXPECT_EQ(used->transform().position().z, -1.0f);
    EXPECT_NEAR(used->startColor().r, 0.8f + 0.2f * 0.1f, 1e-5);
    EXPECT_EQ(used->startColor().a, 0.5f);
}

// Twelve colours in a row: more buttons than the strip shows at once.
class PaletteStrip : public PixelFixture {
protected:
    void SetUp() override {
        PixelFixture::SetUp();
        std::map<char, pg::Color32> key;
        const std::string letters = "abcdefghijkl";
        for (std::size_t i = 0; i < letters.size(); ++i)
            key[letters[i]] = {static_cast<std::uint8_t>(i * 51 % 256), static_cast<std::uint8_t>(i < 6 ? 0 : 204),
                               static_cast<std::uint8_t>(i % 2 ? 102 : 255), 255};
        addPicture(3, 7, pixel_test::picture({letters}, key));
    }
    pg::ScrollView& strip() {
        return *gm->colorButtonList->parent()->gameObject().getComponent<pg::ScrollView>();
    }
    bool inView(int k) {
        const pg::Rect view = strip().viewport().screenRect();
        const pg::Rect b = pg::RectTransform::of(*gm->paletteButton(k)).screenRect();
        return b.x >= view.x && b.xMax() <= view.xMax();
    }
};

TEST_F(PaletteStrip, AnAutomaticChangeBringsTheSelectedButtonIntoView) {
    struct Case {
        float stripAt;     // normalised strip position before the last cell
        int finish;        // the colour whose one cell is coloured
        std::vector<int> done;  // colours coloured before it
        int selected;
    };
    const Case cases[] = {{0, 6, {}, 7}, {1, 11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0}};
    for (const auto& c : cases) {
        open();
        for (int k : c.done) {
            select(k);
            tapCell(k, 0);
        }
        select(c.finish);
        strip().setNormalizedPosition(c.stripAt);
        frames(2);
        ASSERT_FALSE(inView(c.selected)) << "the case starts with the next button out of sight";
        tapCell(c.finish, 0);
        ASSERT_EQ(gm->currentIndex, c.selected);
        frames(40);
        EXPECT_TRUE(inView(c.selected)) << "colour " << c.selected;
    }
}

TEST_F(Colouring, TheBrushMarkerRingsTheFingerAndHangsBelowRightOfIt) {
    open();
    const pg::Vec2 finger = cellScreen(3, 2);
    engine->input().fingerDown(0, finger);
    frames(1);
    seconds(1.5f);  // the stroke starts and the marker's punch settles
    ASSERT_TRUE(gm->brush->activeSelf());
    const pg::Rect badge = pg::RectTransform::of(*gm->brush).screenRect();
    const pg::Rect ring = pg::RectTransform::of(*gm->brush->child(0)).screenRect();
    // The ring is open and centred on the finger: the cell being painted shows through it.
    EXPECT_NEAR(ring.center().x, finger.x, 1);
    EXPECT_NEAR(ring.center().y, finger.y, 1);
    EXPECT_GT(ring.width, 60);
    // The badge sits wholly below and to the right of the finger, under the sweeping hand.
    EXPECT_GT(badge.x, finger.x);
    EXPECT_LT(badge.yMax(), finger.y);
    engine->input().fingerUp(0, finger);
    frames(2);
}
