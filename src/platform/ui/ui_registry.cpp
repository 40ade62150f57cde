// Canvas bookkeeping, draw order and the draw list walk.
#include "platform/ui/ui_registry.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_cast.h"
#include "platform/ui/ui_walk.h"

namespace pg {

namespace {

using ui_detail::componentAs;
using ui_detail::screenBounds;
using ui_detail::screenCornersOf;

// Position of a root among the engine's roots (the active scene's, then the persistent ones), as
// Engine::roots() lists them; one past the end when it is in neither.
int rootIndex(Engine& e, const GameObject* root) {
    int i = 0;
    for (auto& r : e.activeScene().roots()) {
        if (r.get() == root) return i;
        ++i;
    }
    for (auto& r : e.persistentScene().roots()) {
        if (r.get() == root) return i;
        ++i;
    }
    return i;
}

// Appends the tree order key of an object: its root's index, then sibling indices down to it.
void appendTreeOrderKey(Engine& e, const GameObject& object, std::vector<int>& keys) {
    const std::size_t start = keys.size();
    const GameObject* o = &object;
    for (; o->parent(); o = o->parent()) keys.push_back(o->siblingIndex());
    keys.push_back(rootIndex(e, o));
    std::reverse(keys.begin() + static_cast<std::ptrdiff_t>(start), keys.end());
}

// Where the walk stands: the rect the object sits in, handed down so that no query climbs back up.
struct DrawParent {
    Rect rect;
    bool isRect = false;
    bool known = true;  // false below an object whose rect had to be asked for (it was just made)
};

// The objects on the path that carry opacity groups, nearest first.
struct GroupLink {
    const GroupLink* up;
    const GameObject* object;
};

// OpacityGroup::alphaAt, from the groups on the path and then those above the canvas: same factors,
// same order.
float pathAlpha(const GroupLink* link, const GameObject* aboveCanvas) {
    auto take = [](const GameObject& o, float& a) {
        for (auto& c : o.components())
            if (auto* g = componentAs<const OpacityGroup>(c.get()); g && g->enabled()) a *= g->alpha();
    };
    float a = 1;
    for (; link; link = link->up) take(*link->object, a);
    for (const GameObject* o = aboveCanvas; o; o = o->parent()) take(*o, a);
    return a;
}

bool hasGroup(const GameObject& o) {
    for (auto& c : o.components())
        if (componentAs<const OpacityGroup>(c.get())) return true;
    return false;
}

void walkDraw(GameObject& o, const Canvas& canvas, const Canvas* rootCanvas, const DrawParent& parent,
              const GroupLink* groups, bool clipped, Rect clip, std::vector<UiDrawItem>& out) {
    const GameObject* aboveCanvas = canvas.gameObject().parent();
    if (!o.activeSelf()) return;
    RectTransform* rt = o.getComponent<RectTransform>();
    bool known = parent.known;
    Rect mine{};
    if (rt && known) mine = ui_detail::RectAccess::rectIn(*rt, parent.isRect ? parent.rect : Rect{}, rootCanvas);
    if (!rt && o.getComponent<Canvas>()) known = false;  // a rect query would make it a RectTransform
    const GroupLink here{groups, &o};
    if (hasGroup(o)) groups = &here;

    // By index: the first rect query of a graphic without a RectTransform adds one.
    const auto& comps = o.components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        auto* g = componentAs<const Graphic>(comps[i].get());
        if (!g || !g->enabled()) continue;
        const Color col = g->color(), tint = g->tint();
        const Color color{col.r * tint.r, col.g * tint.g, col.b * tint.b, col.a * tint.a * pathAlpha(groups, aboveCanvas)};
        if (color.a <= 0) continue;
        const bool fast = rt && known;
        const UiImage* img = componentAs<const UiImage>(comps[i].get());
        const Text* txt = img ? nullptr : componentAs<const Text>(comps[i].get());
        Rect local;
        if (img) {
            if (img->type() == ImageType::Filled && img->fillAmount() <= 0) continue;
            local = fast ? img->drawRectIn(mine) : img->drawRect();
        } else if (txt) {
            if (txt->text().empty()) continue;
            local = fast ? mine : txt->rectTransform().rect();
        } else {
            continue;
        }
        UiDrawItem& item = out.emplace_back();
        item.kind = img ? UiDrawItem::Kind::Image : UiDrawItem::Kind::Text;
        item.graphic = g;
        item.image = img;
        item.text = txt;
        item.canvas = &canvas;
        item.localToScreen = o.transform().localToWorldMatrix();
        item.localRect = local;
        item.corners = screenCornersOf(item.localToScreen, local);
        item.color = color;
        item.clipped = clipped;
        item.clip = clip;
    }
    if (!rt && (rt = o.getComponent<RectTransform>())) known = false;  // made just now by a query
    if (auto* mask = o.getComponent<RectMask>(); mask && mask->enabled()) {
        const Rect mr = rt && known ? screenBounds(o.transform().localToWorldMatrix(), mine)
                                    : RectTransform::of(o).screenRect();
        if (!rt) known = false;
        clip = clipped ? intersectRects(clip, mr) : mr;
        clipped = true;
    }
    const DrawParent below{mine, rt != nullptr, known};
    for (auto& ch : o.children()) walkDraw(*ch, canvas, nullptr, below, groups, clipped, clip, out);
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
    canvasesInDrawOrder(out);
    return out;
}

void UiRegistry::canvasesInDrawOrder(std::vector<Canvas*>& out) const {
    out.clear();
    if (!Engine::exists()) return;
    Engine& e = Engine::current();
    for (Canvas* c : canvases_) {
        GameObject& o = c->gameObject();
        if (e.findById(o.id()) != &o) continue;  // another engine's
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        out.push_back(c);
    }
    if (out.size() < 2) return;
    orderEntries_.clear();
    orderKeys_.clear();
    for (Canvas* c : out) {
        const std::size_t start = orderKeys_.size();
        appendTreeOrderKey(e, c->gameObject(), orderKeys_);
        orderEntries_.push_back({c, start, orderKeys_.size() - start});
    }
    auto before = [&](const OrderEntry& a, const OrderEntry& b) {
        if (a.canvas->sortingOrder() != b.canvas->sortingOrder()) return a.canvas->sortingOrder() < b.canvas->sortingOrder();
        const int* ka = orderKeys_.data() + a.keyStart;
        const int* kb = orderKeys_.data() + b.keyStart;
        return std::lexicographical_compare(ka, ka + a.keyLength, kb, kb + b.keyLength);
    };
    // Insertion sort: stable, in place, and there are only a few canvases.
    for (std::size_t i = 1; i < orderEntries_.size(); ++i) {
        const OrderEntry cur = orderEntries_[i];
        std::size_t j = i;
        for (; j > 0 && before(cur, orderEntries_[j - 1]); --j) orderEntries_[j] = orderEntries_[j - 1];
        orderEntries_[j] = cur;
    }
    for (std::size_t i = 0; i < orderEntries_.size(); ++i) out[i] = orderEntries_[i].canvas;
}

void UiRegistry::syncAll() {
    canvasesInDrawOrder(syncOrder_);
    for (std::size_t i = 0; i < syncOrder_.size(); ++i) syncOrder_[i]->rectTransform().syncTree();
}

void UiRegistry::collectDrawList(std::vector<UiDrawItem>& out) {
    out.clear();
    canvasesInDrawOrder(drawOrder_);
    for (std::size_t i = 0; i < drawOrder_.size(); ++i) {
        Canvas* c = drawOrder_[i];
        c->rectTransform().syncTree();
        const Canvas* root = c->gameObject().getComponent<Canvas>();  // the one its rect queries use
        walkDraw(c->gameObject(), *c, root, DrawParent{}, nullptr, false, {}, out);
    }
}

}  // namespace pg
