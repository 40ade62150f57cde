// Contact sheets for reviewing generated content at a glance: every voxel thumbnail, every car of
// the car sort packs, and a few level layouts. A full run skips it (assetgen --only contact_sheets).
#include <cstdlib>
#include <string>

#include "common/generator.h"
#include "levels/levels.h"
#include "models/carsort_cars.h"
#include "models/contact_sheets.h"
#include "models/number_font.h"
#include "models/voxel_models.h"
#include "models/vox_render.h"
#include "platform/image/png_codec.h"

namespace assetgen::models {

// Draws three PNG sheets for checking generated models, cars and levels by eye. Each sheet
// function allocates the full image first, fills the background, then renders its items one at a
// time and blits them into a grid with a strip of digits under each picture. The level sheet gets
// its pictures from levelPicture, which deals shuffled cars onto a layout and turns them into
// faces the way the car sheet does. writeContactSheets encodes the results when the contact_sheets
// generator runs.
pg::Image voxelSheet() {
    const int cell = 128, cols = 10, label = 18;
    int total = 0;
    // Rounds up so that each category starts on a fresh row: 23 models in 10 columns take (23 + 9)
    // / 10 = 3 rows. The step at the end of the drawing loop must use the same formula, or
    // pictures run past the sheet.
    for (auto& c : voxelCategories()) total += (c.count + cols - 1) / cols;
    pg::Image sheet(cols * cell, total * (cell + label), pg::PixelFormat::RGBA32);
    fillRect(sheet, 0, 0, sheet.width(), sheet.height(), hex(0xFFFFFF));
    int row = 0;
    for (auto& c : voxelCategories()) {
        for (int v = 0; v < c.count; ++v) {
            int x = (v % cols) * cell, y = (row + v / cols) * (cell + label);
            VoxelModel m = groupModel(buildVoxelVehicle(c.category, v));
            blit(downscale(modelThumbnail(m, 256), 2), sheet, x, y);
            std::string text = std::to_string(c.category) + "/" + std::to_string(v) + " " + std::to_string(m.groups.size()) +
                               "-" + std::to_string(m.blockCount);
            drawDigits(sheet, x + 4, y + cell + 2, 12, text, hex(0x444444), 1.6);
        }
        row += (c.count + cols - 1) / cols;
    }
    return sheet;
}

pg::Image carSheet() {
    const int cell = 96, label = 16, cols = kPackSize;
    // 80 cars in 13 columns need 7 rows, the last holding just cars 78 and 79. A column shows one
    // kind across the packs, as the kind is the number modulo 13.
    const int rows = (kCarCount + cols - 1) / cols;
    pg::Image sheet(cols * cell, rows * (cell + label), pg::PixelFormat::RGBA32);
    fillRect(sheet, 0, 0, sheet.width(), sheet.height(), hex(0xE9ECEF));
    for (int n = 0; n < kCarCount; ++n) {
        SortCar car = buildSortCar(n);
        std::array<int, 3> size{};
        std::array<double, 3> origin{};
        std::vector<VoxelCell> cells;
        for (auto& b : sortCarBlocks(car, size, origin)) cells.push_back({b.x, b.y, b.z, b.colour, b.glass});
        RenderList list;
        addVoxelFaces(list, cells, M3{}, V3{origin[0], origin[1], origin[2]}, kCarVoxel);
        Camera cam;
        cam.view = threeQuarterView(60, 40);
        cam.margin = 6;
        int x = (n % cols) * cell, y = (n / cols) * (cell + label);
        blit(renderQuads(list, cam, cell, cell), sheet, x, y);
        drawDigits(sheet, x + 4, y + cell + 1, 11, std::to_string(n), hex(0x444444), 1.5);
    }
    return sheet;
}

// One layout as the car sort camera frames it: board, streets, lanes with slot marks, a dealt board.
pg::Image levelPicture(int lanes, int variant, int w, int h) {
    levels::Layout l = levels::makeLayout(lanes, variant);
    RenderList list;
    const Rgb board = hex(0x808080), asphalt = hex(0x4B4E55), laneCol = hex(0x5C6068), mark = hex(0xEDEDE8);
    // Each ground layer sits slightly higher than the one it covers, from -0.02 for the board to
    // 0.01 for the marks, so that coplanar faces don't compete for the same pixels.
    addGroundRect(list, 0, 12, 120, 180, 0, board, -0.02);
    for (auto& r : l.roads) {
        if (r.kind == "lane") continue;
        addGroundRect(list, r.cx, r.cz, r.width + 0.8, r.length + 0.8, r.yaw, mark, -0.01);
        addGroundRect(list, r.cx, r.cz, r.width, r.length, r.yaw, asphalt, 0.0);
    }
    for (auto& r : l.roads)
        if (r.kind == "traffic")
            for (double x = -52; x < 56; x += 5) addGroundRect(list, x, r.cz, 2.4, 0.35, 0, hex(0xF2C230), 0.01);
    Random rnd(mixSeed(5, static_cast<std::uint64_t>(lanes), static_cast<std::uint64_t>(variant)));
    // Deal like a level does: lanes - 2 kinds, four cars each, the last two lanes empty.
    std::vector<int> kinds;
    for (int k = 0; k < lanes - 2; ++k) kinds.push_back(k % kCarCount);
    std::vector<int> deck;
    for (int k : kinds)
        for (int c = 0; c < 4; ++c) deck.push_back(k);
    // Shuffles from the back with a seeded generator, so a layout gets the same deal on each run.
    // The draw must exclude its upper bound: i starts at deck.size(), one past the last index.
    for (std::size_t i = deck.size(); i > 1; --i) std::swap(deck[i - 1], deck[static_cast<std::size_t>(rnd.range(0, static_cast<int>(i)))]);
    std::size_t next = 0;
    for (std::size_t i = 0; i < l.lanes.size(); ++i) {
        const auto& ln = l.lanes[i];
        auto mid = levels::laneToWorld(ln, {0, (levels::kLaneBottomY + levels::kLaneEntryY) / 2, 0});
        addGroundRect(list, mid[0], mid[2], levels::kLaneWidth, levels::kLaneEntryY - levels::kLaneBottomY, ln.yaw, laneCol, 0.005);
        for (int k = 0; k <= 4; ++k) {
            // Five marks at -8.5, -1.5, 5.5, 12.5 and 19.5 along the lane bound four slots of 7
            // units.
            auto p = levels::laneToWorld(ln, {0, 7.0 * k - 8.5, 0});
            addGroundRect(list, p[0], p[2], levels::kLaneWidth, 0.35, ln.yaw, mark, 0.01);
        }
        // Adding to i instead of subtracting from the unsigned size keeps the test right for fewer
        // than two lanes.
        if (i + 2 >= l.lanes.size()) continue;
        for (int k = 0; k < 4 && next < deck.size(); ++k, ++next) {
            SortCar car = buildSortCar(deck[next]);
            std::array<int, 3> size{};
            std::array<double, 3> origin{};
            std::vector<VoxelCell> cells;
            for (auto& b : sortCarBlocks(car, size, origin)) cells.push_back({b.x, b.y, b.z, b.colour, b.glass});
            M3 rot = M3::rotY(ln.yaw);
            V3 slot{ln.slots[static_cast<std::size_t>(k)][0], ln.slots[static_cast<std::size_t>(k)][1], ln.slots[static_cast<std::size_t>(k)][2]};
            // The origin is scaled like the voxel, then turned by the lane's yaw, then moved to
            // the slot; scaling just one of the two would shift the car off its slot.
            addVoxelFaces(list, cells, rot, slot + rot * (V3{origin[0], origin[1], origin[2]} * 1.4), kCarVoxel * 1.4);
        }
    }
    Camera cam;
    cam.view = M3::rotX(-90);
    cam.fit = false;
    // A fixed scale keeps layouts comparable: 480 pixels over 128 units is 3.75 per unit, so a
    // width of 270 shows 72 units.
    cam.pixelsPerUnit = h / 128.0;
    cam.centre = cam.view * V3{0, 0, 12};
    cam.light = {-0.35, 0.45, -0.8};
    cam.supersample = 2;
    return renderQuads(list, cam, w, h);
}

pg::Image levelSheet() {
    const std::pair<int, int> picks[] = {{4, 0}, {6, 1}, {6, 2}, {9, 1}, {10, 2}, {18, 0}};
    const int w = 270, h = 480, gap = 10;
    // The 6 has to match the number of picks: 6 * 280 + 10 = 1690 pixels wide.
    pg::Image sheet(6 * (w + gap) + gap, h + 2 * gap + 16, pg::PixelFormat::RGBA32);
    fillRect(sheet, 0, 0, sheet.width(), sheet.height(), hex(0xFFFFFF));
    int i = 0;
    for (auto [L, v] : picks) {
        int x = gap + i++ * (w + gap);
        blit(levelPicture(L, v, w, h), sheet, x, gap);
        drawDigits(sheet, x + 4, gap + h + 3, 12, std::to_string(L) + "." + std::to_string(v), hex(0x444444), 1.6);
    }
    return sheet;
}

namespace {

void writeContactSheets(AssetWriter& out) {
    out.writeBytes("contact/voxels.png", pg::encodePng(voxelSheet()));
    out.writeBytes("contact/cars.png", pg::encodePng(carSheet()));
    out.writeBytes("contact/levels.png", pg::encodePng(levelSheet()));
}

}  // namespace

ASSETGEN_REGISTER("contact_sheets", writeContactSheets);

}  // namespace assetgen::models
