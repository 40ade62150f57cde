// Anchored rect maths, canvas scaling and the row/column layout.
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui_registry.h"
#include "platform/ui/ui_walk.h"

namespace pg {

namespace {

// Turns anchors, pivot, size and anchored position into rects and local positions, working from
// the root canvas down. Most reads and setters first run syncChain, which places the ancestors and
// takes in moves made directly on the Transform; setters then store their values and sync the
// object or its whole subtree. written_ is the local position last written, so a difference from
// it marks an outside move. The root canvas supplies the outermost rect and the screen scale. A
// LinearLayout places its active children during these syncs, and gLayoutRuns tells syncTree when
// the layouts have settled.
const Canvas* rootCanvasOn(const GameObject& o) {
    const Canvas* c = o.getComponent<Canvas>();
    return (c && c->isRootCanvas()) ? c : nullptr;
}

// Row layouts applied so far; a tree sync that applied none has settled.
std::uint64_t gLayoutRuns = 0;

LinearLayout* layoutOn(const GameObject& o) {
    LinearLayout* l = o.getComponent<LinearLayout>();
    return (l && l->enabled()) ? l : nullptr;
}

// Rects are relative to the pivot, which is the local origin: a 1000 by 600 canvas with pivot 0.5,
// 0.5 gives {-500, -300, 1000, 600}.
Rect canvasLocalRect(const Canvas& c, Vec2 pivot) {
    Vec2 s = c.size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// The topmost object with a Canvas from o up to its root: the only one on that path that can be a
// root canvas, so one walk answers "is this a root canvas" for the whole chain.
const GameObject* topCanvasObject(const GameObject& o) {
    const GameObject* top = nullptr;
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->getComponent<Canvas>()) top = p;
    return top;
}

// A rect chain is a handful deep: keep it on the stack.
class ChainList {
public:
    void push(const RectTransform* r) {
        if (n_ < kLocal)
            local_[n_] = r;
        else
            more_.push_back(r);
        // Counts both stores together, so index 16 is more_[0].
        ++n_;
    }
    int size() const { return n_; }
    const RectTransform* operator[](int i) const {
        return i < kLocal ? local_[i] : more_[static_cast<std::size_t>(i - kLocal)];
    }

private:
    static constexpr int kLocal = 16;
    // Left uninitialised, so only indices below size() may be read.
    const RectTransform* local_[kLocal];
    std::vector<const RectTransform*> more_;
    int n_ = 0;
};

}  // namespace


// ---------------- RectTransform ----------------

RectTransform& RectTransform::of(GameObject& object) {
    // Asking for a rect can add the component, so a call may change the object.
    if (auto* rt = object.getComponent<RectTransform>()) return *rt;
    return object.addComponent<RectTransform>();
}

// Null ends the rect chain: a plain parent cuts the object off from rects further up, and its
// parent rect is then empty.
RectTransform* RectTransform::parentRect() const {
    GameObject* p = gameObject().parent();
    if (!p) return nullptr;
    if (auto* rt = p->getComponent<RectTransform>()) return rt;
    // A canvas not yet awake (inside a scene build) still is a rect.
    return p->getComponent<Canvas>() ? &RectTransform::of(*p) : nullptr;
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) found = c;
    return found;
}

Rect RectTransform::rectIn(const Rect& pr) const { return rectIn(pr, rootCanvasOn(gameObject())); }

