// Fingerprints of every drawn piece, compared frame to frame into one damaged rectangle.
#include "platform/ui/frame_damage.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/render/render.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/world_text.h"

namespace pg {

namespace {

// 64-bit multiply-xorshift over words: fast, and no two model states worth telling apart collide in practice.
struct Hasher {
    // Starting from a nonzero value, each add mixes into what is there, so the order of the calls
    // counts: the same values added in another order give another hash.
    std::uint64_t h = 0x9e3779b97f4a7c15ull;
    Hasher& add(std::uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return *this;
    }
    // Hashes the bit pattern, not the value: 0.0 and -0.0 count as different, which at worst
    // redraws a piece that looks the same.
    Hasher& add(float v) { return add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v))); }
    Hasher& add(int v) { return add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }
    Hasher& add(bool v) { return add(static_cast<std::uint64_t>(v ? 1 : 2)); }
    Hasher& add(const void* p) { return add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
    Hasher& add(Vec2 v) { return add(v.x).add(v.y); }
    Hasher& add(Vec3 v) { return add(v.x).add(v.y).add(v.z); }
    Hasher& add(Vec4 v) { return add(v.x).add(v.y).add(v.z).add(v.w); }
    Hasher& add(Color c) { return add(c.r).add(c.g).add(c.b).add(c.a); }
    Hasher& add(const Rect& r) { return add(r.x).add(r.y).add(r.width).add(r.height); }
    Hasher& add(const Mat4& m) {
        for (float f : m.m) add(f);
        return *this;
    }
    // The address alone would miss new pixels uploaded into the same texture, so the revision goes
    // in too. A null texture adds just its null address.
    Hasher& add(const std::shared_ptr<Texture>& t) {
        add(t.get());
        return t ? add(t->revision()) : *this;
    }
    // Takes in the textures' revisions as well as the material's own, so a changed texture marks
    // the pieces that use it through the material.
    Hasher& add(const Material* m) {
        add(static_cast<const void*>(m));
        if (!m) return *this;
        add(m->revision()).add(m->mainTexture());
        for (const auto& [name, tex] : m->textures()) add(tex);
        return *this;
    }
};

// Keeps the shift within 0 to 31, as a larger one is undefined: layer 35 lands on bit 3. The
// result is never 0, which leaves 0 free to mark UI entries.
std::uint32_t layerBit(const GameObject& o) { return 1u << (static_cast<unsigned>(o.layer()) & 31u); }

Hasher& addPlacement(Hasher& h, const Renderer& r) {
    return h.add(r.transform().localToWorldMatrix()).add(r.sortingLayerId()).add(r.sortingOrder()).add(r.gameObject().layer());
}

// A flat box around the rect's centre: x 10 and width 20 become centre 20 and half size 10.
// damage() turns this back into edges for UI items.
Bounds boxOf(const Rect& r) {
    return {{r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0}, {r.width * 0.5f, r.height * 0.5f, 0}};
}

// All four corners are needed, because under a rotation a different corner may be the outermost on
// each side.
Rect boundsOfCorners(const Mat4& m, const Rect& r) {
    const Vec3 a = m.multiplyPoint({r.x, r.y, 0}), b = m.multiplyPoint({r.xMax(), r.y, 0});
    const Vec3 c = m.multiplyPoint({r.xMax(), r.yMax(), 0}), d = m.multiplyPoint({r.x, r.yMax(), 0});
    const float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
    const float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
    return {x0, y0, x1 - x0, y1 - y0};
}

bool worldTextDrawn(const WorldText& w) {
    const Text* t = w.text();
    return t && t->enabled() && !t->text().empty() && t->effectiveAlpha() > 0;
}

}  // namespace

// Lines can run past the text's rect, so the reach is the union of both plus half a font size on
// each side. A rect from 0 to 100 with a line ending at 130 and font size 20 gives -10 to 140.
// Both edges of a line go into min and max, so a box with negative width is covered too.
Rect textReach(const Text& text, const Rect& rect) {
    float x0 = rect.x, y0 = rect.y, x1 = rect.xMax(), y1 = rect.yMax();
    const Text::Layout& layout = text.layout();
    for (const Text::Line& line : layout.lines) {
        x0 = std::min({x0, line.box.x, line.box.xMax()});
        x1 = std::max({x1, line.box.x, line.box.xMax()});
        y0 = std::min({y0, line.box.y, line.box.yMax()});
        y1 = std::max({y1, line.box.y, line.box.yMax()});
    }
    const float pad = static_cast<float>(layout.fontSize) * 0.5f;
    return {x0 - pad, y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad};
}

Bounds worldTextReach(const WorldText& w) {
    const Text* t = w.text();
    if (!t) return {w.transform().position(), {}};
    return transformBounds(w.transform().localToWorldMatrix(), boxOf(textReach(*t, t->rectTransform().rect())));
}

