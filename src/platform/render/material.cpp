// Material properties and the list of shaders the backend draws.
#include "platform/render/material.h"

#include <algorithm>

namespace pg {

// Backs a material's setters and lookups and holds the fixed list of shader names. The setters
// defined here store their value and then raise revision_ even when the value is unchanged, so a
// reader comparing revisions may refresh once too often but misses no change made through them.
// Named properties live in ordered maps whose transparent comparison finds a string_view without
// building a string. Shader names are stored as given: neither the constructor nor setShader()
// consults isKnownShader().
const std::vector<std::string>& knownShaders() {
    static const std::vector<std::string> names{"Standard",      "Unlit",          "Sprites/Default",
                                                "Korvel/Caryon", "Korvel/Glitter", "Korvel/Water",
                                                "Korvel/Oil"};
    return names;
}

bool isKnownShader(std::string_view name) {
    const auto& all = knownShaders();
    return std::find(all.begin(), all.end(), name) != all.end();
}

Material::Material(std::string shader) : shader_(std::move(shader)) {}

std::shared_ptr<Material> Material::create(std::string shader) { return std::make_shared<Material>(std::move(shader)); }

// The copy takes revision_ along too, so a fresh clone reports the same number as its source; a
// revision means something only together with the material it came from.
std::shared_ptr<Material> Material::clone() const { return std::make_shared<Material>(*this); }

void Material::setShader(std::string shader) {
    shader_ = std::move(shader);
    ++revision_;
}

void Material::setColor(Color c) {
    color_ = c;
    ++revision_;
}

void Material::setMainTexture(std::shared_ptr<Texture> texture) {
    mainTexture_ = std::move(texture);
    ++revision_;
}

void Material::setTextureScale(Vec2 scale) {
    textureScale_ = scale;
    ++revision_;
}

void Material::setTextureOffset(Vec2 offset) {
    textureOffset_ = offset;
    ++revision_;
}

bool Material::hasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }

float Material::getFloat(std::string_view name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

void Material::setFloat(std::string_view name, float value) {
    floats_.insert_or_assign(std::string(name), value);
    ++revision_;
}

bool Material::hasColor(std::string_view name) const { return colors_.find(name) != colors_.end(); }

Color Material::getColor(std::string_view name, Color fallback) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? fallback : it->second;
}

void Material::setColor(std::string_view name, Color value) {
    colors_.insert_or_assign(std::string(name), value);
    ++revision_;
}

std::shared_ptr<Texture> Material::getTexture(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::setTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    // A null texture erases the entry instead of storing null, so textures() holds no null
    // pointers put there by this setter.
    if (texture)
        textures_.insert_or_assign(std::string(name), std::move(texture));
    else if (auto it = textures_.find(name); it != textures_.end())
        textures_.erase(it);
    ++revision_;
}

}  // namespace pg
