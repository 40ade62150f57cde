// Software rendering of lit quads for thumbnails and contact sheets.
#include "models/vox_render.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace assetgen::models {

namespace {

// The zero default leaves pixels that no quad touches fully transparent.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

const int kDirs[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

// Two rounds of a horizontal and a vertical box average, which gives a softer falloff than one. A
// running sum makes the cost independent of r, and edge pixels are repeated beyond the border.
void boxBlur(std::vector<float>& m, int w, int h, int r) {
    if (r <= 0) return;
    std::vector<float> tmp(m.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y) {
            float acc = 0;
            for (int x = -r; x <= r; ++x) acc += m[static_cast<std::size_t>(y * w + std::clamp(x, 0, w - 1))];
            for (int x = 0; x < w; ++x) {
                tmp[static_cast<std::size_t>(y * w + x)] = acc / static_cast<float>(2 * r + 1);
                // Slides the window one pixel: with r = 2 at x = 5 it covers 3..7, so pixel 8
                // enters and 3 leaves. The clamps must match those of the initial sum, or the
                // total drifts.
                acc += m[static_cast<std::size_t>(y * w + std::min(x + r + 1, w - 1))] -
                       m[static_cast<std::size_t>(y * w + std::max(x - r, 0))];
            }
        }
        // The vertical step reads tmp and writes m, so the next pass starts from the blurred
        // result.
        for (int x = 0; x < w; ++x) {
            float acc = 0;
            for (int y = -r; y <= r; ++y) acc += tmp[static_cast<std::size_t>(std::clamp(y, 0, h - 1) * w + x)];
            for (int y = 0; y < h; ++y) {
                m[static_cast<std::size_t>(y * w + x)] = acc / static_cast<float>(2 * r + 1);
                acc += tmp[static_cast<std::size_t>(std::min(y + r + 1, h - 1) * w + x)] -
                       tmp[static_cast<std::size_t>(std::max(y - r, 0) * w + x)];
            }
        }
    }
}

// Calls f(px, py, u, v) for pixel centres inside the parallelogram s0 + u*e1 + v*e2.
template <class F>
void rasterParallelogram(V3 s0, V3 s1, V3 s3, int w, int h, F f) {
    // Three corners are enough, since the fourth is s1 + e2. s1 and s3 must both be neighbours of
    // s0; passing the opposite corner would skew the shape.
    double e1x = s1.x - s0.x, e1y = s1.y - s0.y, e2x = s3.x - s0.x, e2y = s3.y - s0.y;
    double det = e1x * e2y - e1y * e2x;
    // An edge-on shape has no area and would divide by zero below.
    if (std::fabs(det) < 1e-9) return;
    double minx = std::min({s0.x, s1.x, s3.x, s1.x + e2x}), maxx = std::max({s0.x, s1.x, s3.x, s1.x + e2x});
    double miny = std::min({s0.y, s1.y, s3.y, s1.y + e2y}), maxy = std::max({s0.y, s1.y, s3.y, s1.y + e2y});
    int x0 = std::max(0, static_cast<int>(std::floor(minx))), x1 = std::min(w - 1, static_cast<int>(std::ceil(maxx)));
    int y0 = std::max(0, static_cast<int>(std::floor(miny))), y1 = std::min(h - 1, static_cast<int>(std::ceil(maxy)));
    // A little slack in u and v keeps rounding from opening gaps between faces that share an edge.
    // Both may then hit the same pixel, which the depth test settles.
    const double eps = 1e-3;
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            double qx = px + 0.5 - s0.x, qy = py + 0.5 - s0.y;
            // Solves q = u*e1 + v*e2 by Cramer's rule. With e1 = (4, 0), e2 = (0, 2) and q = (1,
            // 1), det is 8, u = 0.25 and v = 0.5.
            double u = (qx * e2y - qy * e2x) / det;
            double v = (e1x * qy - e1y * qx) / det;
            if (u < -eps || v < -eps || u > 1 + eps || v > 1 + eps) continue;
            // Clamping takes the slack out again, so f sees 0..1 only.
            f(px, py, std::clamp(u, 0.0, 1.0), std::clamp(v, 0.0, 1.0));
        }
}

}  // namespace

