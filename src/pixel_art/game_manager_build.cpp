// Building the pixel-art puzzle: screen start, the picture's layers, the cell scan, palette, number chunks and grid.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/artwork_files.h"
#include "core/global_values.h"
#include "core/preference_keys.h"
#include "game/video_tutorial.h"
#include "pixel_art/camera_handler.h"
#include "pixel_art/game_manager.h"
#include "pixel_art/number_layer.h"
#include "platform/core/journal.h"
#include "platform/core/resources.h"
#include "platform/image/png_codec.h"
#include "platform/render/assets.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/services/services.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "promotion/ad_rules.h"

namespace PixelArtProject {

namespace {

// A catalogue picture as an RGBA image; nullopt when the asset is missing or unreadable.
std::optional<pg::Image> loadPicture(const std::string& path) {
    auto bytes = pg::Resources::instance().loadBytes(path, {".png"});
    if (!bytes) return std::nullopt;
    std::string error;
    auto image = pg::decodePng(*bytes, &error);
    if (!image) {
        pg::log::error("picture " + path + " cannot be read: " + error);
        return std::nullopt;
    }
    if (image->format() != pg::PixelFormat::RGBA32) image = pg::convert(*image, pg::PixelFormat::RGBA32);
    image->setFilter(pg::FilterMode::Nearest);
    return image;
}

// The text run of one cell: six space-widths, a digit counting two. Made once per palette number.
struct Run {
    char text[16];
    std::size_t length;
};
Run makeRun(int k) {
    Run r{};
    char digits[12];
    const int n = std::snprintf(digits, sizeof digits, "%d", k);
    const char* pad = k < 10 ? "  " : (k <= 99 ? " " : "");
    const int p = static_cast<int>(std::strlen(pad));
    std::snprintf(r.text, sizeof r.text, "%s%s%s", pad, digits, pad);
    r.length = static_cast<std::size_t>(p * 2 + n);
    return r;
}

constexpr const char kBlankRun[] = "      ";

}  // namespace

std::string GameManager::designEvent(std::string_view path) const {
    auto& app = pg::Services::app();
    return app.productName() + ":" + app.version() + ":" + std::string(path);
}

void GameManager::awake() {
    cam = gameObject().getComponent<pg::Camera>();
    if (!cam) cam = pg::Camera::main();
    for (pg::Text* label : {hintText, paintbucketText})
        if (label && label->gameObject().parent()) label->gameObject().parent()->setActive(false);
    if (rewardObject) rewardObject->setActive(false);
    const auto path = dataFolder().path(artwork::colorProgressFile(GlobalValues::currentCategory, GlobalValues::currentModel));
    fileName = path ? path->string() : std::string();
    cameraHandler = gameObject().getComponent<CameraHandler>();
    if (spriteController) initialPosition = spriteController->position();
}

void GameManager::start() { startSequence(screenStart()); }

pg::Sequence GameManager::screenStart() {
    if (CustomAds && CustomAds->childCount() > 0) {
        const int n = pg::PreferenceStore::current().getInt(keys::promotionCard(0), 0);
        if (auto* image = CustomAds->child(0)->getComponent<pg::UiImage>())
            image->setSprite(pg::Assets::sprite("Ads/" + std::to_string(n) + "Ad"));
    }
    GlobalValues::PageCurrent = 0;
    if (!GlobalValues::specialEvent) {
        const auto& names = GlobalValues::categories;
        const int c = GlobalValues::currentCategory;
        const std::string category =
            c >= 0 && c < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(c)] : std::to_string(c);
        pg::Services::analytics().designEvent(designEvent(category + (GlobalValues::locked ? ":LockedStart:" : ":UnLockedStart:") +
                                                          std::to_string(GlobalValues::currentModel)));
    }
    co_await pg::NextFrame{};
    initilization();
    co_await pg::NextFrame{};
    gridMapping();
    startSequence(promotion::interstitialTimer());
}

void GameManager::showOnLayer(pg::SpriteRenderer* renderer, const std::shared_ptr<pg::Texture>& texture) {
    if (!renderer || !texture) return;
    auto sprite = pg::Sprite::create(texture, {0.5f, 0.5f}, 1.0f);
    if (sprite) sprite->setName(texture->name());
    renderer->setSprite(std::move(sprite));
}

