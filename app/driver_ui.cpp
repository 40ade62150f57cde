// What the driver shows of interface objects: text, colour, fill, interactable, sprite, screen rect.
#include "driver.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

using nlohmann::json;

// Registers two callbacks with the driver: one adds the state of an object's interface components
// to its JSON, the other answers where the object lies on screen. Keys are written only for
// components the object has, so a missing key means the component is absent, not that its value is
// zero.
void installUiInspectors() {
    Driver::addInspector([](const pg::GameObject& o, json& j) {
        auto color = [](pg::Color c) { return json::array({c.r, c.g, c.b, c.a}); };
        if (auto* t = o.getComponent<pg::Text>()) {
            j["text"] = t->text();
            j["color"] = color(t->color());
            j["fontSize"] = t->fontSize();
        }
        if (auto* img = o.getComponent<pg::UiImage>()) {
            j["fill"] = img->fillAmount();
            // An object with both text and image keeps the text's colour, because the text block
            // above ran first.
            if (!j.contains("color")) j["color"] = color(img->color());
            j["sprite"] = img->sprite() ? img->sprite()->name() : "";
        }
        if (auto* s = o.getComponent<pg::Selectable>()) j["interactable"] = s->interactable();
        if (auto* g = o.getComponent<pg::OpacityGroup>()) {
            j["alpha"] = g->alpha();
            j["blocksInput"] = g->blocksInput();
        }
    });
    // Interface objects first: their rect is the laid-out rectangle, not a projection.
    Driver::addRectFinder([](const pg::GameObject& o, pg::Rect& r) {
        auto* rt = o.getComponent<pg::RectTransform>();
        // Returning false leaves r untouched: an object outside a canvas has no laid-out rectangle
        // to give.
        if (!rt || !rt->canvas()) return false;
        r = rt->screenRect();
        return true;
    });
}
