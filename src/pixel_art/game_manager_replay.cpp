// A picture worth keeping: the colouring order as the player colours, crisp exports, the replay and its GIF.
#include <cmath>

#include "core/colouring_order.h"
#include "game/music_manager.h"
#include "game/toast.h"
#include "pixel_art/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/services/services.h"
#include "promotion/gallery_save.h"

namespace PixelArtProject {

namespace {
// Shared by the replay on screen and the GIF, so both are given the same length.
constexpr float kReplaySeconds = 3.0f;
}

// Each cell goes to two places: order_, which the save paths sync, and visitOrder_, which
// finishedOrder appends to keptOrder_ so that this visit's cells are replayed after the kept ones.
void GameManager::noteColoured(int cell) {
    order_.append(cell);
    visitOrder_.push_back(cell);
}

std::vector<int> GameManager::finishedOrder() const {
    if (!keptOrder_ || !colorTexture) return {};
    std::vector<int> recorded = *keptOrder_;
    recorded.insert(recorded.end(), visitOrder_.begin(), visitOrder_.end());
    return colouring_order::replayOrder(recorded, colorTexture->image(), referenceTexture);
}

// An empty kept order still counts here; replaySequence itself stops when finishedOrder comes back
// empty.
bool GameManager::hasReplay() const { return keptOrder_.has_value() && isTextureComplete && totalPixels > 0; }

pg::Image GameManager::keepsakeImage() const { return colouring_order::upscaleCrisp(combineTwoTexture()); }

void GameManager::replay() {
    clickSound();
    if (!hasReplay() || replaying_) return;
    startSequence(replaySequence());
}

pg::Sequence GameManager::replaySequence() {
    const std::vector<int> order = finishedOrder();
    if (order.empty() || !colorTexture) co_return;
    replaying_ = true;
    // The copy must be taken before the cells are blanked: it is the source of every colour shown
    // below and what endReplay puts back.
    replayFinished_ = colorTexture->image();
    const pg::Image& finished = replayFinished_;
    pg::Image& layer = colorTexture->image();
    const int W = width();
    // A cell number is row times width plus column: with a width of 32, cell 70 is column 6, row
    // 2.
    for (int c : order) layer.setPixel32(c % W, c / W, {0, 0, 0, 0});
    colorTexture->apply();
    float t = 0;
    std::size_t shown = 0;
    while (shown < order.size()) {
        co_await pg::NextFrame{};
        if (!replaying_) co_return;  // ended early: the finished layer is back already
        t += pg::Engine::current().time().deltaTime;
        // Progress follows elapsed time, not frames: of 600 cells, 200 are shown after one second.
        // Rounding up shows at least one cell as soon as time has passed, and the minimum keeps a
        // long last frame inside the list.
        const std::size_t upTo = std::min(order.size(), static_cast<std::size_t>(std::ceil(static_cast<double>(order.size()) * t / kReplaySeconds)));
        for (; shown < upTo; ++shown) {
            const int c = order[shown];
            layer.setPixel32(c % W, c / W, finished.pixel32(c % W, c / W));
        }
        colorTexture->apply();
    }
    endReplay();
}

// Puts the finished layer back whole, whether the replay ran out or was cut short by a save or a
// leave. Without a replay it does nothing, so it can be called freely; a waiting replaySequence
// sees the lowered flag and stops.
void GameManager::endReplay() {
    if (!replaying_) return;
    replaying_ = false;
    if (colorTexture) {
        colorTexture->image() = std::move(replayFinished_);
        colorTexture->apply();
    }
    replayFinished_ = pg::Image();
}

void GameManager::saveReplay() {
    clickSound();
    if (!hasReplay()) return;
    const auto gif = colouring_order::replayGif(finishedOrder(), combineTwoTexture(), greyTexture->image(), kReplaySeconds);
    if (gif.empty()) {
        pg::log::error("replay GIF could not be made");
        return;
    }
    std::string name = promotion::galleryFileName(pg::Services::clock().now());
    // Swaps the last four characters for the new extension, so "picture.png" becomes
    // "picture.gif"; a name of four characters or fewer is kept.
    if (name.size() > 4) name = name.substr(0, name.size() - 4) + ".gif";
    if (pg::Services::gallery().saveImage(gif, pg::Services::app().productName(), name) == pg::GalleryResult::Granted)
        showToast("Saved to Gallery ", 0.7f);
}

}  // namespace PixelArtProject