void GameManager::initilization() {
    if (GlobalValues::IsLearning.get() == 0) invoke("opentutorial", 2.0f, [this] { opentutorial(); });
    const int c = GlobalValues::currentCategory, m = GlobalValues::currentModel;
    const std::string base = "List/" + std::to_string(c);

    auto reference = loadPicture(base + "/Color/" + std::to_string(m));
    if (!reference) {
        // The catalogue offers only pictures it has; a missing one leaves an empty screen to back out of.
        pg::log::error("no colour picture " + base + "/Color/" + std::to_string(m) + "; nothing to colour");
        reference = pg::Image();
    }
    referenceTexture = std::move(*reference);
    const int W = referenceTexture.width(), H = referenceTexture.height();
    textureSize = {static_cast<float>(W), static_cast<float>(H)};

    auto grey = loadPicture(base + "/Grey/" + std::to_string(m));
    if (!grey) grey = loadPicture(base + "/Grey/" + std::to_string(m) + "n");
    if (!grey || grey->empty()) {
        // No grey art: an empty layer of the picture's size, so the picture's bounds still hold.
        grey = pg::Image(std::max(W, 1), std::max(H, 1), pg::PixelFormat::RGBA32);
        grey->setFilter(pg::FilterMode::Nearest);
    }
    greyTexture = pg::Texture::create(std::move(*grey), "greyTexture");
    if (spriteController) showOnLayer(spriteController->gameObject().getComponent<pg::SpriteRenderer>(), greyTexture);

    // Camera fit: wider than 15 or taller than 20 cells widens the view.
    if (cam) {
        pg::Engine& e = pg::Engine::current();
        float extra = 0;
        if (W > 15 && e.screenWidth() > 0)
            extra += static_cast<float>(W - 15) * (static_cast<float>(e.screenHeight()) / static_cast<float>(e.screenWidth()));
        if (H > 20) extra += static_cast<float>(H - 20);
        cam->setOrthographicSize(configuredOrthographicSize + extra / 2.0f);
        initialZoom = cam->orthographicSize();
    }
    offset = textureSize / 2.0f;

    highlightedTexture = pg::Texture::create(std::max(W, 1), std::max(H, 1));
    highlightedTexture->setName("highlightedTexture");
    highlightedTexture->setFilterMode(pg::FilterMode::Nearest);
    if (spriteController && spriteController->childCount() > 1)
        showOnLayer(spriteController->getChild(1)->gameObject().getComponent<pg::SpriteRenderer>(), highlightedTexture);
    colorTexture = pg::Texture::create(std::max(W, 1), std::max(H, 1));
    colorTexture->setName("colorTexture");
    colorTexture->setFilterMode(pg::FilterMode::Nearest);
    loadColorTexture();
    if (cameraHandler) cameraHandler->setEnabled(true);
}

void GameManager::loadColorTexture() {
    const auto read = artwork::readColorProgress(GlobalValues::currentCategory, GlobalValues::currentModel, width(), height());
    // A damaged file counts as started only once the player colours again, so leaving never writes
    // a blank layer over what may still be recoverable.
    if (read.fileExists && !read.damaged) IsUserColorTheTexture = true;
    progressFileDamaged_ = read.damaged;
    if (read.image && colorTexture) {
        colorTexture->image() = *read.image;
        isColorTextureExist = true;
    }
    texutreReading();
}

void GameManager::createPaletteButton(int p, pg::ColorF q) {
    if (!colorButtonTemplate || !colorButtonList) return;
    pg::GameObject* button = pg::instantiate(colorButtonTemplate, colorButtonList);
    button->setName(std::to_string(p));
    if (auto* image = button->getComponent<pg::UiImage>()) image->setColor(toColor(q));
    if (auto* b = button->getComponent<pg::Button>()) {
        pg::Transform* t = &button->transform();
        b->onClick().addListener([this, t] {
            clickedButton_ = t;
            colorSelection();
        });
    }
    if (button->childCount() > 0) {
        if (auto* label = button->child(0)->getComponent<pg::Text>()) {
            label->setText(std::to_string(p));
            label->setColor(fontColorCalculation(toColor(q)));
        }
    }
}

