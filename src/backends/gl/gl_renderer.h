// Draws the engine's rendering model and interface with OpenGL ES 3.0; knows nothing of windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/image/image.h"

namespace pg {
class Engine;
}

namespace pg::gl {

// What the last frame cost.
struct FrameStats {
    int drawCalls = 0;
    int cameras = 0;
    int meshRenderers = 0;  // drawn, all cameras
    int meshBatches = 0;    // instanced draws of equal mesh + material
    int sprites = 0;
    int particles = 0;
    int glyphs = 0;
    int uiItems = 0;
};

// Per camera, by depth: clear, then opaque meshes (instanced, depth tested), then one sorted list
// of sprites, particles, world texts and blended meshes (sorting layer, order, then back to front),
// and finally the interface over everything. Meshes whose material is "Sprites/Default", or whose
// colour alpha is below 1, are the blended ones; the rest are opaque.
//
// The frame is drawn into the renderer's own colour buffer, so it can be read back at any time and
// shown in a window with present().
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();  // frees the GL objects: the context must still be current
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current OpenGL ES 3.0 context. False with the reason when shaders do not build.
    bool init(std::string& error);
    bool ready() const;

    // One frame of the engine's model at width x height pixels.
    void render(Engine& engine, int width, int height);
    // Copies the last frame into framebuffer 0 (a window's back buffer) of the given size.
    void present(int targetWidth, int targetHeight);
    // Pixels of the last frame inside rect (pixels, origin bottom-left, clipped to the frame), RGBA32.
    bool readPixels(Rect rect, Image& out);
    int frameWidth() const;
    int frameHeight() const;

    const FrameStats& stats() const;
    // glGetError after every pass; on by default in debug builds. Counted, and logged once.
    void setCheckErrors(bool on);
    int errorCount() const;
    const std::string& firstError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pg::gl
