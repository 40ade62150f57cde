// The layout kit's pieces.
#include "game/layout_kit.h"

#include "platform/render/assets.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/selectable.h"

namespace kit {

// The RectTransform is added but not laid out; the caller sets anchors and size itself, as
// palette() does for its bar and list.
pg::GameObject* uiObject(const std::string& name, pg::GameObject* parent) {
    auto* o = pg::GameObject::create(name, parent);
    o->addComponent<pg::RectTransform>();
    return o;
}

// The anchor doubles as the pivot, so an object anchored at {0.5, 0} is also positioned by its own
// bottom middle. Use the overload with a pivot when the two must differ.
pg::GameObject* rect(const std::string& name, pg::GameObject* parent, pg::Vec2 anchor, pg::Vec2 size, pg::Vec2 pos) {
    return rect(name, parent, anchor, size, pos, anchor);
}

pg::GameObject* rect(const std::string& name, pg::GameObject* parent, pg::Vec2 anchor, pg::Vec2 size, pg::Vec2 pos,
                     pg::Vec2 pivot) {
    auto* o = pg::GameObject::create(name, parent);
    pg::RectTransform::of(*o).place(anchor, size, pos, pivot);
    return o;
}

pg::GameObject* stretched(const std::string& name, pg::GameObject* parent, float left, float bottom, float right,
                          float top) {
    auto* o = pg::GameObject::create(name, parent);
    pg::RectTransform::of(*o).stretch(left, bottom, right, top);
    return o;
}

// A null sprite name skips the lookup and leaves a plain coloured image. The component is returned
// so that callers can go on to change it, for example to stop it taking presses.
pg::UiImage& image(pg::GameObject* o, pg::Color color, const char* sprite) {
    auto& img = o->addComponent<pg::UiImage>();
    img.setColor(color);
    if (sprite) img.setSprite(pg::Assets::sprite(sprite));
    return img;
}

// Text does not take part in raycasts, so a caption stretched over a button leaves the press to
// the button.
pg::Text& label(pg::GameObject* o, const std::string& text, int size, pg::Color color, pg::TextAnchor anchor) {
    auto& t = o->addComponent<pg::Text>();
    t.setText(text);
    t.setFontSize(size);
    t.setColor(color);
    t.setAlignment(anchor);
    t.setRaycastTarget(false);
    return t;
}

pg::Text& textChild(const std::string& name, pg::GameObject* parent, const std::string& text, int size, pg::Color color) {
    return label(stretched(name, parent), text, size, color);
}

pg::Button& button(pg::GameObject* o, std::function<void()> fn) {
    auto& b = o->addComponent<pg::Button>();
    // An empty std::function throws when called, so none is ever registered; the button then
    // simply has no listener from here.
    if (fn) b.onClick().addListener(std::move(fn));
    return b;
}

// The image and the button sit on the same object and the caption on a stretched child, so the
// whole filled area can be pressed.
pg::Button& captionButton(const std::string& name, pg::GameObject* parent, pg::Vec2 anchor, pg::Vec2 size, pg::Vec2 pos,
                          const std::string& caption, pg::Color fill, std::function<void()> fn, int fontSize,
                          const char* sprite) {
    pg::GameObject* o = rect(name, parent, anchor, size, pos);
    image(o, fill, sprite);
    textChild("text", o, caption, fontSize, pg::Color::white());
    return button(o, std::move(fn));
}

// A label kept to one line: wrapping is off, so a text wider than its rect is not broken.
pg::Text& line(pg::GameObject* o, const std::string& text, int size, pg::Color color, const char* font) {
    auto& t = label(o, text, size, color);
    t.setFont(font);
    t.setWrap(false);
    return t;
}

pg::Text& lineRect(const std::string& name, pg::GameObject* parent, pg::Vec2 anchor, pg::Vec2 size, pg::Vec2 pos,
                   const std::string& text, int fontSize, pg::Color color, const char* font) {
    return line(rect(name, parent, anchor, size, pos), text, fontSize, color, font);
}

pg::Text& captionUnder(pg::GameObject* button, const std::string& caption, int fontSize) {
    // Read once, when the caption is made: the button needs its size before this call, and a later
    // resize does not reach the caption. A button 200 wide gets a caption 280 wide, leaving 40
    // more on each side.
    const float width = pg::RectTransform::of(*button).sizeDelta().x;
    return line(rect("caption", button, {0.5f, 0}, {width + 80, 50}, {0, -30}), caption, fontSize, pg::Color::white());
}

pg::GameObject* panel(const std::string& name, pg::GameObject* parent, pg::Vec2 size, pg::Vec2 pos, pg::Color color) {
    auto* o = rect(name, parent, {0.5f, 0.5f}, size, pos);
    image(o, color, "UI/Panel");
    return o;
}

// The pivot is fixed at the centre, so position places the middle of the circle whichever anchor
// is chosen. The icon scales with the button and its size is cut to a whole number: 120 gives 54.
pg::GameObject* toolButton(const std::string& name, pg::GameObject* parent, pg::Vec2 anchor, pg::Vec2 position,
                           char32_t glyph, std::function<void()> onClick, float size, pg::Color fill, pg::Color ink) {
    auto* o = rect(name, parent, anchor, {size, size}, position, {0.5f, 0.5f});
    image(o, fill, "UI/Circle");
    button(o, std::move(onClick));
    line(stretched("icon", o), pg::encodeUtf8(glyph), static_cast<int>(size * 0.45f), ink, pg::Text::kIconFont);
    return o;
}

Palette palette(pg::GameObject* parent, const PaletteNames& names, const PaletteLook& look) {
    auto* bar = uiObject(names.bar, parent);
    pg::RectTransform::of(*bar).setLayout({0, 0}, {1, 0}, {0.5f, 0}, {0, kPaletteBarHeight}, {0, look.lift});
    image(bar, look.barColor);
    auto& scroll = bar->addComponent<pg::ScrollView>();
    auto* list = uiObject(names.list, bar);
    // The list starts with no width, pinned to the bar's left edge at full height; fitting the row
    // to its content gives it the width that the scroll view moves.
    pg::RectTransform::of(*list).setLayout({0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    auto& row = list->addComponent<pg::LinearLayout>();
    row.setSpacing(look.spacing);
    row.setPadding(look.sidePadding, 0, look.sidePadding, 0);
    row.setFitContent(true);
    scroll.setContent(&pg::RectTransform::of(*list));

    // The ring and its fill lie over the bar, so both are kept out of raycasts and leave presses
    // to the buttons below. The ring starts hidden; the returned pointers let the caller show it
    // and drive the fill.
    auto* ring = rect(names.ring, bar, {0.5f, 0.5f}, {look.ringSize, look.ringSize});
    image(ring, pg::Color::bytes(200, 200, 210, 160), "UI/ProgressRing").setRaycastTarget(false);
    auto& fill = image(stretched(names.ringFill, ring), pg::Color::white(), "UI/ProgressRing");
    // Filled clockwise or not, the arc starts at the top; no amount is set here.
    fill.setType(pg::ImageType::Filled);
    fill.setFillMethod(pg::FillMethod::Radial360);
    fill.setFillOrigin(pg::fill_origin::Radial360Top);
    fill.setRaycastTarget(false);
    ring->setActive(false);
    return {bar, list, ring, &fill};
}

// The builder captures nothing, so it can run long after this call returns. It attaches no click
// listener and leaves the label empty; whoever makes a button from it supplies both. The outline
// covers the whole button and therefore must not take raycasts.
pg::Template paletteButton() {
    return {"colorButton", [](pg::GameObject* parent) {
                auto* o = uiObject("colorButton", parent);
                pg::RectTransform::of(*o).setSize({150, 150});
                image(o, pg::Color::white(), "UI/PaletteButton");
                o->addComponent<pg::Button>();
                line(stretched("label", o), "", 56, pg::Color::black());
                image(stretched("outline", o), pg::Color::white(), "UI/PaletteButtonOutline").setRaycastTarget(false);
                return o;
            }};
}

// The shade keeps its raycast setting, unlike the palette's ring. The panel is returned without an
// image of its own, and as a child of the backdrop: to close both, remove or hide the backdrop,
// not just the returned object.
pg::GameObject* panelOnBackdrop(pg::GameObject* canvas, const std::string& backdropName, const std::string& panelName,
                                pg::Vec2 size, pg::Color shade) {
    pg::GameObject* backdrop = stretched(backdropName, canvas);
    image(backdrop, shade);
    return rect(panelName, backdrop, {0.5f, 0.5f}, size);
}

}  // namespace kit
