// Meshes and the components that place them in the world with a material.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/live_list.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace pg {

// Triangles as plain arrays. Normals, uvs and colours are optional (empty) or one per position;
// indices come in threes. Every setter bumps revision() so the backend re-uploads.
class Mesh {
public:
    // One unit cube centred on the origin: 24 vertices (flat normals, a full uv square per
    // face), 12 triangles. One instance is shared by every caller, so equal meshes can be drawn
    // instanced; copy it (std::make_shared<Mesh>(*Mesh::cube())) before changing it.
    static std::shared_ptr<Mesh> cube();
    // A unit square in the xy plane facing the camera (normal -z), uvs 0..1.
    static std::shared_ptr<Mesh> quad();

    const std::vector<Vec3>& positions() const { return positions_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }

    void setPositions(std::vector<Vec3> p);
    void setNormals(std::vector<Vec3> n);
    void setUvs(std::vector<Vec2> uv);
    void setColors(std::vector<Color> c);
    void setIndices(std::vector<std::uint32_t> i);
    // Flat per-triangle normals accumulated on shared vertices.
    void recalculateNormals();

    // Local bounds of the positions (empty box at the origin for no positions).
    Bounds bounds() const { return bounds_; }
    // Attribute arrays match the positions and every index points at one.
    bool valid() const;

    std::uint64_t revision() const { return revision_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

private:
    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<std::uint32_t> indices_;
    Bounds bounds_;
    std::uint64_t revision_ = 0;
    std::string name_;
};

class MeshFilter : public Component {
public:
    bool usesFrameHooks() const override { return false; }
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

private:
    std::shared_ptr<Mesh> mesh_;
};

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer, public LiveEntry {
public:
    ~MeshRenderer() override;
    bool usesFrameHooks() const override { return false; }

    // The material as shared with other renderers; changing it changes all of them.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void setSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material: the first call replaces the shared one by a copy, so later
    // changes touch this renderer only. A renderer without a material gets a new "Standard" one.
    const std::shared_ptr<Material>& material();
    bool hasOwnMaterial() const { return ownMaterial_; }

    MeshFilter* meshFilter() const { return getComponent<MeshFilter>(); }
    Mesh* mesh() const;

    Bounds bounds() const override;

    void onEnable() override;
    void onDisable() override;

private:
    std::shared_ptr<Material> material_;
    bool ownMaterial_ = false;
};

}  // namespace pg
