// The event system: finds the UI under the pointer, turns presses into clicks and drags, and keeps
// the selected control.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui_event.h"

namespace pg {

class Canvas;
class Selectable;

// What a pointer handler is told. Positions are screen pixels, origin bottom-left.
struct UiPointerEvent {
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;                      // since the previous frame
    GameObject* hit = nullptr;       // topmost UI object under the pointer now
    GameObject* pressed = nullptr;   // the object that took the press
    bool dragging = false;
    // A drag handler may clear this in onInitializePotentialDrag to get drags from the first pixel.
    bool useDragThreshold = true;
};

// A component takes a kind of pointer event by implementing that kind's interface. An event goes to
// the nearest object, from the one hit up through its parents, that has an active component taking
// it, and to every such component on that object. So a button inside a list takes the press and
// the click, and the list takes the drag.
class UiPointerDownHandler {
public:
    virtual ~UiPointerDownHandler() = default;
    virtual void onPointerDown(UiPointerEvent& e) = 0;
};
// Sent to the object that took the press, when the pointer lifts (or a drag takes over).
class UiPointerUpHandler {
public:
    virtual ~UiPointerUpHandler() = default;
    virtual void onPointerUp(UiPointerEvent& e) = 0;
};
// Press and release on the same object, without a drag in between.
class UiPointerClickHandler {
public:
    virtual ~UiPointerClickHandler() = default;
    virtual void onPointerClick(UiPointerEvent& e) = 0;
};
class UiDragHandler {
public:
    virtual ~UiDragHandler() = default;
    virtual void onInitializePotentialDrag(UiPointerEvent&) {}  // at the press
    virtual void onBeginDrag(UiPointerEvent& e) = 0;
    virtual void onDrag(UiPointerEvent& e) = 0;
    virtual void onEndDrag(UiPointerEvent& e) = 0;
};
class UiPointerEnterHandler {
public:
    virtual ~UiPointerEnterHandler() = default;
    virtual void onPointerEnter(UiPointerEvent& e) = 0;
};
class UiPointerExitHandler {
public:
    virtual ~UiPointerExitHandler() = default;
    virtual void onPointerExit(UiPointerEvent& e) = 0;
};
// Every kind at once, each a no-op unless overridden (it takes drags too).
class UiPointerHandler : public UiPointerDownHandler,
                         public UiPointerUpHandler,
                         public UiPointerClickHandler,
                         public UiDragHandler,
                         public UiPointerEnterHandler,
                         public UiPointerExitHandler {
public:
    void onPointerDown(UiPointerEvent&) override {}
    void onPointerUp(UiPointerEvent&) override {}
    void onPointerClick(UiPointerEvent&) override {}
    void onBeginDrag(UiPointerEvent&) override {}
    void onDrag(UiPointerEvent&) override {}
    void onEndDrag(UiPointerEvent&) override {}
    void onPointerEnter(UiPointerEvent&) override {}
    void onPointerExit(UiPointerEvent&) override {}
};

// Runs in the engine's event stage, after input is sampled and before the every-frame hooks, so a
// screen's update already sees this frame's clicks and selection. It follows the primary pointer.
//
// Hit test: root canvases from the highest sorting order down (equal orders: later in the scene
// first); in a canvas, the last-drawn graphic wins (later siblings over earlier ones, children over
// parents). A graphic counts when its object is active, the component enabled, raycastTarget is on,
// the point is inside its rect and every mask above it, and no opacity group above has blocksInput off.
// Transparent graphics still count, so a clear image catches touches for a panel's backdrop.
//
// Selection: a press selects the nearest Selectable above the hit when it is interactable; a press on
// anything else (a non-interactable control, a plain image, empty screen) clears it. The selection
// stays until the next press, setSelected, or the selected object's destruction.
//
// Clicks: a press and a release on the same click handler, with no drag in between. A drag begins
// when the pointer has moved dragThreshold (reference pixels, scaled like the canvases) from the
// press and something above the pressed object takes drags; it cancels the click.
class EventSystem : public EngineSystem {
public:
    static constexpr float kDefaultDragThreshold = 10;

    explicit EventSystem(Engine& engine = Engine::current());
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The event system in use (the one created last and still alive); null when there is none.
    static EventSystem* current();

    GameObject* currentSelected() const { return selected_.get(); }
    void setSelected(GameObject* object);
    // The pointer is down (or lifted this frame) over a UI graphic that takes touches.
    bool isPointerOverUi() const { return overUi_; }

    // The object of the topmost graphic at a screen point, or null.
    GameObject* raycast(Vec2 screen) const;

    bool isDragging() const { return dragging_; }
    GameObject* pressedObject() const { return pressTarget_.get(); }

    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float referencePixels) { dragThreshold_ = referencePixels; }
    // The threshold in screen pixels for the current screen.
    float dragThresholdPixels() const;

    // Every click of a button or toggle passes here first, so the automation driver (or a test) can
    // watch them in one place; the argument is the clicked control's object.
    UiEvent<GameObject&>& clicks() { return clicks_; }
    static void reportClick(GameObject& control);

    // Told whether the pointer is over the UI, once a frame. The world's pointer hooks
    // (PointerHooks::current()) are told directly as well, so touches on the interface do not reach
    // 3D objects behind it.
    void setPointerOverUiListener(std::function<void(bool)> fn) { overUiListener_ = std::move(fn); }

    void eventStage() override;
    void sceneLoaded(Scene&) override;

private:
    void press(Vec2 pos, GameObject* hit);
    void move(Vec2 pos, GameObject* hit);
    void release(Vec2 pos, GameObject* hit);
    void updateHover(GameObject* hit, UiPointerEvent& e);
    void exitAll(UiPointerEvent& e);
    UiPointerEvent makeEvent(Vec2 pos, GameObject* hit) const;
    void resetPress();
    GameObject* hitTest(Vec2 screen) const;  // raycast on trees already synced

    Engine* engine_;
    EventSystem* previous_ = nullptr;
    ObjectRef selected_;
    ObjectRef pressTarget_;
    ObjectRef dragTarget_;
    ObjectRef clickTarget_;
    std::vector<ObjectRef> hovered_;
    Vec2 pressPos_;
    Vec2 lastPos_;
    bool pressing_ = false;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    bool useDragThreshold_ = true;
    bool overUi_ = false;
    float dragThreshold_ = kDefaultDragThreshold;
    UiEvent<GameObject&> clicks_;
    std::function<void(bool)> overUiListener_;
    // Per-frame scratch, kept so that steady frames do not allocate.
    mutable std::vector<Canvas*> raycastOrder_;
    std::vector<ObjectRef> hoverScratch_;
};

}  // namespace pg
