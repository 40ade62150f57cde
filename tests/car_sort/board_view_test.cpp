// How the camera shows each board layout on the real screen: across the width, between the bars.
#include "car_sort_fixture.h"

#include <algorithm>

#include "car_sort/camera_orthographic_setting.h"

namespace {

struct Span {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    void add(pg::Vec3 s) { x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y); }
};

}  // namespace

// Every layout the levels draw: its lanes, and the side street that joins its rows where it has
// one, reach across at least half the screen, and all of it stays on screen between the bars.
TEST_F(CarSortFixture, EveryBoardReachesAcrossTheScreenBetweenTheBars) {
    auto& g = open(1);
    const float top = 1920 - g.cameraSetting->topBar, bottom = g.cameraSetting->bottomBar;
    struct Key {
        int lanes, variants;
    };
    float narrowest = 1;
    for (const Key k : {Key{4, 4}, Key{5, 4}, Key{6, 4}, Key{7, 3}, Key{8, 3}, Key{9, 3}, Key{10, 3}, Key{11, 1}, Key{14, 1}, Key{18, 1}})
        for (int v = 0; v < k.variants; ++v) {
            SCOPED_TRACE("Level" + std::to_string(k.lanes) + "." + std::to_string(v));
            pg::GameObject* level = CarSort::instantiateLevel(k.lanes, v, [](pg::GameObject&) {});
            ASSERT_NE(level, nullptr);
            g.cameraSetting->FrameBoard(*level);
            const pg::Camera& cam = *pg::Camera::main();
            Span board;
            for (int i = 0; i < level->childCount(); ++i) {
                Span lane;
                for (pg::Vec3 p : {pg::Vec3{-2.75f, -9.5f, 0}, pg::Vec3{2.75f, -9.5f, 0}, pg::Vec3{-2.75f, 24, 0}, pg::Vec3{2.75f, 24, 0}})
                    lane.add(cam.worldToScreenPoint(level->child(i)->transform().transformPoint(p)));
                EXPECT_TRUE(lane.x0 >= 0 && lane.x1 <= 1080 && lane.y0 >= bottom - 1 && lane.y1 <= top + 1) << "lane " << i;
                board.add({lane.x0, lane.y0, 0}), board.add({lane.x1, lane.y1, 0});
            }
            // Streets that run the whole width show wherever they are cut; a side street must show whole.
            for (const auto& r : CarSort::levelLayout(k.lanes, v)->roads) {
                if (r.kind != "road" || r.width > 30) continue;
                Span street;
                for (float dx : {-r.width / 2, r.width / 2}) street.add(cam.worldToScreenPoint(r.center + pg::Vec3{dx, 0, 0}));
                EXPECT_TRUE(street.x0 >= 0 && street.x1 <= 1080) << "side street cut off";
                board.add({street.x0, board.y0, 0}), board.add({street.x1, board.y0, 0});
            }
            const float share = (board.x1 - board.x0) / 1080;
            EXPECT_GE(share, 0.5f) << "the board leaves most of the width empty";
            narrowest = std::min(narrowest, share);
            pg::destroy(level);
            frames(1);
        }
    RecordProperty("narrowestBoard", std::to_string(narrowest));
}