Rect RectTransform::rectIn(const Rect& pr, const Canvas* rootCanvas) const {
    if (rootCanvas) return canvasLocalRect(*rootCanvas, pivot_);
    // The anchors span a share of the parent and sizeDelta_ is added to it: a 400 wide parent,
    // anchors 0 to 1 and a delta of -20 give 380. With equal anchors the span is 0 and the delta
    // is the whole size.
    Vec2 span = mul(Vec2{pr.width, pr.height}, anchorMax_ - anchorMin_);
    Vec2 size = span + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The point in the parent's space that anchored_ is measured from, picked between the anchors by
// the pivot. For a parent from -200 to 200 with anchors 0.25 and 0.75, the anchors lie at -100 and
// 100, so pivot 0 gives -100 and pivot 0.5 gives 0.
Vec2 RectTransform::anchorReference(const Rect& pr) const {
    Vec2 origin{pr.x, pr.y};
    Vec2 ps{pr.width, pr.height};
    Vec2 aMin = origin + mul(ps, anchorMin_);
    Vec2 aMax = origin + mul(ps, anchorMax_);
    return aMin + mul(aMax - aMin, pivot_);
}

// Works out the rects without placing anything, so a layout can ask in the middle of its pass
// without starting another sync.
Rect RectTransform::currentParentRect() const { return placeChain(false).parentRect; }

void RectTransform::syncSelf(const Rect& pr) const { syncSelf(pr, rootCanvasOn(gameObject())); }

void RectTransform::syncSelf(const Rect& pr, const Canvas* rootCanvas) const {
    if (const Canvas* c = rootCanvas) {
        c->applyRoot();
        synced_ = true;
        return;
    }
    const GameObject* p = gameObject().parent();
    const std::uint64_t pid = p ? p->id() : 0;
    Transform& t = gameObject().transform();
    const Vec3 lp = t.localPosition();
    const Vec2 ref = anchorReference(pr);
    if (!synced_) {
        // An object placed by its Transform before it became a rect stays where it was; a fresh one
        // takes its anchored position (0 unless set: centred on its anchors).
        if (lp.xy() != Vec2{}) anchored_ = lp.xy() - ref;
    } else if (pid != syncedParent_) {
        // Re-parented: keeping the local values keeps the anchored placement; keeping the world
        // placement changed the local position, which then says where the pivot now is.
        if (lp.xy() != written_) anchored_ = lp.xy() - ref;
    } else if (lp.xy() != written_) {
        // Adds the difference instead of measuring from ref, because the parent may have resized
        // as well. If written_ was 50, a tween set 60 and ref went from 0 to 20, anchored_ goes
        // from 50 to 60 and the object lands at 80.
        anchored_ += lp.xy() - written_;  // moved by someone else (a tween)
    }
    const Vec2 want = ref + anchored_;
    if (want != lp.xy()) t.setLocalPosition({want.x, want.y, lp.z});
    // The next sync takes any difference from this value for an outside move, so it must match
    // what the Transform holds.
    written_ = want;
    syncedParent_ = pid;
    synced_ = true;
}

RectTransform::Placement RectTransform::syncChain() const { return placeChain(true); }

// With sync, places every level from the root canvas down (each in its parent's rect, then laying out
// its own children) the way a frame's sync would; without, only works out the rects.
RectTransform::Placement RectTransform::placeChain(bool sync) const {
    const GameObject* top = topCanvasObject(gameObject());
    ChainList chain;
    for (const RectTransform* r = this; r; r = r->parentRect()) {
        chain.push(r);
        if (sync && &r->gameObject() == top) break;  // a root canvas's rect does not depend on what is above
    }
    Placement out;
    out.underCanvas = top != nullptr;
    Rect pr{};
    // The chain was collected from this object upwards, so it is walked backwards: each level
    // needs its parent's finished rect.
    for (int i = chain.size() - 1; i >= 0; --i) {
        const RectTransform* r = chain[i];
        const Canvas* root = &r->gameObject() == top ? top->getComponent<Canvas>() : nullptr;
        if (sync) {
            r->syncSelf(pr, root);
            if (LinearLayout* l = layoutOn(r->gameObject())) l->applyIfChanged();
        }
        if (i == 0) {
            out.parentRect = pr;
            out.rootCanvas = root;
            break;
        }
        // Taken after the layout ran, since a row that fits its content may just have changed its
        // own size.
        pr = r->rectIn(pr, root);
    }
    return out;
}

void RectTransform::syncTreeFrom(GameObject& object, const Rect& parentRect, bool parentIsRect, bool canvasAbove) {
    // Below a canvas no object is a root canvas; above none, the first one met is.
    const Canvas* root = canvasAbove ? nullptr : object.getComponent<Canvas>();
    Rect mine{};
    RectTransform* rt = object.getComponent<RectTransform>();
    if (rt) {
        // Under a plain object the anchors have nothing to span, so they all fall on the origin.
        const Rect pr = parentIsRect ? parentRect : Rect{};
        rt->syncSelf(pr, root);
        if (LinearLayout* l = layoutOn(object)) l->applyIfChanged();
        mine = rt->rectIn(pr, root);
    }
    const bool below = canvasAbove || root;
    // Objects without a rect are walked through too, so a canvas or rect deeper down is still
    // reached. Inactive subtrees are left alone.
    for (auto& ch : object.children())
        if (ch->activeSelf()) syncTreeFrom(*ch, mine, rt != nullptr, below);
}

void RectTransform::syncTree() {
    // A row that fits its content may resize inside a row laid out earlier in the same pass; pass
    // again until nothing re-lays, so the walks that read the synced tree (hit test, draw list) see
    // what a query of each object would.
    constexpr int kMaxPasses = 4;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        // A settled tree costs one pass. A pass that laid something out is followed by another to
        // confirm, up to the cap, which also ends layouts that keep changing each other.
        const std::uint64_t runs = gLayoutRuns;
        const Placement pl = syncChain();
        const Rect mine = rectIn(pl.parentRect, pl.rootCanvas);
        for (auto& ch : gameObject().children())
            if (ch->activeSelf()) syncTreeFrom(*ch, mine, true, pl.underCanvas);
        if (gLayoutRuns == runs) break;
    }
}

