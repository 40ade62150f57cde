// Materials: a shader by name, a main colour and texture with repetition, and named extra properties.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace pg {

// Shader names the drawing backend implements. "Standard" is lit by the scene's lights;
// "Unlit" and "Sprites/Default" are not; the "Korvel/..." surfaces are the voxel material options,
// drawn over their main texture.
const std::vector<std::string>& knownShaders();
bool isKnownShader(std::string_view name);

// Many renderers share one material: changing it changes all of them. Every change bumps
// revision() so a backend can refresh its uniforms only when needed.
class Material {
public:
    explicit Material(std::string shader = "Standard");
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    static std::shared_ptr<Material> create(std::string shader = "Standard");
    // An independent copy (textures stay shared, as pixels are not copied).
    std::shared_ptr<Material> clone() const;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    const std::string& shader() const { return shader_; }
    void setShader(std::string shader);

    Color color() const { return color_; }
    void setColor(Color c);
    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void setMainTexture(std::shared_ptr<Texture> texture);
    // How often the main texture repeats across the surface, and where it starts.
    Vec2 textureScale() const { return textureScale_; }
    void setTextureScale(Vec2 scale);
    Vec2 textureOffset() const { return textureOffset_; }
    void setTextureOffset(Vec2 offset);

    // Named properties for shaders that need more; reads of an unset name give the fallback.
    bool hasFloat(std::string_view name) const;
    float getFloat(std::string_view name, float fallback = 0) const;
    void setFloat(std::string_view name, float value);
    bool hasColor(std::string_view name) const;
    Color getColor(std::string_view name, Color fallback = Color::white()) const;
    void setColor(std::string_view name, Color value);
    std::shared_ptr<Texture> getTexture(std::string_view name) const;
    void setTexture(std::string_view name, std::shared_ptr<Texture> texture);

    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& textures() const { return textures_; }

    std::uint64_t revision() const { return revision_; }

private:
    std::string name_;
    std::string shader_;
    Color color_ = Color::white();
    std::shared_ptr<Texture> mainTexture_;
    Vec2 textureScale_{1, 1};
    Vec2 textureOffset_{0, 0};
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::uint64_t revision_ = 0;
};

}  // namespace pg
