// Image fills, text metrics, toggles and what a drawing backend is handed.
#include <cmath>
#include <string>
#include <vector>

#include "ui_fixture.h"

using namespace pg;
using pg::uitest::UiTest;

namespace {

float signedArea(const std::vector<Vec2>& poly) {
    float a = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

TEST_F(UiTest, FillAmountIsStoredClampedAndShapesTheFill) {
    UiImage& bar = image("bar", canvasObject, {0.5f, 0.5f}, {400, 40});
    bar.setType(ImageType::Filled);
    bar.setFillMethod(FillMethod::Horizontal);
    bar.setFillAmount(0.25f);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.25f);
    EXPECT_EQ(bar.fillPolygon(), (std::vector<Vec2>{{0, 0}, {0.25f, 0}, {0.25f, 1}, {0, 1}}));
    bar.setFillOrigin(fill_origin::Right);
    EXPECT_EQ(bar.fillPolygon(), (std::vector<Vec2>{{0.75f, 0}, {1, 0}, {1, 1}, {0.75f, 1}}));

    for (float bad : {-1.0f, std::nanf("")}) {
        bar.setFillAmount(bad);
        EXPECT_EQ(bar.fillAmount(), 0.0f);
        EXPECT_TRUE(bar.fillPolygon().empty());
    }
    bar.setFillAmount(3);
    EXPECT_EQ(bar.fillAmount(), 1.0f);
    bar.setType(ImageType::Simple);
    bar.setFillAmount(0.5f);
    EXPECT_EQ(bar.fillPolygon().size(), 4u);  // a simple image draws whole whatever its fill
}

TEST_F(UiTest, RadialFillSweepsFromItsOrigin) {
    UiImage& ring = image("ring", canvasObject, {0.5f, 0.5f}, {100, 100});
    ring.setType(ImageType::Filled);
    ring.setFillMethod(FillMethod::Radial360);
    ring.setFillOrigin(fill_origin::Radial360Bottom);

    ring.setFillAmount(0.25f);  // clockwise from the bottom: the lower-left quarter
    auto quarter = ring.fillPolygon();
    ASSERT_EQ(quarter.size(), 4u);
    EXPECT_EQ(quarter[0], (Vec2{0.5f, 0.5f}));
    EXPECT_NEAR(quarter[1].x, 0.5f, 1e-5f);
    EXPECT_NEAR(quarter[1].y, 0.0f, 1e-5f);
    EXPECT_NEAR(quarter[2].x, 0.0f, 1e-5f);
    EXPECT_NEAR(quarter[2].y, 0.0f, 1e-5f);
    EXPECT_NEAR(quarter[3].x, 0.0f, 1e-5f);
    EXPECT_NEAR(quarter[3].y, 0.5f, 1e-5f);

    // At every eighth the sweep ends on a corner or an edge middle, so the area is the fill.
    for (int k = 1; k < 8; ++k) {
        const float f = static_cast<float>(k) / 8;
        ring.setFillClockwise(true);
        ring.setFillAmount(f);
        EXPECT_NEAR(-signedArea(ring.fillPolygon()), f, 1e-4f) << k;
        ring.setFillClockwise(false);
        EXPECT_NEAR(signedArea(ring.fillPolygon()), f, 1e-4f) << k;
    }
}

TEST_F(UiTest, TextLayoutWrapsAlignsAndFits) {
    GameObject* o = rect("label", canvasObject, {0.5f, 0.5f}, {110, 100});
    Text& t = o->addComponent<Text>();
    EXPECT_EQ(t.font(), "DejaVuSans");
    t.setFontSize(20);  // 11 units a glyph: ten glyphs a line
    t.setText("Hello there world");
    t.setAlignment(TextAnchor::MiddleCenter);
    Text::Layout l = t.layout();
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(l.lines[1].text, "there");
    EXPECT_NEAR(l.lines[0].box.width, 55, 1e-4f);
    EXPECT_NEAR(l.lines[0].box.x, -27.5f, 1e-4f);   // centred in the rect (x from -55 to 55)
    EXPECT_NEAR(l.lines[0].box.yMax(), 36, 1e-4f);  // three 24-unit lines centred on 0
    t.setText("Hello you");
    EXPECT_EQ(t.layout().lines.size(), 1u);
    t.setText("Supercalifragilistic");  // wider than a line: broken between glyphs
    l = t.layout();
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[0].text, "Supercalif");
    t.setWrap(false);
    EXPECT_EQ(t.layout().lines.size(), 1u);
    t.setWrap(true);

