// Jeeps, buses and trucks in side view.
#include <algorithm>
#include <cmath>

#include "pictures/kinds.h"

namespace assetgen::pics {
namespace {

// Draws side views of jeeps, buses and trucks as grids of roles such as Body, Glass and Trim,
// whose colours are kept apart in `wish`. Each kind draws its sizes from the picture's random
// stream, turns corner points into a Shape, fills it, then lays windows, shading, trim and wheels
// over it. Later steps overwrite earlier ones or test the role they find, so the order of painting
// is part of the result. The stream is shared by the whole picture: adding, dropping or moving one
// random draw changes every value taken after it for the same seed. Heights are cells above the
// ground, so a canvas row is ground minus height.
int row(float y) { return static_cast<int>(std::lround(y)); }
int col(float x) { return static_cast<int>(std::lround(x)); }

// Needs at least one point, as the bounds start from pts[0]. The belt is rounded to a whole row
// while the ground and glass limits stay as given. Wheels are left empty, so the caller must set
// them before any step that reads them.
Shape boxShape(std::vector<Pt> pts, int smooth, float ground, float belt, float gx0, float gx1) {
    Shape s;
    s.outline = smoothClosed(pts, smooth);
    s.ground = ground;
    s.belt = std::round(belt);
    s.glassX0 = gx0;
    s.glassX1 = gx1;
    s.x0 = pts[0].x;
    s.x1 = pts[0].x;
    // The bounds come from the corner points as given, not from the smoothed outline.
    for (const Pt& q : pts) s.x0 = std::min(s.x0, q.x), s.x1 = std::max(s.x1, q.x);
    return s;
}

// Dark plastic arcs over the wheels of off-roaders.
void flares(Pic& p, const Shape& s, float width) {
    for (const Wheel& w : s.wheels) {
        // The centre is moved to the middle of a cell, so the arc comes out even on both sides: a
        // wheel at x 20.7 is centred on 20.5.
        const float cx = std::floor(w.x) + 0.5f, cy = std::floor(s.ground - w.r) + 0.5f;
        // Rows end at the wheel's centre, which leaves just the upper half of the ring.
        for (int y = static_cast<int>(cy - w.r - width - 1); y <= static_cast<int>(cy); ++y)
            for (int x = static_cast<int>(cx - w.r - width - 1); x <= static_cast<int>(cx + w.r + width + 1); ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                // With radius 6 and width 1.2 the ring covers distances above 6.9 and up to 8.1,
                // so straight above the centre the cells 7 and 8 away are painted. Empty cells are
                // painted too, which lets the flare stand out from the body.
                if (d > w.r + 0.9f && d <= w.r + 0.9f + width) p.set(x, y, Trim);
            }
    }
}

// Windows in a row: panes of `pane` cells with `gap`-cell pillars between x0 and x1, rows y0..y1.
void windowRow(Pic& p, int x0, int x1, int y0, int y1, int pane, int gap, Role pillar) {
    int x = x0;
    // Places whole panes only. With x0 11, x1 30, pane 6 and gap 2 the panes cover 11-16 and
    // 19-24; a third would need 27-32, so the rest stays as it was. `pane` must be above 0 or x
    // may stop advancing.
    while (x + pane - 1 <= x1) {
        // Glass replaces filled cells only, so the body must be filled first and the panes then
        // follow its outline.
        for (int yy = y0; yy <= y1; ++yy)
            for (int xx = x; xx < x + pane; ++xx)
                if (p.at(xx, yy) != Empty) p.set(xx, yy, Glass);
        x += pane;
        // A pillar role of Body means the gap is left untouched; x still advances over it.
        for (int k = 0; k < gap && x <= x1; ++k, ++x)
            for (int yy = y0; yy <= y1; ++yy)
                if (p.at(x, yy) != Empty && pillar != Body) p.set(x, yy, pillar);
    }
}

// The rail lies two rows above the roof and the posts fill the row between. Posts stand a quarter
// of the width apart but at least 3 cells: from 20 to 45 they fall on 20, 26, 32, 38 and 44, and
// the extra one at x1 closes the end. Luggage takes the three rows above the rail, its top row in
// Extra2.
void roofRack(Pic& p, int x0, int x1, int roofY, bool luggage) {
    p.cv.fillRect(x0, roofY - 2, x1, roofY - 2, Trim);
    for (int x = x0; x <= x1; x += std::max(3, (x1 - x0) / 4)) p.set(x, roofY - 1, Trim);
    p.set(x1, roofY - 1, Trim);
    if (luggage) {
        const int w = std::max(4, (x1 - x0) / 2);
        p.cv.fillRect(x0 + 2, roofY - 5, x0 + 1 + w, roofY - 3, Extra);
        p.cv.fillRect(x0 + 2, roofY - 5, x0 + 1 + w, roofY - 5, Extra2);
    }
}

const std::vector<std::uint32_t> kJeepColours = {0x5B7A3A, 0xD9B97A, 0xE8731C, 0xC62828, 0xF2F2EE, 0x2A2E35,
                                                 0xF4C430, 0x2F6DB5, 0x3E8E7E, 0x8C4A2F, 0x9AA0A6};

// Type 0 is open with no glass house, 1 is a closed body, 2 a cab with a bed behind it, and 3 a
// longer closed body with an extra pillar and luggage in every case.
Pic jeepKind(int m, std::uint64_t seed, int type) {
    Pic p(kCanvasW, kCanvasH, seed);
    Rng& r = p.rng;
    // The 6 extra cells leave room for the spare wheel behind the body: at the largest R it
    // reaches back to about 14 - 0.5 - 5.6 = 7.9.
    const float g = kGround, x0 = kLeft + 6;
    const float len = type == 3 ? r.real(48, 54) : type == 2 ? r.real(48, 54) : r.real(38, 45);
    const float R = r.real(5.8f, 6.6f), x1 = x0 + len;
    // Each height is built on the one below, so wheel, sill, belt and roof cannot change places. R
    // 6, sill 7.5, belt 14.5 and roof 22 put the roof at y 62.
    const float sill = R + r.real(1.2f, 2.2f), belt = sill + r.real(6.5f, 8), roof = belt + r.real(7, 8.5f);
    const float wsX = x1 - r.real(11, 13);
    // Must come before the single `wish` entries below, which replace or add to the base colours.
    baseColours(p, pickColour(r, kJeepColours));
    p.wish[Extra] = {0.35f, 0.3f, 0.25f};
    p.wish[Extra2] = {0.55f, 0.45f, 0.3f};
    Shape s;
    // On type 2 the first 42% of the length is bed: a length of 50 starts the cab at 14 + 21 = 35.
    const float cabX0 = type == 2 ? x0 + len * 0.42f : x0;
    if (type == 0) {
        s = boxShape({{x0, g - sill}, {x0, g - belt}, {wsX, g - belt}, {x1, g - belt + 0.7f}, {x1, g - sill}}, 1, g, g - belt, 0, 0);
    } else {
        // For types 1 and 3 cabX0 equals x0, so the second and third points coincide and the rear
        // wall runs straight up to the roof. On type 2 they differ and form the top edge of the
        // bed.
        s = boxShape({{x0, g - sill}, {x0, g - belt}, {cabX0, g - belt}, {cabX0, g - roof}, {wsX - 2.5f, g - roof}, {wsX, g - belt},
                      {x1, g - belt + 0.7f}, {x1, g - sill}},
                     1, g, g - belt, cabX0 + (type == 2 ? 1 : 0), wsX);
    }
    // Braced lists are evaluated left to right, so the rear wheel's random offset is taken before
    // the front one's.
    s.wheels = {{x0 + R + r.real(1.5f, 3.0f), R}, {x1 - R - r.real(1.5f, 2.5f), R}};
    // the spare on the tailgate shows behind the body
    if (type != 2) wheel(p, x0 - 0.5f, g - sill - R * 0.9f, R * 0.85f, Rims::Steel);
    fillShape(p, s);
    if (type != 0) {
        std::vector<float> pillars;
        // Pillar positions are shares of the cab's length. With the cab from 14 to 54 the first
        // stands at 54 - 18 = 36, and type 3 adds one at 14 + 8.8 = 22.8. Type 2 passes an empty
        // list.
        if (type == 1 || type == 3) pillars = {wsX - (wsX - cabX0) * 0.45f};
        if (type == 3) pillars.push_back(cabX0 + (wsX - cabX0) * 0.22f);
        glassHouse(p, s, pillars, 2, r.chance(0.5f) ? Trim : Body);
        glassStreaks(p, 6, 1);
    }
    shadeBody(p, Body, BodyLight, BodyShade, 2, g - sill);
    const int beltRow = row(g - belt);
    if (type == 0) {
        // open top: leaning windscreen frame, seats, roll bar
        for (int k = 0; k < 6; ++k) {
            // The integer division makes the lean: k 0 to 2 stay in the column of wsX, k 3 to 5
            // move one cell back. Row k 5 is all Trim and closes the frame at the top.
            const int y = beltRow - 1 - k, xw = col(wsX) - k / 3;
            p.set(xw, y, Trim);
            p.set(xw - 1, y, k == 5 ? Trim : Glass);
            p.set(xw - 2, y, Trim);
        }
        // The roll bar tops out at beltRow - 6, the same row as the windscreen frame.
        const int rb = col(x0 + len * 0.3f);
        p.cv.fillRect(rb, beltRow - 6, rb, beltRow - 1, Trim);
        p.cv.fillRect(rb, beltRow - 6, rb + 6, beltRow - 6, Trim);
        p.cv.fillRect(col(wsX) - 7, beltRow - 3, col(wsX) - 6, beltRow - 1, Interior);
        p.cv.fillRect(rb + 2, beltRow - 3, rb + 3, beltRow - 1, Interior);
    }
    if (type == 2) {
        // pickup bed edge
        for (int x = col(x0) + 1; x < col(cabX0) - 1; ++x) p.set(x, beltRow + 1, Trim);
        p.cv.fillRect(col(cabX0) + 2, row(g - roof) - 1, col(wsX) - 4, row(g - roof) - 1, Trim);  // light bar
        for (int x = col(cabX0) + 3; x < col(wsX) - 4; x += 2) p.set(x, row(g - roof) - 1, Light);
    }
    // The test of type 3 comes first, so its luggage takes no random number, while type 1 does
    // take one.
    if (type == 1 || type == 3) roofRack(p, col(cabX0) + 2, col(wsX) - 4, row(g - roof), type == 3 || r.chance(0.5f));
    // doors and handle
    const int doorX = col(wsX) - 1;
    // Seams name Body as the role to work on, so they belong after the body is filled and shaded.
    // The second seam lies 28% of the length further back, 14 cells for a length of 50.
    seam(p, doorX, beltRow + 1, row(g - sill) - 2, Body, BodyShade);
    seam(p, doorX - col(len * 0.28f), beltRow + 1, row(g - sill) - 2, Body, BodyShade);
    p.set(doorX - 3, beltRow + 2, Trim);
    p.set(doorX - 4, beltRow + 2, Trim);
    arches(p, s, 1.0f);
    flares(p, s, 1.2f);
    // side step and bumpers
    p.cv.fillRect(col(s.wheels[0].x + R + 1.5f), row(g - sill) + 1, col(s.wheels[1].x - R - 1.5f), row(g - sill) + 1, Trim);
    // Comes after the arches, flares and step so that none of them is painted over the wheels.
    wheels(p, s, r.chance(0.5f) ? Rims::Steel : Rims::Spokes);
    // Cells store roles rather than colours, so a wish may still be set after the cells that use
    // it are painted.
    p.wish[Tyre] = {0.25f, 0.25f, 0.28f};
    p.wish[Rim] = r.chance(0.4f) ? Rgb{0.95f, 0.95f, 0.95f} : Rgb{0.65f, 0.67f, 0.7f};
    const int bx = col(x1);
    p.cv.fillRect(bx - 1, row(g - sill) - 2, bx + 1, row(g - sill), Trim);
    if (r.chance(0.6f)) {  // bull bar
        p.cv.fillRect(bx + 2, row(g - belt) + 1, bx + 2, row(g - sill), Trim);
        p.cv.fillRect(bx, row(g - belt) + 1, bx + 2, row(g - belt) + 1, Trim);
    }
    p.cv.fillRect(col(x0) - 1, row(g - sill) - 2, col(x0), row(g - sill), Trim);
    // round lamp and grille slots on the nose
    p.cv.fillCircle(bx - 0.5f, g - belt + 2.0f, 1.3f, Light);
    for (int y = row(g - belt) + 4; y < row(g - sill) - 2; y += 2) p.set(bx, y, Trim);
    taillight(p, s, belt - 1.5f, 2, 1);
    // The random draw stands before the type test, so an open jeep takes the number as well,
    // though it has no pillar for a snorkel.
    if (r.chance(0.45f) && type != 0) {  // snorkel up the windscreen pillar
        const int sx = col(wsX) + 1;
        for (int y = row(g - sill) - 2; y >= row(g - roof) + 1; --y) p.set(sx, y, Trim);
        p.set(sx - 1, row(g - roof) + 1, Trim);
    }
    (void)m;
    return p;
}

// ---------------------------------------------------------------- buses

const std::vector<std::uint32_t> kBusColours = {0xE53935, 0x1E88E5, 0x43A047, 0xF4511E, 0x8E24AA, 0x00897B, 0xFDD835};

Pic busKind(int m, std::uint64_t seed) {
    Pic p(kCanvasW, kCanvasH, seed);
    Rng& r = p.rng;
    const int type = m % 5;  // 0 city, 1 school, 2 double-decker, 3 coach, 4 minibus
    const float g = kGround, x0 = kLeft;
    float len = 0, roof = 0, R = 0, sill = 0;
    // The comma operator works left to right, so each case takes the length from the stream first
    // and the roof second. Both are in cells; the longest coach ends at 8 + 100 = 108, well inside
    // the canvas width of 150.
    switch (type) {
    case 0: len = r.real(80, 92), roof = r.real(27, 29), R = 5.5f, sill = 4.5f; break;
    case 1: len = r.real(74, 84), roof = r.real(25, 27), R = 5.5f, sill = 5.0f; break;
    case 2: len = r.real(64, 72), roof = r.real(40, 43), R = 5.5f, sill = 4.5f; break;
    case 3: len = r.real(88, 100), roof = r.real(30, 32), R = 5.5f, sill = 5.0f; break;
    default: len = r.real(50, 56), roof = r.real(22, 24), R = 4.5f, sill = 4.0f; break;
    }
    const float x1 = x0 + len;
    Rgb body = type == 1 ? Rgb{0.98f, 0.78f, 0.1f} : type == 2 ? Rgb{0.85f, 0.12f, 0.12f} : pickColour(r, kBusColours, 0.04f);
    // A double-decker is red unless this 40% chance picks another colour; the other types take no
    // number here.
    if (type == 2 && r.chance(0.4f)) body = pickColour(r, kBusColours, 0.04f);
    baseColours(p, body);
    p.wish[Body2] = type == 4 ? Rgb{0.97f, 0.97f, 0.95f} : lighten(body, 0.8f);
    // Reads entries that baseColours has filled, so it cannot move above that call.
    p.wish[Stripe] = type == 1 ? p.wish[Outline] : p.wish[Chrome];
    Shape s;
    // Zero for all but type 1, so `x1 - hood` is the foot of the windscreen on every type.
    const float hood = type == 1 ? r.real(8, 10) : 0;
    if (type == 1) {
        s = boxShape({{x0, g - sill}, {x0, g - roof}, {x1 - hood - 2.5f, g - roof}, {x1 - hood, g - roof + 6}, {x1 - hood, g - 13},
                      {x1, g - 12}, {x1, g - sill}},
                     1, g, g - 14, 0, 0);
    } else if (type == 3) {
        s = boxShape({{x0, g - sill}, {x0, g - roof + 1}, {x0 + 2, g - roof}, {x1 - 8, g - roof}, {x1 - 1, g - roof + 6}, {x1, g - sill}}, 1, g,
                     g - 17, 0, 0);
    } else if (type == 4) {
        s = boxShape({{x0, g - sill}, {x0, g - roof + 1}, {x0 + 1, g - roof}, {x1 - 9, g - roof}, {x1 - 2, g - 13}, {x1, g - 11}, {x1, g - sill}},
                     1, g, g - 12, 0, 0);
    } else {
        s = boxShape({{x0, g - sill}, {x0, g - roof + 1}, {x0 + 1, g - roof}, {x1 - 2, g - roof}, {x1, g - roof + 2}, {x1, g - sill}}, 1, g,
                     g - 14, 0, 0);
    }
    // On type 1 the front wheel is also moved back by half the hood. Length 80 and hood 9 give 88
    // - 16 - 4.5 = 67.5.
    s.wheels = {{x0 + len * (type == 4 ? 0.2f : 0.18f), R}, {x1 - len * (type == 1 ? 0.2f : 0.16f) - hood * 0.5f, R}};
    // The coach's second rear axle sits 2R + 1 = 12 cells behind the first, one cell more than a
    // wheel's diameter. It goes in at the front of the list to keep the order from rear to front.
    if (type == 3) s.wheels.insert(s.wheels.begin(), Wheel{x0 + len * 0.18f - 2 * R - 1, R});
    fillShape(p, s);
    const int roofRow = row(g - roof), beltRow = row(s.belt);
    const int winTop = roofRow + (type == 3 ? 2 : 3), winBot = beltRow - (type == 3 ? 0 : 2);
    // First column of the windscreen. The side windows below end short of it: where a front door
    // follows, the door takes the columns from frontGlass - 5 to frontGlass - 2.
    const int frontGlass = col(x1 - hood) - (type == 4 ? 4 : 3);
    const int pane = type == 3 ? r.range(9, 12) : type == 4 ? 7 : r.range(6, 8);
    const Role pillar = type == 3 || r.chance(0.5f) ? Trim : Body;
    if (type == 2) {
        // The middle row splits the two decks. With roofRow 42 and beltRow 70 it is 56, giving
        // windows in rows 46-53 and 60-67 and a band on rows 56 and 57.
        const int mid = (roofRow + beltRow) / 2;
        windowRow(p, col(x0) + 3, frontGlass - 1, roofRow + 4, mid - 3, pane, 2, Body);
        windowRow(p, col(x0) + 3, frontGlass - 1, mid + 4, beltRow - 3, pane, 2, Body);
        sideLine(p, col(x0), col(x1), mid, Body, Body2);
        sideLine(p, col(x0), col(x1), mid + 1, Body, Body2);
    } else {
        windowRow(p, col(x0) + 3, frontGlass - (type == 1 ? 0 : 6), winTop, winBot, pane, type == 3 ? 1 : 2, pillar);
    }
    // windscreen
    for (int y = winTop - (type == 3 ? 1 : 0); y <= (type == 1 ? winBot : beltRow + 1); ++y)
        for (int x = frontGlass; x <= col(x1 - hood) + 1; ++x) {
            const int v = p.at(x, y);
            if (v == Empty) continue;
            // A cell turns to glass only if its neighbours to the right, above and diagonally
            // between are filled, which keeps a body-coloured rim along the front and any slope.
            // Glass already set counts as filled, so the loop's own changes do not disturb the
            // test.
            bool inner = p.at(x + 1, y) != Empty && p.at(x, y - 1) != Empty && p.at(x + 1, y - 1) != Empty;
            if (inner) p.set(x, y, Glass);
        }
    if (type == 0 || type == 3) {
        // front door and middle door
        for (int dx : {frontGlass - 5, col(x0 + len * 0.5f)}) {
            if (type == 3 && dx != frontGlass - 5) continue;
            // Done after the side windows, because the middle door replaces whatever panes lie
            // there. The crossbars fall on canvas rows divisible by 5 rather than being counted
            // from the door's top, so they line up on both doors.
            for (int y = winTop; y <= row(g - sill) - 2; ++y)
                for (int x = dx; x < dx + 4; ++x) p.set(x, y, (x == dx || x == dx + 3 || y == winTop) ? Trim : (x == dx + 1 || x == dx + 2) && y % 5 == 0 ? Trim : Glass);
        }
    }
    glassStreaks(p, pane + 2, 1);
    shadeBody(p, Body, BodyLight, BodyShade, 2, g - sill);
    // livery
    if (type == 1) {
        for (int y : {beltRow + 2, beltRow + 5, row(g - sill) - 2}) sideLine(p, col(x0), col(x1), y, Body, Stripe);
        // shadeBody has already run, so part of these rows may hold BodyShade instead of Body; the
        // second pass carries the stripes across those cells.
        for (int y : {beltRow + 2, beltRow + 5, row(g - sill) - 2}) sideLine(p, col(x0), col(x1), y, BodyShade, Stripe);
        p.cv.fillRect(col(x0), roofRow + 1, col(x0), roofRow + 2, Tail);
        p.cv.fillRect(col(x1 - hood) - 1, roofRow + 1, col(x1 - hood) - 1, roofRow + 1, Tail);
    } else if (type != 2) {
        // The stripes go onto Body cells, so glass and door frames in the same rows keep their
        // roles. On a coach the three rows from sy are followed by Stripe2 at sy + 3, and the bay
        // seams start at sy + 5.
        const int sy = beltRow + r.range(2, 4);
        for (int k = 0; k < (type == 3 ? 3 : 2); ++k) sideLine(p, col(x0), col(x1), sy + k, Body, Stripe);
        if (type == 3) {
            p.wish[Stripe2] = hsv(r.real(0, 360), 0.7f, 0.9f);
            sideLine(p, col(x0), col(x1), sy + 3, Body, Stripe2);
            // luggage bays
            for (float t : {0.35f, 0.5f, 0.65f}) seam(p, col(x0 + len * t), sy + 5, row(g - sill) - 2, Body, BodyShade);
        }
        if (type == 4) {
            // two-tone upper half
            for (int y = roofRow; y < beltRow - 0; ++y) sideLine(p, col(x0), col(x1), y, Body, Body2);
            // The same rows again for the cells that shading turned into BodyLight, which would
            // otherwise keep the lower half's colour.
            for (int y = roofRow; y < beltRow - 0; ++y) sideLine(p, col(x0), col(x1), y, BodyLight, Body2);
        }
    }
    // destination sign above the windscreen
    if (type == 0 || type == 2 || type == 3) {
        const int sx1 = col(x1) - 2, sx0 = sx1 - 8;
        p.cv.fillRect(sx0, roofRow + 1, sx1, roofRow + 2, Trim);
        // Lit cells zigzag between the sign's two rows: x 84, 86, 88 and 90 give offsets 0, 1, 0
        // and 1.
        for (int x = sx0 + 1; x < sx1; x += 2) p.set(x, roofRow + 1 + (x / 2) % 2, Indicator);
        if (type == 0) p.cv.fillRect(col(x0 + len * 0.25f), roofRow - 2, col(x0 + len * 0.5f), roofRow - 1, Body2Shade);  // roof unit
    }
    arches(p, s, 1.0f);
    wheels(p, s, type == 3 ? Rims::Dish : Rims::Steel);
    bumpers(p, s, sill + 1.5f, Trim, 3, 3);
    headlight(p, s, sill + 3, 2, 2);
    taillight(p, s, sill + 4, 3, 1);
    return p;
}

// ---------------------------------------------------------------- trucks

Shape cab(Pic& p, float x0, float len, float height, float g, float R, bool conventional, float& wsTop) {
    // The cab is painted at once, and the returned Shape is kept for the arches, wheels and lights
    // that come later. The roof's y goes back through `wsTop`.
    const float x1 = x0 + len;
    Shape s;
    if (conventional) {
        // The hood is 38% of the length. For 30 cells from x 80 that is 11.4, so the hood starts
        // at 98.6 and the door window runs from 89.6 to there.
        const float hoodL = len * 0.38f;
        // sleeper behind the door; only the door window is glass
        s = boxShape({{x0, g - 5}, {x0, g - height}, {x1 - hoodL - 2, g - height}, {x1 - hoodL, g - height + 10}, {x1, g - height + 12},
                      {x1, g - 5}},
                     1, g, g - height + 11, x1 - hoodL - 9, x1 - hoodL);
    } else {
        // The glass limit lies one cell past the front, as this cab has no hood and its window
        // runs on to the nose.
        s = boxShape({{x0, g - 5}, {x0, g - height}, {x1 - 2, g - height}, {x1, g - height + 4}, {x1, g - 5}}, 1, g, g - height + 12, x0 + 1,
                     x1 + 1);
    }
    s.wheels = {{x1 - (conventional ? len * 0.25f : len * 0.42f), R}};
    fillShape(p, s);
    glassHouse(p, s, {}, 0, Body);
    wsTop = g - height;
    return s;
}

Pic truckKind(int m, std::uint64_t seed) {
    Pic p(kCanvasW, kCanvasH, seed);
    Rng& r = p.rng;
    const float g = kGround, R = 5.5f;
    const int type = m % 5;  // 0 box, 1 tanker, 2 dump, 3 fire engine, 4 container semi
    // The fire engine's red is fixed and takes no colour from the stream.
    const Rgb cabColour = type == 3 ? Rgb{0.85f, 0.1f, 0.1f} : pickColour(r, {0x1E88E5, 0xE53935, 0xF9A825, 0x2E7D32, 0xEEEEEE, 0xEF6C00});
    baseColours(p, cabColour);
    // a polished tank shares the wheels' metal; a box is white
    p.wish[Body2] = type == 1 ? p.wish[Rim] : type == 4 ? hsv(r.real(0, 360), 0.65f, 0.8f) : p.wish[Chrome];
    // Derived from Body2, so it must follow that assignment; only the tanker takes the wheels'
    // shade instead.
    p.wish[Body2Shade] = type == 1 ? p.wish[RimShade] : scale(p.wish[Body2], 0.75f);
    p.wish[Extra] = {0.75f, 0.6f, 0.35f};
    p.wish[Extra2] = {0.55f, 0.42f, 0.25f};
    // Holds the cab first and the load second. The lights and bumpers at the end rely on that
    // order through front() and back().
    std::vector<Shape> parts;
    float wsTop = 0;
    if (type == 0 || type == 3) {
        // The first fire engine keeps its length, so its picture stays the one players have coloured;
        // later ones vary theirs and so their outline.
        const float cabLen = 16, boxLen = type == 3 ? (m < 5 ? 58 : r.real(44, 58)) : r.real(50, 58), x0 = kLeft;
        const float cabX = x0 + boxLen + 1;
        Shape c = cab(p, cabX, cabLen, 26, g, R, false, wsTop);
        // Shading is called while the cab is the only thing in Body. The fire engine's box is also
        // filled with Body, but later, and so keeps a flat colour.
        shadeBody(p, Body, BodyLight, BodyShade, 2, g - 5);
        Shape box = boxShape({{x0, g - 6}, {x0, g - 30}, {x0 + boxLen, g - 30}, {x0 + boxLen, g - 6}}, 0, g, g - 30, 0, 0);
        box.wheels = {{x0 + boxLen * 0.22f, R}, {x0 + boxLen * 0.22f + 2 * R + 1, R}};
        if (type == 3) {
            // fire engine: red body with lockers, white band, ladder on top
            box.outline = smoothClosed({{x0, g - 6}, {x0, g - 24}, {x0 + boxLen, g - 24}, {x0 + boxLen, g - 6}}, 0);
            // This outline is 24 cells high instead of 30, which leaves the rows above free for
            // the ladder. The ends do not move, so the bounds in `box` still hold.
            p.cv.fillPolygon(box.outline, Body);
            for (float t = 0.08f; t < 0.9f; t += 0.2f) {
                const int lx = col(x0 + boxLen * t);
                p.cv.fillRect(lx, row(g - 22), lx + col(boxLen * 0.16f), row(g - 10), Chrome);
                for (int y = row(g - 21); y < row(g - 10); y += 2) sideLine(p, lx + 1, lx + col(boxLen * 0.16f) - 1, y, Chrome, Rim);
            }
            // The band crosses the shaded cab as well as the flat box, so it takes one pass for
            // each role the cab's body can have.
            sideLine(p, col(x0), col(x0 + boxLen + cabLen), row(g - 8), Body, Stripe);
            sideLine(p, col(x0), col(x0 + boxLen + cabLen), row(g - 8), BodyShade, Stripe);
            sideLine(p, col(x0), col(x0 + boxLen + cabLen), row(g - 8), BodyLight, Stripe);
            // The rails lie at ly and ly - 2 with a rung in every third cell between. The ladder
            // hangs 4 cells over the rear, from x 4 when x0 is 8.
            const int ly = row(g - 26);
            p.cv.fillRect(col(x0) - 4, ly, col(x0 + boxLen) - 2, ly, Chrome);
            p.cv.fillRect(col(x0) - 4, ly - 2, col(x0 + boxLen) - 2, ly - 2, Chrome);
            for (int x = col(x0) - 4; x <= col(x0 + boxLen) - 2; x += 3) p.set(x, ly - 1, Chrome);
            // With the ground at 84 the ladder's lower rail is on row 58 and the box top on 60, so
            // this support fills row 59.
            p.cv.fillRect(col(x0 + boxLen) - 6, ly + 1, col(x0 + boxLen) - 5, row(g - 24) - 1, Trim);
            const int bx = col(cabX) + 3;
            p.cv.fillRect(bx, row(wsTop) - 1, bx + 8, row(wsTop) - 1, Gift2);  // light bar
            p.cv.fillRect(bx + 3, row(wsTop) - 1, bx + 5, row(wsTop) - 1, Tail);
            p.wish[Gift2] = {0.2f, 0.45f, 1.0f};
            p.wish[Stripe] = {1.0f, 0.95f, 0.3f};
        } else {
            p.cv.fillPolygon(box.outline, Body2);
            // Body2 is passed as the light role too, so the box gets a shaded part but no lighter
            // one.
            shadeBody(p, Body2, Body2, Body2Shade, 2, g - 6);
            // livery: three slanted bands towards the rear and a line along the bottom
            p.wish[Stripe2] = hsv(r.real(0, 360), 0.8f, 0.85f);
            // Each band is 3 cells wide and starts 6 after the last. It moves one cell forward for
            // every two rows up, 10 cells over the 20 rows from bottom to top.
            for (int k = 0; k < 3; ++k)
                for (int y = row(g - 28); y <= row(g - 8); ++y)
                    for (int w = 0; w < 3; ++w) p.cv.paint(col(x0 + 4 + k * 6) + w + (row(g - 8) - y) / 2, y, Stripe2);
            p.cv.fillRect(col(x0), row(g - 9), col(x0 + boxLen) - 1, row(g - 9), Stripe2);
            for (int x = col(x0) + 1; x < col(x0 + boxLen); x += 12) seam(p, x, row(g - 29), row(g - 7), Body2, Body2Shade);
        }
        parts.push_back(c);
        parts.push_back(box);
    } else if (type == 1 || type == 4) {
        // semi: conventional tractor with sleeper and a long trailer
        const float tLen = type == 1 ? r.real(70, 78) : r.real(76, 84), x0 = kLeft;
        // The trailer reaches 4 cells over the tractor and is painted after it, so it covers the
        // tractor's rear edge.
        const float cabX = x0 + tLen - 4;
        Shape c = cab(p, cabX, 30, 33, g, R, true, wsTop);
        // Add wheels before the push_back below: `parts` stores copies, and a later change to `c`
        // would not reach them.
        c.wheels.push_back({cabX + 6, R});
        shadeBody(p, Body, BodyLight, BodyShade, 2, g - 5);
        const int stack = col(cabX + 12);
        p.cv.fillRect(stack, row(g - 31), stack, row(g - 10), Chrome);  // exhaust stack
        Shape tr;
        if (type == 1) {
            tr = boxShape({{x0, g - 8}, {x0, g - 20}, {x0 + 2, g - 25}, {x0 + tLen - 2, g - 25}, {x0 + tLen, g - 20}, {x0 + tLen, g - 8}}, 2, g, 0,
                          0, 0);
            p.cv.fillPolygon(tr.outline, Body2);
            shadeBody(p, Body2, Chrome, Body2Shade, 3, g - 8);
            for (float t : {0.2f, 0.4f, 0.6f, 0.8f}) seam(p, col(x0 + tLen * t), row(g - 26), row(g - 8), Body2, RimShade);
            p.wish[Stripe2] = hsv(r.real(0, 360), 0.85f, 0.85f);
            // The stripe goes onto Body2 cells, and the seams above have already become RimShade,
            // so it is broken at each seam.
            sideLine(p, col(x0), col(x0 + tLen), row(g - 16), Body2, Stripe2);
            sideLine(p, col(x0), col(x0 + tLen), row(g - 15), Body2, Stripe2);
        } else {
            tr = boxShape({{x0, g - 8}, {x0, g - 31}, {x0 + tLen, g - 31}, {x0 + tLen, g - 8}}, 0, g, 0, 0, 0);
            p.cv.fillPolygon(tr.outline, Body2);
            for (int x = col(x0) + 1; x < col(x0 + tLen); x += 2) seam(p, x, row(g - 30), row(g - 9), Body2, Body2Shade);
            p.cv.fillRect(col(x0), row(g - 31), col(x0 + tLen), row(g - 31), Body2Shade);
        }
        // Painted after the trailer so that it covers the bottom edge.
        p.cv.fillRect(col(x0) + 2, row(g - 8), col(x0 + tLen), row(g - 7), Trim);  // chassis
        tr.ground = g;
        tr.wheels = {{x0 + 7, R}, {x0 + 7 + 2 * R + 1, R}};
        parts.push_back(c);
        parts.push_back(tr);
    } else {
        // dump truck: cab-over with a tipping body full of sand
        const float x0 = kLeft, bedLen = r.real(40, 46), cabX = x0 + bedLen + 2;
        Shape c = cab(p, cabX, 16, 25, g, R, false, wsTop);
        shadeBody(p, Body, BodyLight, BodyShade, 2, g - 5);
        Shape bed = boxShape({{x0, g - 10}, {x0 - 1, g - 22}, {x0 + bedLen + 1, g - 22}, {x0 + bedLen - 2, g - 10}}, 0, g, 0, 0, 0);
        // Replaces the wishes set at the top of the method. Both entries are needed, since the
        // shade does not follow a new Body2 by itself.
        p.wish[Body2] = {0.96f, 0.7f, 0.1f};
        p.wish[Body2Shade] = {0.75f, 0.5f, 0.05f};
        // The heap is centred on the bed's rim and painted first, so the bed hides its lower half
        // and about four rows show above.
        p.cv.fillEllipse(x0 + bedLen * 0.5f, g - 22, bedLen * 0.45f, 4.5f, Extra);
        p.cv.fillPolygon(bed.outline, Body2);
        shadeBody(p, Body2, Body2, Body2Shade, 2, g - 10);
        for (float t : {0.25f, 0.5f, 0.75f}) seam(p, col(x0 + bedLen * t), row(g - 21), row(g - 11), Body2, Body2Shade);
        for (int x = col(x0); x < col(x0 + bedLen); x += 3) p.cv.paint(x, row(g - 24), Extra2);
        p.cv.fillRect(col(x0) + 2, row(g - 9), col(cabX), row(g - 8), Trim);
        bed.ground = g;
        bed.wheels = {{x0 + bedLen * 0.3f, R}, {x0 + bedLen * 0.3f + 2 * R + 1, R}};
        parts.push_back(c);
        parts.push_back(bed);
    }
    glassStreaks(p, 6, 1);
    // Runs once both parts are painted, so that neither the load nor the chassis covers an arch or
    // a wheel.
    for (const Shape& s : parts) {
        arches(p, s, 0.8f);
        wheels(p, s, Rims::Steel);
    }
    const Shape& c = parts.front();
    headlight(p, c, 8, 2, 1);
    taillight(p, parts.back(), 10, 2, 1);
    bumpers(p, c, 7, Trim, 3, 0);
    return p;
}

}  // namespace

// `m` should not be negative: the remainder keeps its sign, so -1 would give type -1, which is
// none of the four. Picture 6 gives type 2.
Pic jeep(int m, std::uint64_t seed) { return jeepKind(m, seed, m % 4); }
Pic bus(int m, std::uint64_t seed) { return busKind(m, seed); }
Pic truck(int m, std::uint64_t seed) { return truckKind(m, seed); }

}  // namespace assetgen::pics
