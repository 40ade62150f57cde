// Internal helpers shared by the interface's per-frame walks (hit test, draw list): rect maths without climbing the tree.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"

namespace pg::ui_detail {

// A screen point in the local xy of a placement whose local-to-screen matrix is m; scale-and-move
// placements (everything the interface lays out) skip the matrix inverse.
inline Vec2 screenToLocalPoint(const Mat4& m, Vec2 p) {
    const float* a = m.m;
    // Rects lie in their local z = 0 plane, so without projection the map to the screen is the 2D
    // affine part alone. A rect squashed flat (scale 0 on x or y, a hidden panel) covers no point.
    if (a[3] == 0 && a[7] == 0 && a[15] == 1) {
        const float dx = p.x - a[12], dy = p.y - a[13];
        if (a[1] == 0 && a[4] == 0) {
            if (a[0] == 0 || a[5] == 0) return {std::nanf(""), std::nanf("")};
            return {dx / a[0], dy / a[5]};
        }
        const float det = a[0] * a[5] - a[4] * a[1];
        if (std::fabs(det) < 1e-20f) return {std::nanf(""), std::nanf("")};
        return {(a[5] * dx - a[4] * dy) / det, (a[0] * dy - a[1] * dx) / det};
    }
    return m.inverse().multiplyPoint({p.x, p.y, 0}).xy();
}

// m.multiplyPoint({x, y, 0}).xy(), step for step (so results match to the bit), but inline: the draw
// walk maps four corners of every item.
inline Vec2 mapPointXY(const Mat4& m, float x, float y) {
    const float* a = m.m;
    const float rx = a[0] * x + a[4] * y + a[8] * 0.0f + a[12] * 1.0f;
    const float ry = a[1] * x + a[5] * y + a[9] * 0.0f + a[13] * 1.0f;
    const float rw = a[3] * x + a[7] * y + a[11] * 0.0f + a[15] * 1.0f;
    if (std::fabs(rw) > 1e-12f && rw != 1.0f) return {rx / rw, ry / rw};
    return {rx, ry};
}

// The corners on screen of a local rect, as RectTransform::screenCorners orders them.
inline std::array<Vec2, 4> screenCornersOf(const Mat4& m, const Rect& r) {
    return {mapPointXY(m, r.x, r.y), mapPointXY(m, r.x, r.yMax()), mapPointXY(m, r.xMax(), r.yMax()),
            mapPointXY(m, r.xMax(), r.y)};
}

// The axis-aligned screen box around those corners.
inline Rect screenBounds(const Mat4& m, const Rect& r) {
    const std::array<Vec2, 4> c = screenCornersOf(m, r);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The parts of RectTransform the walks use to pass rects down instead of asking each object.
struct RectAccess {
    static Rect rectIn(const RectTransform& rt, const Rect& parentRect, const Canvas* rootCanvas) {
        return rt.rectIn(parentRect, rootCanvas);
    }
};

}  // namespace pg::ui_detail