void GameManager::setButtonLabelChecked(pg::Transform* button) {
    if (!button || button->childCount() == 0) return;
    if (auto* label = button->getChild(0)->gameObject().getComponent<pg::Text>()) {
        label->setText(check);
        label->setFontSize(40);
        label->setFont(pg::Text::kIconFont);
    }
}

void GameManager::texutreReading() {
    if (spriteController && spriteController->childCount() > 0)
        showOnLayer(spriteController->getChild(0)->gameObject().getComponent<pg::SpriteRenderer>(), colorTexture);
    const int W = width(), H = height();
    colorTrack.clear();
    mapping.clear();
    colorCountList.clear();
    totalPixels = totalColorPixels = 0;
    currentList = nullptr;
    currentColorButton = nullptr;
    cellPositions_.assign(static_cast<std::size_t>(W) * static_cast<std::size_t>(H), -1);

    const bool loaded = isColorTextureExist;
    pg::Image& highlight = highlightedTexture->image();
    auto highlightBytes = highlight.bytesForWriting();
    std::memset(highlightBytes.data(), 0, highlightBytes.size());  // every cell transparent
    std::vector<Run> runs;
    std::vector<std::size_t> uncoloured;
    const std::uint8_t* ref = referenceTexture.bytes().data();
    pg::Image& colour = colorTexture->image();
    std::uint8_t* col = loaded ? nullptr : colour.bytesForWriting().data();
    const std::uint8_t* colRead = colour.bytes().data();
    const int noColourKey = QuantizedKey::ofBytes({0, 0, 0, 0});
    const auto& steps = QuantizedKey::byteSteps();

    int p = 0, j = 0;
    long long d = 0;
    std::string buffer;
    pg::Text* chunk = nullptr;
    auto flush = [&] {
        if (chunk) chunk->setText(std::move(buffer));
        buffer = std::string();
    };
    int y = 0;
    do {
        if (j == d / 2500) {
            flush();
            if (textTemplate && canvas) {
                pg::GameObject* font = pg::instantiate(textTemplate, canvas);
                font->setName("Font");
                font->transform().setLocalPosition({-offset.x, static_cast<float>(y) - offset.y + 0.285f, 0});
                chunk = font->getComponent<pg::Text>();
            }
            ++j;
            // About 2500 cells of six characters, and the line breaks.
            buffer.reserve(static_cast<std::size_t>(std::min<long long>(2600LL * 6, static_cast<long long>(W) * 6 * 4) + 64));
        }
        for (int x = 0; x < W; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(W) + static_cast<std::size_t>(x);
            const std::uint8_t* o = ref + i * 4;
            if (o[3] < 128) {  // alpha below 0.5: an empty cell
                buffer.append(kBlankRun, 6);
                if (col) std::memset(col + i * 4, 255, 4);
                continue;
            }
            const int q = QuantizedKey::ofBytes({o[0], o[1], o[2], o[3]}, steps);
            int qs = noColourKey;
            if (loaded) {
                const std::uint8_t* s = colRead + i * 4;
                qs = QuantizedKey::ofBytes({s[0], s[1], s[2], s[3]}, steps);
            } else {
                std::memset(col + i * 4, 0, 4);
            }
            int k = colorTrack.findKey(q);
            if (k < 0) {
                k = p;
                colorTrack.add(q, p);
                mapping.emplace_back(&cellPositions_);
                colorCountList.push_back(0);
                createPaletteButton(p, QuantizedKey::colorOf(q));
                runs.push_back(makeRun(p));
                uncoloured.push_back(0);
                ++p;
            }
            ++totalPixels;
            ++colorCountList[static_cast<std::size_t>(k)];
            if (q == qs) {
                ++totalColorPixels;
                buffer.append(kBlankRun, 6);
            } else {
                cellPositions_[i] = k;  // the cell's colour for now; the lists are filled after the scan
                ++uncoloured[static_cast<std::size_t>(k)];
                const Run& run = runs[static_cast<std::size_t>(k)];
                buffer.append(run.text, run.length);
            }
        }
        d = static_cast<long long>(W) * (y + 1) - 1;
        buffer.push_back('\n');
        ++y;
    } while (y < H);
    flush();
    // Each colour's list in scan order, allocated once at its final size.
    for (std::size_t k = 0; k < mapping.size(); ++k) mapping[k].reserve(uncoloured[k]);
    for (std::size_t i = 0; i < cellPositions_.size(); ++i) {
        const int k = cellPositions_[i];
        if (k >= 0) mapping[static_cast<std::size_t>(k)].push_back(static_cast<int>(i));
    }

    highlightedTexture->apply();
    if (!loaded) colorTexture->apply();

    isTextureComplete = true;
    for (int k = 0; k < static_cast<int>(mapping.size()); ++k) {
        pg::GameObject* button = paletteButton(k);
        if (mapping[static_cast<std::size_t>(k)].empty()) {
            if (button) setButtonLabelChecked(&button->transform());
        } else if (isTextureComplete) {
            if (progressBar) progressBar->gameObject().setActive(true);
            currentColorButton = button ? &button->transform() : nullptr;
            selectcurrentColorNumbers();
            invoke("revealSelectedColor", 0, [this] { revealSelectedColor(); });
            isTextureComplete = false;
        }
    }
    if (isTextureComplete) {
        if (W > 0 && H > 0) startSequence(doneWithDelay(false, 1));
    } else {
        texturecomplete = false;
    }
    // A picture without opaque cells is complete, not 0 / 0.
    if (completeProgress)
        completeProgress->setFillAmount(totalPixels > 0 ? static_cast<float>(totalColorPixels) / static_cast<float>(totalPixels) : 1.0f);
    if (canvas)
        if (auto* numbers = canvas->gameObject().getComponent<NumberLayer>()) numbers->rebuild(W, H);
    // A fresh puzzle starts its order afresh (a file left from a restart cut short says nothing of it);
    // a picture coloured before its order was kept, or with a damaged one, has no replay.
    const bool fresh = totalColorPixels == 0;
    order_.begin(GlobalValues::currentCategory, GlobalValues::currentModel, W, H, fresh);
    keptOrder_ = fresh ? std::optional<std::vector<int>>(std::in_place) : colouring_order::read(GlobalValues::currentCategory, GlobalValues::currentModel, W, H);
    visitOrder_.clear();
    built_ = true;
}

