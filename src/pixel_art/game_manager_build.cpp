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

// The text run of one cell: six space-widths, a digit counting two. Made once per palette number;
// its text is padded with spaces to six characters so it can be copied whole.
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
    std::memset(r.text, ' ', sizeof r.text);
    std::snprintf(r.text, sizeof r.text, "%s%s%s", pad, digits, pad);
    r.text[std::strlen(r.text)] = ' ';
    r.length = static_cast<std::size_t>(p * 2 + n);
    return r;
}

constexpr std::size_t kRunWidth = 6;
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
    backgroundSave_.emplace([this] { saveInBackground(); });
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
    const std::uint8_t* ref = referenceTexture.bytes().data();
    pg::Image& colour = colorTexture->image();
    std::uint8_t* col = nullptr;
    if (!loaded) {
        // A fresh layer: every cell transparent; empty cells turn white in the scan.
        auto bytes = colour.bytesForWriting();
        std::memset(bytes.data(), 0, bytes.size());
        col = bytes.data();
    }
    const std::uint8_t* colRead = colour.bytes().data();
    const int noColourKey = QuantizedKey::ofBytes({0, 0, 0, 0});
    const auto& steps = QuantizedKey::byteSteps();
    // Pictures are runs of one colour: the last pixel's key and number serve the next while it repeats.
    std::uint32_t lastPixel = 0;
    int lastKey = -1, lastNumber = -1;

    int p = 0, j = 0;
    long long d = 0;
    // The chunk's text is written in place: every run fits in kRunWidth characters, and the buffer
    // is cut to what was written when the chunk ends.
    std::string buffer;
    std::size_t used = 0;
    pg::Text* chunk = nullptr;
    auto flush = [&] {
        buffer.resize(used);
        if (chunk) chunk->setText(std::move(buffer));
        buffer = std::string();
        used = 0;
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
        }
        // Room for this row's runs and its line break (a chunk may run past 2500 cells to its row's end).
        const std::size_t rowChars = static_cast<std::size_t>(W) * kRunWidth + 1;
        if (buffer.size() < used + rowChars)
            buffer.resize(std::max(used + rowChars, std::min<std::size_t>(2600 * kRunWidth, rowChars * 4) + used));
        char* out = buffer.data() + used;
        const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(W);
        for (int x = 0; x < W; ++x) {
            const std::size_t i = rowStart + static_cast<std::size_t>(x);
            const std::uint8_t* o = ref + i * 4;
            if (o[3] < 128) {  // alpha below 0.5: an empty cell
                std::memcpy(out, kBlankRun, kRunWidth);
                out += kRunWidth;
                if (col) std::memset(col + i * 4, 255, 4);
                continue;
            }
            std::uint32_t pixel;
            std::memcpy(&pixel, o, 4);
            if (pixel != lastPixel || lastKey < 0) {
                lastPixel = pixel;
                lastKey = QuantizedKey::ofBytes({o[0], o[1], o[2], o[3]}, steps);
                lastNumber = colorTrack.findKey(lastKey);
                if (lastNumber < 0) {
                    lastNumber = p;
                    colorTrack.add(lastKey, p);
                    mapping.emplace_back(&cellPositions_);
                    colorCountList.push_back(0);
                    createPaletteButton(p, QuantizedKey::colorOf(lastKey));
                    runs.push_back(makeRun(p));
                    ++p;
                }
            }
            const int q = lastKey, k = lastNumber;
            int qs = noColourKey;
            if (loaded) {
                const std::uint8_t* s = colRead + i * 4;
                qs = QuantizedKey::ofBytes({s[0], s[1], s[2], s[3]}, steps);
            }
            ++totalPixels;
            ++colorCountList[static_cast<std::size_t>(k)];
            if (q == qs) {
                ++totalColorPixels;
                std::memcpy(out, kBlankRun, kRunWidth);
                out += kRunWidth;
            } else {
                mapping[static_cast<std::size_t>(k)].push_back(static_cast<int>(i));
                const Run& run = runs[static_cast<std::size_t>(k)];
                std::memcpy(out, run.text, kRunWidth);  // whole width copied, only the run's length kept
                out += run.length;
            }
        }
        d = static_cast<long long>(W) * (y + 1) - 1;
        *out++ = '\n';
        used = static_cast<std::size_t>(out - buffer.data());
        ++y;
    } while (y < H);
    flush();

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
    // Room for every cell still to colour, so noting a coloured cell never allocates in a stroke frame.
    visitOrder_.reserve(static_cast<std::size_t>(totalPixels - totalColorPixels));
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
