// The systems every running game adds to its engine: UI events, 3D pointer hooks, asset release.
#pragma once

#include "platform/render/assets.h"
#include "platform/render/pointer_hooks.h"
#include "platform/ui/event_system.h"

namespace pg {

// Owns them for the engine's life, in the frame order they need: UI events first, so that the
// 3D hooks know whether the pointer is over the interface this frame.
class EngineSystems {
public:
    explicit EngineSystems(Engine& engine = Engine::current());
    EngineSystems(const EngineSystems&) = delete;
    EngineSystems& operator=(const EngineSystems&) = delete;

    EventSystem& events() { return events_; }
    PointerHooks& pointerHooks() { return hooks_; }

private:
    EventSystem events_;
    PointerHooks hooks_;
    AssetRelease release_;
};

}  // namespace pg
