// Loading and caching of textures, sprites and material files.
#include "platform/render/assets.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/journal.h"
#include "platform/core/resources.h"
#include "platform/image/png_codec.h"

namespace pg {

namespace {

// Loads textures, sprites and materials on first request and hands out the same shared object
// afterwards. Each kind has its own function-local static map, keyed by resourceKey of the path,
// and a null entry records a failed load. Sprites and material files fetch their images through
// Assets::texture, so one image serves them all. A cache entry is itself one owner of the object,
// which is how releaseUnused tells from the reference count that nobody else holds it. Nothing
// here takes a lock, so calls must not overlap across threads.
template <class T>
using Cache = std::unordered_map<std::string, std::shared_ptr<T>>;

Cache<Texture>& textures() {
    static Cache<Texture> c;
    return c;
}
Cache<Sprite>& sprites() {
    static Cache<Sprite> c;
    return c;
}
Cache<Material>& materials() {
    static Cache<Material> c;
    return c;
}

std::vector<std::string>& keptPrefixes() {
    static std::vector<std::string> v;
    return v;
}

// The match is on plain text, not on whole folder names: a kept prefix "ui" covers "ui/button" and
// also "uiold/button".
bool kept(const std::string& key) {
    for (const std::string& prefix : keptPrefixes())
        if (key.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

template <class T>
void dropUnused(Cache<T>& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
        // A count of 1 means the cache is the only owner. Null entries go even under a kept
        // prefix, so a load that failed earlier is tried again on the next request.
        if (!it->second || (it->second.use_count() == 1 && !kept(it->first)))
            it = cache.erase(it);
        else
            ++it;
    }
}

std::shared_ptr<Texture> loadTexture(std::string_view path) {
    const auto bytes = Resources::instance().loadBytes(path, {".png"});
    if (!bytes) {
        log::error("texture \"" + std::string(path) + "\" not found");
        return nullptr;
    }
    std::string why;
    auto image = decodePng(*bytes, &why);
    if (!image) {
        log::error("texture \"" + std::string(path) + "\" is not a readable PNG: " + why);
        return nullptr;
    }
    return Texture::create(std::move(*image), std::string(path));
}

// Reads an array of minCount..maxCount finite numbers into out; false when the shape is wrong.
bool numbers(const nlohmann::json& j, std::size_t minCount, std::size_t maxCount, float* out) {
    // out needs room for maxCount values. Elements past the array's length keep what the caller
    // put there, and a failure midway leaves earlier ones overwritten, so the readers below pass a
    // local array and copy it only on success.
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        const double v = j[i].get<double>();
        if (!std::isfinite(v)) return false;
        out[i] = static_cast<float>(v);
    }
    return true;
}

bool readColor(const nlohmann::json& j, Color& c) {
    // Alpha is preset to 1, so [1, 0, 0] reads as (1, 0, 0, 1).
    float v[4] = {0, 0, 0, 1};
    if (!numbers(j, 3, 4, v)) return false;
    c = {v[0], v[1], v[2], v[3]};
    return true;
}

bool readVec2(const nlohmann::json& j, Vec2& out) {
    float v[2] = {0, 0};
    if (!numbers(j, 2, 2, v)) return false;
    out = {v[0], v[1]};
    return true;
}

}  // namespace

std::shared_ptr<Texture> Assets::texture(std::string_view path) {
    const std::string key = resourceKey(path);
    auto& cache = textures();
    // Tests for the entry, not for a non-null pointer: a remembered failure returns null here
    // without touching the file or logging again.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto t = loadTexture(path);
    cache.emplace(key, t);
    return t;
}

namespace {
std::unordered_map<std::string, Vec4>& spriteBorders() {
    static std::unordered_map<std::string, Vec4> b;
    return b;
}
}  // namespace

// The border is stored for later loads and also applied to a sprite already cached, so the order
// of this call and sprite() does not matter. Everyone sharing that sprite sees the change. Borders
// live outside the asset caches, so they survive clear() and releaseUnused().
void Assets::setSpriteBorder(std::string_view path, Vec4 border) {
    const std::string key = resourceKey(path);
    spriteBorders()[key] = border;
    if (auto it = sprites().find(key); it != sprites().end() && it->second) it->second->setBorder(border);
}

std::shared_ptr<Sprite> Assets::sprite(std::string_view path) {
    const std::string key = resourceKey(path);
    auto& cache = sprites();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<Sprite> s;
    // Going through the texture cache lets a sprite and a direct texture() request for the same
    // path share one image. A failure has been logged by then, so none is logged here.
    if (auto t = texture(path)) {
        s = Sprite::create(std::move(t));
        if (s) {
            s->setName(std::string(path));
            // Applied on each fresh load, because a released sprite comes back as a new object
            // without its border.
            if (auto b = spriteBorders().find(key); b != spriteBorders().end()) s->setBorder(b->second);
        }
    }
    cache.emplace(key, s);
    return s;
}

std::shared_ptr<Material> Assets::material(std::string_view path) {
    const std::string key = resourceKey(path);
    auto& cache = materials();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<Material> m;
    if (auto bytes = Resources::instance().loadBytes(path, {".json"})) {
        // The view points into bytes without copying, so bytes must stay alive until parsing
        // returns.
        m = parseMaterial(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
        if (m) m->setName(std::string(path));
    } else {
        log::error("material \"" + std::string(path) + "\" not found");
    }
    cache.emplace(key, m);
    return m;
}

std::shared_ptr<Material> Assets::parseMaterial(std::string_view text, std::string_view where) {
    const std::string w = "material \"" + std::string(where) + "\"";
    // The last argument turns exceptions off; malformed text comes back as a discarded value,
    // which the next check catches.
    const auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log::error(w + " is not a JSON object");
        return nullptr;
    }
    // Starts from a complete default material, so each member below is an independent override and
    // one bad member does not reject the rest.
    auto m = Material::create("Standard");
    auto bad = [&](const char* member) { log::error(w + ": member \"" + member + "\" has the wrong form; default kept"); };

    if (auto it = j.find("shader"); it != j.end()) {
        if (!it->is_string()) {
            bad("shader");
        } else if (!isKnownShader(it->get<std::string>())) {
            log::error(w + ": unknown shader \"" + it->get<std::string>() + "\"; using Standard");
        } else {
            m->setShader(it->get<std::string>());
        }
    }
    if (auto it = j.find("color"); it != j.end()) {
        Color c;
        if (readColor(*it, c))
            m->setColor(c);
        else
            bad("color");
    }
    // An explicit null is accepted quietly and keeps the default. A string naming a missing image
    // passes a null texture on, with the error logged by the loader.
    if (auto it = j.find("mainTexture"); it != j.end()) {
        if (it->is_string())
            m->setMainTexture(texture(it->get<std::string>()));
        else if (!it->is_null())
            bad("mainTexture");
    }
    if (auto it = j.find("textureScale"); it != j.end()) {
        Vec2 v;
        if (readVec2(*it, v))
            m->setTextureScale(v);
        else
            bad("textureScale");
    }
    if (auto it = j.find("textureOffset"); it != j.end()) {
        Vec2 v;
        if (readVec2(*it, v))
            m->setTextureOffset(v);
        else
            bad("textureOffset");
    }
    if (auto it = j.find("floats"); it != j.end()) {
        if (!it->is_object()) {
            bad("floats");
        } else {
            for (const auto& [name, value] : it->items()) {
                // Each entry is judged alone: a bad one is logged as "floats.<name>" and its
                // neighbours are still applied.
                if (value.is_number() && std::isfinite(value.get<double>()))
                    m->setFloat(name, value.get<float>());
                else
                    bad(("floats." + name).c_str());
            }
        }
    }
    if (auto it = j.find("colors"); it != j.end()) {
        if (!it->is_object()) {
            bad("colors");
        } else {
            for (const auto& [name, value] : it->items()) {
                Color c;
                if (readColor(value, c))
                    m->setColor(name, c);
                else
                    bad(("colors." + name).c_str());
            }
        }
    }
    if (auto it = j.find("textures"); it != j.end()) {
        if (!it->is_object()) {
            bad("textures");
        } else {
            for (const auto& [name, value] : it->items()) {
                // Unlike mainTexture, a null here counts as the wrong form and is logged.
                if (value.is_string())
                    m->setTexture(name, texture(value.get<std::string>()));
                else
                    bad(("textures." + name).c_str());
            }
        }
    }
    return m;
}

// Drops only the cache's own references, kept prefixes included. Objects held elsewhere live on,
// but the next request for their path loads a second, separate copy.
void Assets::clear() {
    sprites().clear();
    materials().clear();
    textures().clear();
}

void Assets::releaseUnused() {
    // Sprites and materials hold textures, so they go first.
    dropUnused(sprites());
    dropUnused(materials());
    // A texture held only by an unused sprite has a count of 2 until the sprite is dropped and 1
    // here, so a single pass frees both.
    dropUnused(textures());
}

// Repeated calls with the same prefix add nothing. A prefix stays registered for the rest of the
// run, since no code here removes one.
void Assets::keepAcrossScenes(std::string_view pathPrefix) {
    const std::string key = resourceKey(pathPrefix);
    for (const std::string& prefix : keptPrefixes())
        if (prefix == key) return;
    keptPrefixes().push_back(key);
}

// Counts remembered failures too, and a sprite adds to its texture: the first successful sprite()
// for a path raises the total by 2.
std::size_t Assets::cachedCount() { return textures().size() + sprites().size() + materials().size(); }

}  // namespace pg
