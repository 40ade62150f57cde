// The colour picker: HSV and RGB agree both ways, notices come once per real change, touches pick.
#include <vector>

#include "ui_fixture.h"

using namespace pg;
using pg::uitest::UiTest;

namespace {

void expectColor(Color got, Color want, float tol = 1e-5f) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
    EXPECT_NEAR(got.a, want.a, tol);
}

TEST(ColorConversions, RgbAndHsvRoundTrip) {
    struct Case {
        Color rgb;
        Hsv hsv;
    };
    for (Case c : {Case{{1, 0, 0}, {0, 1, 1}}, Case{{0, 1, 0}, {1.0f / 3, 1, 1}}, Case{{0, 0, 1}, {2.0f / 3, 1, 1}},
                   Case{{1, 1, 0}, {1.0f / 6, 1, 1}}, Case{{1, 0, 1}, {5.0f / 6, 1, 1}},
                   Case{{0.25f, 0.5f, 0.75f}, {7.0f / 12, 2.0f / 3, 0.75f}}, Case{{0.2f, 0.2f, 0.2f}, {0, 0, 0.2f}},
                   Case{{0, 0, 0}, {0, 0, 0}}, Case{{1, 1, 1}, {0, 0, 1}}}) {
        const Hsv h = rgbToHsv(c.rgb);
        EXPECT_NEAR(h.h, c.hsv.h, 1e-5f);
        EXPECT_NEAR(h.s, c.hsv.s, 1e-5f);
        EXPECT_NEAR(h.v, c.hsv.v, 1e-5f);
        expectColor(hsvToRgb(h), c.rgb);
    }
    expectColor(hsvToRgb({1, 1, 1}), {1, 0, 0});  // a full turn is red again
    // Every hue sextant survives the trip.
    for (int i = 0; i < 36; ++i) {
        const Hsv h{static_cast<float>(i) / 36, 0.7f, 0.9f};
        const Hsv back = rgbToHsv(hsvToRgb(h));
        EXPECT_NEAR(back.h, h.h, 1e-5f) << i;
        EXPECT_NEAR(back.s, h.s, 1e-5f) << i;
        EXPECT_NEAR(back.v, h.v, 1e-5f) << i;
    }
}

TEST_F(UiTest, PickerReportsEachRealChangeOnce) {
    GameObject* o = rect("colorPicker", canvasObject, {0.5f, 0.5f}, {600, 700});
    auto& picker = o->addComponent<ColorPicker>();
    std::vector<Color> reports;
    picker.onColorChanged().addListener([&](Color c) { reports.push_back(c); });

    const Color c{0.25f, 1.0f, 0.5f};
    picker.setColor(c);
    picker.setColor(c);  // equal: no report
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(picker.color(), c);  // exactly what was given
    EXPECT_NEAR(picker.hue(), 7.0f / 18, 1e-5f);
    // The square shows the pure hue.
    expectColor(picker.saturationValueArea()->color(), hsvToRgb({picker.hue(), 1, 1}));

    picker.setColor({0.3f, 0.3f, 0.3f});  // grey has no hue: the picker keeps its own
    EXPECT_NEAR(picker.hue(), 7.0f / 18, 1e-5f);
    EXPECT_EQ(reports.size(), 2u);

    // The square: x saturation, y value. It fills the picker above the hue bar.
    const Rect sq = RectTransform::of(picker.saturationValueArea()->gameObject()).screenRect();
    tap({sq.x + 0.25f * sq.width, sq.y + 0.5f * sq.height});
    EXPECT_NEAR(picker.saturation(), 0.25f, 1e-4f);
    EXPECT_NEAR(picker.value(), 0.5f, 1e-4f);
    EXPECT_EQ(reports.size(), 3u);
    expectColor(reports.back(), hsvToRgb({7.0f / 18, 0.25f, 0.5f}));

    // The bar: hue along it, following a drag from its first pixel.
    const Rect bar = RectTransform::of(picker.hueBar()->gameObject()).screenRect();
    const Vec2 from{bar.x + 0.1f * bar.width, bar.center().y};
    press(from);
    moveTo(from + Vec2{0.5f * bar.width, 0});
    EXPECT_NEAR(picker.hue(), 0.6f, 1e-4f);
    moveTo({bar.xMax() + 200, bar.center().y});  // past the end: held at the end
    EXPECT_NEAR(picker.hue(), 1.0f, 1e-4f);
    lift();
    EXPECT_NEAR(picker.saturation(), 0.25f, 1e-4f);
}

}  // namespace
