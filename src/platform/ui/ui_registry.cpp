// Canvas bookkeeping, draw order and the draw list walk.
#include "platform/ui/ui_registry.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace pg {

namespace {

// Root index among the engine's roots, then sibling indices down to the object.
std::vector<int> treeOrderKey(const GameObject& object, const std::vector<GameObject*>& roots) {
    std::vector<int> key;
    const GameObject* o = &object;
    for (; o->parent(); o = o->parent()) key.push_back(o->siblingIndex());
    auto it = std::find(roots.begin(), roots.end(), o);
    key.push_back(static_cast<int>(it - roots.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

void walkDraw(GameObject& o, const Canvas& canvas, bool clipped, Rect clip, std::vector<UiDrawItem>& out) {
    if (!o.activeSelf()) return;
    for (auto& c : o.components()) {
        auto* g = dynamic_cast<const Graphic*>(c.get());
        if (!g || !g->enabled()) continue;
        UiDrawItem item;
        item.graphic = g;
        item.canvas = &canvas;
        item.color = g->drawColor();
        if (item.color.a <= 0) continue;
        if (auto* img = dynamic_cast<const UiImage*>(g)) {
            if (img->type() == ImageType::Filled && img->fillAmount() <= 0) continue;
            item.kind = UiDrawItem::Kind::Image;
            item.image = img;
            item.localRect = img->drawRect();
        } else if (auto* txt = dynamic_cast<const Text*>(g)) {
            if (txt->text().empty()) continue;
            item.kind = UiDrawItem::Kind::Text;
            item.text = txt;
            item.localRect = txt->rectTransform().rect();
        } else {
            continue;
        }
        item.localToScreen = o.transform().localToWorldMatrix();
        const Rect& r = item.localRect;
        const Mat4& m = item.localToScreen;
        item.corners = {m.multiplyPoint({r.x, r.y, 0}).xy(), m.multiplyPoint({r.x, r.yMax(), 0}).xy(),
                        m.multiplyPoint({r.xMax(), r.yMax(), 0}).xy(), m.multiplyPoint({r.xMax(), r.y, 0}).xy()};
        item.clipped = clipped;
        item.clip = clip;
        out.push_back(item);
    }
    if (auto* mask = o.getComponent<RectMask>(); mask && mask->enabled()) {
        const Rect mr = RectTransform::of(o).screenRect();
        clip = clipped ? intersectRects(clip, mr) : mr;
        clipped = true;
    }
    for (auto& ch : o.children()) walkDraw(*ch, canvas, clipped, clip, out);
}

}  // namespace

Rect intersectRects(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

UiRegistry& UiRegistry::instance() {
    static UiRegistry r;
    return r;
}

void UiRegistry::add(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiRegistry::remove(Canvas* canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas), canvases_.end());
}

std::vector<Canvas*> UiRegistry::canvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    if (!Engine::exists()) return out;
    Engine& e = Engine::current();
    for (Canvas* c : canvases_) {
        GameObject& o = c->gameObject();
        if (e.findById(o.id()) != &o) continue;  // another engine's
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        out.push_back(c);
    }
    if (out.size() < 2) return out;
    const std::vector<GameObject*> roots = e.roots();
    std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
    for (Canvas* c : out) keyed.push_back({treeOrderKey(c->gameObject(), roots), c});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second->sortingOrder() != b.second->sortingOrder())
            return a.second->sortingOrder() < b.second->sortingOrder();
        return a.first < b.first;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].second;
    return out;
}

void UiRegistry::syncAll() {
    for (Canvas* c : canvasesInDrawOrder()) c->rectTransform().syncTree();
}

void UiRegistry::collectDrawList(std::vector<UiDrawItem>& out) {
    out.clear();
    for (Canvas* c : canvasesInDrawOrder()) {
        c->rectTransform().syncTree();
        walkDraw(c->gameObject(), *c, false, {}, out);
    }
}

}  // namespace pg