void RectTransform::changedSize() { syncTree(); }

void RectTransform::setAnchorMin(Vec2 v) { setAnchors(v, anchorMax_); }
void RectTransform::setAnchorMax(Vec2 v) { setAnchors(anchorMin_, v); }

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    // Must run before the anchors change: a first sync works out anchored_ from the anchors then
    // in force. Afterwards anchored_ is kept, so the object shifts with its reference point; going
    // from centre to left anchors in a 400 wide parent moves it 200 to the left.
    syncChain();
    anchorMin_ = min;
    anchorMax_ = max;
    changedSize();
}

void RectTransform::setPivot(Vec2 v) {
    syncChain();
    pivot_ = v;
    changedSize();
}

Vec2 RectTransform::anchoredPosition() const {
    syncChain();
    return anchored_;
}

void RectTransform::setAnchoredPosition(Vec2 v) {
    // Folds any outside move into the old anchored_ first; otherwise the next sync would add that
    // move on top of v.
    const Placement pl = syncChain();
    anchored_ = v;
    syncSelf(pl.parentRect, pl.rootCanvas);
}

void RectTransform::setSizeDelta(Vec2 v) {
    syncChain();
    sizeDelta_ = v;
    changedSize();
}

// Distance from the lower left anchor to the rect's lower left corner; offsetMax is the same for
// the upper right. With delta 100, pivot 0.5 and anchored position 20 they are -30 and 70.
Vec2 RectTransform::offsetMin() const { return anchoredPosition() - mul(sizeDelta_, pivot_); }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + mul(sizeDelta_, Vec2{1, 1} - pivot_); }

void RectTransform::setOffsetMin(Vec2 v) {
    // The opposite corner is read before anything changes, so it stays put. From offsets -30 and
    // 70, setting the minimum to -50 gives size 120 and anchored position 10, and the maximum is
    // still 70.
    const Vec2 omax = offsetMax();
    sizeDelta_ = omax - v;
    anchored_ = v + mul(sizeDelta_, pivot_);
    changedSize();
}

void RectTransform::setOffsetMax(Vec2 v) {
    const Vec2 omin = offsetMin();
    sizeDelta_ = v - omin;
    anchored_ = omin + mul(sizeDelta_, pivot_);
    changedSize();
}

void RectTransform::stretch(float left, float bottom, float right, float top) {
    syncChain();
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    const Vec2 omin{left, bottom};
    // All four arguments are insets, so right and top turn negative. Left 10 and right 10 give a
    // delta of -20, and with pivot 0.5 an anchored position of 0.
    const Vec2 omax{-right, -top};
    sizeDelta_ = omax - omin;
    anchored_ = omin + mul(sizeDelta_, pivot_);
    changedSize();
}

