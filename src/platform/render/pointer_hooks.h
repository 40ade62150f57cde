// Pointer hooks for 3D objects: the main camera's ray through the primary pointer, turned into
// enter / over / down / up / exit calls on the components of the object hit.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/physics.h"

namespace pg {

// Add to the engine (engine.addSystem) to run in the event stage, after input is sampled; it
// leaves the current engine's systems by itself when destroyed.
// Each frame while the primary pointer is held, or pressed or released this frame, the main
// camera's ray through it picks the nearest collider; then, as usual for pointer hooks:
// pointerDown when pressed over an object, pointerUp on release to the object that got the down
// (wherever the pointer is now), then pointerExit / pointerEnter when the object under the pointer
// changes and pointerOver every frame it stays over one. A lifted finger is over nothing.
// Hooks go to every enabled component of the hit object; they may destroy objects.
class PointerHooks : public EngineSystem {
public:
    PointerHooks();
    ~PointerHooks() override;
    PointerHooks(const PointerHooks&) = delete;
    PointerHooks& operator=(const PointerHooks&) = delete;

    // The instance constructed last and still alive, for the UI event system to reach; or null.
    static PointerHooks* current();

    // The UI event system says whether the pointer is over an interface element this frame; while
    // it is, nothing in 3D is hit (an owed pointerUp still arrives). Stays as set until changed.
    void setBlockedByUi(bool blocked) { blockedByUi_ = blocked; }
    bool blockedByUi() const { return blockedByUi_; }

    // Only objects whose layer bit is set are hit.
    void setLayerMask(std::uint32_t mask) { layerMask_ = mask; }

    GameObject* hovered() const { return hovered_.get(); }
    GameObject* pressed() const { return pressed_.get(); }

    void eventStage() override;

private:
    enum class Hook { Down, Over, Up, Enter, Exit };
    GameObject* pick(Vec2 screen) const;
    static void send(ObjectRef target, Hook hook);

    ObjectRef hovered_;
    ObjectRef pressed_;
    bool blockedByUi_ = false;
    std::uint32_t layerMask_ = Physics::kAllLayers;
    PointerHooks* previous_ = nullptr;
};

}  // namespace pg
