// Shared helpers of the rendering tests: in-memory packaged files, log capture, scene builders.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/core/resources.h"
#include "platform/render/assets.h"
#include "platform/render/camera.h"
#include "platform/render/physics.h"

namespace pg::test {

// Packaged files served from memory through the resource loader, with a count of reads.
class MemoryFiles {
public:
    MemoryFiles() {
        Assets::clear();
        Resources::instance().setFileLoader(
            [this](std::string_view path, const std::vector<std::string>& exts) -> std::optional<std::vector<std::uint8_t>> {
                for (const auto& ext : exts) {
                    auto it = files_.find(resourceKey(std::string(path) + ext));
                    if (it != files_.end()) {
                        ++reads_;
                        return it->second;
                    }
                }
                return std::nullopt;
            });
    }
    ~MemoryFiles() {
        Resources::instance().setFileLoader(nullptr);
        Assets::clear();
    }
    MemoryFiles(const MemoryFiles&) = delete;
    MemoryFiles& operator=(const MemoryFiles&) = delete;

    void add(std::string_view pathWithExt, std::vector<std::uint8_t> bytes) { files_[resourceKey(pathWithExt)] = std::move(bytes); }
    void addText(std::string_view pathWithExt, std::string_view text) { add(pathWithExt, {text.begin(), text.end()}); }
    int reads() const { return reads_; }

private:
    std::map<std::string, std::vector<std::uint8_t>> files_;
    int reads_ = 0;
};

// Error lines logged since construction.
class LogCapture {
public:
    LogCapture() : from_(Journal::instance().nextIndex()) {}
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& e : Journal::instance().since(from_))
            if (e.kind == JournalKind::Log && e.text.rfind("error: ", 0) == 0) out.push_back(e.text);
        return out;
    }

private:
    std::size_t from_;
};

// A main camera on the default 1080 x 1920 screen that maps world (x, y) to pixel (x, y):
// orthographic, half height 960, centred on the screen's middle, 500 units in front of z = 0.
inline Camera& pixelCamera() {
    auto* o = GameObject::create("Main Camera");
    o->setTag("MainCamera");
    o->transform().setPosition({540, 960, -500});
    auto& cam = o->addComponent<Camera>();
    cam.setOrthographic(true);
    cam.setOrthographicSize(960);
    return cam;
}

inline BoxCollider& box(std::string name, Vec3 position, Vec3 size = {1, 1, 1}, GameObject* parent = nullptr) {
    auto* o = GameObject::create(std::move(name), parent);
    o->transform().setLocalPosition(position);
    auto& b = o->addComponent<BoxCollider>();
    b.setSize(size);
    return b;
}

inline void expectNear(Vec3 a, Vec3 b, float tol, const std::string& what = {}) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace pg::test