// The factor is just over the square root of 2, the distance from a square's centre to its corner
// in half sides, so a quad turned by 45 degrees stays inside.
Bounds billboardReach(const ParticleSystem& particles) {
    Bounds b = particles.bounds();
    b.extents = b.extents * 1.4143f;
    return b;
}

// The result is in screen pixels. Text goes by its laid-out lines, since they may leave the item's
// corners; other items go by their corners. Clipping comes last, so parts hidden by a mask damage
// nothing.
Rect uiItemReach(const UiDrawItem& item) {
    Rect r;
    if (item.text) {
        r = boundsOfCorners(item.localToScreen, textReach(*item.text, item.localRect));
    } else {
        float x0 = item.corners[0].x, x1 = x0, y0 = item.corners[0].y, y1 = y0;
        for (const Vec2& p : item.corners) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        r = {x0, y0, x1 - x0, y1 - y0};
    }
    return item.clipped ? intersectRects(r, item.clip) : r;
}

// Call it once for each drawn frame: the comparison is with the list of the call before, and a
// skipped frame's changes would show up in the next result.
FrameDamage::Result FrameDamage::update(std::span<Camera* const> cameras, const std::vector<UiDrawItem>& ui,
                                        int width, int height) {
    ++frame_;
    collect(cameras, ui, width, height);
    // The first call, a changed scene hash or a new size redraws everything, so the piece-by-piece
    // comparison is skipped. The new list is still stored below for the next frame.
    const bool full = !valid_ || sceneHash_ != previousSceneHash_ || width != width_ || height != height_;
    width_ = width;
    height_ = height;
    damaged_ = false;
    orderChanged_ = false;
    if (!full) compare();
    // Swapped, not copied: the old list becomes next frame's buffer and collect() clears it while
    // keeping its memory.
    previous_.swap(current_);
    previousSceneHash_ = sceneHash_;
    valid_ = true;

    const Area screen{0, 0, width, height};
    if (full || orderChanged_) return {Kind::Full, screen};
    if (!damaged_) return {Kind::None, {}};
    // Clamped while still floats: a piece far off screen must not overflow an int.
    auto pixel = [](float v, int limit) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(limit))); };
    const int x0 = pixel(std::floor(dx0_ - kMargin), width), y0 = pixel(std::floor(dy0_ - kMargin), height);
    const int x1 = pixel(std::ceil(dx1_ + kMargin), width), y1 = pixel(std::ceil(dy1_ + kMargin), height);
    // Damage wholly off screen clamps to an empty area. On a 100 pixel wide screen, edges at 150
    // and 180 both become 100, provided the margin is below 50, and nothing needs drawing.
    if (x1 <= x0 || y1 <= y0) return {Kind::None, {}};
    const Area area{x0, y0, x1 - x0, y1 - y0};
    if (static_cast<float>(area.pixels()) > kFullShare * static_cast<float>(screen.pixels())) return {Kind::Full, screen};
    return {Kind::Partial, area};
}

