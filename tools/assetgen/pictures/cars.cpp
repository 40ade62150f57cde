// Cars in side view: classic cars, sports cars, supercars and hypercars, each with a few body types.
#include <algorithm>
#include <cmath>

#include "pictures/kinds.h"

namespace assetgen::pics {

// Turns a profile into the outline and anchor points that the drawing helpers share. The car faces
// right: the tail is at x0, the nose at x1, and y grows downwards, so a height h becomes g - h.
// The roof gets whatever length the other runs leave: with len 60, deckLen 13, rwRun 4, hoodLen 18
// and wsRun 3 it runs from 17 to 39 behind the windscreen, 22 long. A larger deck or bonnet
// therefore shortens the roof and not the car.
Shape carShape(const Profile& pr, float x0, float g) {
    Shape s;
    const float x1 = x0 + pr.len;
    std::vector<Pt> pts = {
        {x0, g - pr.sillH},
        {x0, g - pr.tailH},
        {x0 + pr.deckLen, g - pr.beltH},
        {x0 + pr.deckLen + pr.rwRun, g - pr.roofH + pr.roofDrop},
        {x1 - pr.hoodLen - pr.wsRun, g - pr.roofH},
        {x1 - pr.hoodLen, g - pr.beltH},
        {x1, g - pr.noseH},
        {x1, g - pr.sillH},
    };
    s.outline = smoothClosed(pts, pr.smooth);
    s.ground = g;
    // The belt is rounded here once, so the glass, seams and panels measured from it later agree
    // on one row, while the outline itself keeps the unrounded height.
    s.belt = std::round(g - pr.beltH);
    s.glassX0 = x0 + pr.deckLen;
    s.glassX1 = x1 - pr.hoodLen;
    s.x0 = x0;
    s.x1 = x1;
    // The order is relied on throughout: wheels[0] is the rear wheel and wheels[1] the front one.
    // Each is set in from its own end of the body by the overhang.
    s.wheels = {{x0 + pr.rearOH, pr.wheelR}, {x1 - pr.frontOH, pr.wheelR}};
    return s;
}

// Paints lamp pixels inwards from the nose, on `rows` rows going down from height h. It finds the
// edge in the pixels already drawn and not in the outline, so the body has to be filled first. The
// scan starts two pixels beyond x1 so that parts sticking out, such as a bumper, count as the
// edge. Empty pixels are left alone, so a row with nothing on it gets no lamp there.
void headlight(Pic& p, const Shape& s, float h, int rows, int cols) {
    const int y0 = static_cast<int>(std::lround(s.ground - h));
    for (int y = y0; y < y0 + rows; ++y) {
        // the front edge of the body on this row
        int xf = static_cast<int>(s.x1) + 2;
        while (xf > 0 && p.at(xf, y) == Empty) --xf;
        for (int c = 0; c < cols; ++c)
            if (p.at(xf - c, y) != Empty) p.set(xf - c, y, Light);
    }
}

// The mirror of headlight: it scans right from two pixels behind the tail and paints inwards. On a
// row with nothing drawn the scan runs to the canvas width.
void taillight(Pic& p, const Shape& s, float h, int rows, int cols) {
    const int y0 = static_cast<int>(std::lround(s.ground - h));
    for (int y = y0; y < y0 + rows; ++y) {
        int xr = static_cast<int>(s.x0) - 2;
        while (xr < p.cv.width() && p.at(xr, y) == Empty) ++xr;
        for (int c = 0; c < cols; ++c)
            if (p.at(xr + c, y) != Empty) p.set(xr + c, y, Tail);
    }
}

// Draws a bumper two rows high at each end, starting at height h. `front` and `rear` are widths in
// pixels, counting one that sticks out past the body; 0 leaves that end without a bumper.
void bumpers(Pic& p, const Shape& s, float h, Role r, int front, int rear) {
    // Bumpers hug the body's real ends on their rows, wherever rounding put them.
    const int y0 = static_cast<int>(std::lround(s.ground - h));
    for (int y = y0; y <= y0 + 1; ++y) {
        int xf = -1, xr = -1;
        for (int x = 0; x < p.cv.width(); ++x)
            if (p.at(x, y) != Empty) {
                // Going left to right, the first filled pixel is kept as the rear end and the last
                // one seen becomes the front end. Both stay -1 on an empty row, which is then
                // skipped.
                if (xr < 0) xr = x;
                xf = x;
            }
        if (xf < 0) continue;
        // fillRect includes both end columns. With front = 4 and the body ending at xf = 70 this
        // fills 68 to 71: three pixels over the body and one in front of it.
        if (front > 0) p.cv.fillRect(xf - front + 2, y, xf + 1, y, r);
        if (rear > 0) p.cv.fillRect(xr - 1, y, xr + rear - 2, y, r);
    }
}

// Recolours one row between two columns, both included and given in either order, but only where
// the pixel has the role `on`. Glass, wheels and trim in the way are kept. As it matches a single
// role, a line that should also cross shaded body needs a second call with that role.
void sideLine(Pic& p, int x0, int x1, int y, Role on, Role r) {
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
        if (p.at(x, y) == on) p.set(x, y, r);
}

// Picks one colour from the list and shifts its brightness. The same offset goes to red, green and
// blue, which keeps the hue roughly in place until a channel hits 0 or 1. For 0xD83A3A the base is
// about 0.85, 0.23, 0.23; an offset of 0.05 gives 0.90, 0.28, 0.28. The list must not be empty.
// Two numbers are drawn, the index first.
Rgb pickColour(Rng& rng, const std::vector<std::uint32_t>& hexes, float jitter) {
    const std::uint32_t h = hexes[static_cast<std::size_t>(rng.range(0, static_cast<int>(hexes.size())))];
    Rgb c{((h >> 16) & 0xFF) / 255.0f, ((h >> 8) & 0xFF) / 255.0f, (h & 0xFF) / 255.0f};
    const float j = rng.real(-jitter, jitter);
    return {std::clamp(c.r + j, 0.0f, 1.0f), std::clamp(c.g + j, 0.0f, 1.0f), std::clamp(c.b + j, 0.0f, 1.0f)};
}

namespace {

// Rounds to the nearest pixel row. Parts that have to meet should get their rows through this, as
// a plain cast would cut the fraction off instead.
int row(float y) { return static_cast<int>(std::lround(y)); }

// Doors: seams and a handle between the wheels, below the belt.
void doors(Pic& p, const Shape& s, const std::vector<float>& seamsX, int handleRole, float sillH) {
    // Seams start one row under the belt, so they stay off the glass line, and stop two rows above
    // the sill.
    const int top = row(s.belt) + 1, bottom = row(s.ground - sillH) - 2;
    for (float x : seamsX) seam(p, static_cast<int>(std::lround(x)), top, bottom, Body, BodyShade);
    // Only the first seam in the list gets a handle, two pixels wide and starting two pixels to
    // its right, so the order of seamsX matters. Passing Empty as the role draws the seams alone.
    if (!seamsX.empty() && handleRole != Empty) {
        const int hx = static_cast<int>(std::lround(seamsX.front())) + 2;
        p.set(hx, top + 1, static_cast<Role>(handleRole));
        p.set(hx + 1, top + 1, static_cast<Role>(handleRole));
    }
}

// Front-wing fenders of older cars: rounded humps over each wheel.
void fenders(Pic& p, const Shape& s, float rx, float ry, float lift) {
    // The centre is moved to the middle of the wheel's pixel column so the hump comes out
    // symmetrical. For a wheel of radius 5 with ry 6.5 and lift 0.6 the hump tops out 12.1 above
    // the ground. It is painted as Body, so it has to come before shadeBody to be shaded with the
    // rest, and before the arches and wheels that go over it.
    for (const Wheel& w : s.wheels) p.cv.fillEllipse(std::floor(w.x) + 0.5f, s.ground - w.r - lift, rx, ry, Body);
}

// A number in a white roundel, as on race cars.
void roundel(Pic& p, int cx, int cy, int number, Role disc, Role ink) {
    // The half pixel centres the disc on the pixel (cx, cy). Only the disc is painted now; the
    // digit is queued in p.labels. Just the last digit is kept, so 17 shows as 7.
    p.cv.fillCircle(cx + 0.5f, cy + 0.5f, 3.6f, disc);
    p.labels.push_back({cx - 1, cy - 2, number % 10, ink});
}

// A blade standing `lift` rows above height h, reaching from one pixel behind the tail to x0 +
// len, which makes it len + 2 pixels long. With len 9 and lift 1 it is 11 pixels on struts at x0 +
// 2 and x0 + 7. At len 6 or less the second strut is left out, since it would crowd the first.
void spoiler(Pic& p, const Shape& s, float h, int len, int lift, Role r) {
    const int y = row(s.ground - h) - lift;
    const int x0 = static_cast<int>(s.x0);
    p.cv.fillRect(x0 - 1, y, x0 + len, y, r);
    for (int k = 1; k <= lift; ++k) {
        p.set(x0 + 2, y + k, r);
        if (len > 6) p.set(x0 + len - 2, y + k, r);
    }
}

// One pillar position as a share of the glass length, measured from the rear: with glass from 40
// to 70, t = 0.5 gives 55 and t = 0.7 gives 61. It returns a list because that is what glassHouse
// takes.
std::vector<float> midPillar(const Shape& s, float t = 0.5f) { return {s.glassX0 + (s.glassX1 - s.glassX0) * t}; }

// ---------------------------------------------------------------- classic cars

const std::vector<std::uint32_t> kClassicColours = {0xD83A3A, 0x7FD1C0, 0xF2E3B3, 0x8EC3F0, 0xF5A3C0, 0x2FA8A8,
                                                    0xF2D04B, 0x3B5BA8, 0xB8E08A, 0xE87A2E, 0x6A3FA0, 0x2E8B57};

// Like the other builders below, this one draws its proportions from p.rng, asks for colours, then
// paints in layers: body, glass, shading, flank details, arches, wheels, and last the bumpers and
// lamps that look for the finished edge. The random draws share one sequence, so adding, removing
// or moving one changes the values of those after it and with them existing pictures.
Pic classicFinned(int m, std::uint64_t seed) {
    Pic p(kCanvasW, kCanvasH, seed);
    Rng& r = p.rng;
    Profile pr;
    pr.len = r.real(56, 64);
    pr.wheelR = r.real(4.6f, 5.2f);
    pr.rearOH = r.real(11, 13);
    pr.frontOH = r.real(9.5f, 11);
    pr.sillH = 4;
    pr.beltH = r.real(9.5f, 10.5f);
    pr.roofH = r.real(15.5f, 16.5f);
    pr.noseH = r.real(8, 9);
    // The tail corner is 1 to 2.5 higher than the belt, so the line from the rear window climbs
    // towards the back and forms the fin.
    pr.tailH = pr.beltH + r.real(1.0f, 2.5f);
    pr.hoodLen = r.real(17, 19);
    pr.deckLen = r.real(12, 14);
    pr.wsRun = r.real(2.5f, 4);
    pr.rwRun = r.real(3, 5);
    pr.smooth = 1;
    baseColours(p, pickColour(r, kClassicColours));
    const Shape s = carShape(pr);
    fillShape(p, s);
    const bool twoTone = r.chance(0.6f);
    glassHouse(p, s, midPillar(s, r.real(0.4f, 0.55f)), 1, twoTone ? Body2 : Body, twoTone ? Body2 : Body);
    glassStreaks(p, 5, 1);
    shadeBody(p, Body, BodyLight, BodyShade, 2, s.ground - pr.sillH);
    // the chrome spear along the flank
    const int spearY = row(s.ground - pr.sillH - r.real(2.5f, 3.5f));
    // This runs after shadeBody and matches Body only, so the spear crosses the plain flank and
    // leaves pixels that already carry a light or shaded role.
    sideLine(p, static_cast<int>(s.x0 + 3), static_cast<int>(s.x1 - 4), spearY, Body, Chrome);
    // The second colour goes on the rear 45 percent of the car below the spear, replacing shaded
    // body only; the wheels drawn later cover their part of it.
    if (r.chance(0.5f)) recolourRect(p, static_cast<int>(s.x0), spearY + 1, static_cast<int>(s.x0 + pr.len * 0.45f), kCanvasH, BodyShade, Stripe);
    doors(p, s, {s.glassX0 + (s.glassX1 - s.glassX0) * 0.5f + 1, s.glassX1 + 1}, Chrome, pr.sillH);
    arches(p, s, 1.0f);
    wheels(p, s, r.chance(0.5f) ? Rims::Dish : Rims::Wire, true);
    bumpers(p, s, pr.sillH + 1, Chrome, 4, 4);
    headlight(p, s, pr.noseH - 0.5f, 2, 2);
    taillight(p, s, pr.tailH - 0.5f, 2, 1);
    // Pixels store roles and `wish` holds the colour asked for each role, so a colour can be
    // settled after its pixels are painted. On a two-tone car the stripe takes the Body2 colour,
    // otherwise a much lighter body colour.
    p.wish[Stripe] = twoTone ? p.wish[Body2] : lighten(p.wish[Body], 0.55f);
    (void)m;
    return p;
}

// Two older shapes share this code: a short car with a tall cabin, and a longer one with larger
// fenders and a running board. Both use strong outline smoothing, and `compact` also decides the
// glass, rims and lamp height further down.
Pic classicRounded(int m, std::uint64_t seed, bool compact) {
    Pic p(kCanvasW, kCanvasH, seed);
    Rng& r = p.rng;
    Profile pr;
    if (compact) {
        pr.len = r.real(40, 45);
        pr.wheelR = r.real(4.3f, 4.8f);
        pr.rearOH = r.real(8, 9);
        pr.frontOH = r.real(8, 9);
        pr.sillH = 4.5f;
        pr.beltH = r.real(9, 10);
        pr.roofH = r.real(17, 18.5f);
        pr.noseH = r.real(6.5f, 8);
        pr.tailH = r.real(6.5f, 8);
        pr.hoodLen = r.real(10, 12);
        pr.deckLen = r.real(9, 11);
        pr.wsRun = r.real(3.5f, 5);
        pr.rwRun = r.real(5, 7);
        pr.smooth = 3;
    } else {
        pr.len = r.real(50, 57);
        pr.wheelR = r.real(4.6f, 5.2f);
        pr.rearOH = r.real(9, 11);
        pr.frontOH = r.real(9, 10.5f);
        pr.sillH = 6;
        pr.beltH = r.real(11, 12);
        pr.roofH = r.real(19, 20.5f);
        pr.noseH = r.real(9.5f, 11);
        pr.tailH = r.real(7, 9);
        pr.hoodLen = r.real(16, 19);
        pr.deckLen = r.real(6, 9);
        pr.wsRun = r.real(2.5f, 3.5f);
        pr.rwRun = r.real(6, 9);
        pr.smooth = 3;
    }
    baseColours(p, pickColour(r, kClassicColours));
    const Shape s = carShape(pr);
    fillShape(p, s);
    // The fenders go on before the glass and the shading, so that they are treated as part of the
    // body. The longer car gets wider and higher humps in proportion to its wheels.
    fenders(p, s, pr.wheelR * (compact ? 1.45f : 1.75f), pr.wheelR * (compact ? 1.15f : 1.3f), compact ? 0.3f : 0.6f);
    glassHouse(p, s, compact ? std::vector<float>{} : midPillar(s, 0.55f), compact ? 0 : 2, Body);
    if (compact) {
        // the small quarter window behind the door
        glassHouse(p, s, midPillar(s, 0.62f), 1, Body);
    }
    glassStreaks(p, 6, 1);
    shadeBody(p, Body, BodyLight, BodyShade, compact ? 1 : 2, s.ground - pr.sillH + 1);
    if (!compact) {
        // running board between the fenders
        const int y = row(s.ground - pr.sillH);
        // The board runs from the front edge of the rear wheel to the rear edge of the front
        // wheel, on the sill row.
        p.cv.fillRect(static_cast<int>(s.wheels[0].x + pr.wheelR), y, static_cast<int>(s.wheels[1].x - pr.wheelR), y, Trim);
    }
    doors(p, s, {s.glassX0 + (s.glassX1 - s.glassX0) * (compact ? 0.62f : 0.55f) + 1, s.glassX1}, Chrome, pr.sillH);
    arches(p, s, 0.8f);
    wheels(p, s, compact ? Rims::Steel : (r.chance(0.5f) ? Rims::Wire : Rims::Steel), !compact || r.chance(0.5f));
    bumpers(p, s, pr.sillH - 0.5f, Chrome, 2, 2);
    // round lamp on the front fender
    const float fx = s.wheels[1].x + pr.wheelR * 0.6f, fy = s.ground - pr.wheelR * 2.1f - (compact ? 0.2f : 0.8f);
    // A 2 x 2 lamp whose height follows the wheel radius, as the fender does. On the longer car
    // with radius 5 the lamp starts 11.3 above the ground, just under the hump's top at 12.1.
    p.cv.fillRect(static_cast<int>(fx) - 1, static_cast<int>(fy), static_cast<int>(fx), static_cast<int>(fy) + 1, Light);
    taillight(p, s, pr.tailH - 1, 2, 1);
    (void)m;
    return p;
}

// The outline is built by hand because the cab needs an upright back wall, with the belt and roof
// corners both at cabX0, and a level bed behind it. The Shape fields are filled to the same rules
// as in carShape, so the shared helpers work unchanged.
Pic classicPickup(int m, std::uint64_t seed) {
    Pic p(kCanvasW, kCanvasH, seed);
    Rng& r = p.rng;
    const float len = r.real(46, 60), R = r.real(4.4f, 5.4f), g = kGround, x0 = kLeft, x1 = x0 + len;
    const float sill = r.real(5, 7), belt = r.real(10, 13), roof = r.real(18, 22), nose = r.real(9, 12);
    // The cab is placed as a share of the length but its own length is absolute. Even at the
    // shortest len of 46 its front ends no further than 22.1 + 14 = 36.1 from the tail, which
    // leaves about 10 for the bonnet.
    const float cabX0 = x0 + len * r.real(0.34f, 0.48f), cabX1 = cabX0 + r.real(9, 14), ws = r.real(1.5f, 3.5f);
    baseColours(p, pickColour(r, kClassicColours));
    Shape s;
    s.outline = smoothClosed({{x0, g - sill}, {x0, g - belt}, {cabX0, g - belt}, {cabX0, g - roof}, {cabX1 - ws, g - roof},
                              {cabX1, g - belt}, {x1, g - nose}, {x1, g - sill}},
                             1);
    s.ground = g;
    s.belt = std::round(g - belt);
    s.glassX0 = cabX0 + 1;
    s.glassX1 = cabX1;
    s.x0 = x0, s.x1 = x1;
    s.wheels = {{x0 + len * 0.2f, R}, {x1 - len * 0.17f, R}};
    fillShape(p, s);
    fenders(p, s, R * 1.7f, R * 1.3f, 0.6f);
    glassHouse(p, s, {}, 0, Body);
    glassStreaks(p, 6, 1);
    shadeBody(p, Body, BodyLight, BodyShade, 2, g - sill + 1);
    // the bed's inner edge and wooden slats
    sideLine(p, static_cast<int>(x0 + 1), static_cast<int>(cabX0 - 2), row(g - belt) + 1, BodyShade, Trim);
    // The same row is done for BodyShade and for Body because sideLine matches one role per call
    // and shading may have changed part of the row.
    sideLine(p, static_cast<int>(x0 + 1), static_cast<int>(cabX0 - 2), row(g - belt) + 1, Body, Trim);
    if (r.chance(0.6f)) {
        // The slats stand on the row above the bed's edge. A column divisible by 3 becomes a dark
        // gap and the two after it are wood; the pattern counts canvas columns and not the
        // distance from the tail.
        for (int x = static_cast<int>(x0) + 1; x < static_cast<int>(cabX0) - 1; ++x) p.set(x, row(g - belt) - 1, x % 3 ? Wood : Outline);
    }
    seam(p, static_cast<int>(cabX0), row(g - belt) + 1, row(g - sill) - 2, Body, BodyShade);
    // A second pass over the same seam, so that it also shows where shadeBody has left BodyLight.
    seam(p, static_cast<int>(cabX0), row(g - belt) + 1, row(g - sill) - 2, BodyLight, BodyShade);
    const int y = row(g - sill);
    p.cv.fillRect(static_cast<int>(s.wheels[0].x + R), y, static_cast<int>(s.wheels[1].x - R), y, Trim);
    arches(p, s, 0.8f);
    wheels(p, s, Rims::Steel, r.chance(0.5f));
    bumpers(p, s, sill - 0.5f, Chrome, 2, 2);
    p.cv.fillRect(static_cast<int>(s.wheels[1].x + R * 0.7f) - 1, static_cast<int>(g - R * 2.4f), static_cast<int>(s.wheels[1].x + R * 0.7f), static_cast<int>(g - R * 2.4f) + 1, Light);
    taillight(p, s, belt - 1, 2, 1);
    (void)m;
    return p;
}

Pic classicWagon(int m, std::uint64_t seed) {
    Pic p(kCanvasW, kCanvasH, seed);
    Rng& r = p.rng;
    Profile pr;
    pr.len = r.real(56, 62);
    pr.wheelR = r.real(4.6f, 5.0f);
    pr.rearOH = r.real(10, 12);
    pr.frontOH = r.real(9, 10);
    pr.sillH = 4.5f;
    pr.beltH = r.real(10, 11);
    pr.roofH = r.real(17, 18);
    pr.noseH = r.real(9, 10);
    pr.tailH = pr.beltH + 0.5f;
    pr.hoodLen = r.real(15, 17);
    // A deck of half a pixel and a rear window run of 1.5 bring the roof almost straight down to
    // the tail, which gives the wagon its upright back.
    pr.deckLen = 0.5f;
    pr.wsRun = r.real(3, 4);
    pr.rwRun = 1.5f;
    pr.smooth = 1;
    baseColours(p, pickColour(r, kClassicColours));
    const Shape s = carShape(pr);
    fillShape(p, s);
    glassHouse(p, s, {s.glassX0 + (s.glassX1 - s.glassX0) * 0.33f, s.glassX0 + (s.glassX1 - s.glassX0) * 0.66f}, 1, Body);
    glassStreaks(p, 5, 1);
    shadeBody(p, Body, BodyLight, BodyShade, 1, s.ground - pr.sillH);
    // wood panels framed in a pale trim, from the tail to the front door
    const int top = row(s.belt) + 1, bottom = row(s.ground - pr.sillH) - 1;
    const int wx1 = static_cast<int>(s.glassX0 + (s.glassX1 - s.glassX0) * 0.66f);
    // The panel covers the rows from the belt to just above the sill. It runs before the arches
    // and wheels, which then cut into it.
    for (int y = top; y <= bottom; ++y)
        for (int x = static_cast<int>(s.x0) + 1; x <= wx1; ++x) {
            const int v = p.at(x, y);
            if (v != Body && v != BodyShade && v != BodyLight) continue;
            // Framing falls on the top and bottom rows, the front column and each ninth column
            // counted from the tail: the first at x0 + 1, then x0 + 10 and x0 + 19. The rest of
            // the panel becomes Wood.
            const bool frame = y == top || y == bottom || x == wx1 || ((x - static_cast<int>(s.x0)) % 9 == 1);
            p.set(x, y, frame ? Body2 : Wood);
        }
    p.wish[Body2] = {0.95f, 0.88f, 0.7f};
    doors(p, s, {s.glassX1 - 1}, Chrome, pr.sillH);
    arches(p, s, 0.8f);
    wheels(p, s, Rims::Dish, r.chance(0.7f));
    bumpers(p, s, pr.sillH + 0.5f, Chrome, 3, 3);
    headlight(p, s, pr.noseH - 0.5f, 2, 1);
    taillight(p, s, pr.tailH - 1, 2, 1);
    // roof rack
    if (r.chance(0.6f)) {
        const int ry = row(s.ground - pr.roofH) - 1;
        // The rack sits one row above the roof and stops short of the sloping windscreen, hence
        // wsRun in the right end.
        p.cv.fillRect(static_cast<int>(s.glassX0 + 3), ry, static_cast<int>(s.glassX1 - pr.wsRun - 2), ry, Chrome);
    }
    (void)m;
    return p;
}

// Both open cars, old and modern, come from here. glassHouse is not called: the screen, seats and
// steering wheel are drawn by hand on top of the belt line.
Pic openTop(int m, std::uint64_t seed, bool modern) {
    Pic p(kCanvasW, kCanvasH, seed);
    Rng& r = p.rng;
    Profile pr;
    pr.len = modern ? r.real(42, 56) : r.real(44, 56);
    pr.wheelR = modern ? r.real(4.4f, 5.4f) : r.real(4.3f, 5.1f);
    pr.rearOH = r.real(7, 11);
    pr.frontOH = r.real(7.5f, 10.5f);
    pr.sillH = modern ? r.real(3, 4.5f) : 4.5f;
    pr.beltH = modern ? r.real(8, 10.5f) : r.real(9.5f, 11);
    // Putting the roof a hair above the belt flattens the cabin away while carShape keeps its
    // usual eight corners.
    pr.roofH = pr.beltH + 0.01f;
    pr.noseH = modern ? r.real(5, 7.5f) : r.real(7.5f, 9.5f);
    pr.tailH = pr.beltH - r.real(0, 2);
    pr.hoodLen = r.real(14, 21);
    pr.deckLen = r.real(8, 14);
    pr.wsRun = 0.5f;
    pr.rwRun = 0.5f;
    pr.smooth = modern ? 1 : 2;
    baseColours(p, pickColour(r, modern ? std::vector<std::uint32_t>{0xE02020, 0xF2C200, 0x1E5BD8, 0x1B1B1B, 0xF0F0F0, 0x10A050}
                                        : kClassicColours));
    const Shape s = carShape(pr);
    fillShape(p, s);
    const int belt = row(s.belt);
    const int wsx = static_cast<int>(s.x1 - pr.hoodLen);
    // windscreen leaning back, framed
    for (int k = 0; k < 5; ++k) {
        // Integer division makes the screen lean back one pixel on each second row: for k = 0 to 4
        // the shift is 0, 0, 1, 1, 2. The top row, k = 4, is all frame, and the lower rows have
        // glass between two posts.
        const int y = belt - 1 - k, xa = wsx - k / 2 - 2;
        p.set(xa, y, Chrome);
        p.set(xa + 1, y, k == 4 ? Chrome : Glass);
        p.set(xa + 2, y, k == 4 ? Chrome : (k == 2 ? GlassLight : Glass));
        if (k < 4) p.set(xa + 3, y, Chrome);
    }
    // seats and the driver's head rest, the steering wheel
    const int sx = wsx - static_cast<int>(r.real(8, 10));
    p.cv.fillRect(sx, belt - 3, sx + 1, belt - 1, Interior);
    p.cv.fillRect(sx - 1, belt - 4, sx + 1, belt - 4, Interior);
    p.set(wsx - 4, belt - 2, Trim);
    p.set(wsx - 5, belt - 3, Trim);
    if (modern) {
        p.cv.fillRect(sx - 3, belt - 5, sx - 3, belt - 1, Trim);  // roll hoop
        p.cv.fillRect(sx - 4, belt - 5, sx - 3, belt - 5, Trim);
    } else if (r.chance(0.6f)) {
        p.cv.fillEllipse(static_cast<float>(s.x0 + pr.deckLen - 3), static_cast<float>(belt) - 0.5f, 4.5f, 1.6f, Trim);  // folded hood
    }
    shadeBody(p, Body, BodyLight, BodyShade, 2, s.ground - pr.sillH);
    if (modern) {
        const int sy = row(s.ground - pr.sillH) - 2;
        // Painted once for Body and, on the next line, once for BodyShade, so that shading does
        // not break the stripe.
        sideLine(p, static_cast<int>(s.x0 + 2), static_cast<int>(s.x1 - 3), sy - 1, Body, Stripe);
        sideLine(p, static_cast<int>(s.x0 + 2), static_cast<int>(s.x1 - 3), sy - 1, BodyShade, Stripe);
    }
    doors(p, s, {static_cast<float>(wsx - 1), static_cast<float>(sx - 2)}, modern ? Trim : Chrome, pr.sillH);
    arches(p, s, modern ? 0.7f : 0.9f);
    wheels(p, s, modern ? Rims::Star : Rims::Wire, !modern);
    if (!modern) bumpers(p, s, pr.sillH + 0.5f, Chrome, 2, 2);
    headlight(p, s, pr.noseH - 0.5f, modern ? 1 : 2, modern ? 3 : 2);
    taillight(p, s, pr.tailH - 0.5f, 2, 1);
    (void)m;
    return p;
}

// ---------------------------------------------------------------- sports cars

const std::vector<std::uint32_t> kSportsColours = {0xE3262B, 0xF7C51E, 0xF07A16, 0x1F62D6, 0x2DB04F, 0xF2F2F2,
                                                   0x262A33, 0x1BB3C9, 0x8A2BE2, 0xC0C6CC, 0x0B3C8C, 0xFF5E8A};

// The two flags are independent: `hatch` chooses the proportions and the tail, `rally` the livery,
// rims, lamps and mud flaps, so a rally car can have either body.
Pic sportsCoupe(int m, std::uint64_t seed, bool hatch, bool rally) {
    Pic p(kCanvasW, kCanvasH, seed);
    Rng& r = p.rng;
    Profile pr;
    if (hatch) {
        pr.len = r.real(42, 47);
        pr.wheelR = r.real(4.5f, 5);
        pr.rearOH = r.real(6.5f, 8);
        pr.frontOH = r.real(7.5f, 9);
        pr.sillH = 3.5f;
        pr.beltH = r.real(9, 10);
        pr.roofH = r.real(15, 16);
        pr.noseH = r.real(7, 8);
        pr.tailH = r.real(10.5f, 12);
        pr.hoodLen = r.real(10, 12);
        pr.deckLen = 1;
        pr.wsRun = r.real(5.5f, 7);
        pr.rwRun = r.real(2, 4);
    } else {
        pr.len = r.real(48, 60);
        pr.wheelR = r.real(4.4f, 5.4f);
        pr.rearOH = r.real(7.5f, 11);
        pr.frontOH = r.real(8, 11);
        pr.sillH = r.real(3, 4.5f);
        pr.beltH = r.real(8, 10);
        pr.roofH = r.real(13, 15.5f);
        pr.noseH = r.real(5, 7);
        pr.tailH = r.real(8, 10.5f);
        pr.hoodLen = r.real(16, 23);
        // a fastback runs its glass to the tail, a notchback keeps a short boot
        const bool notch = r.chance(0.4f);
        pr.deckLen = notch ? r.real(8, 12) : r.real(2, 5);
        pr.wsRun = r.real(5.5f, 8);
        pr.rwRun = notch ? r.real(4, 6) : r.real(11, 16);
        // The drop lowers only the rear corner of the roof, so the roofline falls gently towards
        // the back.
        pr.roofDrop = r.real(0, 1.5f);
    }
    pr.smooth = 1;
    baseColours(p, pickColour(r, kSportsColours));
    const Shape s = carShape(pr);
    fillShape(p, s);
    const bool blackPillars = r.chance(0.4f);
    glassHouse(p, s, midPillar(s, hatch ? 0.55f : 0.7f), hatch ? 2 : 1, blackPillars ? Trim : Body, blackPillars ? Trim : Body);
    glassStreaks(p, 6, 2);
    shadeBody(p, Body, BodyLight, BodyShade, 2, s.ground - pr.sillH);
    const int top = row(s.belt) + 1, bottom = row(s.ground - pr.sillH) - 1;
    const int style = r.range(0, 4);
    const Rgb body = p.wish[Body];
    // The stripe must stand out from the body: a body with luma above 0.6 gets the outline colour,
    // a darker one the chrome colour.
    p.wish[Stripe] = luma(body) > 0.6f ? p.wish[Outline] : p.wish[Chrome];
    p.wish[Stripe2] = hsv(r.real(0, 360), 0.85f, 0.9f);
    // A rally car takes this branch whatever its style, so it has the stripes here and the roundel
    // below. The style is still drawn for it, before the choice is made.
    if (style == 0 || rally) {
        // twin racing stripes along the flank
        sideLine(p, static_cast<int>(s.x0), static_cast<int>(s.x1), top + 2, Body, Stripe);
        sideLine(p, static_cast<int>(s.x0), static_cast<int>(s.x1), top + 4, Body, Stripe);
    } else if (style == 1) {
        // a diagonal slash behind the front wheel
        for (int y = top; y <= bottom; ++y)
            for (int k = 0; k < 3; ++k) {
                // The slash moves one pixel towards the rear with each row down. If its first row
                // covers columns 60 to 62, the next covers 59 to 61; the middle pixel takes the
                // second stripe colour.
                const int x = static_cast<int>(s.wheels[1].x - pr.wheelR - 2) - (y - top) + k;
                if (p.at(x, y) == Body || p.at(x, y) == BodyShade) p.set(x, y, k == 1 ? Stripe2 : Stripe);
            }
    } else if (style == 2) {
        // lower side in a second tone
        for (int y = bottom - 1; y <= bottom + 2; ++y) sideLine(p, static_cast<int>(s.x0), static_cast<int>(s.x1), y, BodyShade, Stripe2);
    }
    // The roundel shows the last digit of the model number, midway between the wheels. This is
    // where m affects the picture directly and not only through the flags.
    if (rally || style == 3) roundel(p, static_cast<int>((s.wheels[0].x + s.wheels[1].x) / 2), (top + bottom) / 2 + 1, m % 10, Decal, Outline);
    doors(p, s, {s.glassX0 + (s.glassX1 - s.glassX0) * (hatch ? 0.55f : 0.7f) + 1, s.glassX1}, Trim, pr.sillH);
    // The chance is drawn only for a car that is neither hatch nor rally, because && stops early.
    // Reordering the tests would change the random values used by the other cars from here on.
    if (!hatch && !rally && r.chance(0.6f))  // a vent behind the front wheel
        for (int k = 0; k < 3; ++k) seam(p, static_cast<int>(s.wheels[1].x - pr.wheelR - 2) - k * 2, top + 1, top + 2, Body, Trim);
    arches(p, s, 0.7f);
    wheels(p, s, rally ? Rims::Steel : (r.chance(0.5f) ? Rims::Star : Rims::Spokes));
    p.wish[Rim] = rally ? Rgb{0.95f, 0.95f, 0.95f} : (r.chance(0.3f) ? Rgb{0.85f, 0.7f, 0.2f} : Rgb{0.78f, 0.8f, 0.84f});
    bumpers(p, s, pr.sillH, Trim, 2, 2);
    headlight(p, s, pr.noseH - 0.5f, 1, 3);
    taillight(p, s, pr.tailH - 0.5f, 1, 2);
    if (hatch) {  // roof spoiler over the tailgate
        const int y = row(s.ground - pr.roofH);
        p.cv.fillRect(static_cast<int>(s.x0) - 1, y, static_cast<int>(s.x0) + 2, y, Trim);
        // The second, shorter row under the blade joins it to the tailgate.
        p.cv.fillRect(static_cast<int>(s.x0) - 1, y + 1, static_cast<int>(s.x0), y + 1, Trim);
    } else if (r.chance(0.5f)) {
        spoiler(p, s, pr.tailH, 6, 1, Trim);
    }
    if (rally) {
        // light pod on the bonnet and mud flaps
        const int hx = static_cast<int>(s.x1 - pr.hoodLen * 0.5f);
        const float hy = topAt(s.outline, static_cast<float>(hx), s.belt);
        // The pod stands directly on the bonnet: if the body's top at that column is 30.6, it
        // fills rows 28 and 29.
        p.cv.fillRect(hx - 1, static_cast<int>(std::floor(hy)) - 2, hx, static_cast<int>(std::floor(hy)) - 1, Light);
        // A flap two pixels wide hangs behind each wheel, which is to its left because the car
        // faces right.
        for (const Wheel& w : s.wheels) p.cv.fillRect(static_cast<int>(w.x - w.r - 2), static_cast<int>(s.ground - 3), static_cast<int>(w.x - w.r - 1), static_cast<int>(s.ground - 1), Trim);
    }
    return p;
}

Pic sportsWagon(int m, std::uint64_t seed) {
    Pic p(kCanvasW, kCanvasH, seed);
    Rng& r = p.rng;
    Profile pr;
    pr.len = r.real(50, 62);
    pr.wheelR = r.real(4.5f, 5.4f);
    pr.rearOH = r.real(7.5f, 10.5f);
    pr.frontOH = r.real(8, 10.5f);
    pr.sillH = r.real(3, 4.5f);
    pr.beltH = r.real(8.5f, 10.5f);
    pr.roofH = r.real(14, 16.5f);
    pr.noseH = r.real(5.5f, 7.5f);
    pr.tailH = pr.beltH + r.real(0.5f, 2.5f);
    pr.hoodLen = r.real(14, 19);
    pr.deckLen = r.real(0.5f, 2);
    pr.wsRun = r.real(5, 8);
    pr.rwRun = r.real(3, 7);
    pr.roofDrop = r.real(0, 2.5f);
    pr.smooth = 1;
    baseColours(p, pickColour(r, kSportsColours));
    const Shape s = carShape(pr);
    fillShape(p, s);
    glassHouse(p, s, {s.glassX0 + (s.glassX1 - s.glassX0) * 0.36f, s.glassX0 + (s.glassX1 - s.glassX0) * 0.66f}, 1, Trim, Trim);
    glassStreaks(p, 7, 2);
    shadeBody(p, Body, BodyLight, BodyShade, 2, s.ground - pr.sillH);
    // The first two seams stand one pixel ahead of the pillars set above, at the same 36 and 66
    // percent of the glass. Change both places together.
    doors(p, s, {s.glassX0 + (s.glassX1 - s.glassX0) * 0.36f + 1, s.glassX0 + (s.glassX1 - s.glassX0) * 0.66f + 1, s.glassX1}, Trim, pr.sillH);
    const int y = row(s.ground - pr.sillH) - 1;
    sideLine(p, static_cast<int>(s.x0 + 2), static_cast<int>(s.x1 - 2), y, BodyShade, Trim);
    arches(p, s, 0.7f);
    wheels(p, s, Rims::Spokes);
    bumpers(p, s, pr.sillH, Trim, 2, 2);
    headlight(p, s, pr.noseH - 0.5f, 1, 3);
    taillight(p, s, pr.tailH - 0.5f, 2, 1);
    const int ry = row(s.ground - pr.roofH) - 1;
    p.cv.fillRect(static_cast<int>(s.glassX0 + 4), ry, static_cast<int>(s.glassX1 - pr.wsRun - 1), ry, Trim);
    (void)m;
    return p;
}

// ---------------------------------------------------------------- supercars

const std::vector<std::uint32_t> kSuperColours = {0x9BE22B, 0xFF7A00, 0xFFD200, 0x7B2FD0, 0xE01E37, 0x00A5E0,
                                                  0xFF3FA4, 0x18C29C, 0xF5F5F5, 0x3A3F4A, 0xD4AF37, 0x2B59FF};

// Each row down reaches further back from xFront, and its last pixel is the dark edge. With depth
// 6 over four rows the reach w is 1, 3, 4 and 6. Only body pixels are replaced, so wheels and
// glass are kept. If bottom is above top the loop does not run, and the division is never reached.
void intake(Pic& p, const Shape& s, float xFront, int top, int bottom, int depth) {
    // a side intake: a triangle opening towards the rear wheel
    for (int y = top; y <= bottom; ++y) {
        const int w = depth * (y - top + 1) / (bottom - top + 1);
        for (int k = 0; k <= w; ++k) {
            const int x = static_cast<int>(xFront) - k;
            const int v = p.at(x, y);
            if (v == Body || v == BodyShade || v == BodyLight) p.set(x, y, k == w ? Outline : Trim);
        }
    }
    (void)s;
}

// The base proportions are drawn for each type first, and the blocks below then overwrite some of
// them with further draws. Types 0 and 1 keep the base values and differ here in smoothing; the
// later details also depend on the type.
Pic superWedge(int m, std::uint64_t seed, int type) {
    Pic p(kCanvasW, kCanvasH, seed);
    Rng& r = p.rng;
    Profile pr;
    pr.len = r.real(50, 64);
    pr.wheelR = r.real(4.3f, 5.4f);
    pr.rearOH = r.real(8, 11);
    pr.frontOH = r.real(8.5f, 12);
    pr.sillH = r.real(3, 4.5f);
    pr.beltH = r.real(8.5f, 10.5f);
    pr.roofH = r.real(12.5f, 15.5f);
    pr.noseH = r.real(4.5f, 6.5f);
    pr.tailH = r.real(9, 11.5f);
    pr.hoodLen = r.real(15, 21);
    pr.deckLen = r.real(9, 15);
    pr.wsRun = r.real(7, 11);
    pr.rwRun = r.real(5, 10);
    pr.roofDrop = r.real(0, 1.5f);
    pr.smooth = type == 1 ? 2 : (type == 0 ? 0 : 1);
    if (type == 2) {  // spyder: no roof
        pr.roofH = pr.beltH + 0.01f;
        pr.wsRun = 0.5f;
        pr.rwRun = 0.5f;
    }
    if (type == 3) {  // front-engined GT
        pr.hoodLen = r.real(21, 25);
        pr.deckLen = r.real(4, 7);
        pr.noseH = r.real(5.5f, 7);
        pr.rwRun = r.real(9, 12);
        pr.roofH = r.real(13, 15);
        pr.smooth = 1;
    }
    if (type == 4) {  // long tail: the body runs on past the rear wheel, low and flat
        pr.len = r.real(62, 70);
        pr.rearOH = r.real(15, 19);
        pr.deckLen = r.real(18, 24);
        pr.tailH = r.real(7.5f, 8.5f);
        pr.roofH = r.real(12, 13.5f);
    }
    if (type == 5) {  // shooting brake: the roof carried to a tall square tail
        pr.deckLen = r.real(1.5f, 3);
        pr.rwRun = r.real(2.5f, 4);
        // This depends on the beltH drawn above: the tail ends 1.5 to 2.5 higher than the belt, so
        // the back stands tall and square.
        pr.tailH = pr.beltH + r.real(1.5f, 2.5f);
        pr.roofH = r.real(14, 16);
        pr.roofDrop = r.real(1, 2.5f);
        pr.hoodLen = r.real(19, 23);
    }
    baseColours(p, pickColour(r, kSuperColours));
    const Shape s = carShape(pr);
    fillShape(p, s);
    if (type != 2) glassHouse(p, s, {}, 0, Trim, Trim);
    glassStreaks(p, 7, 2);
    // These replace whatever glass colours were asked for earlier. The glass pixels may already be
    // painted, since they hold only the role.
    p.wish[Glass] = {0.35f, 0.5f, 0.68f};
    p.wish[GlassLight] = {0.7f, 0.85f, 0.98f};
    shadeBody(p, Body, BodyLight, BodyShade, 2, s.ground - pr.sillH);
    const int top = row(s.belt) + 1, bottom = row(s.ground - pr.sillH) - 1;
    if (type != 3) intake(p, s, s.wheels[0].x + pr.wheelR + r.real(4, 7), top + 1, bottom, r.range(4, 7));
    else {
        for (int k = 0; k < 3; ++k) seam(p, static_cast<int>(s.wheels[1].x - pr.wheelR - 2 - k * 2), top + 1, top + 3, Body, Trim);
    }
    if (type == 2) {
        const int belt = row(s.belt), wsx = static_cast<int>(s.x1 - pr.hoodLen);
        // The spyder's screen is three rows, each two pixels wide and one pixel further back than
        // the row below, so it leans at 45 degrees.
        for (int k = 0; k < 3; ++k) p.cv.fillRect(wsx - 2 - k, belt - 1 - k, wsx - 1 - k, belt - 1 - k, Glass);
        p.cv.fillRect(wsx - 12, belt - 4, wsx - 11, belt - 1, Interior);
        p.cv.fillRect(wsx - 15, belt - 5, wsx - 14, belt - 1, Trim);
    }
    if (type == 0) {
        // louvres over the engine deck
        for (int x = static_cast<int>(s.x0) + 3; x < static_cast<int>(s.glassX0); x += 2) {
            // Finds the deck's surface at the middle of the column and goes one row below the
            // first full row: a top of 30.4 gives 31, then 32. The louvre thus follows the slope
            // of the deck and leaves its upper edge intact.
            const int y = static_cast<int>(std::ceil(topAt(s.outline, x + 0.5f, s.belt))) + 1;
            if (p.at(x, y) == Body || p.at(x, y) == BodyShade) p.set(x, y, Trim);
        }
    }
    if (r.chance(0.5f)) {
        // contrasting sill
        for (int y = bottom; y <= bottom + 1; ++y) sideLine(p, static_cast<int>(s.x0 + 1), static_cast<int>(s.x1 - 1), y, BodyShade, Stripe2);
        // The colour is chosen after the sill is painted, and only when there is a sill to colour.
        p.wish[Stripe2] = r.chance(0.5f) ? Rgb{0.15f, 0.15f, 0.18f} : hsv(r.real(0, 360), 0.8f, 0.85f);
    }
    // Empty as the handle role means these cars get door seams without a handle.
    doors(p, s, {s.glassX0 + 2, s.glassX1 + 1}, Empty, pr.sillH);
    arches(p, s, 0.6f);
    wheels(p, s, r.chance(0.5f) ? Rims::Turbine : Rims::Star);
    if (r.chance(0.4f)) {  // gunmetal wheels
        p.wish[Rim] = {0.5f, 0.52f, 0.56f};
        p.wish[RimShade] = {0.75f, 0.77f, 0.8f};
    }
    headlight(p, s, pr.noseH - 1.2f, 1, 2);
    taillight(p, s, pr.tailH - 0.5f, 1, 2);
    // Types 3 and 5 never have this spoiler and draw no chance for it. The long tail gets a
    // longer, lower blade, and at length 9 that one has two struts.
    if (type != 3 && type != 5 && r.chance(0.45f)) spoiler(p, s, pr.tailH, type == 4 ? 9 : 6, type == 4 ? 1 : r.range(2, 4), Trim);
    if ((type == 0 || type == 1) && r.chance(0.5f)) {
        // a roof scoop over the engine
        const int sx = static_cast<int>(s.glassX0 + pr.rwRun * 0.6f);
        const int sy = static_cast<int>(std::floor(topAt(s.outline, sx + 0.5f, s.belt)));
        p.cv.fillRect(sx - 1, sy - 2, sx + 2, sy - 1, Trim);
    }
    (void)m;
    return p;
}

// ---------------------------------------------------------------- hypercars

const std::vector<std::uint32_t> kHyperColours = {0xC8CDD3, 0x1C6DD0, 0x0AA39A, 0xF26B1D, 0xE4F23A, 0xD01050,
                                                  0x6E2CF2, 0xFFFFFF, 0x18A5E8, 0x23C552};

// The types share one recipe: 1 is the long tail with a shark fin, 2 the smoothest and the one
// without a wing, 3 the open car, 4 the track car, and 0 the plain form. As in superWedge, types 3
// and 4 overwrite values already drawn.
Pic hyper(int m, std::uint64_t seed, int type) {
    Pic p(kCanvasW, kCanvasH, seed);
    Rng& r = p.rng;
    Profile pr;
    pr.len = type == 1 ? r.real(61, 70) : r.real(52, 62);
    pr.wheelR = r.real(4.3f, 5.2f);
    pr.rearOH = type == 1 ? r.real(14, 18) : r.real(8.5f, 12);
    pr.frontOH = r.real(8.5f, 12);
    pr.sillH = r.real(2.5f, 3.5f);
    pr.beltH = r.real(8, 10);
    pr.roofH = r.real(12, 14.5f);
    pr.noseH = r.real(3.5f, 5.5f);
    pr.tailH = r.real(8.5f, 11);
    pr.hoodLen = r.real(17, 24);
    pr.deckLen = type == 1 ? r.real(20, 26) : r.real(12, 19);
    pr.wsRun = r.real(8, 12);
    pr.rwRun = r.real(8, 15);
    pr.smooth = type == 2 ? 3 : 2;
    if (type == 3) {  // open speedster: a low screen and no roof at all
        pr.roofH = pr.beltH + 0.01f;
        pr.wsRun = 0.5f;
        pr.rwRun = 0.5f;
    }
    if (type == 4) {  // track car: low nose, tall cabin pushed forward
        pr.hoodLen = r.real(13, 16);
        pr.deckLen = r.real(18, 23);
        pr.roofH = r.real(14, 15.5f);
        pr.noseH = r.real(3, 4);
    }
    baseColours(p, pickColour(r, kHyperColours));
    const Shape s = carShape(pr);
    fillShape(p, s);
    if (type != 3) glassHouse(p, s, {}, 0, Trim, Trim);
    p.wish[Glass] = {0.3f, 0.42f, 0.6f};
    p.wish[GlassLight] = {0.65f, 0.82f, 0.95f};
    glassStreaks(p, 8, 2);
    // carbon lower body
    p.wish[Body2] = {0.22f, 0.24f, 0.28f};
    p.wish[Body2Shade] = {0.12f, 0.12f, 0.15f};
    const int lowY = row(s.ground - pr.sillH) - 2;
    shadeBody(p, Body, BodyLight, BodyShade, 1, s.ground - pr.sillH - 2);
    // From two rows above the sill downwards, plain and shaded body become the carbon role. This
    // has to follow shadeBody, which works on Body, and come before the splitter and the humps,
    // which are painted with their final roles.
    for (int y = lowY; y < kCanvasH; ++y) {
        sideLine(p, 0, kCanvasW - 1, y, Body, Body2);
        sideLine(p, 0, kCanvasW - 1, y, BodyShade, Body2);
    }
    const int top = row(s.belt) + 1;
    // The intake ends on the row just above the carbon part, so the two meet without overlapping.
    intake(p, s, s.wheels[0].x + pr.wheelR + r.real(5, 9), top, lowY - 1, r.range(5, 9));
    // accent line of light along the flank
    const Rgb accent = hsv(r.real(0, 360), 0.9f, 1.0f);
    p.wish[Stripe] = accent;
    // The line takes the last body row above the carbon, between the wheels. As it replaces Body
    // only, the intake drawn just before stays whole where they cross.
    if (r.chance(0.7f)) sideLine(p, static_cast<int>(s.wheels[0].x + pr.wheelR + 1), static_cast<int>(s.wheels[1].x - pr.wheelR - 1), lowY - 1, Body, Stripe);
    arches(p, s, 0.5f);
    wheels(p, s, type == 2 ? Rims::Turbine : Rims::Deep);
    // The rims may reuse the accent colour, which is drawn even when the line itself is left out.
    p.wish[Rim] = r.chance(0.5f) ? accent : Rgb{0.75f, 0.77f, 0.8f};
    headlight(p, s, pr.noseH - 1, 1, 3);
    taillight(p, s, pr.tailH - 0.5f, 1, 3);
    p.wish[Light] = {0.85f, 0.95f, 1.0f};
    if (type == 3) {
        // the wrap-round screen and the two humps behind the seats
        const int belt = row(s.belt), wsx = static_cast<int>(s.x1 - pr.hoodLen);
        for (int k = 0; k < 3; ++k) p.cv.fillRect(wsx - 2 - k, belt - 1 - k, wsx - k, belt - 1 - k, Glass);
        // The humps are centred on the belt row, so their lower half merges with the body and only
        // the top shows. They stand 6 pixels apart, at 10 and 16 behind the screen's base.
        for (int h = 0; h < 2; ++h) p.cv.fillEllipse(static_cast<float>(wsx - 10 - 6 * h), static_cast<float>(belt), 2.6f, 2.2f, Body);
    }
    if (type != 2) {
        // tall rear wing on two pylons (taller on the track car)
        const int wy = row(s.ground - pr.roofH) + r.range(0, 2) - (type == 4 ? r.range(2, 5) : 0);
        // The wing starts one pixel behind the tail, and its length varies from car to car.
        const int wx0 = static_cast<int>(s.x0) - 1, wx1 = wx0 + r.range(7, 10);
        p.cv.fillRect(wx0, wy, wx1, wy, Trim);
        p.cv.fillRect(wx0, wy - 1, wx0 + 1, wy - 1, Trim);
        // Each pylon grows down from the wing until it meets something already drawn, so it fits
        // any deck height. If the pixel under the wing is already filled, no pylon is drawn there.
        for (int x : {wx0 + 2, wx1 - 2})
            for (int y = wy + 1; p.at(x, y) == Empty && y < kCanvasH - 1; ++y) p.set(x, y, Trim);
        // shark fin from the roof towards the tail
        if (type == 1)
            for (int x = static_cast<int>(s.x0 + pr.deckLen * 0.3f); x < static_cast<int>(s.glassX0 + pr.rwRun * 0.5f); ++x) {
                // The fin is a single row that follows the outline one pixel above it, from 30
                // percent of the deck to halfway up the rear window. It is painted as Body after
                // the shading, so it keeps the plain body colour.
                const int y = static_cast<int>(std::floor(topAt(s.outline, x + 0.5f, s.belt))) - 1;
                p.set(x, y, Body);
            }
    }
    // splitter
    const int sy = row(s.ground - pr.sillH) + 1;
    // The splitter lies one row below the sill and sticks out one pixel past the nose.
    p.cv.fillRect(static_cast<int>(s.x1 - 5), sy, static_cast<int>(s.x1 + 1), sy, Body2);
    (void)m;
    return p;
}

}  // namespace

// The model number picks the body type and the seed feeds the variation within it, so consecutive
// numbers step through the six types: m = 8 gives the compact car, m = 14 another one. m is
// expected to be 0 or more.
Pic classicCar(int m, std::uint64_t seed) {
    switch (m % 6) {
    case 0: return classicFinned(m, seed);
    case 1: return classicRounded(m, seed, false);
    case 2: return classicRounded(m, seed, true);
    case 3: return classicPickup(m, seed);
    case 4: return classicWagon(m, seed);
    default: return openTop(m, seed, false);
    }
}

// Remainders 0 and 3 both give the ordinary coupe, so it turns up twice in six.
Pic sportsCar(int m, std::uint64_t seed) {
    switch (m % 6) {
    case 0:
    case 3: return sportsCoupe(m, seed, false, false);
    case 1: return sportsCoupe(m, seed, true, false);
    case 2: return openTop(m, seed, true);
    // Rally cars alternate between the two bodies: m = 4 and 16 are hatchbacks, m = 10 and 22
    // coupes.
    case 4: return sportsCoupe(m, seed, m % 12 == 4, true);
    default: return sportsWagon(m, seed);
    }
}

// The remainder is passed on as the type, so the 6 has to match the types 0 to 5 that superWedge
// tells apart.
Pic superCar(int m, std::uint64_t seed) { return superWedge(m, seed, m % 6); }

// Five types here, 0 to 4. For example m = 7 gives type 2, the one without a rear wing.
Pic hyperCar(int m, std::uint64_t seed) { return hyper(m, seed, m % 5); }

}  // namespace assetgen::pics
