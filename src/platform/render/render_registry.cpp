// The process-wide registry of live drawables, and the bounds helper renderers share.
#include "platform/render/render_registry.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/number_grid.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"

namespace pg {

// Holds one list per kind of drawable, shared by the whole process and created on first use.
// Components add and remove themselves as they are enabled, disabled or destroyed, and the
// accessors expose those same lists for the drawing side to walk. The bounds helper at the end is
// separate from the lists and turns a local box into a world one.
RenderRegistry& RenderRegistry::instance() {
    static RenderRegistry registry;
    return registry;
}

const std::vector<Camera*>& RenderRegistry::cameras() { return cameras_.items(); }
const std::vector<SpriteRenderer*>& RenderRegistry::spriteRenderers() { return sprites_.items(); }
const std::vector<MeshRenderer*>& RenderRegistry::meshRenderers() { return meshes_.items(); }
const std::vector<ParticleSystem*>& RenderRegistry::particleSystems() { return particles_.items(); }
const std::vector<Light*>& RenderRegistry::lights() { return lights_.items(); }
const std::vector<NumberGrid*>& RenderRegistry::numberGrids() { return numberGrids_.items(); }

// The pointer's static type picks the list, so a component passes its own this.
void RenderRegistry::add(Camera* c) { cameras_.add(c); }
void RenderRegistry::remove(Camera* c) { cameras_.remove(c); }
void RenderRegistry::add(SpriteRenderer* r) { sprites_.add(r); }
void RenderRegistry::remove(SpriteRenderer* r) { sprites_.remove(r); }
void RenderRegistry::add(MeshRenderer* r) { meshes_.add(r); }
void RenderRegistry::remove(MeshRenderer* r) { meshes_.remove(r); }
void RenderRegistry::add(ParticleSystem* p) { particles_.add(p); }
void RenderRegistry::remove(ParticleSystem* p) { particles_.remove(p); }
void RenderRegistry::add(Light* l) { lights_.add(l); }
void RenderRegistry::remove(Light* l) { lights_.remove(l); }
void RenderRegistry::add(NumberGrid* g) { numberGrids_.add(g); }
void RenderRegistry::remove(NumberGrid* g) { numberGrids_.remove(g); }

// The result is the tightest box around the transformed box, not around the shape inside it, so a
// rotated shape can get a looser fit.
Bounds transformBounds(const Mat4& m, const Bounds& local) {
    // Centre moves with the matrix; each world half-extent sums the absolute contributions.
    Bounds out;
    out.center = m.multiplyPoint(local.center);
    const float e[3] = {local.extents.x, local.extents.y, local.extents.z};
    float w[3] = {0, 0, 0};
    // Without the absolute values a rotation could cancel or negate an extent: a quarter turn
    // about z takes extents (2, 1, 0) to (1, 2, 0), though one matrix entry is -1.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) w[row] += std::fabs(m.at(row, col)) * e[col];
    out.extents = {w[0], w[1], w[2]};
    return out;
}

}  // namespace pg