// Pieces that would draw nothing are left out, so one that fades out or is hidden looks to
// compare() like a piece that went away, and its old place is damaged. What is drawn from a piece
// must go into its hash, or a change to it leaves stale pixels.
void FrameDamage::collect(std::span<Camera* const> cameras, const std::vector<UiDrawItem>& ui, int width, int height) {
    current_.clear();
    views_.clear();
    RenderRegistry& reg = RenderRegistry::instance();

    // What changes every piece at once: cameras, their order, lights, the screen.
    Hasher scene;
    scene.add(width).add(height);
    // The cameras are hashed in the order given, so swapping two of them changes the scene hash.
    // Moving one changes its matrix and makes the whole frame redraw.
    for (Camera* cam : cameras) {
        const Mat4 vp = cam->projectionMatrix() * cam->viewMatrix();
        const Rect pr = cam->pixelRect();
        scene.add(static_cast<const void*>(cam)).add(vp).add(pr).add(cam->backgroundColor());
        scene.add(static_cast<int>(cam->clearFlags())).add(static_cast<std::uint64_t>(cam->cullingMask()));
        views_.push_back({vp, pr, cam->cullingMask()});
    }
    for (Light* l : reg.lights()) scene.add(l->direction()).add(l->color()).add(l->intensity());
    scene.add(reg.ambientLight);
    sceneHash_ = scene.h;

    for (SpriteRenderer* r : reg.spriteRenderers()) {
        if (!r->sprite() || r->color().a <= 0) continue;
        const Sprite& s = *r->sprite();
        Hasher h;
        addPlacement(h, *r).add(r->sprite().get()).add(s.texture()).add(s.uvRect()).add(s.border());
        h.add(r->color()).add(r->flipX()).add(r->flipY()).add(static_cast<int>(r->drawMode())).add(r->size());
        current_.push_back({r, h.h, r->bounds(), layerBit(r->gameObject())});
    }
    for (MeshRenderer* r : reg.meshRenderers()) {
        MeshFilter* mf = r->meshFilter();
        if (!mf || !mf->mesh()) continue;
        const Material* mat = r->sharedMaterial().get();
        Hasher h;
        addPlacement(h, *r).add(static_cast<const void*>(mf->mesh().get())).add(mf->mesh()->revision()).add(mat);
        // The frame number makes the hash differ each time, so a mesh whose material animates by
        // itself is damaged every frame although none of its own values changed.
        if (mat && animated_ && animated_(*mat)) h.add(frame_);
        current_.push_back({r, h.h, r->bounds(), layerBit(r->gameObject())});
    }
    for (WorldText* w : WorldText::all()) {
        if (!worldTextDrawn(*w)) continue;
        const Text& t = *w->text();
        const Rect rect = t.rectTransform().rect();
        Hasher h;
        addPlacement(h, *w).add(static_cast<const void*>(&t)).add(t.revision()).add(rect).add(t.drawColor());
        current_.push_back({w, h.h, worldTextReach(*w), layerBit(w->gameObject())});
    }
    for (NumberGrid* g : reg.numberGrids()) {
        if (!g->visible()) continue;
        Hasher h;
        addPlacement(h, *g).add(g->revision());
        current_.push_back({g, h.h, g->bounds(), layerBit(g->gameObject())});
    }
    for (ParticleSystem* p : reg.particleSystems()) {
        if (p->particleCount() == 0) continue;
        Hasher h;
        addPlacement(h, *p).add(p->material().get());
        // Each particle's position, size and color is hashed, so the cost grows with the particle
        // count, and a system whose particles stand still causes no damage.
        for (const Particle& q : p->particles()) h.add(q.position).add(q.size).add(q.color);
        current_.push_back({p, h.h, billboardReach(*p), layerBit(p->gameObject())});
    }
    for (const UiDrawItem& item : ui) {
        Hasher h;
        h.add(static_cast<int>(item.kind)).add(item.localToScreen).add(item.localRect).add(item.color);
        h.add(item.clipped).add(item.clip);
        if (item.image) {
            const UiImage& img = *item.image;
            h.add(img.sprite().get());
            if (img.sprite()) h.add(img.sprite()->texture()).add(img.sprite()->uvRect()).add(img.sprite()->border());
            h.add(static_cast<int>(img.type())).add(static_cast<int>(img.fillMethod())).add(img.fillOrigin());
            h.add(img.fillClockwise()).add(img.fillAmount());
        } else if (item.text) {
            h.add(static_cast<const void*>(item.text)).add(item.text->revision());
        }
        // Layers 0 tells damage() that the box is already in screen pixels and needs no camera.
        current_.push_back({item.graphic, h.h, boxOf(uiItemReach(item)), 0});
    }
}

void FrameDamage::compare() {
    // Most frames list the same pieces in the same order: walk both lists together while they agree.
    const std::size_t n = std::min(previous_.size(), current_.size());
    std::size_t i = 0;
    for (; i < n && previous_[i].key == current_[i].key; ++i)
        if (previous_[i].hash != current_[i].hash) {
            // Both places are damaged: the old one to wipe the piece from where it was, the new
            // one to draw it where it is now.
            damage(previous_[i]);
            damage(current_[i]);
        }
    if (i == previous_.size() && i == current_.size()) return;

    // The rest pair up by key: a piece that appeared or went away damages its place; pieces that stayed
    // must keep their order, or what lies over what may differ anywhere.
    byKeyOld_.clear();
    byKeyNew_.clear();
    for (std::size_t k = i; k < previous_.size(); ++k) byKeyOld_.push_back({previous_[k].key, static_cast<std::uint32_t>(k)});
    for (std::size_t k = i; k < current_.size(); ++k) byKeyNew_.push_back({current_[k].key, static_cast<std::uint32_t>(k)});
    // The pairs sort by key and then by index, so entries that share a key are matched in list
    // order.
    std::sort(byKeyOld_.begin(), byKeyOld_.end());
    std::sort(byKeyNew_.begin(), byKeyNew_.end());
    matchedOld_.assign(current_.size() - i, -1);
    std::size_t a = 0, b = 0;
    while (a < byKeyOld_.size() || b < byKeyNew_.size()) {
        // Merges the two sorted lists. The smaller key has no partner on the other side: on the
        // old side the piece went away, on the new side it appeared. The size checks come first so
        // that an exhausted list is not read.
        if (b == byKeyNew_.size() || (a < byKeyOld_.size() && byKeyOld_[a].first < byKeyNew_[b].first)) {
            damage(previous_[byKeyOld_[a++].second]);
        } else if (a == byKeyOld_.size() || byKeyNew_[b].first < byKeyOld_[a].first) {
            damage(current_[byKeyNew_[b++].second]);
        } else {
            const Entry& was = previous_[byKeyOld_[a].second];
            const Entry& now = current_[byKeyNew_[b].second];
            if (was.hash != now.hash) {
                damage(was);
                damage(now);
            }
            // Slot k holds the old index of the k-th remaining new piece, or -1 if it is new.
            matchedOld_[byKeyNew_[b].second - i] = byKeyOld_[a].second;
            ++a, ++b;
        }
    }
    // Old indexes must rise along the new list. From A, B, C to A, C, B the slots hold 2, 1, and
    // the fall means a changed order and a full redraw. From A, B, C to A, C there is one slot
    // holding 2, so removing B damages just its own place.
    std::int64_t last = -1;
    for (std::int64_t k : matchedOld_) {
        if (k < 0) continue;
        if (k < last) {
            orderChanged_ = true;
            return;
        }
        last = k;
    }
}

