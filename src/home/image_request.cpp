// Reading requested image files within a per-frame budget.
#include "home/image_request.h"

#include "core/artwork_files.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/image/png_codec.h"
#include "platform/render/texture.h"
#include "platform/storage/data_folder.h"

namespace {

std::uint64_t frameNow() { return pg::Engine::exists() ? pg::Engine::current().time().frameCount : 0; }

// Reads done so far in the frame they were counted in.
struct Budget {
    std::uint64_t frame = ~std::uint64_t{0};
    int used = 0;
    bool take() {
        const std::uint64_t f = frameNow();
        if (f != frame) {
            frame = f;
            used = 0;
        }
        if (used >= ImageRequest::kReadsPerFrame) return false;
        ++used;
        return true;
    }
};
Budget gBudget;

}  // namespace

std::shared_ptr<ImageRequest> ImageRequest::get(std::string url) {
    return std::shared_ptr<ImageRequest>(new ImageRequest(std::move(url)));
}

bool ImageRequest::takeTurn() { return gBudget.take(); }

ImageRequest::ImageRequest(std::string url) : url_(std::move(url)), askedFrame_(frameNow()) {}

std::string ImageRequest::pathOf(std::string_view url) {
    constexpr std::string_view kScheme = "file://";
    if (url.substr(0, kScheme.size()) == kScheme) url.remove_prefix(kScheme.size());
    return std::string(url);
}

bool ImageRequest::isDone() {
    if (done_) return true;
    // Never in the frame that asked: callers rely on the answer coming later.
    if (frameNow() <= askedFrame_ || !gBudget.take()) return false;
    read();
    done_ = true;
    return true;
}

void ImageRequest::read() {
    // Bounded: a hostile file in the data folder costs one refused read, not the library's memory.
    image_ = artwork::readStoredImage(pathOf(url_));
}

std::shared_ptr<pg::Sprite> ImageRequest::makeSprite() {
    if (!image_) return nullptr;
    auto texture = pg::Texture::create(*image_, url_);
    texture->setFilterMode(pg::FilterMode::Nearest);
    auto sprite = pg::Sprite::create(texture);
    if (sprite) sprite->setName(url_);
    return sprite;
}

std::string dataFileUrl(std::string_view relative) {
    return "file://" + dataFolder().root().string() + "/" + std::string(relative);
}
