// Car sort cars: thirteen kinds per pack, each pack in its own colour theme, so that the cars of a
// level differ in shape and colour at a glance; plus the cone, board and road look.
#include "models/carsort_cars.h"

#include <algorithm>
#include <cmath>

#include "common/generator.h"
#include "models/number_font.h"
#include "models/vehicle_builder.h"
#include "platform/image/png_codec.h"

namespace assetgen::models {

namespace {

// Turns a car number into a voxel car and its JSON document. buildSortCar splits the number into
// kind and pack, shapes the kind with a VehicleBuilder and chooses a colour per part;
// sortCarBlocks then flattens the grid into coloured blocks in car axes, and sortCarDocument adds
// palette, lights, wheels and agent settings. writeSortCars does this for the numbers below
// kCarCount and then writes the cone, board and road. The order of the kinds here must match the
// names in sortKindName, and it also feeds the choice of body colour.
enum Kind { kSedan, kTaxi, kPolice, kAmbulance, kFireTruck, kBus, kVan, kPickup, kRaceCar, kIceCream, kTractor, kJeepCar, kMini };

// Thirteen body colours far apart in hue and lightness; packs deal them out in different orders.
const std::uint32_t kBodyColours[kPackSize] = {0x2D6FD3, 0xF7C531, 0x23262E, 0xF4F4F2, 0xD7261E, 0x2FA84F, 0xF28C28,
                                               0x8B5A2B, 0x7B3FC4, 0xF59AC0, 0x9BD12E, 0x1AA6A0, 0x7CC6F2};

// The look repeats after seven packs, and remainders 0 and 4 leave the colour as it is. Accents
// that a kind passes through here as well stay in tune with its body.
Rgb themed(Rgb c, int pack) {
    switch (pack % 7) {
        case 1: return mixRgb(c, Rgb{1, 1, 1}, 0.3f);                                   // pastel
        case 2: {  // vivid: pushed away from its own grey
            // Channels move away from their mean by a factor of 1.35 and are clamped. For (0.8,
            // 0.4, 0.3) the mean is 0.5, which gives (0.905, 0.365, 0.23); a pure grey stays
            // unchanged.
            float m = (c.r + c.g + c.b) / 3;
            auto f = [m](float v) { return std::clamp(m + (v - m) * 1.35f, 0.0f, 1.0f); };
            return {f(c.r), f(c.g), f(c.b)};
        }
        case 3: return shade(c, 0.78f);                                                // deep
        case 5: return mixRgb(c, Rgb{0.6f, 0.55f, 0.5f}, 0.3f);                        // retro
        case 6: return mixRgb(c, Rgb{0.2f, 0.2f, 0.25f}, 0.2f);
        default: return c;
    }
}

// Within a pack the thirteen kinds get thirteen different table entries, because the pack merely
// shifts the index. The step of 5 shares no factor with 13, so a kind meets all the entries before
// one repeats. Kind 2 in pack 3 gives (2 + 15) % 13 = 4, the entry 0xD7261E, which themed then
// deepens.
Rgb bodyColour(int kind, int pack) {
    int i = (kind + 5 * pack) % kPackSize;
    return themed(hex(kBodyColours[i]), pack);
}

// Light second colour, or a dark one on light bodies.
Rgb accentFor(Rgb body) { return lumaOf(body) > 0.6f ? hex(0x2B2E35) : hex(0xF6F6F2); }

// Default colour per part id. The grid stores part ids and not colours, so a kind can still change
// an entry after its shape is built, and the cells of that part follow.
std::array<Rgb, kPartCount> carColours(Rgb body) {
    std::array<Rgb, kPartCount> c{};
    c[kBody] = body;
    c[kBody2] = accentFor(body);
    c[kRoof] = body;
    c[kGlass] = hex(0x7FC0E4);
    c[kTyre] = hex(0x26272B);
    c[kRim] = hex(0xC3C8CF);
    c[kHub] = hex(0x6E7681);
    c[kChrome] = hex(0xC9CED6);
    c[kHeadlight] = hex(0xFFF4B8);
    c[kTaillight] = hex(0xE0282E);
    c[kGrille] = hex(0x3A3F47);
    c[kInterior] = hex(0x4A3A30);
    c[kTrim] = hex(0x2A2D33);
    c[kPlate] = hex(0xF4E27C);
    c[kIndicator] = hex(0xFF9F1C);
    c[kSpoiler] = hex(0x2A2D33);
    c[kRack] = hex(0x5A6068);
    c[kCargo] = hex(0xC98B4B);
    c[kCanvas] = hex(0xC8B98A);
    c[kWhitewall] = hex(0xF3F1E7);
    c[kBed] = hex(0x8E6A45);
    c[kEngine] = hex(0x8F98A3);
    c[kLightBar] = hex(0x2F6BFF);
    return c;
}

// Keeps the builder together with the body length it was made with. The highest cell a shape here
// asks for is y = 13, the tip of the ice-cream van's roof cone, so a taller shape needs a larger
// height than the default 14.
struct Small {
    VehicleBuilder b;
    int len;
    explicit Small(int length, int height = 14) : b(length, 4, height, 2, 2), len(length) {}
};

// Body and cabin shared by the sedan, taxi, police car and mini. The four cabin values are x
// positions counted from the tail: a rearBase of 1.5 starts the rear window almost at the tail, as
// on a hatchback, while 3.5 leaves room for a boot.
void sedanShape(VehicleBuilder& b, int len, int top, int roof, double rearBase, double rearTop, double frontTop, double frontBase) {
    double n = len;
    b.body(Curve{{{0, top - 0.6}, {1, top + 0.0}, {n - 1, top + 0.0}, {n, top - 0.9}}}, Curve{{{0, 1.0}, {n, 1.0}}},
           Curve{{{0, 3.6}, {1.2, 4.0}, {n - 1.2, 4.0}, {n, 3.5}}}, 1, 0);
    CabinSpec c;
    c.rearBase = rearBase;
    c.rearTop = rearTop;
    c.frontTop = frontTop;
    c.frontBase = frontBase;
    c.roofY = roof;
    c.inset = 1;
    c.tumbleRows = 0;
    c.roundRoof = false;
    b.cabin(c);
}

// Cuts both arches before placing the wheels, so that cutting does not touch a wheel. The arch
// depth dOuter - thick + 1 is the wheel's innermost cell: 3 - 2 + 1 = 2 with the defaults, for a
// wheel in cells 2 and 3.
void wheels(VehicleBuilder& b, double xr, double xf, double r = 1.8, int dOuter = 3, int thick = 2) {
    for (double xa : {xr, xf}) b.arch(xa, r, 0.35, dOuter - thick + 1);
    for (double xa : {xr, xf}) b.wheel(xa, r, dOuter, thick, RimStyle::Steel);
}

// The kinds call this after their body is in place, with a row y that lies on both its nose and
// its tail.
void lamps(VehicleBuilder& b, int y) {
    b.paintFront(y, y, 2, 3, kHeadlight, -1);
    b.paintBack(y, y, 2, 3, kTaillight, -1);
}

// A car being drawn: the builder and what a kind may change besides its cells (colours, where its
// blinkers and wheels are).
struct Draft {
    VehicleBuilder& b;
    int len, kind, pack, variant;
    Rgb body;
    std::array<Rgb, kPartCount> col;
    double rr, rf, wr = 1.8;  // the rear and front axles along the body, the wheels' radius
    // Blinkers at the rear corners unless the kind has beacons; headlights for traffic duty.
    std::array<double, 3> blinkCell[2] = {{0, 3, -3.5}, {0, 3, 3.5}};
    Rgb blinkCol[2] = {hex(0xFF9F1C), hex(0xFF9F1C)};
};

void sedanTaxiPolice(Draft& d) {
    VehicleBuilder& b = d.b;
    const int len = d.len;
    const int kind = d.kind;
    const int variant = d.variant;
    const Rgb body = d.body;
    auto& col = d.col;
    auto& blinkCell = d.blinkCell;
    auto& blinkCol = d.blinkCol;
    double& rr = d.rr;
    double& rf = d.rf;
    if (kind == kSedan && variant == 1)
        sedanShape(b, len, 4, 7, 1.5, 2.5, 9.5, 11.5);  // hatchback
    else
        sedanShape(b, len, 4, 7, 3.5, 5.5, 9.5, 11.5);
    lamps(b, 3);
    wheels(b, rr, rf);
    if (kind == kTaxi) {
        b.box(7, 8, 8, 8, 0, 1, kLightBar);
        col[kLightBar] = hex(0xFFF7D6);
        for (int x = 1; x < len - 1; ++x) b.paintSide(x, x, 3, 3, x % 2 ? kTrim : kBody2);
        col[kBody2] = hex(0xF6F6F2);
        if (lumaOf(body) < 0.35f) col[kTrim] = hex(0xF7C531);
    }
    if (kind == kPolice) {
        b.paintSide(5, 10, 2, 4, kBody2);
        b.boxZ(7, 8, 8, 8, b.zLeft(2), b.zLeft(0), kTaillight);
        b.boxZ(7, 8, 8, 8, b.zRight(0), b.zRight(2), kLightBar);
        blinkCell[0] = {7.5, 8.5, 1.5};  // red on the left (+x), blue on the right
        blinkCell[1] = {7.5, 8.5, -1.5};
        blinkCol[0] = hex(0xFF2A2A);
        blinkCol[1] = hex(0x2F6BFF);
    }
    if (kind == kSedan && variant == 0) b.paintTop(0, 3, 0, 3, kBody);
}

void ambulance(Draft& d) {
    VehicleBuilder& b = d.b;
    const int len = d.len;
    const int pack = d.pack;
    const Rgb body = d.body;
    auto& col = d.col;
    auto& blinkCell = d.blinkCell;
    auto& blinkCol = d.blinkCol;
    double& rr = d.rr;
    double& rf = d.rf;
    b.body(Curve{{{0, 8}, {10.5, 8}, {10.6, 5}, {len - 1.0, 5}, {len * 1.0, 4}}}, Curve{{{0, 1}, {len * 1.0, 1}}},
           Curve{{{0, 4}, {len - 1.0, 4}, {len * 1.0, 3.5}}}, 1, 0);
    CabinSpec c;
    c.rearBase = 10.5, c.rearTop = 10.5, c.frontTop = 12.5, c.frontBase = 14.5, c.roofY = 8, c.inset = 1,
    c.tumbleRows = 0, c.roundRoof = false;
    b.cabin(c);
    b.paintSide(0, len, 4, 4, kBody2);
    b.paintFront(2, 3, 0, 1, kBody2);
    // Red cross on the roof, readable from above.
    b.paintTop(3, 7, 0, 0, kBody2);
    b.paintTop(5, 5, 0, 2, kBody2);
    b.put(10, 9, 3, kLightBar);
    blinkCell[0] = {10.5, 9.5, -3.5};
    blinkCell[1] = {10.5, 9.5, 3.5};
    blinkCol[0] = blinkCol[1] = hex(0x2F6BFF);
    col[kBody2] = themed(hex(0xD7261E), pack);
    if (std::fabs(col[kBody2].r - body.r) + std::fabs(col[kBody2].g - body.g) + std::fabs(col[kBody2].b - body.b) < 0.4f)
        col[kBody2] = hex(0xF6F6F2);
    lamps(b, 2);
    b.paintBack(6, 7, 1, 2, kGlass);
    wheels(b, rr, rf);
}

void fireTruck(Draft& d) {
    VehicleBuilder& b = d.b;
    const int len = d.len;
    auto& col = d.col;
    auto& blinkCell = d.blinkCell;
    auto& blinkCol = d.blinkCol;
    double& rr = d.rr;
    double& rf = d.rf;
    b.body(Curve{{{0, 5}, {11.5, 5}, {11.6, 7}, {len - 1.0, 7}, {len * 1.0, 6}}}, Curve{{{0, 1}, {len * 1.0, 1}}},
           Curve{{{0, 4}, {len - 1.0, 4}, {len * 1.0, 3.5}}}, 1, 0);
    b.paintFront(5, 6, 0, 3, kGlass);
    b.paintSide(12, 14, 5, 6, kGlass);
    b.paintSide(0, 11, 3, 3, kBody2);
    // Ladder along the top: two rails with rungs.
    b.box(0, 14, 6, 6, 2, 2, kChrome);
    for (int x = 0; x <= 14; x += 2) b.box(x, x, 6, 6, 0, 1, kChrome);
    b.boxZ(13, 13, 8, 8, b.zLeft(3), b.zLeft(2), kLightBar);
    b.boxZ(13, 13, 8, 8, b.zRight(2), b.zRight(3), kLightBar);
    col[kLightBar] = hex(0xFF3B30);
    blinkCell[0] = {13.5, 8.5, -3};
    blinkCell[1] = {13.5, 8.5, 3};
    blinkCol[0] = blinkCol[1] = hex(0xFF3B30);
    lamps(b, 3);
    wheels(b, rr, rf);
}

void bus(Draft& d) {
    VehicleBuilder& b = d.b;
    const int len = d.len;
    const int pack = d.pack;
    const int variant = d.variant;
    double& rr = d.rr;
    double& rf = d.rf;
    int top = variant == 1 && pack == 3 ? 11 : 9;
    bool schoolBonnet = pack == 1;
    b.body(Curve{{{0, top - 0.0}, {schoolBonnet ? 13.5 : len - 0.5, top * 1.0}, {schoolBonnet ? 13.6 : len - 0.4, schoolBonnet ? 4.0 : top - 1.0},
                 {len * 1.0, schoolBonnet ? 4.0 : top - 1.0}}},
           Curve{{{0, 1}, {len * 1.0, 1}}}, Curve{{{0, 4}, {len * 1.0, 4}}}, 1, 0);
    for (int band = 0; band < (top > 9 ? 2 : 1); ++band) {
        int y0 = 5 + band * 3;
        b.paintSide(1, len - 2, y0, y0 + 1, kGlass);
        for (int x = 3; x < len - 2; x += 3) b.paintSide(x, x, y0, y0 + 1, kBody);
    }
    b.paintFront(4, top - 2, 0, 3, kGlass);
    b.paintFront(2, 3, 0, 3, kBody2, kBody);
    b.paintSide(0, len, 3, 3, kBody2);
    // From above a bus is its roof, so the roof says bus: a pale panel inside a rim of the body
    // colour, the windscreen at its front edge, two skylights and the air conditioning unit.
    const int front = schoolBonnet ? 13 : len - 1;
    b.paintTop(1, front - 2, 0, 2, kBody2);
    b.paintTop(front - 1, front, 0, 3, kGlass);
    b.paintTop(2, 3, 0, 1, kGlass, kBody2);
    b.paintTop(11, 11, 0, 1, kGlass, kBody2);
    b.box(6, 9, top + 1, top + 1, 0, 1, kRack);  // air conditioning
    lamps(b, 2);
    wheels(b, rr, rf - 0.5);
}

void vanOrIceCream(Draft& d) {
    VehicleBuilder& b = d.b;
    const int len = d.len;
    const int kind = d.kind;
    const int pack = d.pack;
    auto& col = d.col;
    double& rr = d.rr;
    double& rf = d.rf;
    b.body(Curve{{{0, 8}, {11.5, 8}, {len - 1.0, 5}, {len * 1.0, 4}}}, Curve{{{0, 1}, {len * 1.0, 1}}},
           Curve{{{0, 4}, {len - 1.0, 4}, {len * 1.0, 3.5}}}, 1, 0);
    b.repaint(12, len, 5, 8, 0, 2, kGlass, kBody);
    b.paintSide(10, 12, 5, 6, kGlass);
    if (kind == kVan) {
        b.paintSide(0, len, 2, 2, kBody2);
        b.box(2, 9, 9, 9, 3, 3, kRack);
        b.box(2, 2, 9, 9, 0, 3, kRack);
        b.box(9, 9, 9, 9, 0, 3, kRack);
    } else {
        // Serving hatch with a striped awning, and a big cone on the roof.
        b.paintSide(3, 8, 4, 6, kGlass);
        for (int x = 3; x <= 8; ++x) b.put(x, 7, 4, x % 2 ? kBody2 : kChrome);
        b.box(5, 6, 9, 10, 0, 0, kCargo);
        b.box(4, 7, 11, 12, 0, 1, kBody2);
        b.box(5, 6, 13, 13, 0, 0, kBody2);
        col[kBody2] = themed(hex(0xFFF0F5), pack);
        col[kChrome] = themed(hex(0xF25C8A), pack);
        col[kCargo] = hex(0xD99A52);
    }
    lamps(b, 2);
    wheels(b, rr, rf);
}

void pickup(Draft& d) {
    VehicleBuilder& b = d.b;
    const int len = d.len;
    double& rr = d.rr;
    double& rf = d.rf;
    b.body(Curve{{{0, 4}, {len - 1.0, 4}, {len * 1.0, 3}}}, Curve{{{0, 1}, {len * 1.0, 1}}},
           Curve{{{0, 4}, {len - 1.0, 4}, {len * 1.0, 3.5}}}, 1, 0);
    CabinSpec c;
    c.rearBase = 6.5, c.rearTop = 7, c.frontTop = 10, c.frontBase = 11.5, c.roofY = 7, c.inset = 0, c.tumbleRows = 0,
    c.roundRoof = false;
    b.cabin(c);
    b.clear(0, 5, 3, 4, 0, 2);
    b.box(0, 5, 2, 2, 0, 2, kBed);
    b.box(1, 3, 3, 3, 0, 1, kCargo);  // a crate in the bed
    lamps(b, 3);
    wheels(b, rr, rf);
}

void raceCar(Draft& d) {
    VehicleBuilder& b = d.b;
    const int len = d.len;
    const Rgb body = d.body;
    auto& col = d.col;
    double& rr = d.rr;
    double& rf = d.rf;
    double& wr = d.wr;
    // Open wheels, a narrow tub, wings front and rear.
    b.body(Curve{{{0, 3}, {4, 3}, {9, 3}, {len - 1.0, 2}, {len * 1.0, 2}}}, Curve{{{0, 1}, {len * 1.0, 1}}},
           Curve{{{0, 2}, {4, 2}, {5, 3}, {10, 3}, {11, 2}, {len - 2.0, 1}, {len * 1.0, 1}}}, 0, 0);
    b.clear(7, 9, 3, 3, 0, 0);
    b.box(7, 7, 4, 4, 0, 0, kBody2);  // helmet
    b.box(8, 8, 3, 3, 0, 0, kTrim);
    b.box(0, 1, 5, 5, 0, 3, kSpoiler);
    b.box(1, 1, 3, 4, 0, 0, kSpoiler);
    b.box(len - 1, len - 1, 1, 1, 0, 3, kSpoiler);
    b.paintTop(11, 13, 0, 0, kBody2);  // number roundel on the nose
    rr = 3.0;
    rf = len - 3.0;
    for (double xa : {rr, rf}) b.wheel(xa, 1.9, 4, 2, RimStyle::Steel);
    wr = 1.9;
    col[kSpoiler] = lumaOf(body) < 0.3f ? hex(0xE8E8E8) : hex(0x2A2D33);
}

void tractor(Draft& d) {
    VehicleBuilder& b = d.b;
    const int pack = d.pack;
    const Rgb body = d.body;
    auto& col = d.col;
    auto& blinkCell = d.blinkCell;
    double& rr = d.rr;
    double& rf = d.rf;
    double& wr = d.wr;
    // Narrow bonnet, big rear wheels, a seat under a sun roof, an upright exhaust.
    b.box(7, 15, 3, 5, 0, 1, kBody);
    b.box(2, 7, 2, 4, 0, 2, kBody);
    b.box(3, 3, 2, 3, 0, 3, kTrim);    // rear axle
    b.box(13, 13, 1, 2, 0, 2, kTrim);  // front axle
    b.paintFront(3, 5, 0, 1, kGrille, -1);
    b.box(3, 5, 5, 5, 0, 1, kInterior);
    b.box(2, 2, 5, 7, 0, 1, kInterior);
    b.box(6, 6, 6, 6, 0, 0, kTrim);  // steering wheel
    // Mudguards over the big wheels, and a roll frame behind the seat.
    b.box(0, 6, 6, 6, 2, 4, kBody);
    b.box(0, 0, 4, 5, 2, 4, kBody);
    b.box(1, 1, 7, 10, 3, 3, kRoof);
    b.box(1, 1, 10, 10, 0, 3, kRoof);
    b.boxZ(11, 11, 6, 8, b.zRight(1), b.zRight(1), kChrome);
    b.paintFront(4, 4, 1, 1, kHeadlight, -1);
    b.wheel(3.0, 3.0, 4, 2, RimStyle::Steel);
    b.wheel(13.0, 1.6, 3, 1, RimStyle::Steel);
    rr = 3.0;
    rf = 13.0;
    wr = 3.0;
    col[kRoof] = accentFor(body);
    col[kRim] = themed(hex(0xF2C230), pack);
    blinkCell[0] = {1.5, 10.5, -3.5};
    blinkCell[1] = {1.5, 10.5, 3.5};
}

void jeep(Draft& d) {
    VehicleBuilder& b = d.b;
    const int len = d.len;
    double& rr = d.rr;
    double& rf = d.rf;
    double& wr = d.wr;
    b.body(Curve{{{0, 5}, {len * 1.0, 5}}}, Curve{{{0, 2}, {len * 1.0, 2}}}, Curve{{{0, 4}, {len * 1.0, 4}}}, 0, 0);
    b.clear(1, 10, 4, 5, 0, 2);
    b.box(1, 10, 3, 3, 0, 2, kInterior);
    b.box(5, 6, 4, 4, 1, 2, kInterior);
    b.box(11, 11, 6, 7, 0, 2, kGlass);
    b.box(11, 11, 6, 8, 3, 3, kTrim);
    b.box(11, 11, 8, 8, 0, 3, kTrim);
    b.box(4, 4, 6, 8, 3, 3, kRack);
    b.box(4, 4, 8, 8, 0, 3, kRack);
    b.box(0, 4, 8, 8, 3, 3, kRack);
    b.paintFront(3, 4, 0, 1, kGrille, -1);
    lamps(b, 4);
    // Spare wheel on the back.
    b.box(-1, -1, 3, 5, 0, 0, kTyre);
    b.box(-1, -1, 4, 4, 1, 1, kTyre);
    wheels(b, rr, rf, 2.1, 4, 2);
    wr = 2.1;
}

void mini(Draft& d) {
    VehicleBuilder& b = d.b;
    const int len = d.len;
    const Rgb body = d.body;
    auto& col = d.col;
    double& rr = d.rr;
    double& rf = d.rf;
    double& wr = d.wr;
    sedanShape(b, len, 4, 7, 1.5, 2.5, 8.5, 10.0);
    col[kRoof] = accentFor(body);
    b.paintTop(10, len - 1, 0, 0, kBody2);  // bonnet stripes
    lamps(b, 3);
    rr = 2.5;
    rf = len - 2.5;
    wheels(b, rr, rf, 1.6);
    wr = 1.6;
}

// Each kind's drawing, in kind order.
using DrawKind = void (*)(Draft&);
const DrawKind kDrawKind[kPackSize] = {sedanTaxiPolice, sedanTaxiPolice, sedanTaxiPolice, ambulance, fireTruck, bus, vanOrIceCream, pickup, raceCar, vanOrIceCream, tractor, jeep, mini};

}  // namespace

// The double modulo keeps the index in range for negative input too: -1 becomes (-1 + 13) % 13 =
// 12, the mini. sortCarBlocks compares the text "mini" to find the body length, so that name can't
// change on its own.
const char* sortKindName(int kind) {
    static const char* names[kPackSize] = {"sedan", "taxi", "police", "ambulance", "fire truck", "bus", "van",
                                           "pickup", "race car", "ice-cream van", "tractor", "jeep", "mini"};
    return names[((kind % kPackSize) + kPackSize) % kPackSize];
}

SortCar buildSortCar(int number) {
    const int kind = number % kPackSize, pack = number / kPackSize;
    SortCar car;
    car.number = number;
    car.kind = sortKindName(kind);
    const int len = kind == kMini ? 13 : 16;
    Small s(len);
    const Rgb body = bodyColour(kind, pack);
    Draft d{s.b, len, kind, pack, pack % 2, body, carColours(body), 3.5, len - 3.5};
    kDrawKind[kind](d);
    VehicleBuilder& b = d.b;
    b.finish();
    car.vehicle.kind = car.kind;
    car.vehicle.grid = b.grid();
    car.vehicle.colours = d.col;

    // Convert builder cells (body x, y, d-from-centre) to car units: +z forward, x across.
    const double v = kCarVoxel;
    double zMid = len / 2.0;
    // `across` > 0 is the builder's left side, which is car space +x.
    auto toCar = [&](double bx, double by, double across) { return std::array<double, 3>{across * v, by * v, (bx - zMid) * v}; };
    for (int i = 0; i < 2; ++i) {
        car.blink[i] = toCar(d.blinkCell[i][0], d.blinkCell[i][1], d.blinkCell[i][2]);
        car.blinkColour[i] = d.blinkCol[i];
    }
    car.trafficLight = toCar(len + 0.2, 3.0, 0);
    for (double xa : {d.rr, d.rf})
        for (double side : {-1.0, 1.0}) car.wheels.push_back({toCar(xa, d.wr, side * 3.0), d.wr * v, 2 * v});
    return car;
}

// Lists the filled cells as blocks in car axes, skipping part 0, which is empty. size and origin
// are outputs that describe the same rotated box. The scan order is fixed, and sortCarDocument's
// palette order follows from it.
std::vector<CarBlock> sortCarBlocks(const SortCar& car, std::array<int, 3>& size, std::array<double, 3>& origin) {
    const VoxelGrid& g = car.vehicle.grid;
    std::vector<CarBlock> out;
    // Grid x is the length; car space z. Grid z runs across; car space x = nz - 1 - z keeps it a rotation.
    for (int z = 0; z < g.nz(); ++z)
        for (int y = 0; y < g.ny(); ++y)
            for (int x = 0; x < g.nx(); ++x)
                if (int p = g.at(x, y, z))
                    out.push_back({g.nz() - 1 - z, y, x, car.vehicle.colours[static_cast<std::size_t>(p)], p == kGlass});
    size = {g.nz(), g.ny(), g.nx()};
    // The body starts two cells into the grid (its margin); its middle sits at z = 0.
    int len = car.kind == std::string("mini") ? 13 : 16;
    // Must agree with the conversion in buildSortCar. For a length of 16 the origin is at -10
    // cells, so the body's first cell, two further on, starts at -8, just where toCar puts x = 0.
    origin = {-g.nz() / 2.0 * kCarVoxel, 0.0, -(2 + len / 2.0) * kCarVoxel};
    return out;
}

pg::Image sortCarIcon(const SortCar& car) {
    const VoxelGrid& g = car.vehicle.grid;
    // Each column's top block, with its height: roofs lighter than bonnets, so the shape reads.
    struct Top {
        int y = -1;
        Rgb colour;
    };
    std::vector<Top> top(static_cast<std::size_t>(g.nx() * g.nz()));
    int x0 = g.nx(), x1 = -1, z0 = g.nz(), z1 = -1, maxY = 1;
    for (int x = 0; x < g.nx(); ++x)
        for (int z = 0; z < g.nz(); ++z)
            for (int y = g.ny() - 1; y >= 0; --y)
                if (int p = g.at(x, y, z)) {
                    top[static_cast<std::size_t>(x * g.nz() + z)] = {y, car.vehicle.colours[static_cast<std::size_t>(p)]};
                    x0 = std::min(x0, x), x1 = std::max(x1, x), z0 = std::min(z0, z), z1 = std::max(z1, z);
                    maxY = std::max(maxY, y);
                    break;
                }
    constexpr int kCanvasCells[2] = {kIconLength, kIconWidth};
    pg::Image img(kCanvasCells[0] * kCarIconCell, kCanvasCells[1] * kCarIconCell, pg::PixelFormat::RGBA32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel32(x, y, {0, 0, 0, 0});
    if (x1 < 0) return img;
    // Centred on the canvas; every car uses the same cell size, so sizes compare truly.
    const int offX = (kCanvasCells[0] - (x1 - x0 + 1)) / 2 - x0, offZ = (kCanvasCells[1] - (z1 - z0 + 1)) / 2 - z0;
    auto heightAt = [&](int x, int z) { return x < 0 || z < 0 || x >= g.nx() || z >= g.nz() ? -1 : top[static_cast<std::size_t>(x * g.nz() + z)].y; };
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) {
            const Top& t = top[static_cast<std::size_t>(x * g.nz() + z)];
            if (t.y < 0) continue;
            const Rgb lit = shade(t.colour, 0.72f + 0.28f * static_cast<float>(t.y) / static_cast<float>(maxY));
            for (int py = 0; py < kCarIconCell; ++py)
                for (int px = 0; px < kCarIconCell; ++px) {
                    // A step down to the next column shows as a thin dark edge.
                    const bool edge = (px == kCarIconCell - 1 && heightAt(x + 1, z) < t.y) || (px == 0 && heightAt(x - 1, z) < t.y) ||
                                      (py == kCarIconCell - 1 && heightAt(x, z + 1) < t.y) || (py == 0 && heightAt(x, z - 1) < t.y);
                    const Rgb c = edge ? shade(lit, 0.6f) : lit;
                    img.setPixel32((x + offX) * kCarIconCell + px, (z + offZ) * kCarIconCell + py, {byte(c.r), byte(c.g), byte(c.b), 255});
                }
        }
    return img;
}

// Writes the car as JSON, with blocks that refer to a palette by index. Entries are merged by
// exact colour and not by part, so a roof in the body's colour shares one entry, named after
// whichever part the scan meets first.
nlohmann::json sortCarDocument(const SortCar& car) {
    std::array<int, 3> size{};
    std::array<double, 3> origin{};
    auto blocks = sortCarBlocks(car, size, origin);
    std::vector<Rgb> palette;
    std::vector<std::string> parts;
    nlohmann::json jb = nlohmann::json::array();
    const VoxelGrid& g = car.vehicle.grid;
    for (auto& blk : blocks) {
        // Undoes the axis swap of sortCarBlocks to find the part again. With nz = 10, grid z = 3
        // became block x = 6, and 10 - 1 - 6 gives 3.
        int part = g.at(blk.z, blk.y, g.nz() - 1 - blk.x);
        std::size_t idx = 0;
        for (; idx < palette.size(); ++idx)
            if (palette[idx] == blk.colour) break;
        // A search that found nothing leaves idx at the position the new entry is about to take.
        // palette and parts grow together, so one index fits both.
        if (idx == palette.size()) {
            palette.push_back(blk.colour);
            parts.push_back(partName(part));
        }
        jb.push_back({blk.x, blk.y, blk.z, idx});
    }
    auto vec = [](std::array<double, 3> a) { return nlohmann::json{roundTo(a[0], 4), roundTo(a[1], 4), roundTo(a[2], 4)}; };
    auto rgb = [](Rgb c) { return nlohmann::json{roundTo(c.r, 3), roundTo(c.g, 3), roundTo(c.b, 3)}; };
    nlohmann::json pal = nlohmann::json::array();
    for (std::size_t i = 0; i < palette.size(); ++i) pal.push_back({{"part", parts[i]}, {"color", rgb(palette[i])}});
    nlohmann::json lights = nlohmann::json::array();
    for (int i = 0; i < 2; ++i) lights.push_back({{"position", vec(car.blink[i])}, {"color", rgb(car.blinkColour[i])}});
    nlohmann::json wheels = nlohmann::json::array();
    for (auto& w : car.wheels)
        wheels.push_back({{"position", vec(w.position)}, {"radius", roundTo(w.radius, 4)}, {"width", roundTo(w.width, 4)}});
    nlohmann::json doc = nlohmann::json::object();
    doc["name"] = std::to_string(car.number);
    doc["number"] = car.number;
    doc["pack"] = car.number / kPackSize;
    doc["kind"] = car.kind;
    doc["voxelSize"] = kCarVoxel;
    doc["size"] = {size[0], size[1], size[2]};
    doc["origin"] = vec(origin);
    doc["palette"] = pal;
    doc["blocks"] = jb;
    doc["lights"] = lights;
    doc["trafficLight"] = {{"position", vec(car.trafficLight)}, {"color", rgb(hex(0xFFF6D0))}};
    doc["wheels"] = wheels;
    // World units on the board; the agent is disabled in the template and enabled while driving.
    doc["agent"] = {{"radius", 1.3},       {"height", 2.5},       {"speed", 45},
                    {"acceleration", 160}, {"angularSpeed", 900}, {"stoppingDistance", 0.4},
                    {"baseOffset", 0.3},   {"enabled", false}};
    return doc;
}

namespace {

// A traffic cone standing on its local +z axis: it sits in a lane without rotation, and the lane's
// own z is the board's up. At the lane's scale of 150 it is 4.2 units tall.
nlohmann::json coneDocument() {
    const double voxel = 0.0028;
    nlohmann::json blocks = nlohmann::json::array();
    const int base = 8;
    for (int z = 0; z < 15; ++z) {
        // The added 0.45 keeps the tip solid. In layer 14 the radius is 0.4 + 0.45 = 0.85, enough
        // for the four central cells at a distance of 0.71; with 0.4 alone the layer would be
        // empty.
        double r = z == 0 ? base / 2.0 : 3.2 * (1 - z / 16.0) + 0.45;
        // An index into the palette below: 0 cone, 1 stripe, 2 base. The stripes take layers 4 to
        // 5 and 9 to 10.
        int part = z == 0 ? 2 : ((z >= 4 && z <= 5) || (z >= 9 && z <= 10) ? 1 : 0);
        for (int y = 0; y < base; ++y)
            for (int x = 0; x < base; ++x) {
                double dx = x + 0.5 - base / 2.0, dy = y + 0.5 - base / 2.0;
                // The bottom layer is the full square of 64 blocks; the layers above are discs.
                bool in = z == 0 ? true : std::hypot(dx, dy) <= r;
                if (in) blocks.push_back({x, y, z, part});
            }
    }
    nlohmann::json doc = nlohmann::json::object();
    doc["voxelSize"] = voxel;
    doc["up"] = "+z";
    doc["size"] = {base, base, 15};
    doc["origin"] = {roundTo(-base / 2.0 * voxel, 5), roundTo(-base / 2.0 * voxel, 5), 0};
    doc["palette"] = nlohmann::json::array({{{"part", "cone"}, {"color", {1.0, 0.45, 0.08}}},
                                            {{"part", "stripe"}, {"color", {0.97, 0.97, 0.95}}},
                                            {{"part", "base"}, {"color", {0.16, 0.17, 0.19}}}});
    doc["blocks"] = blocks;
    return doc;
}

// Tileable asphalt: fine grain, a few darker patches.
pg::Image roadTexture(int size) {
    pg::Image img(size, size, pg::PixelFormat::RGBA32);
    Random rnd(mixSeed(91));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The sines use whole multiples of x and y over size, so they complete full periods
            // across the image and the patches meet at its edges. A fractional multiple would show
            // a seam. The grain is drawn per pixel and needs no matching.
            double n = rnd.real(-1, 1) * 0.035 + 0.03 * std::sin(2 * M_PI * (x + 2 * y) / size) * std::sin(2 * M_PI * (3 * x - y) / size);
            double k = 0.36 + n;
            auto q = static_cast<std::uint8_t>(std::lround(std::clamp(k, 0.0, 1.0) * 255));
            img.setPixel32(x, y, {q, q, static_cast<std::uint8_t>(std::min(255, q + 6)), 255});
        }
    return img;
}

void writeSortCars(AssetWriter& out) {
    for (int n = 0; n < kCarCount; ++n) out.writeJson("PrefabCars/" + std::to_string(n) + ".json", sortCarDocument(buildSortCar(n)));
    for (int n = 0; n < kCarCount; ++n) out.writeBytes("CarSort/CarIcons/" + std::to_string(n) + ".png", pg::encodePng(sortCarIcon(buildSortCar(n))));
    out.writeJson("CarSort/cone.json", coneDocument());
    // The board: one plane under the whole layout, tinted with the chosen board colour.
    nlohmann::json board = nlohmann::json::object();
    board["center"] = {0, -0.05, 10};
    board["size"] = {110, 170};
    board["vertices"] = {-55, -0.05, -75, -55, -0.05, 95, 55, -0.05, 95, 55, -0.05, -75};
    board["indices"] = {0, 1, 2, 0, 2, 3};
    board["uvs"] = {0, 0, 0, 1, 1, 1, 1, 0};
    board["color"] = {0.5, 0.5, 0.5, 1};
    out.writeJson("CarSort/board.json", board);
    // How road pieces of a layout are drawn: textured asphalt, white edges, dashed centre line on
    // roads, a white mark between parking slots on lanes.
    nlohmann::json road = nlohmann::json::object();
    road["texture"] = "CarSort/Road";
    road["textureWorldSize"] = 8;
    road["surfaceColor"] = {0.36, 0.37, 0.40, 1};
    road["edgeColor"] = {0.95, 0.95, 0.92, 1};
    road["edgeWidth"] = 0.35;
    road["centreDashColor"] = {0.98, 0.8, 0.2, 1};
    road["centreDash"] = {{"length", 2.5}, {"gap", 2.0}, {"width", 0.35}};
    road["laneColor"] = {0.42, 0.43, 0.46, 1};
    road["slotMarkColor"] = {0.95, 0.95, 0.92, 1};
    road["height"] = 0.01;
    out.writeJson("CarSort/road.json", road);
    out.writeBytes("CarSort/Road.png", pg::encodePng(roadTexture(128)));
}

}  // namespace

// The name that main matches against --only and records as the kind of these files in the
// manifest.
ASSETGEN_REGISTER("carsort_cars", writeSortCars);

}  // namespace assetgen::models