// The anchor doubles as the pivot: anchor {1, 1} with position {-10, -10} puts the top right
// corner 10 units inside the parent's.
void RectTransform::place(Vec2 anchor, Vec2 size, Vec2 position) { place(anchor, size, position, anchor); }

void RectTransform::place(Vec2 anchor, Vec2 size, Vec2 position, Vec2 pivot) {
    setLayout(anchor, anchor, pivot, size, position);
}

void RectTransform::setLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition) {
    const Placement pl = syncChain();
    // A change of position alone leaves the rect's size as it was, so the walk over the subtree
    // can be skipped. Callers that scroll by calling this every frame depend on that.
    const bool resized = anchorMin != anchorMin_ || anchorMax != anchorMax_ || pivot != pivot_ || sizeDelta != sizeDelta_;
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    sizeDelta_ = sizeDelta;
    anchored_ = anchoredPosition;
    if (resized)
        changedSize();
    else
        syncSelf(pl.parentRect, pl.rootCanvas);
}

void RectTransform::setSize(Vec2 size) {
    const Rect pr = syncChain().parentRect;
    // Takes off what the anchors already span: size 300 in a 400 wide parent with anchors 0 to 1
    // stores -100.
    sizeDelta_ = size - mul(Vec2{pr.width, pr.height}, anchorMax_ - anchorMin_);
    changedSize();
}

Rect RectTransform::rect() const {
    const Placement pl = syncChain();
    return rectIn(pl.parentRect, pl.rootCanvas);
}

Vec2 RectTransform::size() const {
    Rect r = rect();
    return {r.width, r.height};
}

std::array<Vec2, 4> RectTransform::screenCorners() const {
    return ui_detail::screenCornersOf(transform().localToWorldMatrix(), rect());
}

Rect RectTransform::screenRect() const { return ui_detail::screenBounds(transform().localToWorldMatrix(), rect()); }

bool RectTransform::containsScreenPoint(Vec2 screen) const {
    // Comes first because rect() syncs the chain, and the matrix read next must reflect it.
    const Rect r = rect();
    return r.contains(ui_detail::screenToLocalPoint(transform().localToWorldMatrix(), screen));
}

Vec2 RectTransform::screenToLocal(Vec2 screen) const {
    syncChain();
    return ui_detail::screenToLocalPoint(transform().localToWorldMatrix(), screen);
}

Vec2 RectTransform::localToScreen(Vec2 local) const {
    syncChain();
    return transform().localToWorldMatrix().multiplyPoint({local.x, local.y, 0}).xy();
}

// ---------------- Canvas ----------------

void Canvas::setReferenceResolution(Vec2 r) {
    // A reference of zero or less is ignored, as scaleFactor divides by it and takes a logarithm.
    if (r.x > 0 && r.y > 0) reference_ = r;
    // No screen is -1 wide, so the next scaleFactor call works the scale out afresh.
    scaledWidth_ = -1;
}

void Canvas::setMatchWidthOrHeight(float m) {
    match_ = mathf::clamp01(m);
    scaledWidth_ = -1;
}

float Canvas::scaleFactor() const {
    if (!Engine::exists()) return 1;
    const int sw = Engine::current().screenWidth(), sh = Engine::current().screenHeight();
    if (sw == scaledWidth_ && sh == scaledHeight_) return scale_;
    const float w = static_cast<float>(sw);
    const float h = static_cast<float>(sh);
    float s = 1;
    if (w > 0 && h > 0) {
        const float lw = std::log2(w / reference_.x);
        const float lh = std::log2(h / reference_.y);
        // Blends the two ratios as logarithms, so doubling and halving cancel out at match 0.5. A
        // 2000 by 500 screen with reference 1000 by 500 gives logs 1 and 0: match 0 scales by 2,
        // match 1 by 1, and 0.5 by about 1.41.
        s = std::exp2(lw + (lh - lw) * match_);
    }
    scaledWidth_ = sw;
    scaledHeight_ = sh;
    scale_ = s;
    return s;
}