// Emits a quad for each cell face without a neighbour in the same list. Cells from other calls are
// not considered, so touching objects keep their facing sides.
void addVoxelFaces(RenderList& list, const std::vector<VoxelCell>& cells, const M3& rot, V3 offset, double size) {
    if (cells.empty()) return;
    int mnx = cells[0].x, mny = cells[0].y, mnz = cells[0].z, mxx = mnx, mxy = mny, mxz = mnz;
    for (auto& c : cells) {
        mnx = std::min(mnx, c.x), mny = std::min(mny, c.y), mnz = std::min(mnz, c.z);
        mxx = std::max(mxx, c.x), mxy = std::max(mxy, c.y), mxz = std::max(mxz, c.z);
    }
    // The extent is max - min + 1, plus an empty layer on both sides so neighbour lookups need no
    // bounds check. Cells at x 2..5 give sx = 6, where neighbours 1 and 6 map to slots 0 and 5.
    // Memory follows the bounding box, not the number of cells.
    int sx = mxx - mnx + 3, sy = mxy - mny + 3, sz = mxz - mnz + 3;
    std::vector<std::uint8_t> occ(static_cast<std::size_t>(sx * sy * sz), 0);
    auto idx = [&](int x, int y, int z) {
        return static_cast<std::size_t>(((z - mnz + 1) * sy + (y - mny + 1)) * sx + (x - mnx + 1));
    };
    for (auto& c : cells) occ[idx(c.x, c.y, c.z)] = 1;
    for (auto& c : cells) {
        // Integer coordinates name a cell's low corner, so half a cell is added before scaling.
        V3 centre{(c.x + 0.5) * size, (c.y + 0.5) * size, (c.z + 0.5) * size};
        for (auto& d : kDirs) {
            if (occ[idx(c.x + d[0], c.y + d[1], c.z + d[2])]) continue;
            V3 n{static_cast<double>(d[0]), static_cast<double>(d[1]), static_cast<double>(d[2])};
            V3 t1 = std::abs(d[0]) ? V3{0, 1, 0} : V3{1, 0, 0};
            // With t2 = n x t1, t1 x t2 equals n again, so all six faces are wound the same way
            // around their outward normal.
            V3 t2 = n.cross(t1);
            V3 fc = centre + n * (0.5 * size);
            Quad q;
            V3 a = t1 * (0.5 * size), b = t2 * (0.5 * size);
            // The corners go round the face: p[1] and p[3] are the neighbours of p[0] that the
            // rasteriser needs.
            V3 local[4] = {fc - a - b, fc + a - b, fc + a + b, fc - a + b};
            for (int i = 0; i < 4; ++i) q.p[i] = offset + rot * local[i];
            // Directions are rotated but not offset; rot must be a pure rotation for the normal to
            // keep unit length.
            q.normal = rot * n;
            q.colour = c.colour;
            q.glossy = c.glossy;
            list.add(q);
        }
    }
}

// The rectangle is centred on (cx, height, cz), width along x and length along z before the yaw
// turns it.
void addGroundRect(RenderList& list, double cx, double cz, double width, double length, double yawDeg, Rgb colour,
                   double height, bool bevel) {
    M3 r = M3::rotY(yawDeg);
    V3 a = r * V3{width / 2, 0, 0}, b = r * V3{0, 0, length / 2};
    V3 c{cx, height, cz};
    Quad q;
    // Wound so that the outward normal is +y.
    q.p[0] = c - a - b;
    q.p[1] = c - a + b;
    q.p[2] = c + a + b;
    q.p[3] = c + a - b;
    q.normal = {0, 1, 0};
    q.colour = colour;
    q.bevel = bevel;
    // As a caster, a ground rectangle below the model would pull the shadow plane down to itself
    // and throw its own shadow.
    q.shadowCaster = false;
    list.add(q);
}

// Yaw is applied first, then the tilt. The renderer shows faces whose view normal has negative z,
// so a positive pitch brings tops into sight: at 30 degrees the up normal gets z = -0.5.
M3 threeQuarterView(double yawDeg, double pitchDeg) { return M3::rotX(-pitchDeg) * M3::rotY(yawDeg); }

