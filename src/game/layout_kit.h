// Building blocks for the screens' layout builders: UI objects with their rects, images, labels,
// buttons and panels on a backdrop. Each returns what a builder wires next.
#pragma once

#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace pg {
class Button;
class UiImage;
}  // namespace pg

namespace kit {

// The colouring screens' shared look: their bars, the ink on them, and the badges.
inline constexpr pg::Color kBarColor = pg::Color::bytes(255, 255, 255, 235);
inline constexpr pg::Color kInk = pg::Color::bytes(52, 58, 74);
inline constexpr pg::Color kAccent = pg::Color::bytes(255, 170, 40);
// The palette bar's height along the bottom edge.
inline constexpr float kPaletteBarHeight = 240;

// A UI object with a rect at its default placement.
pg::GameObject* uiObject(const std::string& name, pg::GameObject* parent);
// A UI object of a fixed size at an anchor of its parent, offset by pos; the pivot is the anchor
// unless given.
pg::GameObject* rect(const std::string& name, pg::GameObject* parent, pg::Vec2 anchor, pg::Vec2 size, pg::Vec2 pos = {});
pg::GameObject* rect(const std::string& name, pg::GameObject* parent, pg::Vec2 anchor, pg::Vec2 size, pg::Vec2 pos,
                     pg::Vec2 pivot);
// A UI object filling its parent less the margins.
pg::GameObject* stretched(const std::string& name, pg::GameObject* parent, float left = 0, float bottom = 0,
                          float right = 0, float top = 0);

// An image on the object: a tint, and a packaged sprite when named.
pg::UiImage& image(pg::GameObject* o, pg::Color color = pg::Color::white(), const char* sprite = nullptr);
// A text on the object that lets touches through to what lies under it.
pg::Text& label(pg::GameObject* o, const std::string& text, int size, pg::Color color,
                pg::TextAnchor anchor = pg::TextAnchor::MiddleCenter);
// A label that never wraps, in the given font: the colouring screens' texts stay on one line.
pg::Text& line(pg::GameObject* o, const std::string& text, int size, pg::Color color,
               const char* font = pg::Text::kDefaultFont);
// A one-line label on a new object of a fixed size at an anchor of its parent (as rect places it).
pg::Text& lineRect(const std::string& name, pg::GameObject* parent, pg::Vec2 anchor, pg::Vec2 size, pg::Vec2 pos,
                   const std::string& text, int fontSize, pg::Color color, const char* font = pg::Text::kDefaultFont);
// A label on a child filling the parent.
pg::Text& textChild(const std::string& name, pg::GameObject* parent, const std::string& text, int size, pg::Color color);

// A button on the object (named after the operation it runs) calling fn when clicked.
pg::Button& button(pg::GameObject* o, std::function<void()> fn);
// A filled button with its white caption as its first child, named "text".
pg::Button& captionButton(const std::string& name, pg::GameObject* parent, pg::Vec2 anchor, pg::Vec2 size, pg::Vec2 pos,
                          const std::string& caption, pg::Color fill, std::function<void()> fn, int fontSize = 52,
                          const char* sprite = "UI/RoundedRect");

// A round tool button named after its operation, with an icon glyph in ink on a fill.
pg::GameObject* toolButton(const std::string& name, pg::GameObject* parent, pg::Vec2 anchor, pg::Vec2 position,
                           char32_t glyph, std::function<void()> onClick, float size = 150,
                           pg::Color fill = kBarColor, pg::Color ink = kInk);

// A white one-line caption just under a button, a little wider than it.
pg::Text& captionUnder(pg::GameObject* button, const std::string& caption, int fontSize = 34);

// A panel: the rounded panel art in a tint, of a fixed size, centred on its parent and offset by pos.
pg::GameObject* panel(const std::string& name, pg::GameObject* parent, pg::Vec2 size, pg::Vec2 pos = {},
                      pg::Color color = pg::Color::white());

// The colouring screens' palette: a bar along the bottom, scrolled sideways, holding a row of colour
// buttons; over it a ring, left hidden, that fills as a colour is finished.
struct PaletteNames {
    std::string bar, list, ring, ringFill;
};
struct PaletteLook {
    float lift;         // the bar's height above the bottom edge
    float spacing;      // between buttons
    float sidePadding;  // before the first button and after the last
    float ringSize;
    pg::Color barColor = kBarColor;
};
struct Palette {
    pg::GameObject* bar;
    pg::GameObject* list;
    pg::GameObject* ring;
    pg::UiImage* ringFill;
};
Palette palette(pg::GameObject* parent, const PaletteNames& names, const PaletteLook& look);
// The palette's colour button, tinted by the screen: its number label is child 0, and over the disc a
// two-tone rim keeps a near-white colour visible on the white bar.
pg::Template paletteButton();

// A panel of a fixed size in the middle of a full-screen backdrop of the given shade. The backdrop is
// the panel's parent, as the panel pop expects; both are left shown.
pg::GameObject* panelOnBackdrop(pg::GameObject* canvas, const std::string& backdropName, const std::string& panelName,
                                pg::Vec2 size, pg::Color shade);

}  // namespace kit
