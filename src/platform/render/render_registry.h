// What the drawing backend walks each frame: the live cameras, renderers, particle systems, number grids and lights.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/live_list.h"

namespace pg {

class Camera;
class SpriteRenderer;
class MeshRenderer;
class ParticleSystem;
class Light;
class NumberGrid;

// Components enter when they are enabled on an active object and leave when disabled or
// destroyed, so a backend never walks the scene tree. Each entry's world placement is its
// transform's localToWorldMatrix(). Lists keep the order in which entries were enabled; do not
// enable or disable components while iterating one. A subclass that overrides onEnable or
// onDisable must call the base version, which does the registering.
class RenderRegistry {
public:
    static RenderRegistry& instance();

    // In enable order; Camera::all() gives them in drawing order.
    const std::vector<Camera*>& cameras();
    const std::vector<SpriteRenderer*>& spriteRenderers();
    const std::vector<MeshRenderer*>& meshRenderers();
    const std::vector<ParticleSystem*>& particleSystems();
    const std::vector<Light*>& lights();
    const std::vector<NumberGrid*>& numberGrids();

    // Light that reaches every surface of the lit shader, whatever its orientation.
    Color ambientLight{0.35f, 0.35f, 0.35f, 1};

    // Changes whenever any list gains or loses an entry.
    std::uint64_t revision() const {
        return cameras_.revision() + sprites_.revision() + meshes_.revision() + particles_.revision() +
               lights_.revision() + numberGrids_.revision();
    }

    // Called by the components themselves.
    void add(Camera* c);
    void remove(Camera* c);
    void add(SpriteRenderer* r);
    void remove(SpriteRenderer* r);
    void add(MeshRenderer* r);
    void remove(MeshRenderer* r);
    void add(ParticleSystem* p);
    void remove(ParticleSystem* p);
    void add(Light* l);
    void remove(Light* l);
    void add(NumberGrid* g);
    void remove(NumberGrid* g);

private:
    LiveList<Camera> cameras_;
    LiveList<SpriteRenderer> sprites_;
    LiveList<MeshRenderer> meshes_;
    LiveList<ParticleSystem> particles_;
    LiveList<Light> lights_;
    LiveList<NumberGrid> numberGrids_;
};

}  // namespace pg