// Culls and measures the quads in view space, picks the scale, builds the shadow at output size,
// rasterises at S times that size, then averages down over the shadow. The projection is
// orthographic, with smaller z nearer the viewer.
pg::Image renderQuads(const RenderList& list, const Camera& cam, int width, int height) {
    const int S = std::max(1, cam.supersample);
    const int W = width * S, H = height * S;
    struct ViewQuad {
        V3 v[4];
        const Quad* q;
        double nz;
        V3 n;
    };
    std::vector<ViewQuad> vq;
    vq.reserve(list.quads.size());
    double minx = 1e30, maxx = -1e30, miny = 1e30, maxy = -1e30;
    double groundY = 1e30;
    for (auto& q : list.quads) {
        // Must come before the culling below, because a model's lowest faces usually point away
        // from the viewer.
        if (q.shadowCaster)
            for (auto& p : q.p) groundY = std::min(groundY, p.y);
        V3 n = cam.view * q.normal;
        if (n.z >= -1e-6) continue;
        // Keeps a pointer into list.quads, which must not change during rendering.
        ViewQuad v{{cam.view * q.p[0], cam.view * q.p[1], cam.view * q.p[2], cam.view * q.p[3]}, &q, n.z, n};
        for (auto& p : v.v) {
            minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
            miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
        }
        vq.push_back(v);
    }
    pg::Image out(width, height, pg::PixelFormat::RGBA32);
    // Without a visible quad the bounds still hold their ±1e30 start values and no scale could be
    // derived.
    if (vq.empty()) return out;

    double scale = cam.pixelsPerUnit, cx = cam.centre.x, cy = cam.centre.y;
    if (cam.fit) {
        // The margin is in output pixels on each side: width 200, margin 10 and a model 6 units
        // wide give 30 pixels per unit. The lower limit on the extent avoids a division by zero.
        double sw = (width - 2.0 * cam.margin) / std::max(1e-6, maxx - minx);
        double sh = (height - 2.0 * cam.margin) / std::max(1e-6, maxy - miny);
        // The smaller scale makes both directions fit; the centre is then taken from the bounds
        // instead of the camera.
        scale = std::min(sw, sh);
        cx = (minx + maxx) / 2;
        cy = (miny + maxy) / 2;
    }
    // View y points up while rows count down, hence the flip. k is 1 for the shadow and S for the
    // colour pass; z passes through as depth.
    auto toScreen = [&](V3 p, double k, int w, int h) {
        return V3{(p.x - cx) * scale * k + w / 2.0, (cy - p.y) * scale * k + h / 2.0, p.z};
    };

    // Shadow: every caster dropped onto the lowest ground plane, blurred, at output resolution.
    std::vector<float> shadow(static_cast<std::size_t>(width * height), 0.0f);
    // groundY keeps its huge start value when nothing casts a shadow.
    if (cam.shadow && groundY < 1e29) {
        for (auto& q : list.quads) {
            if (!q.shadowCaster) continue;
            V3 g[4];
            // Points are flattened in world space before the view is applied, so the shadow lies
            // on the ground and is foreshortened with it. Culled quads cast too; upright ones
            // collapse to a line and are skipped.
            for (int i = 0; i < 4; ++i) g[i] = toScreen(cam.view * V3{q.p[i].x, groundY, q.p[i].z}, 1, width, height);
            // Writes 1 instead of adding, so overlapping casters do not darken the shadow.
            rasterParallelogram(g[0], g[1], g[3], width, height,
                                [&](int px, int py, double, double) { shadow[static_cast<std::size_t>(py * width + px)] = 1; });
        }
        // The radius follows the scale, so softness stays in proportion to the model: 30 pixels
        // per unit give 27. Small images still get 2.
        boxBlur(shadow, width, height, std::max(2, static_cast<int>(scale * 0.9)));
    }

    std::vector<Rgba> col(static_cast<std::size_t>(W * H));
    std::vector<float> depth(static_cast<std::size_t>(W * H), std::numeric_limits<float>::infinity());
    V3 light = cam.light.normalized();
    for (auto& v : vq) {
        const Quad& q = *v.q;
        V3 s[4];
        for (int i = 0; i < 4; ++i) s[i] = toScreen(v.v[i], S, W, H);
        // Both vectors are in view space, so the light stays fixed to the camera as the model
        // turns.
        double diff = std::max(0.0, v.n.normalized().dot(light));
        // Uses the world normal, unlike diff, so upward faces get their extra light from any view.
        double up = std::max(0.0, q.normal.y);
        // Ranges from 0.47 for an unlit side to 1.03 for a fully lit top, where shade() clamps.
        float k = static_cast<float>(0.47 + 0.5 * diff + 0.06 * up);
        Rgb base = q.colour;
        if (q.glossy) base = mixRgb(base, Rgb{1, 1, 1}, 0.08f);
        Rgb lit = shade(base, k);
        double faceSize = std::hypot(s[1].x - s[0].x, s[1].y - s[0].y);
        // The edge line is about 1.3 supersampled pixels wide, as a fraction of the face and at
        // most 12 percent: a 26 pixel face gets 0.05. Faces of 4 pixels or less get none, as the
        // line would swallow them.
        double bevelW = faceSize > 4 ? std::min(0.12, 1.3 / faceSize) : 0.0;
        rasterParallelogram(s[0], s[1], s[3], W, H, [&](int px, int py, double u, double w2) {
            std::size_t i = static_cast<std::size_t>(py * W + px);
            // Linear interpolation is exact here because there is no perspective.
            float z = static_cast<float>(s[0].z + u * (s[1].z - s[0].z) + w2 * (s[3].z - s[0].z));
            // On near-equal depth the quad drawn first stays, so coplanar faces do not flicker
            // into each other.
            if (z >= depth[i] - 1e-5f) return;
            Rgb c = lit;
            if (q.bevel && bevelW > 0) {
                double e = std::min({u, 1 - u, w2, 1 - w2});
                if (e < bevelW) c = shade(c, 0.8f);
            }
            if (q.glossy) {
                // A diagonal highlight band in face coordinates, so it repeats on every glossy
                // face: u = 0.75, w2 = 0 gives 0.6 and is lit.
                double t = std::fmod(u * 0.8 + w2 * 0.6, 1.0);
                if (t > 0.55 && t < 0.72) c = mixRgb(c, Rgb{1, 1, 1}, 0.3f);
            }
            // Only opaque quads write depth, and quads are drawn in list order. A translucent quad
            // must therefore come after the opaque ones behind it, or they paint over it.
            if (q.alpha >= 1) {
                depth[i] = z;
                col[i] = {c.r, c.g, c.b, 1};
            } else {
                Rgba& d = col[i];
                float a = q.alpha;
                d = {c.r * a + d.r * (1 - a), c.g * a + d.g * (1 - a), c.b * a + d.b * (1 - a), a + d.a * (1 - a)};
            }
        });
    }

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < S; ++sy)
                for (int sx = 0; sx < S; ++sx) {
                    const Rgba& c = col[static_cast<std::size_t>((y * S + sy) * W + x * S + sx)];
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            // Divides by all samples, not just covered ones: two opaque samples of four give alpha
            // 0.5 and half the colour, which the division by oa below restores.
            float n = static_cast<float>(S * S);
            r /= n, g /= n, b /= n, a /= n;
            // Shadow under the model: black with some alpha, composited beneath.
            float sa = 0.34f * shadow[static_cast<std::size_t>(y * width + x)];
            // Black adds no colour, so the shadow only raises alpha: a bare pixel in full shadow
            // gets 0.34, a half-covered one 0.67.
            float oa = a + sa * (1 - a);
            float orr = oa > 0 ? r / oa : 0, og = oa > 0 ? g / oa : 0, ob = oa > 0 ? b / oa : 0;
            auto q8 = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            // Rows are worked out from the top but written with the bottom row at index 0.
            out.setPixel32(x, height - 1 - y, pg::Color32{q8(orr), q8(og), q8(ob), q8(oa)});
        }
    return out;
}

