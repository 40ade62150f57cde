// What part of the screen the next frame must draw again: the model as shown now against the model as last drawn.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/ui_registry.h"

namespace pg {

class Camera;
class Material;
class ParticleSystem;
class Text;
class WorldText;

// A drawing backend asks once per frame, before it draws. Every drawn piece of the model (sprites,
// meshes with their materials and textures, world texts, number grids, live particles, interface
// images and texts with their fills, colours and clips) leaves a fingerprint and a box; a piece whose fingerprint
// changed, appeared or went away damages its old and its new place on the screen. Cameras, lights,
// the screen size or a change of drawing order damage everything. Tweens, animators and sequences
// need no telling: what they move or recolour shows up in the fingerprints.
//
// The answer is one pixel rectangle (origin bottom-left); nothing when the picture stays as it is.
// Whatever the answer, the model as it stands becomes the one last drawn.
class FrameDamage {
public:
    enum class Kind { None, Partial, Full };
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
        long long pixels() const { return static_cast<long long>(width) * height; }
        bool operator==(const Area&) const = default;
    };
    struct Result {
        Kind kind = Kind::Full;
        Area area;  // the whole screen for Full, empty for None
    };

    // Surfaces that change with time by themselves (a shader that shimmers) redraw every frame.
    using AnimatedTest = bool (*)(const Material&);
    void setAnimatedTest(AnimatedTest test) { animated_ = test; }

    // cameras in drawing order; ui is the frame's interface draw list, width x height the target.
    Result update(std::span<Camera* const> cameras, const std::vector<UiDrawItem>& ui, int width, int height);
    // The next update answers Full (a new target, lost pixels, glyphs drawn anew).
    void invalidate() { valid_ = false; }

    // Damage past this share of the screen is drawn as a full frame: the scissor saves nothing then.
    static constexpr float kFullShare = 0.6f;
    // Pixels added around every damaged box: filtering and rounding reach a little past an edge.
    static constexpr float kMargin = 2.0f;

private:
    struct Entry {
        const void* key = nullptr;
        std::uint64_t hash = 0;
        Bounds box;               // world space, or screen pixels (z 0) for the interface
        std::uint32_t layers = 0;  // culling bit of a world piece; 0 for the interface
    };
    struct View {
        Mat4 viewProj;
        Rect pixels;
        std::uint32_t mask = 0;
    };

    void collect(std::span<Camera* const> cameras, const std::vector<UiDrawItem>& ui, int width, int height);
    void compare();
    void damage(const Entry& e);
    void damageRect(float x0, float y0, float x1, float y1);

    std::vector<Entry> previous_, current_;
    std::vector<View> views_;
    std::uint64_t sceneHash_ = 0, previousSceneHash_ = 0;
    int width_ = 0, height_ = 0;
    bool valid_ = false;
    bool orderChanged_ = false;
    std::uint64_t frame_ = 0;
    AnimatedTest animated_ = nullptr;
    // Damage so far this frame, in pixels.
    bool damaged_ = false;
    float dx0_ = 0, dy0_ = 0, dx1_ = 0, dy1_ = 0;
    // Scratch of the unordered comparison, kept to reuse its memory.
    std::vector<std::pair<const void*, std::uint32_t>> byKeyOld_, byKeyNew_;
    std::vector<std::int64_t> matchedOld_;
};

// Where a text's glyphs may reach, in its own local units: its rect and every laid-out line, with
// room for strokes that lean past a line box.
Rect textReach(const Text& text, const Rect& rect);
// The same for a world text, as a world box.
Bounds worldTextReach(const WorldText& text);
// Particle quads face the camera, so a turned view sees their corners past the box of their sizes.
Bounds billboardReach(const ParticleSystem& particles);
// Screen pixels an interface item may touch, its clip applied (empty when clipped away).
Rect uiItemReach(const UiDrawItem& item);

}  // namespace pg
