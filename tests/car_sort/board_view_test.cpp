// How the camera shows each board layout on the real screen: across the width, between the bars,
// centred in the space between them.
#include "car_sort_fixture.h"

#include <algorithm>

#include "car_sort/camera_orthographic_setting.h"

namespace {

struct Span {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    void add(pg::Vec3 s) { x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y); }
};

// Variants the levels draw for a lane count (the tutorial's 2 and 3 and the largest boards have one).
int variantsOf(int lanes) { return lanes >= 4 && lanes <= 6 ? 4 : (lanes >= 7 && lanes <= 10 ? 3 : 1); }

}  // namespace

// Every shipped layout, framed as the level framing does it: its lanes, the streets between and
// beside them and the traffic's road below stay on screen between the bars (no street under the
// top bar's buttons, no side street or traffic under the aid bar), the whole board is centred
// there, and lanes with the side
// street reach across at least half the width.
TEST_F(CarSortFixture, EveryBoardIsCentredBetweenTheBarsAndReachesAcross) {
    auto& g = open(1);
    const float top = 1920 - g.cameraSetting->topBar, bottom = g.cameraSetting->bottomBar;
    float narrowest = 1;
    for (int lanes = 2; lanes <= 19; ++lanes)
        for (int v = 0; v < variantsOf(lanes); ++v) {
            SCOPED_TRACE("Level" + std::to_string(lanes) + "." + std::to_string(v));
            const auto layout = CarSort::levelLayout(lanes, v);
            ASSERT_NE(layout, nullptr);
            pg::GameObject* level = CarSort::instantiateLevel(lanes, v, [](pg::GameObject&) {});
            ASSERT_NE(level, nullptr);
            g.cameraSetting->FrameBoard(*level, &layout->roads);
            const pg::Camera& cam = *pg::Camera::main();
            Span board;
            for (int i = 0; i < level->childCount(); ++i) {
                Span lane;
                for (pg::Vec3 p : {pg::Vec3{-2.75f, -9.5f, 0}, pg::Vec3{2.75f, -9.5f, 0}, pg::Vec3{-2.75f, 24, 0}, pg::Vec3{2.75f, 24, 0}})
                    lane.add(cam.worldToScreenPoint(level->child(i)->transform().transformPoint(p)));
                EXPECT_TRUE(lane.x0 >= 0 && lane.x1 <= 1080 && lane.y0 >= bottom - 1 && lane.y1 <= top + 1) << "lane " << i;
                board.add({lane.x0, lane.y0, 0}), board.add({lane.x1, lane.y1, 0});
            }
            for (const auto& r : layout->roads) {
                if (r.kind != "road" && r.kind != "traffic") continue;
                // A street along a whole row shows wherever the screen's sides cut it; a side street shows whole.
                const bool sideStreet = r.kind == "road" && r.width <= 30;
                Span road;
                for (float dx : {-r.width / 2, r.width / 2})
                    for (float dz : {-r.length / 2, r.length / 2}) road.add(cam.worldToScreenPoint(r.center + pg::Vec3{dx, 0, dz}));
                EXPECT_TRUE(road.y0 >= bottom - 1 && road.y1 <= top + 1) << "a road runs under a bar";
                if (sideStreet) {
                    EXPECT_TRUE(road.x0 >= 0 && road.x1 <= 1080) << "side street cut off";
                    board.add({road.x0, road.y0, 0}), board.add({road.x1, road.y1, 0});
                } else {
                    board.add({board.x0, road.y0, 0}), board.add({board.x0, road.y1, 0});
                }
            }
            EXPECT_NEAR((board.x0 + board.x1) / 2, 540, 6) << "the board sits off the middle";
            EXPECT_NEAR((board.y0 + board.y1) / 2, (bottom + top) / 2, 6) << "the board sits off the middle of the free space";
            const float share = (board.x1 - board.x0) / 1080;
            EXPECT_GE(share, 0.5f) << "the board leaves most of the width empty";
            narrowest = std::min(narrowest, share);
            pg::destroy(level);
            frames(1);
        }
    RecordProperty("narrowestBoard", std::to_string(narrowest));
}