    // Best fit takes the largest size whose lines fit; a check mark is one glyph of the icon font.
    t.setText("\xEF\x80\x8C");  // U+F00C
    t.setFont(Text::kIconFont);
    t.setBestFit(true);
    t.setBestFitRange(10, 200);
    EXPECT_EQ(t.layout().fontSize, 83);  // 1.2 x 83 <= 100 < 1.2 x 84

    // A backend's measurer replaces the simple metric.
    Text::setMeasurer([](std::string_view, float size, std::string_view s) { return size * 0.1f * s.size(); });
    t.setBestFit(false);
    t.setFont(Text::kDefaultFont);
    t.setText("abcd");
    EXPECT_NEAR(t.layout().size.x, 8, 1e-4f);
    Text::setMeasurer({});
    EXPECT_NEAR(t.layout().size.x, 44, 1e-4f);

    // The kept layout follows its rect: a narrower label wraps again.
    t.setText("Hello there world");
    EXPECT_EQ(t.layout().lines.size(), 3u);
    RectTransform::of(*o).setSizeDelta({60, 100});
    EXPECT_EQ(t.layout().lines.size(), 3u);
    RectTransform::of(*o).setSizeDelta({400, 100});
    EXPECT_EQ(t.layout().lines.size(), 1u);
}

// Lines are cut between glyphs, never inside one, and bytes that are not UTF-8 read as U+FFFD (or as
// the code point an overlong form spells), as decodeUtf8 reads them.
TEST_F(UiTest, TextLinesKeepGlyphsWholeAndReadBadBytesAsDecoded) {
    GameObject* o = rect("label", canvasObject, {0.5f, 0.5f}, {110, 100});
    Text& t = o->addComponent<Text>();
    t.setFontSize(20);  // 11 units a glyph: ten glyphs a line
    const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC", bad = "\xEF\xBF\xBD";
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {times(e, 13), {times(e, 10), times(e, 3)}},
        {times(euro, 11), {times(euro, 10), euro}},
        {"ab " + times(euro, 9), {"ab", times(euro, 9)}},
        {"a\xFF" "b", {"a" + bad + "b"}},
        {"x\xE2\x82", {"x" + bad + bad}},                  // cut short
        {std::string("\xC0\x80y", 3), {std::string("\0y", 2)}},  // overlong NUL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        t.setText(c.text);
        std::vector<std::string> got;
        for (const Text::Line& l : t.layout().lines) got.push_back(l.text);
        EXPECT_EQ(got, c.lines);
    }
}

TEST(Utf8, EncodesEveryLengthAndDecodesBack) {
    struct Case {
        char32_t cp;
        const char* bytes;
    };
    const Case cases[] = {
        {U'A', "A"},
        {U'\u00E9', "\xC3\xA9"},          // last of two bytes' range starts at U+0080
        {U'\u07FF', "\xDF\xBF"},
        {U'\uF00C', "\xEF\x80\x8C"},      // an icon font's check mark
        {U'\U0001F697', "\xF0\x9F\x9A\x97"},  // beyond the basic plane: four bytes, not three
    };
    std::u32string all;
    std::string allBytes;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.cp));
        EXPECT_EQ(encodeUtf8(c.cp), c.bytes);
        EXPECT_EQ(decodeUtf8(c.bytes), std::u32string(1, c.cp));
        all += c.cp;
        appendUtf8(allBytes, c.cp);
    }
    EXPECT_EQ(encodeUtf8(all), allBytes);
    EXPECT_EQ(decodeUtf8(allBytes), all);
}

