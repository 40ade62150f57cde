// The shared drawings: bold shapes with dark outlines, drawn in a 128-unit design space and scaled.
#include "sprites/art.h"

#include <algorithm>
#include <cmath>

namespace assetgen::sprites {
namespace {

// Composes each picture from a few filled primitives painted back to front on a Raster. The
// drawing functions build a Space from the target corner and size, then give coordinates in design
// units that it converts just before each Raster call. The ink helpers paint a larger dark shape
// and then the coloured one over it, so the order of calls decides which outlines stay visible.
// The caption and pill helpers work directly in target units instead.
constexpr float kPi = 3.14159265f;
const Rgba kInk = rgba(0x2B2A3A);

// Maps the 128-unit design space onto the target square.
struct Space {
    // X and Y place points, while L scales lengths and must not include the offset. With x = 10
    // and size 256, k is 2, so X(64) is 138 and L(4) is 8.
    float x, y, k;
    float X(float u) const { return x + u * k; }
    float Y(float v) const { return y + v * k; }
    float L(float d) const { return d * k; }
};

// The result is already in target units, so anything applied to it afterwards, such as the outline
// width, must be scaled with L first.
std::vector<Pt> pts(const Space& s, std::initializer_list<Pt> list) {
    std::vector<Pt> out;
    for (const Pt& p : list) out.push_back({s.X(p.x), s.Y(p.y)});
    return out;
}

// A polygon's outline: the polygon pushed out from its centre by `grow` design units.
std::vector<Pt> grown(const std::vector<Pt>& poly, float grow) {
    // The centre is the average of the vertices, not of the area, so extra points on one side pull
    // it that way.
    float cx = 0, cy = 0;
    for (const Pt& p : poly) cx += p.x, cy += p.y;
    cx /= static_cast<float>(poly.size()), cy /= static_cast<float>(poly.size());
    std::vector<Pt> out;
    for (const Pt& p : poly) {
        // The lower bound avoids dividing by zero for a vertex on the centre; such a vertex stays
        // where it is.
        const float dx = p.x - cx, dy = p.y - cy, d = std::max(1e-3f, std::hypot(dx, dy));
        // Corners move by the full amount but edges by less. In the brush's metal diamond, centred
        // on (64, 64), growing by 3 moves (52, 64) to (49, 64), while the edges shift by only
        // about 2.1.
        out.push_back({p.x + dx / d * grow, p.y + dy / d * grow});
    }
    return out;
}

// Ink goes down first; swapping the two polygons would bury the colour under the outline.
void inkPoly(Raster& r, const Space& s, std::initializer_list<Pt> list, Rgba c, float ink = 4) {
    const auto p = pts(s, list);
    r.polygon(grown(p, s.L(ink)), kInk);
    r.polygon(p, c);
}
void inkCircle(Raster& r, const Space& s, float u, float v, float rad, Rgba c, float ink = 4) {
    r.circle(s.X(u), s.Y(v), s.L(rad + ink), kInk);
    r.circle(s.X(u), s.Y(v), s.L(rad), c);
}
void inkCapsule(Raster& r, const Space& s, float u0, float v0, float u1, float v1, float rad, Rgba c, float ink = 4) {
    r.capsule(s.X(u0), s.Y(v0), s.X(u1), s.Y(v1), s.L(rad + ink), kInk);
    r.capsule(s.X(u0), s.Y(v0), s.X(u1), s.Y(v1), s.L(rad), c);
}
// The corner radius grows with the sides, so both rounded corners share a centre and the rim keeps
// an even width around them.
void inkRect(Raster& r, const Space& s, float u0, float v0, float u1, float v1, float rad, Rgba c, float ink = 4) {
    r.roundRect(s.X(u0 - ink), s.Y(v0 - ink), s.X(u1 + ink), s.Y(v1 + ink), s.L(rad + ink), kInk);
    r.roundRect(s.X(u0), s.Y(v0), s.X(u1), s.Y(v1), s.L(rad), c);
}

}  // namespace

void drawHand(Raster& r, float x, float y, float size) {
    const Space s{x, y, size / 128.0f};
    const Rgba skin = rgba(0xFFD9B3), shade = rgba(0xF2B98C), cuff = rgba(0x3D8BFD);
    // outline pass, then fills, so the finger and palm read as one shape
    r.capsule(s.X(50), s.Y(16), s.X(50), s.Y(66), s.L(15), kInk);
    r.roundRect(s.X(30), s.Y(52), s.X(100), s.Y(112), s.L(24), kInk);
    r.capsule(s.X(38), s.Y(82), s.X(20), s.Y(66), s.L(14), kInk);
    // The fills repeat the three outline shapes 4 units smaller. Inking each part separately would
    // leave dark lines where the finger and thumb meet the palm.
    r.capsule(s.X(50), s.Y(16), s.X(50), s.Y(66), s.L(11), skin);
    r.roundRect(s.X(34), s.Y(56), s.X(96), s.Y(108), s.L(20), skin);
    r.capsule(s.X(38), s.Y(82), s.X(20), s.Y(66), s.L(10), skin);
    for (float u : {66.0f, 80.0f}) r.capsule(s.X(u), s.Y(60), s.X(u), s.Y(72), s.L(2), shade);  // folded fingers
    r.roundRect(s.X(44), s.Y(20), s.X(56), s.Y(28), s.L(4), rgba(0xFFF1E3));                   // nail
    // Drawn last so that the cuff covers the lower edge of the palm, which reaches down to 108.
    inkRect(r, s, 36, 106, 94, 124, 6, cuff, 3);
}

void drawBrush(Raster& r, float x, float y, float size, Rgba paint, bool dimmed) {
    const Space s{x, y, size / 128.0f};
    const Rgba wood = dimmed ? rgba(0x9A9AA6) : rgba(0xD9483B), metal = dimmed ? rgba(0xC4C4CC) : rgba(0xC9D1DB);
    // Replacing the parameter here greys the bristles without a second branch further down.
    if (dimmed) paint = rgba(0xB0B0BA);
    // The handle comes first so that the metal and the bristles cover its upper end.
    inkCapsule(r, s, 108, 108, 66, 66, 10, wood);
    r.capsule(s.X(100), s.Y(96), s.X(74), s.Y(70), s.L(3), rgba(0xFFFFFF, 0.35f));
    inkPoly(r, s, {{52, 64}, {64, 52}, {76, 64}, {64, 76}}, metal, 3);
    inkPoly(r, s, {{56, 46}, {46, 56}, {22, 44}, {14, 14}, {44, 22}}, paint, 4);
    r.polygon(pts(s, {{48, 38}, {38, 48}, {24, 38}, {20, 20}, {38, 24}}), rgba(0xFFFFFF, 0.25f));
    if (!dimmed) inkCircle(r, s, 14, 34, 5, paint, 3);  // a drop
}

void drawBucket(Raster& r, float x, float y, float size, Rgba paint, bool pouring) {
    const Space s{x, y, size / 128.0f};
    const Rgba tin = rgba(0xC9D3DE), tinShade = rgba(0x9AA7B6);
    if (pouring) {
        // tipped over to the left with paint running out
        inkCapsule(r, s, 40, 70, 6, 104, 9, paint, 3);
        // The puddle sits at the end of the stream, overlapping its rounded tip.
        inkCircle(r, s, 12, 112, 10, paint, 3);
        inkPoly(r, s, {{44, 40}, {112, 62}, {98, 112}, {36, 92}}, tin);
        r.polygon(pts(s, {{90, 60}, {108, 66}, {96, 106}, {80, 100}}), tinShade);
        r.ring(s.X(80), s.Y(44), s.L(34), s.L(6), kInk);
        // Painted after the tin so that the paint covers its left edge, where the stream leaves
        // the bucket.
        inkPoly(r, s, {{40, 42}, {52, 40}, {44, 90}, {34, 92}}, paint, 3);
        return;
    }
    // The handle is a full ring drawn before the tin, whose body starts at 46 and hides the lower
    // half, leaving an arch. The tipped bucket instead draws its ring over the tin.
    r.ring(s.X(64), s.Y(52), s.L(40), s.L(7), kInk);
    inkPoly(r, s, {{22, 46}, {106, 46}, {94, 116}, {34, 116}}, tin);
    r.polygon(pts(s, {{84, 50}, {102, 50}, {92, 112}, {78, 112}}), tinShade);
    r.roundRect(s.X(18), s.Y(40), s.X(110), s.Y(54), s.L(7), kInk);
    // Inset by 4 units at the sides and 3 above and below, so the dark rectangle beneath shows as
    // the rim.
    r.roundRect(s.X(22), s.Y(43), s.X(106), s.Y(51), s.L(4), paint);
    // It starts inside the paint band, so the drip appears to run over the rim.
    inkCapsule(r, s, 44, 52, 44, 76, 6, paint, 3);  // drip
}

void drawCar(Raster& r, float x, float y, float size, Rgba body) {
    const Space s{x, y, size / 128.0f};
    const Rgba glass = rgba(0xBFE8FF), tyre = rgba(0x35323F), rim = rgba(0xE8EEF5);
    // The cabin reaches 2 units into the body, which is painted over it and hides the joint.
    inkPoly(r, s, {{34, 62}, {46, 40}, {84, 40}, {98, 62}}, body);
    inkRect(r, s, 8, 60, 120, 92, 12, body);
    // The windows must follow the body, because its outline rises to 56 and would cut across their
    // lower part.
    r.polygon(pts(s, {{40, 61}, {49, 45}, {62, 45}, {62, 61}}), glass);
    r.polygon(pts(s, {{68, 61}, {68, 45}, {81, 45}, {91, 61}}), glass);
    r.roundRect(s.X(12), s.Y(64), s.X(116), s.Y(70), s.L(3), rgba(0xFFFFFF, 0.35f));
    // The yellow lamp on the right and the red one on the left make the car face right.
    r.roundRect(s.X(108), s.Y(68), s.X(118), s.Y(76), s.L(3), rgba(0xFFE680));
    r.roundRect(s.X(9), s.Y(68), s.X(15), s.Y(76), s.L(2), rgba(0xFF5A4E));
    for (float u : {34.0f, 94.0f}) {
        // Wheels are centred on the body's lower edge, so half of each hangs below it. With the
        // outline they reach down to 111.
        inkCircle(r, s, u, 92, 15, tyre, 4);
        r.circle(s.X(u), s.Y(92), s.L(7), rim);
        r.circle(s.X(u), s.Y(92), s.L(3), tyre);
    }
}

// Indexes past the table wrap, so game 9 gets the colours of game 0; a negative index does not
// wrap and must not be passed. The 9 has to match the length of this table, that of gameBottom and
// the cases in drawGameIcon.
Rgba gameTop(int game) {
    static const std::uint32_t top[] = {0xFFB3D1, 0x9BE07A, 0x8FD3FF, 0xFFD98A, 0xA8E6FF, 0xC8C8FF, 0x6FD6E8, 0xD7B8FF, 0xBDE88A};
    return rgba(top[game % 9]);
}
// Entries pair by position with those in gameTop, so both tables must be reordered together.
Rgba gameBottom(int game) {
    static const std::uint32_t bottom[] = {0xF0609A, 0x3FA34D, 0x2F78D8, 0xF08A3C, 0x4BA3F0, 0x6D5BD6, 0x1E7FB8, 0x8E4CD6, 0x5FA83A};
    return rgba(bottom[game % 9]);
}

void drawGameIcon(Raster& r, int game, float x, float y, float size) {
    const Space s{x, y, size / 128.0f};
    // The remainder of a valid index is 0 to 8, so the default branch draws game 8.
    switch (game % 9) {
    case 0: {  // a cat's face
        const Rgba fur = rgba(0xFFB347);
        inkPoly(r, s, {{22, 50}, {30, 10}, {56, 34}}, fur);
        inkPoly(r, s, {{106, 50}, {98, 10}, {72, 34}}, fur);
        // The head covers the bases of the ears; the pink inner ears come afterwards because they
        // reach slightly into this circle.
        inkCircle(r, s, 64, 70, 44, fur);
        r.polygon(pts(s, {{30, 40}, {33, 22}, {46, 35}}), rgba(0xFF8FB1));
        r.polygon(pts(s, {{98, 40}, {95, 22}, {82, 35}}), rgba(0xFF8FB1));
        for (float u : {46.0f, 82.0f}) {
            r.circle(s.X(u), s.Y(64), s.L(8), kInk);
            r.circle(s.X(u + 2), s.Y(61), s.L(3), rgba(0xFFFFFF));
        }
        r.polygon(pts(s, {{58, 78}, {70, 78}, {64, 85}}), rgba(0xFF6F91));
        // d mirrors the whiskers about the centre line: -1 runs them from 42 to 22, and 1 from 86
        // to 106.
        for (float d : {-1.0f, 1.0f}) {
            r.capsule(s.X(64 + d * 22), s.Y(84), s.X(64 + d * 42), s.Y(80), s.L(1.5f), kInk);
            r.capsule(s.X(64 + d * 22), s.Y(90), s.X(64 + d * 42), s.Y(92), s.L(1.5f), kInk);
        }
        break;
    }
    case 1: {  // a friendly dinosaur
        const Rgba skin = rgba(0x7ED957), belly = rgba(0xE8F7A8);
        inkPoly(r, s, {{20, 100}, {4, 112}, {44, 92}}, skin);
        inkCircle(r, s, 60, 86, 30, skin);
        // The neck overlaps both body and head, so it is drawn between them: it covers the body's
        // outline and the head then covers its upper end.
        inkCapsule(r, s, 76, 74, 90, 38, 11, skin);
        inkCircle(r, s, 96, 32, 17, skin);
        for (float u : {46.0f, 68.0f}) inkRect(r, s, u, 100, u + 12, 120, 5, skin, 3);
        r.circle(s.X(60), s.Y(94), s.L(16), belly);
        // Each spike sits 12 units further right and a little higher, following the back: the tips
        // run from (42, 48) to (78, 39).
        for (int k = 0; k < 4; ++k) inkPoly(r, s, {{36.0f + k * 12, 62.0f - k * 2}, {42.0f + k * 12, 48.0f - k * 3}, {48.0f + k * 12, 60.0f - k * 2}}, rgba(0xFF8A5B), 2);
        r.circle(s.X(101), s.Y(28), s.L(4), kInk);
        r.capsule(s.X(96), s.Y(40), s.X(108), s.Y(38), s.L(1.5f), kInk);
        break;
    }
    case 2: {  // a little steam train
        inkRect(r, s, 14, 52, 78, 98, 8, rgba(0x4F7CFF));
        inkRect(r, s, 70, 30, 116, 98, 8, rgba(0xFF5757));
        inkRect(r, s, 80, 40, 106, 62, 4, rgba(0xBFE8FF), 3);
        inkRect(r, s, 24, 32, 38, 54, 3, rgba(0x3A3A4A), 3);
        for (float u : {30.0f, 62.0f, 96.0f}) {
            inkCircle(r, s, u, 104, 12, rgba(0x3A3A4A), 3);
            r.circle(s.X(u), s.Y(104), s.L(5), rgba(0xFFD15C));
        }
        // The smoke starts at 31, the middle of the chimney, and each puff is larger as it drifts
        // up and to the left.
        for (int k = 0; k < 3; ++k) r.circle(s.X(31.0f - k * 8), s.Y(22.0f - k * 7), s.L(7.0f + k * 2), rgba(0xFFFFFF, 0.9f));
        break;
    }
    case 3: {  // a layered cake
        inkRect(r, s, 16, 70, 112, 112, 10, rgba(0xFFB0C8));
        inkRect(r, s, 28, 40, 100, 72, 10, rgba(0xFFF1C1));
        // The row of icing hides the seam where the upper tier overlaps the lower one by 2 units.
        for (int k = 0; k < 5; ++k) r.circle(s.X(30.0f + k * 17), s.Y(72), s.L(7), rgba(0xF06292));
        inkRect(r, s, 60, 18, 68, 40, 3, rgba(0x81D4FA), 3);
        inkCircle(r, s, 64, 12, 5, rgba(0xFFC107), 2);
        for (int k = 0; k < 6; ++k) r.circle(s.X(24.0f + k * 16), s.Y(92), s.L(3), rgba(0xFFFFFF));
        break;
    }
    case 4: {  // a kite on its string
        inkPoly(r, s, {{70, 8}, {108, 46}, {70, 96}, {34, 46}}, rgba(0xFF5E7E));
        // Only two quarters are repainted, without ink; the other two keep the red of the full
        // kite, whose outline stays outside them.
        r.polygon(pts(s, {{70, 8}, {108, 46}, {70, 46}}), rgba(0xFFD23F));
        r.polygon(pts(s, {{70, 46}, {70, 96}, {34, 46}}), rgba(0x3EC1F3));
        r.capsule(s.X(70), s.Y(96), s.X(40), s.Y(122), s.L(1.5f), kInk);
        for (int k = 0; k < 3; ++k) inkPoly(r, s, {{58.0f - k * 10, 104.0f + k * 6}, {52.0f - k * 10, 98.0f + k * 6}, {50.0f - k * 10, 110.0f + k * 6}}, rgba(0x7ED957), 2);
        break;
    }
    case 5: {  // a robot
        // The rod goes first so that the ball and the head cover its two ends.
        r.capsule(s.X(64), s.Y(10), s.X(64), s.Y(26), s.L(3), kInk);
        inkCircle(r, s, 64, 10, 6, rgba(0xFF5757), 3);
        inkRect(r, s, 24, 26, 104, 84, 16, rgba(0xB9C3D3));
        for (float u : {46.0f, 82.0f}) {
            inkCircle(r, s, u, 52, 10, rgba(0x6FE3FF), 3);
            r.circle(s.X(u), s.Y(52), s.L(4), kInk);
        }
        inkRect(r, s, 44, 70, 84, 76, 3, rgba(0x3A3A4A), 2);
        inkRect(r, s, 36, 92, 92, 120, 8, rgba(0x8FA0B8));
        r.circle(s.X(64), s.Y(106), s.L(6), rgba(0xFFD15C));
        break;
    }
    case 6: {  // a fish with bubbles
        // The tail precedes the body so that the body's outline, which reaches 18, covers the
        // tail's tip at 20.
        inkPoly(r, s, {{20, 64}, {4, 40}, {4, 88}}, rgba(0xFF9E3D));
        inkCircle(r, s, 62, 64, 40, rgba(0xFFB347));
        r.circle(s.X(62), s.Y(64), s.L(40), rgba(0xFFB347));
        for (float u : {48.0f, 68.0f}) r.capsule(s.X(u), s.Y(40), s.X(u), s.Y(88), s.L(4), rgba(0xFF8A1F));
        r.circle(s.X(84), s.Y(54), s.L(9), rgba(0xFFFFFF));
        r.circle(s.X(86), s.Y(54), s.L(5), kInk);
        // The bubbles rise to the right and grow: radius 4 at (108, 40), then 8 at (116, 12) for
        // the last.
        for (int k = 0; k < 3; ++k) r.ring(s.X(108.0f + k * 4), s.Y(40.0f - k * 14), s.L(4.0f + k * 2), s.L(2), rgba(0xFFFFFF));
        break;
    }
    case 7: {  // a castle with flags
        const Rgba stone = rgba(0xE6D9FF), dark = rgba(0x9E8CD6);
        inkRect(r, s, 12, 40, 40, 116, 2, stone);
        inkRect(r, s, 88, 40, 116, 116, 2, stone);
        // The wall overlaps each tower by 4 units and is drawn later, so its outline marks the
        // joints.
        inkRect(r, s, 36, 60, 92, 116, 2, stone);
        for (float u : {12.0f, 32.0f, 88.0f, 108.0f}) inkRect(r, s, u, 30, u + 8, 40, 1, stone, 3);
        inkRect(r, s, 54, 84, 74, 116, 10, dark, 3);
        // The poles stand on the towers' centre lines: 26 is midway between 12 and 40, and 102
        // between 88 and 116.
        for (float u : {26.0f, 102.0f}) {
            r.capsule(s.X(u), s.Y(30), s.X(u), s.Y(8), s.L(1.5f), kInk);
            inkPoly(r, s, {{u, 8}, {u + 16, 13}, {u, 18}}, rgba(0xFF5E7E), 2);
        }
        break;
    }
    default: {  // a red barn
        inkPoly(r, s, {{10, 56}, {64, 14}, {118, 56}, {118, 118}, {10, 118}}, rgba(0xE0463C));
        // The white roof band goes over the red gable, so it has to follow the barn's body.
        inkPoly(r, s, {{4, 60}, {64, 10}, {124, 60}, {118, 66}, {64, 24}, {10, 66}}, rgba(0xFFFFFF), 2);
        inkRect(r, s, 40, 72, 88, 118, 2, rgba(0xB8322B), 3);
        // The two bars cross corner to corner on the door and must be drawn after it.
        r.capsule(s.X(42), s.Y(74), s.X(86), s.Y(116), s.L(3), rgba(0xFFFFFF));
        r.capsule(s.X(86), s.Y(74), s.X(42), s.Y(116), s.L(3), rgba(0xFFFFFF));
        inkRect(r, s, 56, 38, 72, 52, 2, rgba(0xFFF1A8), 3);
        break;
    }
    }
}

void caption(Raster& r, float cx, float y, float width, float maxCell, std::string_view s) {
    // The width at cell size 1 gives the largest cell that fits: text measuring 60 in a width of
    // 240 allows 4, and a maxCell of 3 then lowers it to 3.
    const float cell = std::min(maxCell, width / textWidth(s, 1.0f));
    r.textCentred(cx, y, cell, s, rgba(0xFFFFFF), kInk, 1.0f);
}

void pill(Raster& r, float cx, float cy, float w, float h, Rgba fill, std::string_view word) {
    // The shadow is the outlined shape moved down by 4. These margins are target units and do not
    // grow with the button.
    r.roundRect(cx - w / 2 - 3, cy - h / 2 - 3 + 4, cx + w / 2 + 3, cy + h / 2 + 3 + 4, h / 2 + 3, rgba(0x000000, 0.25f));
    r.roundRect(cx - w / 2 - 3, cy - h / 2 - 3, cx + w / 2 + 3, cy + h / 2 + 3, h / 2 + 3, kInk);
    r.roundRect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, h / 2, fill);
    // Text takes at most half the height and the straight part between the round ends. For 200 by
    // 60 that is 30 high and 140 wide; w must exceed h to leave room.
    const float cell = std::min(h * 0.5f / kGlyphH, (w - h) / textWidth(word, 1.0f));
    // Half the glyph height is subtracted because the text is positioned by its top edge.
    r.textCentred(cx, cy - cell * kGlyphH / 2, cell, word, rgba(0xFFFFFF), kInk, 0.8f);
    (void)kPi;
}

}  // namespace assetgen::sprites