Vec2 Canvas::size() const {
    if (!Engine::exists()) return reference_;
    const float s = scaleFactor();
    return {static_cast<float>(Engine::current().screenWidth()) / s,
            static_cast<float>(Engine::current().screenHeight()) / s};
}

bool Canvas::isRootCanvas() const {
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (o->getComponent<Canvas>()) return false;
    return true;
}

RectTransform& Canvas::rectTransform() const { return RectTransform::of(gameObject()); }

void Canvas::applyRoot() const {
    if (!Engine::exists()) return;
    const float s = scaleFactor();
    const Vec2 screen{static_cast<float>(Engine::current().screenWidth()),
                      static_cast<float>(Engine::current().screenHeight())};
    const Vec2 pivot = rectTransform().pivot_;
    Transform& t = transform();
    // Puts the canvas's lower left corner at the world origin, so one world unit is one screen
    // pixel: a 2000 by 1000 screen with a centred pivot goes to (1000, 500).
    const Vec3 want{screen.x * pivot.x, screen.y * pivot.y, t.localPosition().z};
    if (!t.parent()) {
        if (t.localPosition() != want) t.setLocalPosition(want);
        const Vec3 sc{s, s, 1};
        if (t.localScale() != sc) t.setLocalScale(sc);
        return;
    }
    // Under a plain object: place in world terms, assuming it sits unrotated.
    const Vec3 ps = t.parent()->lossyScale();
    // Divides out the parent's scale so the world scale comes to s; a zero parent scale cannot be
    // divided out, so s is used as it is.
    const Vec3 sc{ps.x != 0 ? s / ps.x : s, ps.y != 0 ? s / ps.y : s, 1};
    if (t.localScale() != sc) t.setLocalScale(sc);
    // The world position passes through the parent's transform, so rounding could make an exact
    // comparison fail and write on every sync.
    if (Vec3::distance(t.position(), want) > 1e-4f) t.setPosition(want);
}

void Canvas::awake() { rectTransform(); }
void Canvas::onEnable() { UiRegistry::instance().add(this); }
void Canvas::onDisable() { UiRegistry::instance().remove(this); }

// ---------------- LinearLayout ----------------

void LinearLayout::setPadding(float left, float bottom, float right, float top) {
    padLeft_ = left;
    padBottom_ = bottom;
    padRight_ = right;
    padTop_ = top;
    // Padding is not part of the signature, so the change has to be flagged here.
    dirty_ = true;
}

// Hashes the active children in order, with their sizes, pivots and anchors, so adding, hiding,
// reordering or resizing one starts a new layout. Anchored positions are left out: moving a child
// does not by itself bring it back into line.
std::uint64_t LinearLayout::signature() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    auto mixf = [&](float f) { mix(std::bit_cast<std::uint32_t>(f)); };
    for (auto& ch : gameObject().children()) {
        if (!ch->activeSelf()) continue;
        mix(ch->id());
        if (auto* rt = ch->getComponent<RectTransform>()) {
            mixf(rt->sizeDelta_.x);
            mixf(rt->sizeDelta_.y);
            mixf(rt->pivot_.x);
            mixf(rt->pivot_.y);
            mixf(rt->anchorMin_.x);
            mixf(rt->anchorMin_.y);
            mixf(rt->anchorMax_.x);
            mixf(rt->anchorMax_.y);
        }
    }
    return h;
}

void LinearLayout::applyIfChanged() {
    // Syncs made during a pass can come back to this layout; the flag stops it from starting over
    // halfway through.
    if (applying_) return;
    if (dirty_ || signature() != lastSignature_) apply();
}

