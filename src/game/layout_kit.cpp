// The layout kit's pieces.
#include "game/layout_kit.h"

#include "platform/render/assets.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace kit {

pg::GameObject* uiObject(const std::string& name, pg::GameObject* parent) {
    auto* o = pg::GameObject::create(name, parent);
    o->addComponent<pg::RectTransform>();
    return o;
}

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

pg::UiImage& image(pg::GameObject* o, pg::Color color, const char* sprite) {
    auto& img = o->addComponent<pg::UiImage>();
    img.setColor(color);
    if (sprite) img.setSprite(pg::Assets::sprite(sprite));
    return img;
}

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
    if (fn) b.onClick().addListener(std::move(fn));
    return b;
}

pg::Button& captionButton(const std::string& name, pg::GameObject* parent, pg::Vec2 anchor, pg::Vec2 size, pg::Vec2 pos,
                          const std::string& caption, pg::Color fill, std::function<void()> fn, int fontSize,
                          const char* sprite) {
    pg::GameObject* o = rect(name, parent, anchor, size, pos);
    image(o, fill, sprite);
    textChild("text", o, caption, fontSize, pg::Color::white());
    return button(o, std::move(fn));
}

pg::GameObject* panelOnBackdrop(pg::GameObject* canvas, const std::string& backdropName, const std::string& panelName,
                                pg::Vec2 size, pg::Color shade) {
    pg::GameObject* backdrop = stretched(backdropName, canvas);
    image(backdrop, shade);
    return rect(panelName, backdrop, {0.5f, 0.5f}, size);
}

}  // namespace kit
