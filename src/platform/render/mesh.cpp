// Mesh data, the shared primitive meshes and mesh renderer materials.
#include "platform/render/mesh.h"

#include "platform/render/render_registry.h"

namespace pg {

namespace {
// Builds the two shared primitive meshes, keeps a mesh's arrays and cached box, and ties a
// renderer to its material and the render registry. The mesh setters replace one array at a time
// without comparing it to the others, so a mesh may be inconsistent halfway through an update;
// valid() is the check for when all are set. Only setPositions() recomputes the box. A
// MeshRenderer keeps no geometry of its own and asks the MeshFilter at each call.
Bounds boundsOf(const std::vector<Vec3>& points) {
    if (points.empty()) return {};
    // Starts at the first point because a default box would pull in the origin: x values 2 and 4
    // must give 2 to 4, not 0 to 4.
    Bounds b{points[0], {}};
    for (const Vec3& p : points) b.encapsulate(p);
    return b;
}
}  // namespace

std::shared_ptr<Mesh> Mesh::cube() {
    static const std::shared_ptr<Mesh> shared = [] {
        auto m = std::make_shared<Mesh>();
        m->setName("Cube");
        struct Face {
            Vec3 normal, u, v;  // u, v: right and up of a viewer outside the face, u x v = -normal
        };
        // Each face is wound clockwise when seen from outside, as the camera looks along +z.
        const Face faces[6] = {
            {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
            {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
            {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        };
        std::vector<Vec3> pos, nrm;
        std::vector<Vec2> uv;
        std::vector<std::uint32_t> idx;
        // The first face has its centre at (0, 0, -0.5) and gets the corners (-0.5, -0.5), (0.5,
        // -0.5), (0.5, 0.5) and (-0.5, 0.5) in x and y, the same order as its uvs.
        for (const Face& f : faces) {
            // Read before the four corners are pushed, so it is the index of this face's first
            // vertex: 0, 4, 8 and so on up to 20.
            const auto base = static_cast<std::uint32_t>(pos.size());
            const Vec3 c = f.normal * 0.5f;
            const Vec3 du = f.u * 0.5f, dv = f.v * 0.5f;
            pos.push_back(c - du - dv);
            pos.push_back(c + du - dv);
            pos.push_back(c + du + dv);
            pos.push_back(c - du + dv);
            for (int k = 0; k < 4; ++k) nrm.push_back(f.normal);
            uv.insert(uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
            // Lower left, upper right, lower right, then lower left, upper left, upper right; the
            // second face gets 4, 6, 5, 4, 7, 6. Swapping two indices of a triangle would turn it
            // inside out.
            idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
        m->setPositions(std::move(pos));
        m->setNormals(std::move(nrm));
        m->setUvs(std::move(uv));
        m->setIndices(std::move(idx));
        return m;
    }();
    return shared;
}

std::shared_ptr<Mesh> Mesh::quad() {
    static const std::shared_ptr<Mesh> shared = [] {
        auto m = std::make_shared<Mesh>();
        m->setName("Quad");
        m->setPositions({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
        m->setNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
        m->setUvs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        m->setIndices({0, 2, 1, 0, 3, 2});
        return m;
    }();
    return shared;
}

void Mesh::setPositions(std::vector<Vec3> p) {
    positions_ = std::move(p);
    // Measured from the member, as p has been moved from by now.
    bounds_ = boundsOf(positions_);
    ++revision_;
}

void Mesh::setNormals(std::vector<Vec3> n) {
    normals_ = std::move(n);
    ++revision_;
}

void Mesh::setUvs(std::vector<Vec2> uv) {
    uvs_ = std::move(uv);
    ++revision_;
}

void Mesh::setColors(std::vector<Color> c) {
    colors_ = std::move(c);
    ++revision_;
}

void Mesh::setIndices(std::vector<std::uint32_t> i) {
    indices_ = std::move(i);
    ++revision_;
}

// The cross product is as long as twice the triangle's area, so at a shared vertex large triangles
// weigh more than small ones until the sum is normalized. Triangles are read only when valid()
// holds, since an index past the positions would write outside n.
void Mesh::recalculateNormals() {
    std::vector<Vec3> n(positions_.size());
    if (valid()) {
        for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
            const Vec3 a = positions_[indices_[t]], b = positions_[indices_[t + 1]], c = positions_[indices_[t + 2]];
            // Clockwise from outside in a left-handed frame: (b - a) x (c - a) points outward.
            const Vec3 f = Vec3::cross(b - a, c - a);
            for (int k = 0; k < 3; ++k) n[indices_[t + static_cast<std::size_t>(k)]] += f;
        }
    }
    for (Vec3& v : n) v = v.normalized();
    setNormals(std::move(n));
}

// Empty attribute arrays count as absent, and a mesh with nothing in it is valid. With 24
// positions, 4 uvs fail the check while 0 or 24 pass. It walks all the indices, so the cost grows
// with the mesh.
bool Mesh::valid() const {
    const std::size_t n = positions_.size();
    if ((!normals_.empty() && normals_.size() != n) || (!uvs_.empty() && uvs_.size() != n) ||
        (!colors_.empty() && colors_.size() != n))
        return false;
    if (indices_.size() % 3 != 0) return false;
    for (std::uint32_t i : indices_)
        if (i >= n) return false;
    return true;
}

// The registry is handed a raw pointer in onEnable(), so the entry is taken out here as well as in
// onDisable(), before the object is gone.
MeshRenderer::~MeshRenderer() { RenderRegistry::instance().remove(this); }

void MeshRenderer::onEnable() { RenderRegistry::instance().add(this); }
void MeshRenderer::onDisable() { RenderRegistry::instance().remove(this); }

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    // Dropping the flag makes the next material() call copy again, so the newly shared material is
    // not changed by accident.
    ownMaterial_ = false;
}

const std::shared_ptr<Material>& MeshRenderer::material() {
    // The flag makes the copy happen once; later calls return the same material, and changes made
    // to it add up.
    if (!ownMaterial_) {
        material_ = material_ ? material_->clone() : Material::create("Standard");
        ownMaterial_ = true;
    }
    return material_;
}

// The pointer does not own the mesh. It is null when there is no filter or the filter has no mesh,
// so callers must test it.
Mesh* MeshRenderer::mesh() const {
    MeshFilter* f = meshFilter();
    return f ? f->mesh().get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mat4& m = transform().localToWorldMatrix();
    const Mesh* me = mesh();
    // Without a mesh the box shrinks to a point at the object's world position.
    if (!me) return {m.multiplyPoint({}), {}};
    return transformBounds(m, me->bounds());
}

}  // namespace pg