// Alpha-blends src over dst with its top-left corner at (x, y), counted from the top. Both images
// are addressed through the row flip, and pixels outside dst are skipped.
void blit(const pg::Image& src, pg::Image& dst, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy)
        for (int sx = 0; sx < src.width(); ++sx) {
            int dx = x + sx, dyTop = y + sy;
            if (dx < 0 || dyTop < 0 || dx >= dst.width() || dyTop >= dst.height()) continue;
            pg::Color32 s = src.pixel32(sx, src.height() - 1 - sy);
            int dy = dst.height() - 1 - dyTop;
            pg::Color32 d = dst.pixel32(dx, dy);
            float a = s.a / 255.0f, da = d.a / 255.0f;
            float oa = a + da * (1 - a);
            auto ch = [&](std::uint8_t sc, std::uint8_t dc) {
                // Colours are stored unweighted, so each is multiplied by its alpha and the sum
                // divided by oa: 200 at half alpha over opaque 100 gives 150.
                float v = oa > 0 ? (sc * a + dc * da * (1 - a)) / oa : 0;
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
            };
            dst.setPixel32(dx, dy, {ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), static_cast<std::uint8_t>(std::lround(oa * 255))});
        }
}

// Overwrites with full opacity instead of blending. y counts from the top, and parts outside the
// image are skipped.
void fillRect(pg::Image& img, int x, int y, int w, int h, Rgb c) {
    auto q8 = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (xx >= 0 && yy >= 0 && xx < img.width() && yy < img.height())
                img.setPixel32(xx, img.height() - 1 - yy, {q8(c.r), q8(c.g), q8(c.b), 255});
}

// f must be at least 1. Columns and rows that do not fill a whole block are dropped: 103 pixels at
// f = 4 give 25.
pg::Image downscale(const pg::Image& src, int f) {
    int w = src.width() / f, h = src.height() / f;
    pg::Image out(w, h, pg::PixelFormat::RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < f; ++sy)
                for (int sx = 0; sx < f; ++sx) {
                    pg::Color32 c = src.pixel32(x * f + sx, y * f + sy);
                    float ca = c.a / 255.0f;
                    // Weighting by alpha keeps the hidden colour of transparent pixels from
                    // tinting edges. One opaque red pixel among four gives pure red with alpha 64.
                    r += c.r * ca, g += c.g * ca, b += c.b * ca, a += ca;
                }
            auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); };
            out.setPixel32(x, y, a > 0 ? pg::Color32{q(r / a), q(g / a), q(b / a), q(a / (f * f) * 255)} : pg::Color32{});
        }
    return out;
}

}  // namespace assetgen::models
