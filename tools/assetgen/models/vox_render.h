// A small software renderer for the generators: lit quads with a depth buffer, orthographic camera,
// soft ground shadow and supersampling. Thumbnails and contact sheets are drawn with it.
#pragma once

#include <cstdint>
#include <vector>

#include "models/vox_core.h"
#include "platform/image/image.h"

namespace assetgen::models {

struct Quad {
    V3 p[4];       // corners in order around the quad (a parallelogram for voxel faces)
    V3 normal;     // outward, world space
    Rgb colour;
    float alpha = 1;
    bool glossy = false;  // glass: a highlight streak
    bool bevel = true;    // darken the quad's border a little so voxels read as blocks
    bool shadowCaster = true;
};

struct RenderList {
    std::vector<Quad> quads;
    void add(const Quad& q) { quads.push_back(q); }
};

// One voxel as the renderer sees it: grid cell, colour, glass or not.
struct VoxelCell {
    int x, y, z;
    Rgb colour;
    bool glossy = false;
};

// Faces of the voxels that are not covered by a neighbour. A cell (x, y, z) becomes a cube of side
// `size` centred at offset + rot * ((x, y, z) + 0.5) * size.
void addVoxelFaces(RenderList& list, const std::vector<VoxelCell>& cells, const M3& rot, V3 offset, double size);

// A flat rectangle on the ground (y = height), centred at (cx, cz), turned by yawDeg about y.
void addGroundRect(RenderList& list, double cx, double cz, double width, double length, double yawDeg, Rgb colour,
                   double height = 0, bool bevel = false);

struct Camera {
    M3 view;              // world -> view; the camera looks along +z of view space, y up
    bool fit = true;      // fit everything into the image with `margin` pixels around
    int margin = 8;
    double pixelsPerUnit = 1;  // when not fitting
    V3 centre;            // view-space point at the image centre when not fitting
    V3 light{-0.45, 0.75, -0.5};  // towards the light, view space
    bool shadow = true;   // soft shadow on the lowest ground plane
    int supersample = 3;
};

// RGBA, transparent where nothing was drawn.
pg::Image renderQuads(const RenderList& list, const Camera& cam, int width, int height);

// A three-quarter view: turn by yawDeg about y, then tip the top towards the viewer by pitchDeg.
M3 threeQuarterView(double yawDeg, double pitchDeg);

// Contact-sheet helpers.
void blit(const pg::Image& src, pg::Image& dst, int x, int y);  // alpha-over, top-left origin for y
void fillRect(pg::Image& img, int x, int y, int w, int h, Rgb c);  // top-left origin
pg::Image downscale(const pg::Image& src, int factor);

}  // namespace assetgen::models