void LinearLayout::apply() {
    if (applying_) return;
    applying_ = true;
    ++gLayoutRuns;
    RectTransform& me = RectTransform::of(gameObject());
    const bool horizontal = axis_ == Axis::Horizontal;
    const float crossA = align_ == Align::Start ? 0.f : align_ == Align::Center ? 0.5f : 1.f;

    Rect cr = me.rectIn(me.currentParentRect());
    std::vector<RectTransform*>& kids = kids_;  // kept: a row re-laid every frame need not allocate
    std::vector<Vec2>& sizes = sizes_;
    kids.clear();
    sizes.clear();
    for (auto& ch : gameObject().children()) {
        if (!ch->activeSelf()) continue;
        RectTransform& rt = RectTransform::of(*ch);
        // Measured with the child's present anchors, so a stretched child counts at its stretched
        // size.
        const Rect r = rt.rectIn(cr);
        kids.push_back(&rt);
        sizes.push_back({r.width, r.height});
    }
    float total = horizontal ? padLeft_ + padRight_ : padTop_ + padBottom_;
    for (std::size_t i = 0; i < sizes.size(); ++i) total += (horizontal ? sizes[i].x : sizes[i].y);
    // Spacing goes between children only: sizes 50, 70 and 30 with spacing 10 and padding 5 at
    // each end total 180.
    if (sizes.size() > 1) total += spacing_ * static_cast<float>(sizes.size() - 1);

    // Stores the total as a delta from the anchor span: 180 in a 400 wide parent with anchors 0 to
    // 1 becomes -220. The row's rect is then read again, because the children are placed in it
    // below.
    if (fit_) {
        const Rect pr = me.currentParentRect();
        if (horizontal)
            me.sizeDelta_.x = total - pr.width * (me.anchorMax_.x - me.anchorMin_.x);
        else
            me.sizeDelta_.y = total - pr.height * (me.anchorMax_.y - me.anchorMin_.y);
        me.syncSelf(pr);
        cr = me.rectIn(pr);
    }

    float cursor = 0;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        RectTransform& rt = *kids[i];
        const Vec2 sz = sizes[i];
        const Vec2 pv = rt.pivot_;
        rt.syncSelf(cr);  // take in any outside move before placing
        Vec2 pos;
        if (horizontal) {
            // Both anchors go to one point on the row's edge or middle, so when the row is resized
            // later the children follow without a new layout.
            rt.anchorMin_ = rt.anchorMax_ = {0, crossA};
            // With padding 5 and the cursor at 60, a child 70 wide with pivot 0.5 gets x = 5 + 60
            // + 35 = 100, so its left edge is at 65.
            pos.x = padLeft_ + cursor + pv.x * sz.x;
            // When centred, unequal padding shifts the child by half the difference: 10 below and
            // 4 above move it up by 3.
            if (align_ == Align::Start)
                pos.y = padBottom_ + pv.y * sz.y;
            else if (align_ == Align::Center)
                pos.y = (pv.y - 0.5f) * sz.y + (padBottom_ - padTop_) * 0.5f;
            else
                pos.y = -(1 - pv.y) * sz.y - padTop_;
            cursor += sz.x + spacing_;
        } else {
            rt.anchorMin_ = rt.anchorMax_ = {crossA, 1};
            // Columns run down from the top edge, so y is negative: padding 5 and a first child 40
            // high with pivot 0.5 give -25.
            pos.y = -(padTop_ + cursor + (1 - pv.y) * sz.y);
            if (align_ == Align::Start)
                pos.x = padLeft_ + pv.x * sz.x;
            else if (align_ == Align::Center)
                pos.x = (pv.x - 0.5f) * sz.x + (padLeft_ - padRight_) * 0.5f;
            else
                pos.x = -(1 - pv.x) * sz.x - padRight_;
            cursor += sz.y + spacing_;
        }
        // The anchors no longer span anything, so the delta must now hold the full measured size,
        // or a stretched child would shrink to its old delta.
        rt.sizeDelta_ = sz;
        rt.anchored_ = pos;
        rt.syncSelf(cr);
    }
    // Taken after placing, since the pass itself rewrote the children's anchors and sizes; an
    // earlier value would differ at the next check and cause another layout.
    lastSignature_ = signature();
    dirty_ = false;
    applying_ = false;
}

}  // namespace pg