pg::Color GameManager::fontColorCalculation(pg::Color c) {
    return (299.0f * c.r + 587.0f * c.g + 114.0f * c.b) / 1000.0f > 0.5f ? pg::Color::black() : pg::Color::white();
}

void GameManager::gridMapping() {
    if (!grid) return;
    // The one-cell border image repeats once per cell over the picture. It is a tiled sprite the
    // picture's size rather than a unit quad scaled up with a repeating material: the sprite renderer
    // sorts it among the picture's layers, and the grid keeps scale 1 like them.
    if (auto* sr = grid->getComponent<pg::SpriteRenderer>()) {
        sr->setDrawMode(pg::SpriteDrawMode::Tiled);
        sr->setSize(textureSize);
    }
}

void GameManager::opentutorial() {
    if (!videoPlayer || !background) return;
    pg::GameObject* panel = pg::instantiate(videoPlayer, background);
    if (auto* tutorial = panel->getComponentInChildren<VideoTutorial>(true)) tutorial->openTutorialPanel();
}

pg::GameObject* GameManager::paletteButton(int k) const {
    if (!colorButtonList || k < 0 || k >= colorButtonList->childCount()) return nullptr;
    return &colorButtonList->getChild(k)->gameObject();
}

pg::Vec3 GameManager::cellWorldCenter(int x, int y) const {
    const pg::Vec3 root = spriteController ? spriteController->position() : pg::Vec3{};
    return {root.x + static_cast<float>(x) + 0.5f - offset.x, root.y + static_cast<float>(y) + 0.5f - offset.y, 0};
}

}  // namespace PixelArtProject
