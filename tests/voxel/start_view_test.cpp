// The start view of every packaged model on the real screen: large, centred, clear of the tools, on
// a 9:16 screen and on a taller one.
#include "voxel_fixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "voxel/voxel_layout.h"

namespace {

// Puts a packaged model on the real voxel screen and measures, in pixels, the rectangle its blocks
// cover and those of the buttons, so the test can compare them.
class StartView : public VoxelFixture {
protected:
    // The model file the build packaged, served as the only model of its category.
    bool servePackaged(int c, int m) {
        std::ifstream in(std::string(PG_BINARY_DIR) + "/assets/Json File/" + std::to_string(c) + "/" + std::to_string(m) + ".json",
                         std::ios::binary);
        // The false for an absent file is what ends the test's loop over m, so the models of a
        // category must be numbered from 0 without gaps.
        if (!in) return false;
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The run for the first screen height leaves a file of this name in the data folder; it is
        // dropped before the new copy is written.
        data->remove("Json File/" + std::to_string(c) + "/" + std::to_string(m) + ".json");
        installModel(c, m, text);
        return true;
    }
    // Where the blocks land on screen: the bounds of every block's corners, in pixels.
    pg::Rect modelOnScreen() {
        // The limits start inside out, so the first corner replaces all four. With no blocks the
        // width would come out negative and fail the share check.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int g = 0; g < gm->groupCount(); ++g)
            for (int j = 0; j < gm->group(g)->childCount(); ++j) {
                pg::GameObject* b = gm->block(g, j);
                const pg::Bounds local = b->getComponent<pg::MeshRenderer>()->mesh()->bounds();
                // The three bits of k choose the sign on each axis: k = 5 is binary 101 and gives
                // +x, -y, +z.
                for (int k = 0; k < 8; ++k) {
                    const pg::Vec3 e{k & 1 ? local.extents.x : -local.extents.x, k & 2 ? local.extents.y : -local.extents.y,
                                     k & 4 ? local.extents.z : -local.extents.z};
                    const pg::Vec3 s = camera().worldToScreenPoint(b->transform().transformPoint(local.center + e));
                    x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
                }
            }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Every control the player can see and tap.
    std::vector<std::pair<std::string, pg::Rect>> controls() {
        std::vector<pg::Button*> buttons;
        find("UICanvas")->getComponentsInChildren<pg::Button>(buttons);
        std::vector<std::pair<std::string, pg::Rect>> out;
        for (auto* b : buttons) {
            const pg::Rect r = pg::RectTransform::of(b->gameObject()).screenRect();
            // A button less than a pixel wide or high cannot be seen or tapped, so it does not
            // count as covered.
            if (r.width >= 1 && r.height >= 1) out.emplace_back(b->gameObject().name(), r);
        }
        return out;
    }
};

// The comparisons are strict, so rectangles that only share an edge do not overlap: spans 0 to 10
// and 10 to 20 fail 10 < 10.
bool overlap(const pg::Rect& a, const pg::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

}  // namespace

TEST_F(StartView, EveryModelFillsMostOfTheWidthClearOfTheTools) {
    for (const int height : {1920, 2340}) {
        SCOPED_TRACE(height);
        engine->setScreenSize(1080, height);
        int models = 0;
        float narrowest = 1, widest = 0;
        for (int c = 0; c < 8; ++c)
            for (int m = 0; servePackaged(c, m); ++m) {
                SCOPED_TRACE(std::to_string(c) + "/" + std::to_string(m));
                addModel(c, m, "{}");  // the count only: the installed copy is what the screen reads
                open(c, m);
                ASSERT_TRUE(gm && gm->built());
                const pg::Rect r = modelOnScreen();
                // The accepted shares of 0.8 to 0.9 are 864 to 972 of the 1080 pixels.
                const float share = r.width / 1080;
                narrowest = std::min(narrowest, share), widest = std::max(widest, share);
                EXPECT_GE(share, 0.8f);
                EXPECT_LE(share, 0.9f);
                EXPECT_NEAR(r.center().x, 540, 1080 * 0.02f) << "off centre";
                for (const auto& [name, rect] : controls()) EXPECT_FALSE(overlap(r, rect)) << "under " << name;
                ++models;
            }
        // The inner loop stops quietly at the first absent file, so the total of 71 catches a run
        // that measured too few models.
        EXPECT_EQ(models, 36 + 25 + 10);
        RecordProperty("widthShare" + std::to_string(height), std::to_string(narrowest) + "-" + std::to_string(widest));
    }
}

// 9:18 expects the angle that keeps the 9:16 width: tan 30° x 0.5625 / 0.5 is about 0.65, the
// tangent of 33°, hence 66.01. At 0.3 the same sum gives about 94.5, held at the limit of 70.
// Wider screens stay at 60, and so does an aspect of 0.
TEST(StartFieldOfView, TallerScreensWidenTheViewWithinTheZoomBounds) {
    struct Case {
        float aspect, want;
    };
    for (const Case c : {Case{9.0f / 16, 60}, Case{3.0f / 4, 60}, Case{9.0f / 18, 66.01f}, Case{0.3f, 70}, Case{0, 60}}) {
        SCOPED_TRACE(c.aspect);
        EXPECT_NEAR(VoxelProject::startFieldOfView(c.aspect, 70), c.want, 0.05f);
    }
}
