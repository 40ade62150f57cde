// What the driver shows of cameras, renderers and colliders, and world objects' screen rectangles.
#include <algorithm>
#include <cstdlib>

#include "driver.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/physics.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"

using nlohmann::json;

namespace {

json color(pg::Color c) { return json::array({c.r, c.g, c.b, c.a}); }

// The screen rectangle around a world box, through the main camera.
bool projectBounds(const pg::Bounds& b, pg::Rect& out) {
    pg::Camera* cam = pg::Camera::main();
    if (!cam) return false;
    pg::Vec3 lo = b.min(), hi = b.max();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < 8; ++i) {
        pg::Vec3 p{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        pg::Vec3 s = cam->worldToScreenPoint(p);
        if (s.z < 0) return false;  // behind the camera
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// A screen point whose ray from the main camera meets this object before any other, searched on a
// grid across the screen rectangle of its bounds (centre first); false when others hide it from
// every point tried, or nothing on it can be hit.
bool reachablePoint(const pg::GameObject& o, const pg::Bounds& bounds, pg::Vec2& out) {
    pg::Camera* cam = pg::Camera::main();
    pg::Rect r;
    if (!cam || !projectBounds(bounds, r)) return false;
    constexpr int kSteps = 7;
    for (int ring = 0; ring <= kSteps / 2; ++ring)
        for (int i = -ring; i <= ring; ++i)
            for (int k = -ring; k <= ring; ++k) {
                if (std::max(std::abs(i), std::abs(k)) != ring) continue;
                const pg::Vec2 p{r.x + r.width * (0.5f + static_cast<float>(i) / kSteps),
                                 r.y + r.height * (0.5f + static_cast<float>(k) / kSteps)};
                pg::RaycastHit hit;
                if (pg::Physics::raycast(cam->screenPointToRay(p), hit) && hit.gameObject() == &o) {
                    out = p;
                    return true;
                }
            }
    return false;
}

}  // namespace

void installRenderInspectors() {
    Driver::addInspector([](const pg::GameObject& o, json& j) {
        if (auto* cam = o.getComponent<pg::Camera>()) {
            j["orthographic"] = cam->orthographic();
            j["orthographicSize"] = cam->orthographicSize();
            j["fieldOfView"] = cam->fieldOfView();
            j["backgroundColor"] = color(cam->backgroundColor());
        }
        if (auto* sr = o.getComponent<pg::SpriteRenderer>()) {
            j["sprite"] = sr->sprite() ? sr->sprite()->name() : "";
            j["color"] = color(sr->color());
            j["enabled"] = sr->enabled();
        }
        if (auto* mr = o.getComponent<pg::MeshRenderer>()) {
            const auto& m = mr->sharedMaterial();
            if (m) {
                j["shader"] = m->shader();
                j["color"] = color(m->color());
                j["texture"] = m->mainTexture() ? m->mainTexture()->name() : "";
            }
            j["enabled"] = mr->enabled();
        }
        // Objects rays can find: those with a collider, and meshes that a compound collider stands for.
        const pg::Collider* collider = o.getComponent<pg::Collider>();
        const pg::MeshRenderer* mesh = o.getComponent<pg::MeshRenderer>();
        if (collider || mesh) {
            pg::Vec2 p;
            const bool seen = reachablePoint(o, collider ? collider->bounds() : mesh->bounds(), p);
            j["reach"] = seen ? json::array({p.x, p.y}) : json();
        }
    });
    Driver::addRectFinder([](const pg::GameObject& o, pg::Rect& r) {
        if (auto* c = o.getComponent<pg::Collider>()) return projectBounds(c->bounds(), r);
        if (auto* ren = o.getComponent<pg::Renderer>()) return projectBounds(ren->bounds(), r);
        return false;
    });
    Driver::worldToScreenHook = [](pg::Vec3 w, pg::Vec3& s) {
        pg::Camera* cam = pg::Camera::main();
        if (!cam) return false;
        s = cam->worldToScreenPoint(w);
        return true;
    };
}