TEST_F(UiTest, TogglesFlipAndGroupsKeepOneOn) {
    auto makeToggle = [&](const char* name, Vec2 pos) -> Toggle& {
        GameObject* o = rect(name, canvasObject, {0.5f, 0.5f}, {100, 100}, pos);
        o->addComponent<UiImage>();
        GameObject* tick = rect("tick", o, {0.5f, 0.5f}, {50, 50});
        auto& tickImage = tick->addComponent<UiImage>();
        tickImage.setRaycastTarget(false);
        auto& t = o->addComponent<Toggle>();
        t.setGraphic(&tickImage);
        return t;
    };
    Toggle& a = makeToggle("a", {-200, 0});
    Toggle& b = makeToggle("b", {200, 0});
    std::vector<std::string> changes;
    a.onValueChanged().addListener([&](bool on) { changes.push_back(std::string("a") + (on ? "1" : "0")); });
    b.onValueChanged().addListener([&](bool on) { changes.push_back(std::string("b") + (on ? "1" : "0")); });

    tap(centerOf(&a.gameObject()));
    EXPECT_TRUE(a.isOn());
    EXPECT_TRUE(a.graphic()->enabled());
    tap(centerOf(&a.gameObject()));
    EXPECT_FALSE(a.isOn());
    EXPECT_FALSE(a.graphic()->enabled());

    auto& group = canvasObject->addComponent<ToggleGroup>();
    a.setGroup(&group);
    b.setGroup(&group);
    a.setIsOn(true);
    tap(centerOf(&b.gameObject()));
    EXPECT_TRUE(b.isOn());
    EXPECT_FALSE(a.isOn());
    tap(centerOf(&b.gameObject()));  // the group must keep one on
    EXPECT_TRUE(b.isOn());
    EXPECT_EQ(changes, (std::vector<std::string>{"a1", "a0", "a1", "a0", "b1"}));
    b.setIsOnWithoutNotify(false);
    EXPECT_EQ(changes.size(), 5u);
}

TEST_F(UiTest, DrawListIsBackToFrontWithGroupAlphaAndClips) {
    GameObject* viewport = rect("viewport", canvasObject, {0.5f, 0.5f}, {200, 200});
    viewport->addComponent<RectMask>();
    auto& group = viewport->addComponent<OpacityGroup>();
    group.setAlpha(0.5f);
    UiImage& inside = image("inside", viewport, {0.5f, 0.5f}, {400, 50});
    inside.setColor({1, 1, 1, 0.8f});
    Text& label = rect("label", canvasObject, {0.5f, 0.5f}, {300, 60})->addComponent<Text>();
    label.setText("Go");
    label.setRaycastTarget(false);
    image("hidden", canvasObject, {0.5f, 0.5f}, {10, 10}).setColor(Color::clear());

    GameObject* front = GameObject::create("Front");
    front->addComponent<Canvas>().setSortingOrder(1);
    image("toast", front, {0.5f, 0.5f}, {10, 10});

    std::vector<UiDrawItem> items;
    UiRegistry::instance().collectDrawList(items);
    std::vector<std::string> names;
    for (auto& it : items) names.push_back(it.graphic->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"inside", "label", "toast"}));
    EXPECT_FLOAT_EQ(items[0].color.a, 0.4f);
    ASSERT_TRUE(items[0].clipped);
    pg::uitest::expectRect(items[0].clip, {440, 860, 200, 200});
    EXPECT_EQ(items[0].corners[0], (Vec2{340, 935}));  // unclipped quad; the clip cuts it
    EXPECT_FALSE(items[1].clipped);
    EXPECT_EQ(items[1].kind, UiDrawItem::Kind::Text);

    // Touches miss what the mask hides.
    EXPECT_EQ(events.raycast({350, 960}), nullptr);
    EXPECT_EQ(events.raycast({500, 960}), &inside.gameObject());
}

}  // namespace
