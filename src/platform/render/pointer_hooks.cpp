// Per-frame pointer picking in 3D and the hook calls it produces.
#include "platform/render/pointer_hooks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/render/camera.h"

namespace pg {

namespace {
PointerHooks* gCurrent = nullptr;
}

PointerHooks::PointerHooks() : previous_(gCurrent) { gCurrent = this; }

PointerHooks::~PointerHooks() {
    // Leaving the engine first means the hooks may die before it does.
    if (Engine::exists()) Engine::current().removeSystem(this);
    if (gCurrent == this) gCurrent = previous_;
}

PointerHooks* PointerHooks::current() { return gCurrent; }

GameObject* PointerHooks::pick(Vec2 screen) const {
    Camera* cam = Camera::main();
    if (!cam || !cam->pixelRect().contains(screen)) return nullptr;
    const Ray ray = cam->screenPointToRay(screen);
    // Up to the far plane, measured along this (possibly slanted) ray.
    const float along = Vec3::dot(ray.direction, cam->transform().forward());
    const float reach = (cam->farClipPlane() - cam->nearClipPlane()) / std::max(along, 1e-6f);
    RaycastHit hit;
    if (!Physics::raycast(ray, reach, hit, layerMask_)) return nullptr;
    return hit.gameObject();
}

void PointerHooks::send(ObjectRef target, Hook hook) {
    GameObject* o = target.get();
    if (!o || o->destroyQueued()) return;
    // A hook may add or remove components, or destroy the object: work from a snapshot and
    // check that object and component are still there before each call.
    // Objects carry a handful of components: a fixed snapshot keeps the hooks free of allocations.
    constexpr std::size_t kInline = 16;
    std::array<Component*, kInline> inlineSnapshot{};
    std::vector<Component*> bigSnapshot;
    const std::size_t count = o->components().size();
    Component** snapshot = inlineSnapshot.data();
    if (count > kInline) {
        bigSnapshot.resize(count);
        snapshot = bigSnapshot.data();
    }
    for (std::size_t i = 0; i < count; ++i) snapshot[i] = o->components()[i].get();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = snapshot[i];
        o = target.get();
        if (!o || o->destroyQueued()) return;
        const auto& now = o->components();
        const bool present = std::any_of(now.begin(), now.end(), [&](const auto& p) { return p.get() == c; });
        if (!present || !c->isActiveAndEnabled()) continue;
        switch (hook) {
            case Hook::Down: c->pointerDown(); break;
            case Hook::Over: c->pointerOver(); break;
            case Hook::Up: c->pointerUp(); break;
            case Hook::Enter: c->pointerEnter(); break;
            case Hook::Exit: c->pointerExit(); break;
        }
    }
}

void PointerHooks::eventStage() {
    const Input& in = Engine::current().input();
    const bool present = in.pointerHeld() || in.pointerPressed() || in.pointerReleased();
    ObjectRef hit;
    if (present && !blockedByUi_) hit = pick(in.pointerPosition());

    if (in.pointerPressed() && hit) {
        pressed_ = hit;
        send(hit, Hook::Down);
    }
    if (in.pointerReleased() && pressed_.id() != 0) {
        const ObjectRef target = pressed_;
        pressed_ = {};
        send(target, Hook::Up);
    }

    // The hooks above may have destroyed what we are about to compare.
    if (!hit.get()) hit = {};
    if (hit.id() == hovered_.id()) {
        if (hit) send(hit, Hook::Over);
        return;
    }
    const ObjectRef left = hovered_;
    hovered_ = hit;
    if (left) send(left, Hook::Exit);
    if (hit) {
        send(hit, Hook::Enter);
        send(hit, Hook::Over);
    }
}

}  // namespace pg
