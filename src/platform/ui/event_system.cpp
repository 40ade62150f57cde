// Pointer routing: hit test, press, drag, release and click, hover, and the selected control.
#include "platform/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "platform/render/pointer_hooks.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_cast.h"
#include "platform/ui/ui_registry.h"
#include "platform/ui/ui_walk.h"

namespace pg {

namespace {

// Head of a chain of live systems: each constructor saves the old value in previous_ and the
// destructor puts it back, so a short-lived system can take over for a while.
EventSystem* gCurrent = nullptr;

using ui_detail::componentAs;

template <class H>
bool hasHandler(const GameObject& o) {
    for (auto& c : o.components())
        if (c->enabled() && componentAs<H>(c.get())) return true;
    return false;
}

// Disabled components do not count, so the search goes past an object whose handler is switched
// off and on to its parents. A null start gives null, which is how a press on empty screen finds
// no target.
template <class H>
GameObject* findHandler(GameObject* from) {
    for (GameObject* o = from; o; o = o->parent())
        if (hasHandler<H>(*o)) return o;
    return nullptr;
}

// Every active handler of the kind on the object; collected first, since a handler may add components.
// A drag sends one every frame, so the usual handful stays on the stack.
template <class H, class F>
void sendTo(GameObject* o, F&& f) {
    // Targets are remembered across frames, so one may have been switched off since the press; it
    // then gets nothing.
    if (!o || !o->activeInHierarchy()) return;
    constexpr std::size_t kLocal = 8;
    H* local[kLocal];
    std::vector<H*> more;
    std::size_t n = 0;
    for (auto& c : o->components())
        if (c->enabled())
            if (auto* h = componentAs<H>(c.get())) {
                if (n < kLocal)
                    local[n] = h;
                else
                    more.push_back(h);
                ++n;
            }
    // With ten handlers, indexes 0 to 7 come from the stack array and 8 and 9 from more[0] and
    // more[1].
    for (std::size_t i = 0; i < n; ++i) f(i < kLocal ? *local[i] : *more[i - kLocal]);
}

// Returns a control even when it is not interactable; press() decides that afterwards. A
// greyed-out button therefore clears the selection instead of passing it to a selectable parent.
Selectable* nearestSelectable(GameObject* from) {
    for (GameObject* o = from; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* s = componentAs<Selectable>(c.get()); s && s->enabled()) return s;
    return nullptr;
}

// False as soon as one enabled group has blocksInput off. hitIn then skips the object with its
// whole subtree, so a group deeper down cannot turn touches back on.
bool blocksTouches(const GameObject& o) {
    for (auto& c : o.components())
        if (auto* g = componentAs<const OpacityGroup>(c.get()); g && g->enabled() && !g->blocksInput()) return false;
    return true;
}

// Where the hit walk stands: the rect the object sits in, handed down so that no test climbs back up.
struct HitParent {
    Rect rect;
    bool isRect = false;
    bool known = true;  // false below an object whose rect had to be asked for (it was just made)
};

inline bool inside(const RectTransform& rt, const Rect& rect, bool known, Vec2 p) {
    if (!known) return rt.containsScreenPoint(p);
    return rect.contains(ui_detail::screenToLocalPoint(rt.gameObject().transform().localToWorldMatrix(), p));
}

// Last drawn wins: children from the last one back, then the object's own graphics. The trees are
// synced before the walk, so each rect follows from its parent's.
GameObject* hitIn(GameObject& o, Vec2 p, const Canvas* rootCanvas, const HitParent& parent) {
    // activeSelf is enough here: the walk goes down from the root and stops at an inactive object,
    // so its children are never asked.
    if (!o.activeSelf() || !blocksTouches(o)) return nullptr;
    RectTransform* rt = o.getComponent<RectTransform>();
    bool known = parent.known;
    Rect mine{};
    if (rt && known) mine = ui_detail::RectAccess::rectIn(*rt, parent.isRect ? parent.rect : Rect{}, rootCanvas);
    if (!rt && o.getComponent<Canvas>()) known = false;  // a rect query would make it a RectTransform
    bool childrenReachable = true;
    if (auto* mask = o.getComponent<RectMask>(); mask && mask->enabled()) {
        if (!rt) {
            rt = &RectTransform::of(o);
            known = false;
        }
        // A point outside the mask rules out the children, however far they stick out of it. The
        // object's own graphics are still tested below.
        childrenReachable = inside(*rt, mine, known, p);
    }
    if (childrenReachable) {
        // Children get this object's rect, or isRect false when it has no RectTransform; in that
        // case they are laid out against an empty rect. The root canvas is passed as null because
        // it matters just for the root's own rect.
        const HitParent below{mine, rt != nullptr, known};
        for (int i = o.childCount() - 1; i >= 0; --i)
            if (GameObject* h = hitIn(*o.child(i), p, nullptr, below)) return h;
    }
    // By index: the first rect query of an object without a RectTransform adds one.
    const auto& comps = o.components();
    for (std::size_t i = 0; i < comps.size(); ++i)
        if (auto* g = componentAs<const Graphic>(comps[i].get()); g && g->enabled() && g->raycastTarget()) {
            if (!rt) {
                rt = &g->rectTransform();
                known = false;
            }
            if (inside(*rt, mine, known, p)) return &o;
        }
    return nullptr;
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(&engine) {
    previous_ = gCurrent;
    gCurrent = this;
    engine.addSystem(this);
}

// The engine may already be gone, or another one may be current, so the pointer is used only after
// both checks. A system that is no longer the current one leaves gCurrent alone.
EventSystem::~EventSystem() {
    if (Engine::exists() && &Engine::current() == engine_) engine_->removeSystem(this);
    if (gCurrent == this) gCurrent = previous_;
}

EventSystem* EventSystem::current() { return gCurrent; }

void EventSystem::reportClick(GameObject& control) {
    if (gCurrent) gCurrent->clicks_.invoke(control);
}

// Scales by the geometric mean of the two screen ratios. With a threshold of 10, a screen twice
// the reference size both ways gives 20 pixels, and one twice as wide but equally high gives 10 *
// sqrt(2), about 14. A screen without a size leaves the threshold unscaled.
float EventSystem::dragThresholdPixels() const {
    const float w = static_cast<float>(engine_->screenWidth());
    const float h = static_cast<float>(engine_->screenHeight());
    if (w <= 0 || h <= 0) return dragThreshold_;
    return dragThreshold_ * std::sqrt((w / Canvas::kReferenceResolution.x) * (h / Canvas::kReferenceResolution.y));
}

void EventSystem::setSelected(GameObject* object) {
    GameObject* old = selected_.get();
    if (old == object) return;
    // Stored before the callbacks run, so currentSelected() already gives the new object inside
    // onDeselect, and the tints are refreshed against the new state. A destroyed old selection
    // reads as null and gets no onDeselect.
    selected_ = object;
    if (old)
        sendTo<Selectable>(old, [](Selectable& s) {
            s.onDeselect();
            s.refreshTint();
        });
    if (object)
        sendTo<Selectable>(object, [](Selectable& s) {
            s.onSelect();
            s.refreshTint();
        });
}

GameObject* EventSystem::raycast(Vec2 screen) const {
    UiRegistry::instance().syncAll();
    return hitTest(screen);
}

GameObject* EventSystem::hitTest(Vec2 screen) const {
    // Swapped out while in use, so a raycast from inside one (none today) would get its own list.
    std::vector<Canvas*> canvases = std::move(raycastOrder_);
    UiRegistry::instance().canvasesInDrawOrder(canvases);
    GameObject* hit = nullptr;
    for (auto it = canvases.rbegin(); it != canvases.rend() && !hit; ++it) {
        GameObject& root = (*it)->gameObject();
        hit = hitIn(root, screen, root.getComponent<Canvas>(), HitParent{});  // the one its rect queries use
    }
    raycastOrder_ = std::move(canvases);
    return hit;
}

// Reads lastPos_, pressTarget_ and dragging_ as they stand, so build the event before changing
// them. Setting lastPos_ first would make delta zero.
UiPointerEvent EventSystem::makeEvent(Vec2 pos, GameObject* hit) const {
    UiPointerEvent e;
    e.position = pos;
    e.pressPosition = pressPos_;
    e.delta = pos - lastPos_;
    e.hit = hit;
    e.pressed = pressTarget_.get();
    e.dragging = dragging_;
    e.useDragThreshold = useDragThreshold_;
    return e;
}

void EventSystem::resetPress() {
    pressing_ = dragging_ = eligibleForClick_ = false;
    useDragThreshold_ = true;
    pressTarget_ = {};
    dragTarget_ = {};
    clickTarget_ = {};
}

void EventSystem::eventStage() {
    if (gCurrent != this) return;
    Input& in = engine_->input();
    UiRegistry::instance().syncAll();
    const bool pressed = in.pointerPressed(), held = in.pointerHeld(), released = in.pointerReleased();
    const Vec2 pos = in.pointerPosition();
    // With the pointer up there is no hit test, so overUi_ goes back to false and the 3D hooks are
    // unblocked.
    GameObject* hit = (pressed || held || released) ? hitTest(pos) : nullptr;  // synced just above
    overUi_ = hit != nullptr;
    if (PointerHooks* hooks = PointerHooks::current()) hooks->setBlockedByUi(overUi_);
    if (overUiListener_) overUiListener_(overUi_);

    if (pressed) {
        // The null hit matches no click handler, so the lost press ends with its up and exit
        // events but without a click.
        if (pressing_) release(lastPos_, nullptr);  // a release we never saw
        press(pos, hit);
    } else if (held && pressing_) {
        move(pos, hit);
    }
    // Not an else branch: a quick tap can report pressed and released in one frame, and then
    // press() and release() both run and the click still arrives.
    if (released && pressing_) release(pos, hit);
    lastPos_ = pos;
}

// Forgets the press and the hover without sending up, end-drag or exit events. The selection is
// not touched.
void EventSystem::sceneLoaded(Scene&) {
    resetPress();
    hovered_.clear();
}

void EventSystem::press(Vec2 pos, GameObject* hit) {
    resetPress();
    pressing_ = true;
    eligibleForClick_ = true;
    pressPos_ = lastPos_ = pos;
    UiPointerEvent e = makeEvent(pos, hit);
    updateHover(hit, e);

    Selectable* sel = nearestSelectable(hit);
    setSelected(sel && sel->isInteractable() ? &sel->gameObject() : nullptr);

    GameObject* down = findHandler<UiPointerDownHandler>(hit);
    GameObject* click = findHandler<UiPointerClickHandler>(hit);
    // A click handler takes the press when nothing handles the down event, since release() clicks
    // just the object that took the press. If a child handles down and its parent handles click,
    // the child holds the press and the parent gets no click.
    pressTarget_ = down ? down : click;
    clickTarget_ = click;
    e.pressed = pressTarget_.get();
    if (down) sendTo<UiPointerDownHandler>(down, [&](UiPointerDownHandler& h) { h.onPointerDown(e); });

    GameObject* drag = findHandler<UiDragHandler>(hit);
    dragTarget_ = drag;
    if (drag) {
        e.useDragThreshold = true;
        sendTo<UiDragHandler>(drag, [&](UiDragHandler& h) { h.onInitializePotentialDrag(e); });
        // Each event is built anew, so the handler's choice is copied out of this one and kept
        // until resetPress().
        useDragThreshold_ = e.useDragThreshold;
    }
}

void EventSystem::move(Vec2 pos, GameObject* hit) {
    UiPointerEvent e = makeEvent(pos, hit);
    updateHover(hit, e);
    const bool moving = pos != lastPos_;
    GameObject* drag = dragTarget_.get();
    if (!dragging_ && drag && moving) {
        const float d = Vec2::distance(pos, pressPos_);
        if (!useDragThreshold_ || d >= dragThresholdPixels()) {
            // The press target gets its up event now, unless it is also the drag object. Clearing
            // pressTarget_ afterwards keeps release() from sending a second one.
            if (GameObject* p = pressTarget_.get(); p && p != drag)
                sendTo<UiPointerUpHandler>(p, [&](UiPointerUpHandler& h) { h.onPointerUp(e); });
            pressTarget_ = {};
            eligibleForClick_ = false;
            dragging_ = true;
            e.dragging = true;
            e.pressed = nullptr;
            sendTo<UiDragHandler>(drag, [&](UiDragHandler& h) { h.onBeginDrag(e); });
        }
    }
    // The move that starts a drag sends onBeginDrag and then onDrag. With a threshold of 10
    // pixels, a press at (100, 100) and a move to (106, 108) is a distance of exactly 10 and
    // starts it.
    if (dragging_ && moving && drag) sendTo<UiDragHandler>(drag, [&](UiDragHandler& h) { h.onDrag(e); });
    lastPos_ = pos;
}

void EventSystem::release(Vec2 pos, GameObject* hit) {
    // A last step made in the release frame is handled first: it may still start a drag, which
    // cancels the click.
    if (pos != lastPos_) move(pos, hit);
    UiPointerEvent e = makeEvent(pos, hit);
    GameObject* pressed = pressTarget_.get();
    if (pressed) sendTo<UiPointerUpHandler>(pressed, [&](UiPointerUpHandler& h) { h.onPointerUp(e); });
    if (pressed && eligibleForClick_ && findHandler<UiPointerClickHandler>(hit) == pressed)
        sendTo<UiPointerClickHandler>(pressed, [&](UiPointerClickHandler& h) { h.onPointerClick(e); });
    if (dragging_)
        if (GameObject* drag = dragTarget_.get())
            sendTo<UiDragHandler>(drag, [&](UiDragHandler& h) { h.onEndDrag(e); });
    exitAll(e);
    resetPress();
}

// Compares the chain from the hit up to its root with the previous chain. Going from label,
// button, panel to icon, button, panel sends one exit to label and one enter to icon. Exits run
// from the inside out, enters from the outside in. Ids are compared, so entries of destroyed
// objects can stay in the list; get() filters them before sending.
void EventSystem::updateHover(GameObject* hit, UiPointerEvent& e) {
    std::vector<ObjectRef> now = std::move(hoverScratch_);
    now.clear();
    for (GameObject* o = hit; o; o = o->parent()) now.emplace_back(o);
    auto contains = [](const std::vector<ObjectRef>& list, std::uint64_t id) {
        return std::any_of(list.begin(), list.end(), [&](const ObjectRef& r) { return r.id() == id; });
    };
    for (auto& r : hovered_)
        if (!contains(now, r.id()))
            if (GameObject* o = r.get()) sendTo<UiPointerExitHandler>(o, [&](UiPointerExitHandler& h) { h.onPointerExit(e); });
    for (auto it = now.rbegin(); it != now.rend(); ++it)
        if (!contains(hovered_, it->id()))
            if (GameObject* o = it->get())
                sendTo<UiPointerEnterHandler>(o, [&](UiPointerEnterHandler& h) { h.onPointerEnter(e); });
    hoverScratch_ = std::move(hovered_);
    hovered_ = std::move(now);
}

void EventSystem::exitAll(UiPointerEvent& e) {
    auto list = std::move(hovered_);
    // Both lists keep their memory for the next touch: a press allocates nothing.
    hovered_ = std::move(hoverScratch_);
    hovered_.clear();
    for (auto& r : list)
        if (GameObject* o = r.get()) sendTo<UiPointerExitHandler>(o, [&](UiPointerExitHandler& h) { h.onPointerExit(e); });
    list.clear();
    hoverScratch_ = std::move(list);
}

}  // namespace pg
