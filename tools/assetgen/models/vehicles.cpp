// The voxel vehicles of the colouring screen: archetypes per category, varied by a seeded stream.
#include "models/vehicles.h"

#include <algorithm>
#include <cmath>

#include "models/vehicle_builder.h"

namespace assetgen::models {

// The table is read by part number, so its order has to follow the part constants. A number below
// 0 or from kPartCount on gives "?" instead of a read outside the array.
const char* partName(int part) {
    static const char* names[kPartCount] = {"empty",   "body",      "body2",     "roof",     "glass",   "tyre",
                                            "rim",     "hub",       "chrome",    "headlight", "taillight", "grille",
                                            "interior", "trim",     "plate",     "indicator", "spoiler", "rack",
                                            "cargo",   "canvas",    "whitewall", "bed",      "engine",  "lightbar"};
    return part >= 0 && part < kPartCount ? names[part] : "?";
}

// The ids 1, 3 and 4 are the ones buildVoxelVehicle has a case for. A new id needs its own case
// there, or it would yield classic cars.
const std::vector<VoxelCategory>& voxelCategories() {
    static const std::vector<VoxelCategory> c = {{1, 36}, {3, 25}, {4, 10}};
    return c;
}

namespace {

using C = Curve;

// Colours shared by most vehicles; schemes override what they need.
std::array<Rgb, kPartCount> baseColours() {
    // The braces start every entry at Rgb's default. Body, second body colour, roof and spoiler
    // get no value here, so a builder that places those parts must set them itself before calling
    // finish.
    std::array<Rgb, kPartCount> c{};
    c[kGlass] = hex(0x8CC6E4);
    c[kTyre] = hex(0x2A2B30);
    c[kRim] = hex(0xB9C0C9);
    c[kHub] = hex(0x6E7681);
    c[kChrome] = hex(0xD5DAE1);
    c[kHeadlight] = hex(0xFFF2A8);
    c[kTaillight] = hex(0xD8262C);
    c[kGrille] = hex(0x3B4048);
    c[kInterior] = hex(0x8C4A2F);
    c[kTrim] = hex(0x1F2226);
    c[kPlate] = hex(0xF4E27C);
    c[kIndicator] = hex(0xF59A1B);
    c[kWhitewall] = hex(0xF3F1E7);
    c[kRack] = hex(0x50565E);
    c[kCargo] = hex(0xB27A45);
    c[kCanvas] = hex(0xC8B98A);
    c[kBed] = hex(0x9A6B3F);
    c[kEngine] = hex(0x8F98A3);
    c[kLightBar] = hex(0xFFFBE0);
    return c;
}

// Paint colours that read well on a white screen and stay apart in grey.
const std::vector<std::uint32_t>& classicPaints() {
    // Several builders take their index modulo a literal 12 rather than the list size, so this
    // list must keep at least 12 entries; a longer one would leave the extra paints out of their
    // reach.
    static const std::vector<std::uint32_t> v = {0xC8243A, 0x3FB8AF, 0xF2D6A2, 0x7FB7E6, 0xF29CB7, 0x2E3A59,
                                                 0x5E9E6E, 0xE8B23A, 0x7A1F35, 0xE8663D, 0x8E6CC2, 0x1F7A8C};
    return v;
}
const std::vector<std::uint32_t>& jeepPaints() {
    // buildJeepKind reduces its index modulo a literal 12, so the length of this list and that
    // number have to change together.
    static const std::vector<std::uint32_t> v = {0x5B6B3A, 0xC9A86A, 0xE26A1F, 0xC22B2B, 0x2F3438, 0xEDEDE6,
                                                 0xF0C419, 0x3D7D7A, 0x6E8CA8, 0x8A4B2C, 0x4F8A3B, 0x9C2E5E};
    return v;
}
const std::vector<std::uint32_t>& sportsPaints() {
    // Ten entries, matched by the literal 10 in buildSportsKind.
    static const std::vector<std::uint32_t> v = {0xE0201B, 0xF7C600, 0x8BD12E, 0xFF7A00, 0x1F5FD6, 0xF4F4F4,
                                                 0x25272B, 0x7B3FC4, 0x00A7A0, 0xE83E8C};
    return v;
}

// Two colours too close for the player to tell apart are nudged.
Rgb apart(Rgb c, Rgb from) {
    // The distance is the sum of the three channel differences, with channels running from 0 to 1.
    // Only c ever moves; the colour it is compared with stays. Against a light colour c gets
    // darker, against a dark one it gets lighter: grey 0.40 against grey 0.45 gives 0.15, under
    // the limit, and since 0.45 is not above 0.5 it is mixed with white.
    float d = std::fabs(c.r - from.r) + std::fabs(c.g - from.g) + std::fabs(c.b - from.b);
    if (d > 0.25f) return c;
    return lumaOf(from) > 0.5f ? shade(c, 0.7f) : mixRgb(c, Rgb{1, 1, 1}, 0.35f);
}

// Last step of each builder. The shell pass has to run before the grid is copied into the result,
// and since it is a copy, cells placed or painted through b afterwards would not reach the
// vehicle.
VoxelVehicle finish(VehicleBuilder& b, std::string kind, std::array<Rgb, kPartCount> colours) {
    b.finish();
    VoxelVehicle v;
    v.kind = std::move(kind);
    v.grid = b.grid();
    v.colours = colours;
    return v;
}

// ---------------------------------------------------------------- classic cars

enum class ClassicKind { FinSedan, Coupe, Convertible, Pickup, Wagon, Bug, HotRod, Microbus, Limousine, Count };

// Called only by classicSedanLike. The pickup, bug, hot rod and microbus builders pass their own
// literals to finish, so renaming one of those means changing it there too.
const char* classicName(ClassicKind k) {
    switch (k) {
        case ClassicKind::FinSedan: return "fin sedan";
        case ClassicKind::Coupe: return "coupe";
        case ClassicKind::Convertible: return "convertible";
        case ClassicKind::Pickup: return "classic pickup";
        case ClassicKind::Wagon: return "woody wagon";
        case ClassicKind::Bug: return "round bug";
        case ClassicKind::HotRod: return "hot rod";
        case ClassicKind::Microbus: return "microbus";
        case ClassicKind::Limousine: return "limousine";
        default: return "classic";
    }
}

// Round headlights, grille with chrome bars, chrome bumpers: the classic face.
void classicFace(VehicleBuilder& b, int belt, int ground, bool chromeGrille) {
    // Call this once the body is shaped. Painting goes before the bumpers because paintFront and
    // paintBack act on the first cell they meet: a bumper at x = L would stand in front of the
    // grille's lowest row, ground + 1.
    int W = b.halfWidth();
    b.paintFront(belt - 2, belt - 1, W - 3, W - 2, kHeadlight);
    b.paintFront(ground + 1, belt - 3, 0, W - 5, kGrille);
    // Every second row turns to chrome, and only where it is grille already, so the body beside it
    // stays as it is. With ground 2 and belt 8 the grille fills rows 3 to 5 and the bars are rows
    // 3 and 5.
    if (chromeGrille)
        for (int y = ground + 1; y <= belt - 3; y += 2) b.paintFront(y, y, 0, W - 5, kChrome, kGrille);
    b.paintBack(belt - 2, belt - 1, W - 3, W - 1, kTaillight);
    b.paintBack(ground + 2, ground + 3, 0, 1, kPlate);
    // Bumpers one cell proud of the body, wrapping round the corners.
    int L = b.len();
    // Body cells end at x = L - 1, so x = L and x = -1 lie in the margin, which must be at least
    // one cell. The short pieces at d = W - 1 fill the corners where the width curve draws in
    // towards the ends.
    b.box(L, L, ground, ground + 1, 0, W - 2, kChrome);
    b.box(L - 2, L - 1, ground, ground + 1, W - 1, W - 1, kChrome);
    b.box(-1, -1, ground, ground + 1, 0, W - 2, kChrome);
    b.box(0, 1, ground, ground + 1, W - 1, W - 1, kChrome);
}

// Builds the five kinds that share one three-box layout; the flags shift proportions and swap the
// cabin for an open cockpit. The order of work matters: body, cabin, arches, additions, face,
// wheels.
VoxelVehicle classicSedanLike(ClassicKind kind, Random& rnd, int index) {
    const bool limo = kind == ClassicKind::Limousine;
    const bool coupe = kind == ClassicKind::Coupe;
    const bool convertible = kind == ClassicKind::Convertible;
    const bool wagon = kind == ClassicKind::Wagon;
    // Each draw from rnd moves the stream on, so adding, removing or reordering draws changes
    // every later choice for the same index. The limousine has a fixed length and takes no draw
    // here.
    int L = limo ? 52 : (coupe ? 38 + rnd.range(0, 3) : 40 + rnd.range(0, 3));
    int W = rnd.chance(0.5f) ? 9 : 8;
    int ground = 2;
    int belt = 8 + (rnd.chance(0.3f) ? 1 : 0);
    int roof = belt + (coupe ? 4 : 5);
    // Because of short-circuiting, only the coupe and the convertible draw a chance here. The
    // wagon never has fins; the fin sedan and the limousine always do.
    bool fins = !wagon && (kind == ClassicKind::FinSedan || limo || rnd.chance(0.4f));
    VehicleBuilder b(L, W, roof + 3, 3);
    double nose = L - 0.0;
    b.body(C{{{0, belt - 1.6}, {2, belt - 0.4}, {4, belt + 0.0}, {nose - 5, belt}, {nose - 1.5, belt - 0.8}, {nose, belt - 2.0}}},
           C{{{0, ground + 1.0}, {2.5, ground}, {nose - 2.5, ground}, {nose, ground + 1.0}}},
           C{{{0, W - 1.0}, {2.5, W}, {nose - 3, W}, {nose, W - 1.4}}}, 2, 1);

    // The windscreen foot is a share of the length, and the cabin, pillars, cockpit and mirrors
    // are all placed from it. At L = 40 a sedan gets 26.4.
    double frontBase = L * (coupe ? 0.64 : 0.66);
    CabinSpec cab;
    cab.roofY = roof;
    cab.inset = 1;
    cab.roofPart = kRoof;
    if (wagon) {
        cab.rearBase = 1.5;
        cab.rearTop = 2.5;
        cab.frontTop = frontBase - 4;
        cab.frontBase = frontBase;
        // Pillars are counted back from the windscreen foot, so the front doors keep their size
        // when the length varies. With a foot at 26.4 they stand at x = 15 and x = 6.
        cab.pillars = {static_cast<int>(frontBase) - 11, static_cast<int>(frontBase) - 20};
    } else if (limo) {
        cab.rearBase = 10;
        cab.rearTop = 14;
        cab.frontTop = frontBase - 4;
        cab.frontBase = frontBase;
        cab.pillars = {static_cast<int>(frontBase) - 11, static_cast<int>(frontBase) - 19};
    } else {
        // For a sedan with L = 40 the cabin starts at 12, its roof runs from 16 to 22.4, the
        // windscreen comes down at 26.4, and the single pillar falls midway along the roof at 19.
        // The coupe starts further back and slopes over 6 cells instead of 4, leaving it without a
        // pillar.
        double rearBase = coupe ? L * 0.26 : L * 0.3;
        cab.rearBase = rearBase;
        cab.rearTop = rearBase + (coupe ? 6 : 4);
        cab.frontTop = frontBase - 4;
        cab.frontBase = frontBase;
        if (!coupe) cab.pillars = {static_cast<int>((cab.rearTop + cab.frontTop) / 2)};
    }
    if (!convertible) b.cabin(cab);

    double rf = 3.6 + rnd.real(0, 0.5);
    double xf = L - 8.5, xr = limo ? 9.0 : 8.0;
    // Each arch is cut with the same centre and radius that the wheel gets later. It starts at d =
    // W - 4, one cell further in than the 3-thick wheel whose outer face is at W - 1.
    for (double xa : {xf, xr}) b.arch(xa, rf, 0.8, W - 4);

    if (fins) {
        for (int x = 0; x <= 10; ++x) {
            // The fin steps down going forward: x = 0 gives 2.2 and x = 3 gives 1.54, both rounded
            // to 2 cells, x = 4 to 7 give 1, and from x = 8 on nothing is added.
            int extra = static_cast<int>(std::lround((10 - x) * 0.22));
            for (int y = belt + 1; y <= belt + extra; ++y) b.put(x, y, W - 1, kBody);
        }
        // Written after the fin loop, so the lamps replace the fin's two cells at the very tail.
        b.put(0, belt + 2, W - 1, kTaillight);
        b.put(0, belt + 1, W - 1, kTaillight);
    }
    if (convertible) {
        // Open cockpit: seats, a low windscreen and a folded top behind the rear seats.
        int x0 = static_cast<int>(L * 0.3), x1 = static_cast<int>(frontBase) - 1;
        // The hollow stops at d = W - 2, which leaves the outermost column standing as the doors.
        // It must be cleared before the floor and seats go in, since they occupy the same space.
        b.clear(x0, x1, belt - 2, belt, 0, W - 2);
        b.box(x0, x1, belt - 3, belt - 3, 0, W - 2, kInterior);
        int fs = x1 - 8;
        // The front seat starts at d = 1 and so leaves a gap along the centre, making two seats;
        // the rear one starts at d = 0 and becomes a bench. In both, a single column rising to
        // belt + 2 forms the backrest.
        b.box(fs, fs + 3, belt - 2, belt - 1, 1, W - 3, kInterior);
        b.box(fs, fs, belt, belt + 2, 1, W - 3, kInterior);
        b.box(x0 + 1, x0 + 4, belt - 2, belt - 1, 0, W - 3, kInterior);
        b.box(x0 + 1, x0 + 1, belt, belt + 2, 0, W - 3, kInterior);
        // The windscreen stands one cell ahead of the hollow, on bodywork that was not cleared.
        // Glass fills it up to d = W - 3, with chrome at W - 2 and along the top.
        b.box(x1 + 1, x1 + 1, belt + 1, belt + 3, 0, W - 3, kGlass);
        b.box(x1 + 1, x1 + 1, belt + 1, belt + 3, W - 2, W - 2, kChrome);
        b.box(x1 + 1, x1 + 1, belt + 4, belt + 4, 0, W - 2, kChrome);
        b.box(x0 - 2, x0, belt + 1, belt + 1, 0, W - 2, kBody2);
        // Steering wheel on the driver's side only.
        int zc = b.zLeft(W / 2 - 1);
        // boxZ works on real z rows, whereas box mirrors and would give the passenger a wheel as
        // well. W / 2 - 1 is 3 for both possible widths, 8 and 9.
        b.boxZ(x1 - 2, x1 - 2, belt + 1, belt + 2, zc - 1, zc + 1, kTrim);
    }

    classicFace(b, belt, ground, true);
    b.paintSide(3, L - 4, belt - 3, belt - 3, kChrome);
    // The panel lies under the chrome strip at belt - 3, so it is one row high with belt 8 and two
    // rows with belt 9. Only body cells change.
    if (wagon) b.paintSide(4, static_cast<int>(frontBase) - 1, ground + 2, belt - 4, kBody2);
    for (double xa : {xf, xr}) b.wheel(xa, rf, W - 1, 3, RimStyle::Whitewall);
    // The bonnet slopes near the nose, so the height is read from the finished body instead of
    // being taken from belt.
    b.put(L - 3, b.topAt(L - 3) + 1, 0, kChrome);  // bonnet mascot
    if (!convertible) b.put(static_cast<int>(frontBase) - 1, belt + 1, W - 1, kChrome);  // mirrors

    auto col = baseColours();
    const auto& paints = classicPaints();
    // 5 shares no factor with 12, so twelve indexes in a row point at twelve different paints:
    // index 1 takes entry 5, index 2 entry 10, index 3 entry 3.
    Rgb body = hex(paints[static_cast<std::size_t>((index * 5) % static_cast<int>(paints.size()))]);
    col[kBody] = body;
    Rgb roofCol = rnd.chance(0.6f) ? hex(0xF6F1E4) : shade(body, 0.72f);
    col[kRoof] = apart(roofCol, body);
    // The wagon's second colour is its wood panel and stays brown whatever the body is; for the
    // others it is a cream that is moved away from the body colour when too close.
    col[kBody2] = wagon ? hex(0xA0673A) : apart(hex(0xF6F1E4), body);
    col[kInterior] = apart(rnd.chance(0.5f) ? hex(0x8C4A2F) : hex(0xE9DCC0), body);
    return finish(b, classicName(kind), col);
}

VoxelVehicle classicPickup(Random& rnd, int index) {
    int L = 40 + rnd.range(0, 3), W = 9, ground = 2, belt = 9, roof = 15;
    VehicleBuilder b(L, W, roof + 3, 3);
    double nose = L;
    b.body(C{{{0, belt - 1.0}, {1.5, belt}, {nose - 5, belt}, {nose - 1.5, belt - 1}, {nose, belt - 2.5}}},
           C{{{0, ground + 1.0}, {1.5, ground}, {nose - 2, ground}, {nose, ground + 1.0}}},
           C{{{0, W - 0.6}, {1.5, W}, {nose - 4, W}, {nose, W - 2.0}}}, 2, 1);
    // At L = 40 the cab spans x = 16 to 24, with a rear wall that leans by only half a cell so the
    // bed can begin right behind it.
    double cabRear = L * 0.4, cabFront = L * 0.6;
    CabinSpec cab;
    cab.rearBase = cabRear;
    cab.rearTop = cabRear + 0.5;
    cab.frontTop = cabFront - 2;
    cab.frontBase = cabFront;
    cab.roofY = roof;
    cab.inset = 1;
    b.cabin(cab);
    // The bed: sides stay, the floor is wood.
    int bx1 = static_cast<int>(cabRear) - 1;
    // Clearing from x = 1 keeps x = 0 as the tailgate, and stopping at d = W - 2 keeps the side
    // walls. At L = 40 the opening runs to x = 15, rows 6 to 9, with the wooden floor at row 5
    // below it.
    b.clear(1, bx1, belt - 3, belt, 0, W - 2);
    b.box(1, bx1, belt - 4, belt - 4, 0, W - 2, kBed);
    b.box(1, bx1, belt, belt, W - 1, W - 1, kChrome);  // bed rails
    double r = 4.0, xf = L - 8.0, xr = 8.5;
    for (double xa : {xf, xr}) b.arch(xa, r, 0.8, W - 4);
    // Rounded fenders standing out from the cab, the old-truck look.
    for (double xa : {xf, xr}) b.flare(xa, r, W, kBody);
    classicFace(b, belt, ground, false);
    // The pickup inverts the usual grille: everything dark turns to chrome first, then every
    // second row goes back to dark.
    b.paintFront(ground + 1, belt - 3, 0, W - 5, kChrome, kGrille);
    // It starts at ground + 2 because the chrome bumper already covers row ground + 1; painting
    // chrome to grille there would hit the bumper. Rows 4 and 6 become dark and row 5 stays
    // chrome.
    for (int y = ground + 2; y <= belt - 3; y += 2) b.paintFront(y, y, 0, W - 5, kGrille, kChrome);
    for (double xa : {xf, xr}) b.wheel(xa, r, W - 1, 3, rnd.chance(0.5f) ? RimStyle::Whitewall : RimStyle::Steel);
    b.put(static_cast<int>(cabFront) - 1, belt + 1, W - 1, kChrome);
    auto col = baseColours();
    Rgb body = hex(classicPaints()[static_cast<std::size_t>((index * 7 + 3) % 12)]);
    col[kBody] = body;
    col[kRoof] = apart(shade(body, 0.85f), body);
    col[kRoof] = body;
    col[kBed] = apart(hex(0x9A6B3F), body);
    return finish(b, "classic pickup", col);
}

VoxelVehicle classicBug(Random& rnd, int index) {
    // The shell's half width peaks at W - 1, one cell less than W. That column is left for the
    // fenders, which reach d = W - 1 and so stand out from the sides, while the wheels sit at W -
    // 2 beneath them.
    int L = 34 + rnd.range(0, 3), W = 8, ground = 2;
    VehicleBuilder b(L, W, 16, 3);
    double n = L;
    // One rounded shell: low front and rear, domed middle.
    b.body(C{{{0, 5}, {2, 7}, {5, 8}, {n - 10, 8}, {n - 4, 7}, {n - 1, 5.5}, {n, 4.5}}},
           C{{{0, ground + 2.0}, {3, ground}, {n - 3, ground}, {n, ground + 2.0}}},
           C{{{0, W - 2.5}, {4, W - 1.0}, {n - 5, W - 1.0}, {n, W - 3.0}}}, 3, 1);
    CabinSpec cab;
    // The rear slope covers 8 cells, from x = 3 to 11, and the cabin begins almost at the tail, so
    // body and cabin read as one dome.
    cab.rearBase = 3;
    cab.rearTop = 11;
    cab.frontTop = n - 14;
    cab.frontBase = n - 8;
    cab.roofY = 14;
    cab.inset = 1;
    cab.tumbleRows = 3;
    cab.pillars = {static_cast<int>(n / 2) - 1};
    b.cabin(cab);
    double r = 3.6, xf = n - 7.0, xr = 7.0;
    for (double xa : {xf, xr}) b.arch(xa, r, 0.5, W - 3);
    // Separate round fenders over each wheel.
    for (double xa : {xf, xr}) {
        // The search box reaches 3 cells beyond the radius, enough for the ring's outer edge at r
        // + 2.3.
        for (int x = static_cast<int>(xa - r - 3); x <= static_cast<int>(xa + r + 3); ++x)
            for (int y = 1; y <= 10; ++y) {
                double dist = std::hypot(x + 0.5 - xa, y + 0.5 - r);
                // Distances are taken from cell centres. With r = 3.6 the ring runs from 4.3 to
                // 5.9: right above the axle row 8 is at about 4.9 and is filled, while row 7 is
                // too near and row 9 just too far. The last test stops the fender a little below
                // axle height.
                if (dist > r + 0.7 && dist <= r + 2.3 && y + 0.5 >= r - 1.5)
                    for (int d = W - 3; d <= W - 1; ++d) b.put(x, y, d, kBody);
            }
    }
    // Running boards between the fenders.
    b.box(static_cast<int>(xr + r), static_cast<int>(xf - r) - 1, ground, ground, W - 2, W - 1, kTrim);
    // A `from` of -1 accepts whatever part is met first, so the lamps appear even where that cell
    // is not body.
    b.paintFront(6, 7, W - 5, W - 4, kHeadlight, -1);
    b.paintBack(4, 5, W - 4, W - 3, kTaillight, -1);
    b.box(n, n, ground + 1, ground + 1, 0, W - 3, kChrome);
    b.box(-1, -1, ground + 1, ground + 1, 0, W - 3, kChrome);
    b.paintBack(6, 9, 0, 1, kGrille);  // engine vents
    for (double xa : {xf, xr}) b.wheel(xa, r, W - 2, 2, RimStyle::Whitewall);
    auto col = baseColours();
    col[kBody] = hex(classicPaints()[static_cast<std::size_t>((index * 3 + 1) % 12)]);
    col[kRoof] = col[kBody];
    return finish(b, "round bug", col);
}

VoxelVehicle classicHotRod(Random& rnd, int index) {
    int L = 36 + rnd.range(0, 3), W = 7, ground = 3;
    // The rear wheels reach d = W + 2, three cells outside the body, so the default side room of 2
    // would not hold them.
    VehicleBuilder b(L, W, 16, 3, 4);
    double n = L;
    // Narrow body, the engine stands in the open at the front.
    b.body(C{{{0, 7}, {2, 9}, {n * 0.55, 9}, {n * 0.6, 7}, {n - 2, 7}, {n, 6}}},
           C{{{0, ground + 1.0}, {2, ground}, {n - 2, ground}, {n, ground + 1.0}}},
           C{{{0, W - 1.0}, {2, W}, {n * 0.55, W}, {n * 0.62, W - 3.0}, {n, W - 3.0}}}, 1, 0);
    CabinSpec cab;
    cab.rearBase = 3;
    cab.rearTop = 4;
    cab.frontTop = n * 0.5 - 2;
    cab.frontBase = n * 0.5;
    cab.roofY = 13;
    cab.inset = 0;
    cab.pillarPart = kBody;
    b.cabin(cab);
    // At L = 36 the engine fills x = 21 to 31. It sits on rows 8 to 10, right where the top curve
    // has dropped to 7 and the body has narrowed to a half width of 4.
    int ex0 = static_cast<int>(n * 0.6), ex1 = static_cast<int>(n) - 5;
    b.box(ex0, ex1, 8, 10, 0, 3, kEngine);
    b.box(ex0 + 1, ex1 - 1, 11, 11, 0, 1, kChrome);  // air cleaner
    for (int x = ex0; x <= ex1; x += 2) b.box(x, x, 8, 8, 4, 6, kChrome);  // headers
    b.box(ex0 - 4, ex0 + 2, 4, 4, W, W + 1, kChrome);                       // side pipes
    b.box(static_cast<int>(n) - 4, static_cast<int>(n) - 1, 3, 9, 0, 3, kGrille);
    // This overwrites the front column of the grille block just placed, so chrome faces forward
    // and the dark cells show behind it.
    b.box(static_cast<int>(n) - 1, static_cast<int>(n) - 1, 3, 9, 0, 3, kChrome);
    b.box(static_cast<int>(n) - 2, static_cast<int>(n) - 1, 8, 9, 5, 6, kHeadlight);
    double rf = 3.5, rr = 5.2, xf = n - 4.0, xr = 6.5;
    // Only the rear wheels need an arch. They reach into the body, while the front pair stands at
    // d = W and W + 1, well clear of the narrowed nose.
    b.arch(xr, rr, 0.7, W - 3);
    b.flare(xr, rr, W + 1, kBody);
    b.paintBack(6, 7, W - 2, W - 1, kTaillight);
    b.wheel(xr, rr, W + 2, 4, RimStyle::Deep);
    b.wheel(xf, rf, W + 1, 2, RimStyle::Deep);
    // Front axle beam.
    b.box(static_cast<int>(xf) - 1, static_cast<int>(xf), 3, 3, 0, W, kTrim);
    // Flames on the flanks.
    for (int x = 4; x < static_cast<int>(n * 0.55); ++x) {
        // The sine keeps h between 1 and 4, so the flame's upper edge is ragged but repeats for
        // every car. At x = 4 it is 1, painting rows 5 to 6; at x = 6 it is 4, painting rows 5 to
        // 9. Tyres and chrome met first are left as they are.
        int h = static_cast<int>(std::lround(2.5 + 1.5 * std::sin(x * 1.3)));
        b.paintSide(x, x, 5, 5 + h, kBody2);
    }
    auto col = baseColours();
    const std::uint32_t bodies[] = {0x1E3A6E, 0xB8182B, 0x2F6B4F, 0x5B2A7B};
    col[kBody] = hex(bodies[index % 4]);
    col[kRoof] = col[kBody];
    col[kBody2] = hex(index % 2 ? 0xFFB21E : 0xFF6A1A);
    return finish(b, "hot rod", col);
}

VoxelVehicle classicMicrobus(Random& rnd, int index) {
    int L = 36 + rnd.range(0, 3), W = 9, ground = 2;
    // This kind has no cabin call: the body itself rises to roof height and the windows are
    // painted onto it. The height of 20 leaves room for the rack at row 17 and the board at row
    // 18.
    VehicleBuilder b(L, W, 20, 3);
    double n = L;
    b.body(C{{{0, 15}, {n - 3, 16}, {n - 1, 15}, {n, 14}}}, C{{{0, ground + 1.0}, {2, ground}, {n - 2, ground}, {n, ground + 1.0}}},
           C{{{0, W - 0.6}, {2, W}, {n - 2, W}, {n, W - 1.0}}}, 3, 1);
    // Two-tone: light upper half, split by a V on the nose.
    b.repaint(0, L, 10, 20, 0, W, kBody2, kBody);
    for (int d = 0; d < W; ++d) {
        // The V's lower edge climbs one row for every two cells from the centre: row 6 at d = 0
        // and 1, row 7 at d = 2, row 10 at d = 8, where it meets the light upper half.
        int vy = 5 + d / 2 + 1;
        for (int y = vy; y <= 10; ++y) b.put(L - 1, y, d, kBody2);
        for (int y = vy; y <= 10; ++y) b.put(L - 2, y, d, kBody2);
    }
    // Window band all round.
    b.paintSide(3, L - 4, 11, 14, kGlass, kBody2);
    // Posts are put back into the finished glass band every 7 cells, at x = 7, 14, 21 and 28 when
    // L = 36. The windows must therefore be painted first.
    for (int x = 7; x < L - 4; x += 7) b.paintSide(x, x, 11, 14, kBody2, kGlass);
    b.paintFront(11, 14, 0, W - 2, kGlass, kBody2);
    b.paintFront(11, 14, 0, 0, kBody2, kGlass);
    b.paintBack(11, 13, 0, W - 3, kGlass, kBody2);
    b.paintFront(6, 7, W - 3, W - 2, kHeadlight, -1);
    b.paintBack(5, 6, W - 2, W - 1, kTaillight, -1);
    // The badge falls inside the light V, so the default `from` of kBody would skip it.
    b.paintFront(8, 9, 0, 1, kChrome, -1);  // badge
    b.box(L, L, ground, ground + 1, 0, W - 1, kChrome);
    b.box(-1, -1, ground, ground + 1, 0, W - 1, kChrome);
    b.paintBack(3, 4, 0, 1, kPlate, kBody);
    double r = 3.8, xf = n - 6.5, xr = 7.0;
    for (double xa : {xf, xr}) b.arch(xa, r, 0.7, W - 4);
    for (double xa : {xf, xr}) b.wheel(xa, r, W - 1, 3, RimStyle::Whitewall);
    if (rnd.chance(0.5f)) {
        // Roof rack with a surfboard.
        b.box(4, L - 6, 17, 17, W - 2, W - 2, kRack);
        for (int x = 4; x <= L - 6; x += 6) b.box(x, x, 17, 17, 0, W - 2, kRack);
        int zc = b.zRight(1);
        // boxZ places one board, five cells wide and off centre; the mirrored box would make a
        // pair. Row 18 rests on the rack.
        b.boxZ(2, L - 3, 18, 18, zc - 2, zc + 2, kCargo);
    }
    auto col = baseColours();
    col[kBody] = hex(classicPaints()[static_cast<std::size_t>((index * 5 + 2) % 12)]);
    col[kBody2] = apart(hex(0xF6F1E4), col[kBody]);
    col[kCargo] = hex(0xF2A93B);
    return finish(b, "microbus", col);
}

// ---------------------------------------------------------------- jeeps

enum class JeepKind { TwoDoor, Wagon, OpenTop, SoftTop, Pickup, Expedition, Count };

VoxelVehicle buildJeepKind(JeepKind kind, Random& rnd, int index) {
    const bool wagon = kind == JeepKind::Wagon || kind == JeepKind::Expedition;
    const bool open = kind == JeepKind::OpenTop;
    const bool pickup = kind == JeepKind::Pickup;
    int L = wagon || pickup ? 38 + rnd.range(0, 3) : 32 + rnd.range(0, 3);
    // Belt and roof are derived from ground, so a higher ride lifts the whole jeep without
    // changing its proportions. Ground 4 gives belt 11 and roof 18.
    int W = 9, ground = 4 + rnd.range(0, 2);
    int belt = ground + 7;
    int roof = belt + 7;
    // The larger margin is needed because the winch reaches x = L + 2 and the spare wheel x = -2;
    // the extra height takes luggage up to roof + 3.
    VehicleBuilder b(L, W, roof + 6, 4, 3);
    double n = L;
    b.body(C{{{0, belt - 0.0}, {n - 1, belt}, {n, belt - 0.6}}}, C{{{0, ground + 0.0}, {n, ground + 0.0}}},
           C{{{0, W - 0.0}, {n, W - 0.0}}}, 1, 0);
    double hoodLen = 11;
    double frontBase = n - hoodLen;
    CabinSpec cab;
    // The pickup's cab is 11 cells long and leaves the rest for the bed; the other kinds start
    // half a cell from the tail. At L = 38 the windscreen foot is at 27 and the pickup's cab
    // starts at 16.
    cab.rearBase = pickup ? frontBase - 11 : 0.5;
    cab.rearTop = cab.rearBase + 0.5;
    cab.frontTop = frontBase - 1.2;
    cab.frontBase = frontBase;
    cab.roofY = roof;
    cab.inset = 1;
    cab.tumbleRows = 0;
    cab.roundRoof = false;
    cab.pillars = {static_cast<int>(frontBase) - 9};
    if (wagon) cab.pillars.push_back(static_cast<int>(frontBase) - 18);
    if (kind == JeepKind::SoftTop) {
        cab.roofPart = kCanvas;
        cab.pillarPart = kCanvas;
    }
    if (!open) b.cabin(cab);
    // This relies on the cabin being there already, as it swaps glass for canvas. The range ends
    // at the pillar 9 cells behind the windscreen foot, so the glass ahead of it survives.
    if (kind == JeepKind::SoftTop) {
        // Canvas covers the rear quarters; only small windows remain.
        b.repaint(0, static_cast<int>(frontBase) - 9, belt + 1, roof, 0, W, kCanvas, kGlass);
    }
    if (pickup) {
        int bx1 = static_cast<int>(cab.rearBase) - 1;
        b.clear(1, bx1, belt - 3, belt, 0, W - 2);
        b.box(1, bx1, belt - 4, belt - 4, 0, W - 2, kBed);
        // Roll bar behind the cab.
        b.box(bx1 - 1, bx1, belt + 1, roof - 1, W - 2, W - 2, kRack);
        b.box(bx1 - 1, bx1, roof - 1, roof - 1, 0, W - 2, kRack);
    }
    if (open) {
        int x1 = static_cast<int>(frontBase) - 1;
        b.clear(1, x1, belt - 2, belt, 0, W - 2);
        b.box(1, x1, belt - 3, belt - 3, 0, W - 2, kInterior);
        int fs = x1 - 8;
        b.box(fs, fs + 3, belt - 2, belt - 1, 1, W - 3, kInterior);
        b.box(fs, fs, belt, belt + 3, 1, W - 3, kInterior);
        b.box(3, 7, belt - 2, belt - 1, 0, W - 3, kInterior);
        b.box(3, 3, belt, belt + 3, 0, W - 3, kInterior);
        // Upright windscreen in a frame, and a roll cage.
        b.box(x1 + 1, x1 + 1, belt + 1, belt + 5, 0, W - 2, kGlass);
        b.box(x1 + 1, x1 + 1, belt + 1, belt + 5, W - 1, W - 1, kTrim);
        b.box(x1 + 1, x1 + 1, belt + 6, belt + 6, 0, W - 1, kTrim);
        // With the shortest length, 32, x1 is 20, so the front hoop stands at x = 9 and the rear
        // one at x = 1, still on the body. The posts use d = W - 1, the column that clearing the
        // cockpit left standing.
        int rb = x1 - 11;
        b.box(rb, rb, belt + 1, roof, W - 1, W - 1, kRack);
        b.box(rb, rb, roof, roof, 0, W - 1, kRack);
        b.box(rb - 8, rb, roof, roof, W - 1, W - 1, kRack);
        b.box(rb - 8, rb - 8, belt + 1, roof, W - 1, W - 1, kRack);
        int zc = b.zLeft(W / 2 - 1);
        b.boxZ(x1 - 2, x1 - 2, belt + 1, belt + 2, zc - 1, zc + 1, kTrim);
    }
    double r = 5.0 + rnd.real(0, 0.6);
    double xf = n - 6.5, xr = wagon || pickup ? 7.5 : 6.5;
    for (double xa : {xf, xr}) b.arch(xa, r, 1.0, W - 4);
    for (double xa : {xf, xr}) b.flare(xa, r, W, kTrim);
    // Face: slotted grille between round lamps, steel bumpers with a winch.
    b.paintFront(ground + 2, belt - 1, 0, 5, kGrille);
    // Body colour returns at d = 0, 2 and 4, which leaves dark slots at 1, 3 and 5. The lamps
    // start at d = 6, just past the last slot.
    for (int d = 0; d <= 5; d += 2) b.paintFront(ground + 2, belt - 1, d, d, kBody, kGrille);
    b.paintFront(belt - 3, belt - 2, 6, 7, kHeadlight);
    b.paintFront(ground + 2, ground + 2, 7, 8, kIndicator);
    b.box(L, L + 1, ground - 1, ground + 1, 0, W - 1, kTrim);
    b.box(L + 2, L + 2, ground, ground, 0, 1, kChrome);
    b.box(-1, -1, ground - 1, ground + 1, 0, W - 1, kTrim);
    b.paintBack(belt - 3, belt - 1, W - 2, W - 1, kTaillight);
    b.paintBack(ground + 2, ground + 3, 0, 1, kPlate);
    // Spare wheel on the tailgate.
    {
        // The open jeep has no cabin behind the wheel, so it hangs lower: centre at belt - 1.5
        // instead of belt + 1. Its radius follows the road wheels, a little smaller.
        double sr = r - 0.6, yc = belt - 0.5 + (open ? -1 : 1.5);
        for (int y = 0; y < roof + 4; ++y)
            for (int z = 0; z < b.grid().nz(); ++z) {
                // The disc is centred on the middle of the grid and tested against every real z
                // row, so it comes out round across the centre line.
                double dz = z + 0.5 - b.grid().nz() / 2.0, dy = y + 0.5 - yc;
                double dist = std::hypot(dz, dy);
                if (dist > sr) continue;
                b.putZ(-1, y, z, kTyre);
                // The inner layer at x = -1 is all tyre; this outer one carries the rings. With sr
                // = 4.4 the hub reaches 1.0, the rim 3.1 and the tyre the rest.
                b.putZ(-2, y, z, dist <= sr - 1.3 ? (dist <= 1.0 ? kHub : kRim) : kTyre);
            }
    }
    // Side steps between the wheels.
    b.box(static_cast<int>(xr + r + 1), static_cast<int>(xf - r - 1), ground, ground, W, W, kTrim);
    for (double xa : {xf, xr}) b.wheel(xa, r, W, 4, RimStyle::Steel);
    b.put(static_cast<int>(frontBase) - 1, belt + 2, W, kTrim);  // mirrors
    // The expedition jeep gets the rack without a draw; only the plain wagon uses up a chance.
    if (kind == JeepKind::Expedition || (wagon && rnd.chance(0.5f))) {
        // Roof rack with luggage, and a light bar at the front edge.
        int x0 = 2, x1 = static_cast<int>(frontBase) - 2;
        b.box(x0, x1, roof + 1, roof + 1, W - 2, W - 2, kRack);
        b.box(x0, x0, roof + 1, roof + 1, 0, W - 2, kRack);
        b.box(x1, x1, roof + 1, roof + 1, 0, W - 2, kRack);
        b.box(x0 + 2, x0 + 7, roof + 1, roof + 3, 0, 4, kCargo);
        b.box(x0 + 9, x0 + 12, roof + 1, roof + 2, 1, 5, kCanvas);
        // The lamps sit one row above the dark base placed next, and both reach one cell past the
        // rack's front rail at x1.
        b.box(x1 - 1, x1 + 1, roof + 2, roof + 2, 0, W - 3, kLightBar);
        b.box(x1 - 1, x1 + 1, roof + 1, roof + 1, 0, W - 3, kTrim);
    }
    if (kind == JeepKind::Expedition) {
        // Snorkel up the right-hand pillar.
        int z = b.zRight(W - 1) + 1;
        // A single z row just outside the right flank, again through boxZ so the left side stays
        // bare. It climbs from below the belt to the roof, where the next call adds a cell
        // forward.
        b.boxZ(static_cast<int>(frontBase) + 1, static_cast<int>(frontBase) + 1, belt - 4, roof, z, z, kTrim);
        b.boxZ(static_cast<int>(frontBase) + 1, static_cast<int>(frontBase) + 2, roof, roof, z, z, kTrim);
    }
    auto col = baseColours();
    // Adding index / 12 shifts the paints by one after each dozen. Kinds repeat every 6 indexes,
    // so without it indexes 0 and 12 would be the same kind in the same paint; with it they take
    // entries 0 and 1.
    Rgb body = hex(jeepPaints()[static_cast<std::size_t>((index * 5 + index / 12) % 12)]);
    col[kBody] = body;
    col[kRoof] = apart(rnd.chance(0.5f) ? hex(0x2A2C30) : hex(0xEDEDE6), body);
    // The rim is compared with the tyre rather than the body, since the tyre surrounds it.
    col[kRim] = apart(rnd.chance(0.5f) ? hex(0x3A3D42) : hex(0xC9CED6), col[kTyre]);
    col[kCanvas] = apart(hex(0xC8B98A), body);
    col[kInterior] = hex(0x4A4036);
    return finish(b, kind == JeepKind::TwoDoor     ? "jeep"
                     : kind == JeepKind::Wagon     ? "jeep wagon"
                     : kind == JeepKind::OpenTop   ? "open jeep"
                     : kind == JeepKind::SoftTop   ? "soft-top jeep"
                     : kind == JeepKind::Pickup    ? "jeep pickup"
                                                   : "expedition jeep",
                  col);
}

// ---------------------------------------------------------------- sports cars

enum class SportsKind { Wedge, GrandTourer, Roadster, Hyper, Muscle, Count };

VoxelVehicle buildSportsKind(SportsKind kind, Random& rnd, int index) {
    const bool muscle = kind == SportsKind::Muscle;
    const bool roadster = kind == SportsKind::Roadster;
    const bool hyper = kind == SportsKind::Hyper;
    // The grand tourer has a fixed length and skips this draw.
    int L = kind == SportsKind::GrandTourer ? 44 : 40 + rnd.range(0, 3);
    int W = 9, ground = 1;
    int deck = muscle ? 7 : 6;
    int roof = muscle ? 12 : (hyper ? 10 : 11);
    VehicleBuilder b(L, W, roof + 5, 3);
    double n = L;
    // The muscle car keeps an almost flat deck to the nose. The others fall away from 45 percent
    // of the length: at L = 40 the top is 6 up to x = 18, 4.8 at x = 34 and 3 at the tip.
    if (muscle)
        b.body(C{{{0, deck - 0.5}, {1.5, deck}, {n - 3, deck}, {n, deck - 1.0}}}, C{{{0, ground + 1.0}, {2, ground}, {n - 2, ground}, {n, ground + 1.0}}},
               C{{{0, W - 0.5}, {2, W}, {n - 2, W}, {n, W - 1.0}}}, 1, 1);
    else
        b.body(C{{{0, deck - 0.5}, {2, deck}, {n * 0.45, deck}, {n - 6, deck - 1.2}, {n - 1, ground + 2.6}, {n, ground + 2.0}}},
               C{{{0, ground + 1.0}, {1.5, ground}, {n - 3, ground}, {n, ground + 0.0}}},
               C{{{0, W - 0.5}, {3, W}, {n - 6, W}, {n, W - 2.5}}}, 2, 1);
    CabinSpec cab;
    double cabCentre = kind == SportsKind::GrandTourer ? n * 0.38 : n * 0.45;
    // At L = 40 a wedge gets a cabin from x = 7 to 28 whose roof is flat only from 15 to 21. The
    // muscle car's runs from 9 to 26 with much steeper ends.
    cab.frontBase = cabCentre + (muscle ? 8 : 10);
    cab.frontTop = cab.frontBase - (muscle ? 4 : 7);
    cab.rearBase = cabCentre - (muscle ? 9 : 11);
    cab.rearTop = cab.rearBase + (muscle ? 4 : 8);
    cab.roofY = roof;
    cab.inset = 2;
    cab.tumbleRows = 1;
    if (roadster) {
        int x0 = static_cast<int>(cab.rearBase) + 4, x1 = static_cast<int>(cab.frontBase) - 2;
        // No cabin is built for the roadster, yet its cockpit is placed from the same stations: at
        // L = 40 it is open from x = 11 to 26. The glass that follows lies ahead of it in two
        // overlapping steps to look raked.
        b.clear(x0, x1, deck - 2, deck, 0, W - 2);
        b.box(x0, x1, deck - 3, deck - 3, 0, W - 2, kInterior);
        b.box(x0, x0 + 2, deck - 2, deck + 2, 1, W - 3, kInterior);
        b.box(x1 + 1, x1 + 3, deck + 1, deck + 1, 0, W - 3, kGlass);
        b.box(x1 + 0, x1 + 1, deck + 2, deck + 2, 0, W - 3, kGlass);
        // Roll hoops behind the seats.
        b.box(x0 - 2, x0 - 1, deck + 1, deck + 3, 2, 3, kBody2);
        b.box(x0 - 4, x0 - 2, deck + 1, deck + 1, 1, 4, kBody2);
    } else {
        b.cabin(cab);
    }
    double r = 4.0;
    double xf = n - 8.0, xr = 8.5;
    for (double xa : {xf, xr}) b.arch(xa, r, 0.6, W - 4);
    // Slim lamps, a dark mouth, a full-width light bar at the back and a diffuser.
    b.paintFront(ground + 1, ground + 2, 0, W - 2, kGrille, -1);
    int lampY = b.topAt(L - 3);
    // On the low noses the grille already takes front rows ground + 1 and ground + 2, nearly up to
    // the top edge, so these lamps go on the upper face.
    b.paintTop(L - 5, L - 2, W - 4, W - 2, kHeadlight);
    (void)lampY;
    b.paintBack(deck - 1, deck - 1, 0, W - 1, kTaillight);
    b.paintBack(ground, ground + 1, 0, W - 1, kTrim);
    b.box(-1, -1, ground + 1, ground + 1, 1, 1, kChrome);
    b.box(-1, -1, ground + 1, ground + 1, 3, 3, kChrome);
    // Side intakes ahead of the rear wheels.
    if (!muscle) b.paintSide(static_cast<int>(xr + r + 1), static_cast<int>(xr + r + 4), ground + 2, deck - 2, kTrim);
    // Racing stripes over the top.
    bool stripes = muscle || rnd.chance(0.6f);
    // The comma keeps both calls under the one condition; as two statements the second would run
    // for every car. Body and roof are separate passes because each replaces just one part, so the
    // glass between them stays unstriped.
    if (stripes) b.paintTop(0, L, 1, 2, kBody2, kBody), b.paintTop(0, L, 1, 2, kBody2, kRoof);
    if (muscle) {
        b.box(static_cast<int>(n) - 14, static_cast<int>(n) - 8, deck + 1, deck + 1, 0, 2, kTrim);  // bonnet scoop
        // The taller nose gets a new face over whatever was painted there. The lamps come after it
        // because their rows, deck - 2 and deck - 1, lie within the grille's.
        b.paintFront(ground + 2, deck - 1, 0, W - 2, kGrille, -1);
        b.paintFront(deck - 2, deck - 1, W - 3, W - 2, kHeadlight, -1);
        b.box(L, L, ground + 1, ground + 1, 0, W - 1, kChrome);
    }
    // Rear wing on two posts.
    if (kind != SportsKind::GrandTourer && kind != SportsKind::Roadster) {
        // The posts fill the gap between deck and blade, so they follow this height: a wedge with
        // deck 6 has its blade at row 9 and posts on rows 7 and 8.
        int wy = deck + (hyper ? 4 : 3);
        b.box(1, 2, deck + 1, wy - 1, W - 4, W - 4, kSpoiler);
        b.box(-1, 3, wy, wy, 0, W - 1, kSpoiler);
        b.box(-1, 3, wy + 1, wy + 1, W - 1, W - 1, kSpoiler);
    } else {
        b.box(0, 1, deck + 1, deck + 1, 0, W - 2, kSpoiler);  // lip
    }
    for (double xa : {xf, xr}) b.wheel(xa, r, W - 1, 3, RimStyle::Spoked);
    // The cabin is inset by 2, so its outermost cells are at d = W - 3 and the mirror at W - 2
    // sits directly beside it.
    b.put(static_cast<int>(cab.frontBase) - 2, deck + 1, W - 2, kBody);  // mirrors
    auto col = baseColours();
    // Kinds repeat every 5 indexes, and 15 places further on modulo 10 is 5, so a kind alternates
    // between two paints: indexes 0 and 5 are both wedges and take entries 0 and 5.
    Rgb body = hex(sportsPaints()[static_cast<std::size_t>((index * 3) % 10)]);
    col[kBody] = body;
    col[kRoof] = hyper || rnd.chance(0.3f) ? apart(hex(0x25272B), body) : body;
    col[kBody2] = lumaOf(body) > 0.6f ? hex(0x25272B) : hex(0xF4F4F4);
    // The stripes also cross the roof, so after being chosen against the body's brightness their
    // colour is checked against the roof as well.
    col[kBody2] = apart(col[kBody2], col[kRoof]);
    col[kSpoiler] = apart(hex(0x2F3236), body);
    col[kGlass] = hex(0x6FA8C8);
    col[kRim] = apart(rnd.chance(0.5f) ? hex(0xC9CED6) : hex(0xE9C46A), body);
    col[kInterior] = hex(0x3A2F2A);
    col[kHeadlight] = hex(0xEAF6FF);
    col[kGrille] = hex(0x30343A);
    return finish(b, kind == SportsKind::Wedge         ? "wedge"
                     : kind == SportsKind::GrandTourer ? "grand tourer"
                     : kind == SportsKind::Roadster    ? "roadster"
                     : kind == SportsKind::Hyper       ? "hypercar"
                                                       : "muscle car",
                  col);
}

}  // namespace

VoxelVehicle buildClassicCar(int index) {
    // The stream is seeded from the category and the index alone, so a vehicle comes out the same
    // whenever it is built and whatever was built before it. The index must not be negative, as it
    // also selects table entries by remainder.
    Random rnd(mixSeed(1, static_cast<std::uint64_t>(index)));
    // The enum's order decides which index gives which kind, and Count must stay last. Index 12
    // leaves 3, a pickup; reordering the names would change existing vehicles.
    auto kind = static_cast<ClassicKind>(index % static_cast<int>(ClassicKind::Count));
    switch (kind) {
        case ClassicKind::Pickup: return classicPickup(rnd, index);
        case ClassicKind::Bug: return classicBug(rnd, index);
        case ClassicKind::HotRod: return classicHotRod(rnd, index);
        case ClassicKind::Microbus: return classicMicrobus(rnd, index);
        default: return classicSedanLike(kind, rnd, index);
    }
}

VoxelVehicle buildJeep(int index) {
    Random rnd(mixSeed(3, static_cast<std::uint64_t>(index)));
    // Six kinds take turns, so index 8 leaves 2, the open jeep.
    return buildJeepKind(static_cast<JeepKind>(index % static_cast<int>(JeepKind::Count)), rnd, index);
}

VoxelVehicle buildSportsCar(int index) {
    Random rnd(mixSeed(4, static_cast<std::uint64_t>(index)));
    return buildSportsKind(static_cast<SportsKind>(index % static_cast<int>(SportsKind::Count)), rnd, index);
}

VoxelVehicle buildVoxelVehicle(int category, int index) {
    switch (category) {
        case 1: return buildClassicCar(index);
        case 3: return buildJeep(index);
        case 4: return buildSportsCar(index);
        // A category without a case, such as 2, falls back to a classic car instead of failing.
        default: return buildClassicCar(index);
    }
}

}  // namespace assetgen::models
