// "sprites": banners, house promotion art, library badges, the app icon, screen tools, switches,
// tutorial pages and plain white UI shapes.
#include <cmath>
#include <string>

#include "common/draw.h"
#include "common/generator.h"
#include "platform/image/png_codec.h"
#include "sprites/art.h"
#include "sprites/sprite_paths.h"

namespace assetgen::sprites {
namespace {

using namespace content::sprites;

// Draws the game's interface and promotion images in code and writes them as PNG files. Small
// functions build a Raster of fixed size from gradients, circles, polygons and text, and return
// it. generateSprites calls them in turn and passes each result to save under a path from
// sprite_paths.h. Shapes are painted back to front, so shadows and discs come before what lies on
// them, and reordering calls changes the picture. Sizes are plain pixel numbers that must agree
// with the sizes and slice borders stated beside the paths.
const Rgba kInk = rgba(0x2B2A3A);
// Not called kWhite, because here that name is the resource path brought in by the using
// directive. A colour with that name would hide the path that generateSprites saves to.
const Rgba kWhiteC = rgba(0xFFFFFF);

// The path constants carry no extension since the game loads them without one, so it is added
// here.
void save(AssetWriter& out, std::string_view path, const Raster& r) {
    out.writeBytes(std::string(path) + ".png", pg::encodePng(r.toImage()));
}

// ---------------------------------------------------------------- house promotion

void background(Raster& r, int game, float radius) {
    // The gradient covers the whole raster, so callers only choose the corner radius, and must
    // call this before drawing anything else. `game` picks both colours.
    r.roundRectGradient(0, 0, static_cast<float>(r.width()), static_cast<float>(r.height()), radius, gameTop(game), gameBottom(game));
    // a few soft dots for texture
    Rng rng(seedOf(0xB6ull, static_cast<std::uint64_t>(game), static_cast<std::uint64_t>(r.width())));
    // The seed mixes game and width, so each format of a game gets its own dots. Radii scale with
    // height: on the 200-pixel strip, 6 to 28 becomes about 4.7 to 21.9.
    for (int k = 0; k < 10; ++k)
        r.circle(rng.real(0, static_cast<float>(r.width())), rng.real(0, static_cast<float>(r.height())), rng.real(6, 28) * r.height() / 256.0f,
                 rgba(0xFFFFFF, 0.12f));
}

// The icon's square is centred on the pale disc: 38 + 180 / 2 = 128. The other promotion layouts
// keep the same relation, so move disc and icon together.
Raster promoTile(int game) {
    Raster r(256, 256);
    background(r, game, 40);
    r.circle(128, 128, 100, rgba(0xFFFFFF, 0.25f));
    drawGameIcon(r, game, 38, 38, 180);
    return r;
}

// The caption is centred on 390 and at most 360 wide, so it spans 210 to 570 and clears the disc,
// which ends at 100 + 84 = 184.
Raster promoBanner(int game) {
    Raster r(600, 200);
    background(r, game, 30);
    r.circle(100, 100, 84, rgba(0xFFFFFF, 0.25f));
    drawGameIcon(r, game, 26, 26, 148);
    caption(r, 390, 48, 360, 5, kPromoGameNames[game]);
    pill(r, 390, 140, 170, 52, rgba(0x2ECC71), "PLAY");
    return r;
}

Raster promoCard(int game) {
    Raster r(512, 512);
    background(r, game, 56);
    r.circle(256, 200, 150, rgba(0xFFFFFF, 0.25f));
    drawGameIcon(r, game, 116, 60, 280);
    caption(r, 256, 372, 440, 6, kPromoGameNames[game]);
    pill(r, 256, 452, 260, 64, rgba(0x2ECC71), "PLAY FREE");
    return r;
}

// `game` indexes kPromoGameNames too, so it must stay below kPromoGames. Text centred on 640
// within 600 starts at 340, right of the disc's edge at 300.
Raster homeBanner(int game) {
    Raster r(1024, 320);
    background(r, game, 36);
    r.circle(170, 160, 130, rgba(0xFFFFFF, 0.25f));
    drawGameIcon(r, game, 50, 40, 240);
    caption(r, 640, 70, 600, 8, kPromoGameNames[game]);
    r.textCentred(640, 150, 4, "NEW GAME FROM OUR STUDIO", rgba(0xFFFFFF), kInk, 0.8f);
    pill(r, 640, 240, 300, 70, rgba(0xFF8A00), "PLAY NOW");
    return r;
}

// ---------------------------------------------------------------- library and app

Raster cover() {
    Raster r(256, 256);
    r.roundRectGradient(4, 4, 252, 252, 36, rgba(0x7B6CFF), rgba(0x3FC3F5));
    const std::uint32_t splash[] = {0xFF5E7E, 0xFFD23F, 0x7ED957, 0xFF9F43};
    for (int k = 0; k < 4; ++k) {
        // 1.57 is about a quarter turn, so the four splashes sit evenly around the centre, turned
        // by 0.6 radians to keep them off the axes.
        const float a = k * 1.57f + 0.6f;
        // The big blob reaches inwards to 70 - 26 = 44, so the white disc of radius 62 drawn later
        // covers part of it. The small one starts at 100 - 10 = 90 and stays whole.
        r.circle(128 + 70 * std::cos(a), 128 + 70 * std::sin(a), 26, rgba(splash[k]));
        r.circle(128 + 100 * std::cos(a + 0.3f), 128 + 100 * std::sin(a + 0.3f), 10, rgba(splash[k]));
    }
    r.circle(128, 128, 62, rgba(0xFFFFFF));
    r.textCentred(129, 95, 10, "?", rgba(0x5A4BE0), kInk, 0);
    for (auto [x, y] : {std::pair{40.0f, 44.0f}, {214.0f, 60.0f}, {200.0f, 212.0f}}) {
        // A four-pointed sparkle: tips 12 from the centre alternate with inner corners at 3, which
        // pinches the sides.
        r.polygon({{x, y - 12}, {x + 3, y - 3}, {x + 12, y}, {x + 3, y + 3}, {x, y + 12}, {x - 3, y + 3}, {x - 12, y}, {x - 3, y - 3}}, rgba(0xFFFFFF));
    }
    return r;
}

Raster newBadge() {
    Raster r(128, 64);
    r.roundRect(6, 8, 122, 58, 20, rgba(0x000000, 0.2f));
    r.roundRect(4, 4, 124, 54, 20, rgba(0xFF3B5C));
    r.roundRect(10, 8, 118, 22, 8, rgba(0xFFFFFF, 0.25f));
    r.textCentred(64, 15, 4.5f, "NEW", kWhiteC);
    return r;
}

Raster modelBadge() {
    Raster r(96, 96);
    r.circle(48, 50, 44, rgba(0x000000, 0.2f));
    r.circle(48, 46, 44, rgba(0x2F80ED));
    // an isometric cube
    const Pt top[] = {{48, 16}, {74, 30}, {48, 44}, {22, 30}};
    // The three faces share the corner (48, 44), and both side faces drop 28 pixels from the top's
    // edges. Change a shared point in every face that uses it, or gaps open.
    r.polygon({top[0], top[1], top[2], top[3]}, rgba(0xBFE3FF));
    r.polygon({{22, 30}, {48, 44}, {48, 72}, {22, 58}}, rgba(0xFFFFFF));
    r.polygon({{48, 44}, {74, 30}, {74, 58}, {48, 72}}, rgba(0x8CC8FF));
    r.textCentred(48, 76, 2, "3D", kWhiteC);
    return r;
}

Raster appIcon() {
    Raster r(512, 512);
    r.roundRectGradient(0, 0, 512, 512, 112, rgba(0x5ED1FF), rgba(0x2F6FE0));
    r.circle(256, 560, 300, rgba(0xFFFFFF, 0.18f));
    // a swoosh of fresh paint behind the car
    const std::uint32_t stroke[] = {0xFF5E7E, 0xFFB23F, 0xFFE14D};
    for (int band = 0; band < 3; ++band)
        for (int k = 0; k <= 40; ++k) {
            // Circles at 41 steps merge into a stroke. The widest step is about 11 pixels at the
            // start, less than the radius of 13 there, so no gaps show.
            const float t = k / 40.0f;
            {
                // bands side by side across the stroke, which ends at the brush tip
                const float px = 30 + 246 * t, py = 300 - 236 * std::sin(t * 1.5708f);
                // (dx, dy) is the derivative of (px, py) by t. Turned a quarter and divided by its
                // length, it gives the direction across the stroke, so the bands stay parallel
                // round the bend.
                const float dx = 246, dy = -236 * 1.5708f * std::cos(t * 1.5708f), len = std::hypot(dx, dy);
                // Bands 0, 1 and 2 shift by -24, 0 and 24 pixels at the start, narrowing to 9.6 at
                // t = 1, while the circle radius shrinks from 13 to 9.
                const float off = (band - 1) * 24.0f * (1 - 0.6f * t);
                r.circle(px - dy / len * off, py + dx / len * off, 13 - 4 * t, rgba(stroke[band]));
            }
        }
    drawCar(r, 40, 150, 380, rgba(0xFF4B4B));
    drawBrush(r, 250, 20, 240, rgba(0xFFE14D));
    return r;
}

// ---------------------------------------------------------------- screen tools

Raster toolButton(Rgba fill) {
    Raster r(128, 128);
    r.circle(64, 68, 60, rgba(0x000000, 0.18f));
    r.circle(64, 64, 60, fill);
    // The white disc leaves a rim of 60 - 54 = 6 pixels in `fill`, which is how the tool buttons
    // show their state by colour.
    r.circle(64, 64, 54, rgba(0xFFFFFF));
    return r;
}

Raster brushSprite(bool on) {
    Raster r = toolButton(on ? rgba(0xFF8A00) : rgba(0xA0A4B0));
    drawBrush(r, 22, 22, 84, rgba(0xFF8A00), !on);
    if (!on) {
        // a turning arrow: the model rotates again
        r.ring(64, 64, 40, 6, rgba(0x5B6270, 0.9f));
        r.polygon({{96, 52}, {112, 70}, {90, 74}}, rgba(0x5B6270));
    }
    return r;
}

Raster bucketSprite(bool pouring) {
    Raster r = toolButton(pouring ? rgba(0x2ECC71) : rgba(0x3D8BFD));
    drawBucket(r, 22, 22, 84, rgba(0x3D8BFD), pouring);
    return r;
}

Raster idleHand() {
    Raster r(128, 128);
    // Drawn before the hand so that the finger lies over the ring.
    r.ring(44, 22, 20, 4, rgba(0xFFFFFF, 0.8f));  // the tap it suggests
    drawHand(r, 0, 6, 120);
    return r;
}

Raster switchIcon(bool music, bool on) {
    Raster r(128, 128);
    const Rgba fill = on ? rgba(0x2ECC71) : rgba(0xB0B4BE);
    r.circle(64, 68, 60, rgba(0x000000, 0.18f));
    r.circle(64, 64, 60, fill);
    r.circle(64, 64, 52, rgba(0xFFFFFF, 0.15f));
    const Rgba w = kWhiteC;
    if (music) {
        r.capsule(52, 36, 52, 88, 5, w);
        r.capsule(88, 28, 88, 80, 5, w);
        r.polygon({{49, 32}, {91, 22}, {91, 38}, {49, 48}}, w);
        r.circle(44, 90, 12, w);
        r.circle(80, 82, 12, w);
    } else {
        r.roundRect(26, 50, 50, 78, 4, w);
        // The speaker's cone; its wide side at x = 72 is where the sound waves begin.
        r.polygon({{44, 52}, {72, 28}, {72, 100}, {44, 76}}, w);
        if (on)
            for (int k = 0; k < 2; ++k) {
                // Two arcs of radius 16 and 30, each made of seven dots over about 38 degrees
                // either way. On the outer arc dots are 30 * 0.22 = 6.6 apart, just under their
                // 7-pixel diameter, so they join.
                const float rr = 16.0f + k * 14;
                for (int s = -3; s <= 3; ++s) {
                    const float a = s * 0.22f;
                    r.circle(74 + rr * std::cos(a), 64 + rr * std::sin(a), 3.5f, w);
                }
            }
    }
    // Comes last so the red stroke crosses the finished symbol, for music and sound alike.
    if (!on) r.capsule(30, 30, 98, 98, 6, rgba(0xFF4B4B));
    return r;
}

Raster toggle(bool on) {
    Raster r(128, 64);
    r.roundRect(4, 6, 124, 62, 28, rgba(0x000000, 0.15f));
    r.roundRect(4, 4, 124, 60, 28, on ? rgba(0x2ECC71) : rgba(0xC4C8D0));
    // The knob is centred on the pill's rounded ends: 4 + 28 = 32 and 124 - 28 = 96. Its radius of
    // 24 leaves 4 pixels of track around it.
    const float kx = on ? 96.0f : 32.0f;
    r.circle(kx, 34, 24, rgba(0x000000, 0.15f));
    r.circle(kx, 32, 24, kWhiteC);
    return r;
}

// ---------------------------------------------------------------- tutorial pages

void cellGrid(Raster& r, float x, float y, float cell, int cols, int rows, const int* numbers, const std::uint32_t* colours,
              const bool* coloured) {
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            // Cells run row by row, so `numbers` and `coloured` need cols * rows entries, and each
            // number must be a valid index into `colours`.
            const int k = j * cols + i;
            const float cx = x + i * cell, cy = y + j * cell;
            if (coloured[k]) r.roundRect(cx, cy, cx + cell, cy + cell, 0, rgba(colours[numbers[k]]));
            else {
                r.roundRect(cx, cy, cx + cell, cy + cell, 0, rgba(0xE9ECF2));
                // The y given is the top of the text, so it goes up by half of seven font pixels
                // of size 3, which is 10.5.
                r.textCentred(cx + cell / 2, cy + cell / 2 - 3.5f * 3, 3, std::to_string(numbers[k]), rgba(0x59607A));
            }
        }
    // Lines are 2 pixels wide and straddle the cell edges, so they must follow the fills. One more
    // line than cells closes the far side.
    for (int i = 0; i <= cols; ++i) r.roundRect(x + i * cell - 1, y, x + i * cell + 1, y + rows * cell, 0, rgba(0xB8BECC));
    for (int j = 0; j <= rows; ++j) r.roundRect(x, y + j * cell - 1, x + cols * cell, y + j * cell + 1, 0, rgba(0xB8BECC));
}

// Centres the row of discs on cx: with four colours and cx = 360 they stand at 243, 321, 399 and
// 477. `selected` is an index into the same row.
void palette(Raster& r, float cx, float y, const std::uint32_t* colours, int n, int selected) {
    const float step = 78, x0 = cx - step * (n - 1) / 2.0f;
    for (int k = 0; k < n; ++k) {
        const float x = x0 + k * step;
        if (k == selected) r.ring(x, y, 38, 6, rgba(0xFF8A00));
        r.circle(x, y, 30, rgba(colours[k]));
        // Entry 0 is a light yellow in the tutorial's table, where white digits would be hard to
        // read. The test goes by index, so reordering the colours needs a change here.
        r.textCentred(x, y - 10.5f, 3, std::to_string(k), k == 0 ? kInk : kWhiteC);
    }
}

// `page` must be 0 to 3, since it indexes `titles` before the switch. A further page needs a title
// and its own case, as the default draws the zoom page.
Raster tutorialPage(int page) {
    Raster r(720, 540);
    r.roundRect(0, 0, 720, 540, 40, rgba(0xFFFFFF));
    r.roundRect(0, 0, 720, 90, 40, rgba(0x5B8DEF));
    // Squares off the header's lower corners: the rounded bar has radius 40, so its curve starts
    // at y = 50.
    r.roundRect(0, 50, 720, 90, 0, rgba(0x5B8DEF));
    static const char* titles[] = {"1. PICK A COLOUR", "2. TAP ITS CELLS", "3. HOLD AND SWIPE", "4. PINCH TO ZOOM"};
    r.textCentred(360, 24, 6, titles[page], kWhiteC, kInk, 0.8f);
    static const std::uint32_t colours[] = {0xFFD23F, 0xFF5E7E, 0x3D8BFD, 0x2ECC71};
    static const int numbers[] = {1, 1, 2, 2, 3, 0, 1, 2, 2, 2, 3, 0, 0, 0, 3, 3, 3, 1, 0, 1, 1, 1, 3, 1};
    bool coloured[24] = {};
    switch (page) {
    case 0:
        cellGrid(r, 180, 120, 60, 6, 4, numbers, colours, coloured);
        palette(r, 360, 440, colours, 4, 1);
        drawHand(r, 410, 440, 110);
        break;
    case 1:
        // Colours only the first cells numbered 1, at indices 0, 1 and 6, and leaves the later
        // ones for the hand to tap.
        for (int k = 0; k < 24; ++k) coloured[k] = numbers[k] == 1 && k < 8;
        cellGrid(r, 180, 120, 60, 6, 4, numbers, colours, coloured);
        palette(r, 360, 440, colours, 4, 1);
        drawHand(r, 478, 254, 110);  // on the "1" at column 5, row 2
        break;
    case 2:
        for (int k = 0; k < 24; ++k) coloured[k] = numbers[k] == 2 && k < 11;
        cellGrid(r, 180, 120, 60, 6, 4, numbers, colours, coloured);
        palette(r, 360, 440, colours, 4, 2);
        // The trail runs along y = 210, the middle of the second row (180 to 240), over the three
        // cells numbered 2 there, and ends in the arrow at x = 420.
        for (int k = 0; k < 8; ++k) r.circle(240 + k * 22.0f, 210 - (k % 2) * 0.0f, 5, rgba(0xFF8A00, 0.7f));
        r.polygon({{420, 196}, {446, 210}, {420, 224}}, rgba(0xFF8A00));
        drawHand(r, 400, 200, 110);
        break;
    default:
        for (int k = 0; k < 24; ++k) coloured[k] = numbers[k] != 0;
        cellGrid(r, 240, 140, 40, 6, 4, numbers, colours, coloured);
        // d mirrors the drawing through (360, 330): the fingers sit at (300, 300) and (420, 360),
        // and the arrows lead outwards from them.
        for (float d : {-1.0f, 1.0f}) {
            r.capsule(360 + d * 60, 330 + d * 30, 360 + d * 150, 330 + d * 75, 6, rgba(0xFF8A00));
            const float tx = 360 + d * 168, ty = 330 + d * 84;
            r.polygon({{tx, ty}, {tx - d * 30, ty - d * 2}, {tx - d * 14, ty - d * 28}}, rgba(0xFF8A00));
            r.circle(360 + d * 60, 330 + d * 30, 16, rgba(0xFFD9B3));
            r.ring(360 + d * 60, 330 + d * 30, 18, 4, kInk);
        }
        r.textCentred(360, 470, 3, "TWO FINGERS MOVE AND ZOOM THE PICTURE", rgba(0x59607A));
        break;
    }
    return r;
}

// ---------------------------------------------------------------- white shapes

Raster whiteCircle(int size) {
    Raster r(size, size);
    // One pixel short of the edge, so the smoothed rim is not cut off by the raster.
    r.circle(size / 2.0f, size / 2.0f, size / 2.0f - 1, kWhiteC);
    return r;
}

Raster whiteRing(int size, float thickness) {
    Raster r(size, size);
    r.ring(size / 2.0f, size / 2.0f, size / 2.0f - 1, thickness, kWhiteC);
    return r;
}

Raster paletteOutline() {
    Raster r(128, 128);
    r.ring(64, 64, 63, 5, rgba(0x3A3F4F, 0.85f));
    // 58 is 63 less the dark ring's thickness of 5, so the light line sits directly inside it.
    r.ring(64, 64, 58, 3, rgba(0xFFFFFF, 0.9f));
    return r;
}

Raster roundedRect() {
    Raster r(64, 64);
    // The radius of 24 must match kRoundedRectBorder, or stretching would distort the corners.
    r.roundRect(0, 0, 64, 64, 24, kWhiteC);
    return r;
}

Raster panel() {
    Raster r(128, 128);
    // Eight faint layers, each 1 pixel lower and half a pixel narrower per side, build the soft
    // shadow. Just below the panel seven overlap, and at the last row only one, so it fades out.
    for (int k = 0; k < 8; ++k) r.roundRect(k * 0.5f, 6.0f + k, 128 - k * 0.5f, 128 - 8.0f + k, 40, rgba(0x000000, 0.025f));
    // Stops at 120 to leave 8 pixels for the shadow, which is why the bottom border in
    // kPanelBorder is 56 and the others 48.
    r.roundRect(0, 0, 128, 120, 40, kWhiteC);
    return r;
}

Raster gridCell() {
    Raster r(32, 32);
    for (int i = 0; i < 32; ++i) {
        // Only the left column and top row are drawn. When the sprite repeats, the next cell
        // supplies the other two sides, so lines stay one pixel thick.
        r.put(0, i, rgba(0x404858, 0.45f));
        r.put(i, 0, rgba(0x404858, 0.45f));
    }
    return r;
}

void generateSprites(AssetWriter& out) {
    // Banners use the art of the first games, so kBannerCount must not exceed kPromoGames.
    for (int b = 0; b < kBannerCount; ++b) save(out, std::string(kBannerPrefix) + std::to_string(b), homeBanner(b));
    for (int g = 0; g < kPromoGames; ++g) {
        save(out, std::string(kAdsPrefix) + std::to_string(g) + "Ad", promoCard(g));
        save(out, std::string(kPromoBannerPrefix) + std::to_string(g), promoBanner(g));
        save(out, std::string(kPromosPrefix) + std::to_string(g) + "Ad", promoTile(g));
    }
    save(out, kLibraryCover, cover());
    save(out, kNewBadge, newBadge());
    save(out, kModelBadge, modelBadge());
    const Raster icon = appIcon();
    save(out, kAppIcon, icon);
    // Reduces the same drawing by 8, from 512 to 64, so both icons always match.
    save(out, kAppIconSmall, icon.downsample(8));
    save(out, kIdleHand, idleHand());
    // Index 0 is the "on" picture here, whereas the music, sound and toggle pairs below have "off"
    // first.
    save(out, kBrushSprites[0], brushSprite(true));
    save(out, kBrushSprites[1], brushSprite(false));
    save(out, kPaintBucketSprites[0], bucketSprite(false));
    save(out, kPaintBucketSprites[1], bucketSprite(true));
    save(out, kMusicSprites[0], switchIcon(true, false));
    save(out, kMusicSprites[1], switchIcon(true, true));
    save(out, kSoundSprites[0], switchIcon(false, false));
    save(out, kSoundSprites[1], switchIcon(false, true));
    save(out, kToggleSprites[0], toggle(false));
    save(out, kToggleSprites[1], toggle(true));
    for (int p = 0; p < kTutorialPageCount; ++p) save(out, kTutorialPages[p], tutorialPage(p));
    save(out, kPaletteButton, whiteCircle(128));
    save(out, kPaletteButtonRing, whiteRing(128, 10));
    save(out, kPaletteButtonOutline, paletteOutline());
    save(out, kProgressRing, whiteRing(256, 22));
    save(out, kGridCell, gridCell());
    Raster white(1, 1);
    white.fill(kWhiteC);
    save(out, kWhite, white);
    Raster fade(64, 1);
    // Dividing by 63, the last column, makes the ends exact: opacity 0 at x = 0 and 1 at x = 63.
    for (int x = 0; x < 64; ++x) fade.put(x, 0, rgba(0xFFFFFF, static_cast<float>(x) / 63.0f));
    save(out, kEdgeFade, fade);
    save(out, kCircle, whiteCircle(128));
    save(out, kRoundedRect, roundedRect());
    save(out, kPanel, panel());
}

}  // namespace

ASSETGEN_REGISTER("sprites", generateSprites);

}  // namespace assetgen::sprites