void FrameDamage::damage(const Entry& e) {
    const Bounds& b = e.box;
    if (e.layers == 0) {
        // A UI item clipped down to nothing has no extent either way and is dropped; one that is
        // flat in a single direction still counts.
        if (b.extents.x <= 0 && b.extents.y <= 0) return;
        damageRect(b.center.x - b.extents.x, b.center.y - b.extents.y, b.center.x + b.extents.x, b.center.y + b.extents.y);
        return;
    }
    for (const View& v : views_) {
        // A camera that does not draw the piece's layer is skipped. A piece seen by several
        // cameras is damaged in each one's view.
        if (!(v.mask & e.layers)) continue;
        const Rect& pr = v.pixels;
        const float vx = std::round(pr.x), vy = std::round(pr.y), vw = std::round(pr.width), vh = std::round(pr.height);
        float x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool behind = false;
        for (int k = 0; k < 8 && !behind; ++k) {
            // The three low bits of k choose the sign on each axis, which gives the eight corners
            // of the box.
            const Vec3 c{b.center.x + ((k & 1) ? b.extents.x : -b.extents.x), b.center.y + ((k & 2) ? b.extents.y : -b.extents.y),
                         b.center.z + ((k & 4) ? b.extents.z : -b.extents.z)};
            const Vec4 q = v.viewProj.multiply({c.x, c.y, c.z, 1});
            // Dividing by a w near or below zero would throw the corner to a false place. Written
            // as a negated test, it also catches NaN.
            if (!(q.w > 1e-6f)) {
                behind = true;
                break;
            }
            // Maps -1..1 to the view's pixels: 0.5 in a view that starts at 0 and is 800 wide
            // gives 0.75 * 800 = 600.
            const float sx = vx + (q.x / q.w * 0.5f + 0.5f) * vw, sy = vy + (q.y / q.w * 0.5f + 0.5f) * vh;
            if (k == 0) {
                x0 = x1 = sx;
                y0 = y1 = sy;
            } else {
                x0 = std::min(x0, sx), x1 = std::max(x1, sx);
                y0 = std::min(y0, sy), y1 = std::max(y1, sy);
            }
        }
        // A box reaching behind the camera may cover any part of its view.
        if (behind) x0 = vx, y0 = vy, x1 = vx + vw, y1 = vy + vh;
        // Limited to the view plus the margin, so a large piece does not damage the views next to
        // it. A piece fully outside comes out with its right edge left of its left edge, and
        // damageRect() drops it.
        damageRect(std::max(x0, vx - kMargin), std::max(y0, vy - kMargin), std::min(x1, vx + vw + kMargin),
                   std::min(y1, vy + vh + kMargin));
    }
}

void FrameDamage::damageRect(float x0, float y0, float x1, float y1) {
    // A flat box (a sprite seen edge-on) still covers a row of pixels: the margin widens it.
    if (!(x1 >= x0) || !(y1 >= y0)) return;
    // The stored edges are left over from an earlier frame until the first rect replaces them.
    // Later rects only widen the one rectangle, so two small changes in opposite corners span
    // nearly the whole screen, and update() may then choose a full redraw.
    if (!damaged_) {
        damaged_ = true;
        dx0_ = x0, dy0_ = y0, dx1_ = x1, dy1_ = y1;
        return;
    }
    dx0_ = std::min(dx0_, x0), dy0_ = std::min(dy0_, y0);
    dx1_ = std::max(dx1_, x1), dy1_ = std::max(dy1_, y1);
}

}  // namespace pg
