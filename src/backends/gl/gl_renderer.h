// Draws the engine's rendering model and interface with OpenGL ES 3.0; knows nothing of windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/image/image.h"
#include "platform/ui/frame_damage.h"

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
    bool drawn = false;          // false: nothing had changed and the last frame still stands
    bool partial = false;        // only `area` was drawn again
    long long pixelsDrawn = 0;   // the area drawn (the whole frame unless partial)
    long long texelsUploaded = 0;  // texture pixels sent to the GPU
};

// Frames since the renderer started, by how much of them was drawn.
struct DrawCounters {
    std::uint64_t full = 0, partial = 0, skipped = 0;
    double pixelsDrawn = 0;   // summed over drawn frames
    double pixelsFramed = 0;  // what drawing every frame whole would have cost
};

// Per camera, by depth: clear, then opaque meshes (instanced, depth tested), then one sorted list
// of sprites, particles, world texts, number grids and blended meshes (sorting layer, order, then
// back to front), and finally the interface over everything. Meshes whose material is "Sprites/Default", or whose
// colour alpha is below 1, are the blended ones; the rest are opaque.
//
// The frame is drawn into the renderer's own colour buffer, so it can be read back at any time and
// shown in a window with present(), or straight into a window that keeps it (drawIntoWindow).
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();  // frees the GL objects: the context must still be current
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current OpenGL ES 3.0 context. False with the reason when shaders do not build.
    bool init(std::string& error);
    bool ready() const;

    // One frame of the engine's model at width x height pixels. With change tracking on, only what
    // changed since the last render is drawn again (nothing when nothing did); `whole` draws it all.
    void render(Engine& engine, int width, int height, bool whole = false);
    // Off by default: tests and screenshots get every frame drawn whole.
    void setTrackChanges(bool on);
    bool trackChanges() const;
    // Draws straight into framebuffer 0, for a window whose back buffer keeps its pixels from frame
    // to frame (it is copied to the screen, never swapped); present() then copies nothing. Reads
    // come from there too.
    void drawIntoWindow(bool on);
    const DrawCounters& counters() const;
    // Copies the last frame into framebuffer 0 (a window's back buffer) of the given size. With
    // onlyChanged and a target of the frame's size, only what was drawn since the last present is
    // copied (the target must still hold the frame before). Answers the part of the target copied.
    FrameDamage::Area present(int targetWidth, int targetHeight, bool onlyChanged = false);
    // Pixels of the last frame inside rect (pixels, origin bottom-left, clipped to the frame), RGBA32.
    bool readPixels(Rect rect, Image& out);
    int frameWidth() const;
    int frameHeight() const;

    const FrameStats& stats() const;
    // Waits until everything asked of the GPU so far is done.
    void finish();
    // glGetError after every pass; on by default in debug builds. Counted, and logged once.
    void setCheckErrors(bool on);
    int errorCount() const;
    const std::string& firstError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pg::gl
