// Side-view vehicle drawing for the catalogue pictures: colour roles, body profiles, glass, wheels, details.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/draw.h"
#include "common/palette.h"
#include "platform/image/image.h"

namespace assetgen::pics {

// What a cell shows. Each role used in a picture becomes one palette colour; the order is the
// order in which colours get their wish when two would be too close.
enum Role : std::uint8_t {
    Empty = 0,
    Outline,
    Body,
    Glass,
    Tyre,
    Rim,
    Light,
    Tail,
    BodyShade,
    BodyLight,
    GlassLight,
    RimShade,
    Chrome,
    Trim,  // black plastic: bumpers, pillars, grilles, flares
    Stripe,
    Stripe2,
    Body2,
    Body2Shade,
    Decal,  // white-ish lettering and roundels
    Indicator,
    Interior,
    Snow,
    SnowShade,
    Leaf,
    LeafShade,
    Wood,
    Gift,
    Gift2,
    Ribbon,
    Hill,
    HillShade,
    Extra,
    Extra2,
    kRoleCount
};

struct Wheel {
    float x = 0, r = 4;
};

enum class Rims { Spokes, Dish, Star, Steel, Wire, Deep, Turbine };

// One side-view body: a closed outline (rear to front along the top, back along the bottom),
// the beltline below which the body is solid, and where the glass may go.
struct Shape {
    std::vector<Pt> outline;
    float ground = 0;
    float belt = 0;
    float glassX0 = 0, glassX1 = 0;  // greenhouse span along the beltline
    std::vector<Wheel> wheels;
    float x0 = 0, x1 = 0;  // rear and front ends
};

// A digit drawn after the picture is turned, so that numbers never read mirrored.
struct Label {
    int x, y, digit;
    Role role;
};

// A picture being drawn: the cells, the wished colour of every role, its random stream.
struct Pic {
    Pic(int w, int h, std::uint64_t seed) : cv(w, h), rng(seed) {}
    CellCanvas cv;
    std::array<Rgb, kRoleCount> wish{};
    Rng rng;
    bool outlined = false;  // finish() adds the silhouette outline unless a drawer already did
    std::vector<Label> labels;

    void set(int x, int y, Role r) { cv.set(x, y, r); }
    int at(int x, int y) const { return cv.at(x, y); }
};

// Corner rounding of a closed outline (Chaikin), `iterations` times.
std::vector<Pt> smoothClosed(const std::vector<Pt>& poly, int iterations);
// y of the outline's upper edge at x (first crossing from the top); `fallback` where none.
float topAt(const std::vector<Pt>& poly, float x, float fallback);

void fillShape(Pic& p, const Shape& s, Role r = Body);
// Glass in the greenhouse: body cells above the belt at least one cell inside the outline.
// `pillars` are x positions of pillars of width `pillarW` drawn in `pillarRole`.
void glassHouse(Pic& p, const Shape& s, const std::vector<float>& pillars, int pillarW, Role pillarRole,
                Role frameRole = Body);
// Diagonal streaks across glass.
void glassStreaks(Pic& p, int period, int width);
// Top edges lit, lower band shaded, only on cells of `base`.
void shadeBody(Pic& p, Role base, Role light, Role shade, int shadeRows, float bottomY);
void arches(Pic& p, const Shape& s, float gap, Role r = Outline);
void wheel(Pic& p, float cx, float cy, float r, Rims style, bool whitewall = false);
void wheels(Pic& p, const Shape& s, Rims style, bool whitewall = false);

// Replaces cells of `from` inside a rectangle (inclusive) with `to`.
void recolourRect(Pic& p, int x0, int y0, int x1, int y1, Role from, Role to);
// A vertical seam of `r` over cells of `on` between y0 and y1.
void seam(Pic& p, int x, int y0, int y1, Role on, Role r);
// Turns the picture to face the other way (labels keep reading left to right).
void mirrorPic(Pic& p);
// The picture's cells: outline added, cropped to the drawing, colours legalised. Empty cells are
// transparent. Also gives the palette used, for checks.
pg::Image finish(Pic& p, std::vector<Level3>* paletteOut = nullptr);

// Default wishes for the roles every vehicle shares; `bodyHue` tints the outline.
void baseColours(Pic& p, Rgb body);

}  // namespace assetgen::pics
