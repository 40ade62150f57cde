// Textures, sprites and materials loaded by resource path, cached without regard to letter case.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace pg {

// Files come through Resources::instance().loadBytes: textures and sprites from "<path>.png",
// materials from "<path>.json". A missing or unreadable file gives null and one error line in the
// log; asking again for the same path gives the same object (or null) without reading again,
// until the cache is released.
//
// Material file: one JSON object, every member optional.
//   {
//     "shader": "Standard",                  shader name (knownShaders(); others fall back to "Standard")
//     "color": [1, 1, 1, 1],                 main colour, 3 or 4 numbers 0..1 (alpha 1 when left out)
//     "mainTexture": "Models/Textures/3",    resource path of a PNG
//     "textureScale": [1, 1],                repetitions of the main texture across the surface
//     "textureOffset": [0, 0],
//     "floats": {"_Glossiness": 0.5},        named numbers
//     "colors": {"_EmissionColor": [0, 0, 0, 1]},
//     "textures": {"_DetailTex": "Effects/Glitter/Texture"}
//   }
// A member of the wrong kind is logged and left at its default; text that is not a JSON object
// gives null.
class Assets {
public:
    static std::shared_ptr<Texture> texture(std::string_view path);
    // The whole texture, pivot at the centre, Sprite::kDefaultPixelsPerUnit.
    // The nine-slice border sprites loaded from path get (pixels: left, bottom, right, top).
    static void setSpriteBorder(std::string_view path, Vec4 border);
    static std::shared_ptr<Sprite> sprite(std::string_view path);
    // Shared by every caller of the same path; clone() it for a private copy.
    static std::shared_ptr<Material> material(std::string_view path);

    // A material from file text; `where` names it in log lines.
    static std::shared_ptr<Material> parseMaterial(std::string_view json, std::string_view where);

    // Forget everything cached.
    static void clear();
    // Forget what nothing outside the cache holds any more (and remembered failures), except what
    // lies under a path kept across scenes.
    static void releaseUnused();
    // Assets under this path prefix (letter case ignored) stay cached when released: the interface's
    // sprites, which every screen shows again and which would otherwise be decoded on every scene load.
    static void keepAcrossScenes(std::string_view pathPrefix);
    static std::size_t cachedCount();
};

// Add to the engine to release cached assets that the new scene does not use after every scene
// load (the old scene's objects are gone by then, so what only they held is freed).
class AssetRelease : public EngineSystem {
public:
    AssetRelease() = default;
    AssetRelease(const AssetRelease&) = delete;
    AssetRelease& operator=(const AssetRelease&) = delete;
    ~AssetRelease() override {
        if (Engine::exists()) Engine::current().removeSystem(this);
    }
    void sceneLoaded(Scene&) override { Assets::releaseUnused(); }
};

}  // namespace pg
