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
    // The badges show what the player holds, so a reward visibly adds to it.
    auto& store = pg::PreferenceStore::current();
    if (hintText) hintText->setText(std::to_string(store.getInt(keys::numberofHint, keys::kDefaultHints)));
    if (paintbucketText)
        paintbucketText->setText(std::to_string(store.getInt(keys::numberofBucketPaint, keys::kDefaultBuckets)));
    if (rewardObject) rewardObject->setActive(false);
    const auto path = dataFolder().path(artwork::colorProgressFile(GlobalValues::currentCategory, GlobalValues::currentModel));
    fileName = path ? path->string() : std::string();
    cameraHandler = gameObject().getComponent<CameraHandler>();
    if (spriteController) initialPosition = spriteController->position();
    backgroundSave_.emplace([this] { saveInBackground(); });
}

void GameManager::start() {
    buildHold_.emplace();
    startSequence(screenStart());
}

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
    // initilization(), a few rows a frame for a large picture.
    co_await buildInFrames();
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

// The stages of building a puzzle, each done a few rows a frame for a large picture.
struct GameManager::Build {
    enum class Stage { Grey, Reference, Layers, Progress, ScanStart, Scan };
    Stage stage = Stage::Grey;
    std::string path;                      // of the picture being decoded
    std::vector<std::uint8_t> bytes;       // its file, which the decoder reads
    std::unique_ptr<pg::PngDecoder> decoder;
    int greyNames = 0;                     // names of the grey art tried
    std::optional<pg::Image> grey;
    std::unique_ptr<artwork::ColorProgressReader> progress;

    // Starts decoding the catalogue picture at path; false when there is no such asset.
    bool startDecoding(std::string assetPath) {
        path = std::move(assetPath);
        auto file = pg::Resources::instance().loadBytes(path, {".png"});
        if (!file) return false;
        bytes = std::move(*file);
        decoder = std::make_unique<pg::PngDecoder>(bytes);
        return true;
    }
    // About budget pixels more of it; the picture (RGBA, nearest) once done, or nullopt when broken.
    bool decode(std::size_t& budget, std::optional<pg::Image>& out) {
        const int width = decoder->size() ? decoder->size()->width : 1;
        if (!decoder->step(take(budget, decoder->rowsLeft(), width))) return false;
        std::string error;
        out = decoder->take(&error);
        decoder.reset();
        bytes = {};
        if (!out) {
            pg::log::error("picture " + path + " cannot be read: " + error);
        } else {
            if (out->format() != pg::PixelFormat::RGBA32) out = pg::convert(*out, pg::PixelFormat::RGBA32);
            out->setFilter(pg::FilterMode::Nearest);
        }
        return true;
    }
    // Whole rows of width out of the budget (at least one), as a pixel count for a step.
    static std::size_t take(std::size_t& budget, int rowsLeft, int width) {
        const std::size_t w = static_cast<std::size_t>(std::max(width, 1));
        const std::size_t rows = std::min<std::size_t>(static_cast<std::size_t>(std::max(rowsLeft, 0)), std::max<std::size_t>(budget / w, 1));
        budget -= std::min(budget, rows * w);
        return rows * w;
    }
};

// What the cell scan carries from one row to the next.
struct GameManager::Scan {
    bool loaded = false;
    std::vector<Run> runs;
    const std::uint8_t* ref = nullptr;
    std::uint8_t* col = nullptr;            // the fresh colour layer being written, or null
    const std::uint8_t* colRead = nullptr;  // the colour layer read from the progress file
    int noColourKey = 0;
    // Pictures are runs of one colour: the last pixel's key and number serve the next while it repeats.
    std::uint32_t lastPixel = 0;
    int lastKey = -1, lastNumber = -1;
    int p = 0, j = 0, y = 0;
    long long d = 0;
    // The chunk's text is written in place: every run fits in kRunWidth characters, and the buffer
    // is cut to what was written when the chunk ends.
    std::string buffer;
    std::size_t used = 0;
    pg::Text* chunk = nullptr;
    // The palette number of every cell still to colour (kNoCell for the others), and how many each
    // number has: the cell lists are filled in one pass at the end, each in a block of its exact size.
    static constexpr std::uint16_t kNoCell = 0xFFFF;
    std::vector<std::uint16_t> number;
    std::vector<int> toColour;
};

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

void GameManager::initilization() {
    beginBuilding();
    while (!continueBuilding(SIZE_MAX)) {
    }
}

pg::Sequence GameManager::buildInFrames() {
    beginBuilding();
    if (!continueBuilding(kPixelsPerFrame)) {
        // A large picture: the screen stays covered until its last row is in.
        if (buildHold_) buildHold_->cover();
        do {
            co_await pg::NextFrame{};
        } while (!continueBuilding(kPixelsPerFrame));
    }
}

void GameManager::beginBuilding() {
    if (GlobalValues::IsLearning.get() == 0) invoke("opentutorial", 2.0f, [this] { opentutorial(); });
    build_ = std::make_unique<Build>();
}

bool GameManager::continueBuilding(std::size_t budget) {
    if (!build_) return built_;
    const int c = GlobalValues::currentCategory, m = GlobalValues::currentModel;
    const std::string base = "List/" + std::to_string(c);
    Build& b = *build_;
    while (budget > 0) {
        switch (b.stage) {
            case Build::Stage::Grey:
                if (b.decoder && !b.decode(budget, b.grey)) break;
                // The grey art; when it is missing or unreadable, the replaced picture's, named with the suffix "n".
                if (!b.grey && b.greyNames < 2) {
                    b.startDecoding(base + "/Grey/" + std::to_string(m) + (b.greyNames++ ? "n" : ""));
                    break;
                }
                b.stage = Build::Stage::Reference;
                if (!b.startDecoding(base + "/Color/" + std::to_string(m))) {
                    // The catalogue offers only pictures it has; a missing one leaves an empty screen to back out of.
                    pg::log::error("no colour picture " + b.path + "; nothing to colour");
                    b.stage = Build::Stage::Layers;
                }
                break;
            case Build::Stage::Reference: {
                std::optional<pg::Image> reference;
                if (!b.decode(budget, reference)) break;
                if (reference) referenceTexture = std::move(*reference);
                b.stage = Build::Stage::Layers;
                break;
            }
            case Build::Stage::Layers:
                // Fresh layers cost about a pixel of decoding per cell (the memory is new).
                setUpLayers(std::move(b.grey));
                Build::take(budget, height(), width());
                b.progress = std::make_unique<artwork::ColorProgressReader>(c, m, width(), height());
                b.stage = Build::Stage::Progress;
                break;
            case Build::Stage::Progress:
                if (!b.progress->step(Build::take(budget, b.progress->rowsLeft(), width()))) break;
                takeColorProgress(b.progress->take());
                b.progress.reset();
                b.stage = Build::Stage::ScanStart;
                break;
            case Build::Stage::ScanStart:
                // The layers cleared and the cell table made: again about a pixel per cell.
                beginScan();
                Build::take(budget, height(), width());
                b.stage = Build::Stage::Scan;
                break;
            case Build::Stage::Scan: {
                // A cell of the scan costs about two pixels of decoding.
                std::size_t cells = budget / 2 + 1;
                budget = 0;
                if (!scanRows(cells)) break;
                endScan();
                build_.reset();
                buildHold_.reset();
                if (cameraHandler) cameraHandler->setEnabled(true);
                return true;
            }
        }
    }
    return false;
}

void GameManager::setUpLayers(std::optional<pg::Image> grey) {
    const int W = referenceTexture.width(), H = referenceTexture.height();
    textureSize = {static_cast<float>(W), static_cast<float>(H)};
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
}

void GameManager::loadColorTexture() {
    takeColorProgress(artwork::readColorProgress(GlobalValues::currentCategory, GlobalValues::currentModel, width(), height()));
    texutreReading();
}

void GameManager::takeColorProgress(artwork::ColorProgressRead read) {
    // Only a layer read back counts as started: a damaged file only once the player colours again,
    // so leaving never writes a blank layer over what may still be recoverable, and an empty one
    // holds nothing a visit without colouring should record.
    if (read.image) IsUserColorTheTexture = true;
    progressFileDamaged_ = read.damaged;
    if (read.image && colorTexture) {
        colorTexture->image() = std::move(*read.image);
        isColorTextureExist = true;
    }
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
    beginScan();
    while (!scanRows(SIZE_MAX)) {
    }
    endScan();
}

void GameManager::beginScan() {
    if (spriteController && spriteController->childCount() > 0)
        showOnLayer(spriteController->getChild(0)->gameObject().getComponent<pg::SpriteRenderer>(), colorTexture);
    const int W = width(), H = height();
    colorTrack.clear();
    mapping.clear();
    colorCountList.clear();
    totalPixels = totalColorPixels = 0;
    currentList = nullptr;
    currentColorButton = nullptr;
    const std::size_t cells = static_cast<std::size_t>(W) * static_cast<std::size_t>(H);
    cellPositions_.resize(cells);  // every entry is written when the lists are filled

    scan_ = std::make_unique<Scan>();
    Scan& s = *scan_;
    s.loaded = isColorTextureExist;
    s.number.resize(cells);
    s.ref = referenceTexture.bytes().data();
    pg::Image& colour = colorTexture->image();
    if (!s.loaded) {
        // A fresh layer: every cell transparent; empty cells turn white in the scan.
        auto bytes = colour.bytesForWriting();
        std::memset(bytes.data(), 0, bytes.size());
        s.col = bytes.data();
    }
    s.colRead = colour.bytes().data();
    s.noColourKey = QuantizedKey::ofBytes({0, 0, 0, 0});
}

bool GameManager::scanRows(std::size_t maxCells) {
    Scan& s = *scan_;
    const int W = width(), H = height();
    const auto& steps = QuantizedKey::byteSteps();
    auto flush = [&] {
        s.buffer.resize(s.used);
        if (s.chunk) s.chunk->setText(std::move(s.buffer));
        s.buffer = std::string();
        s.used = 0;
    };
    std::size_t cells = 0;
    // The row body runs at least once, even for a picture without rows.
    do {
        if (s.j == s.d / 2500) {
            flush();
            if (textTemplate && canvas) {
                pg::GameObject* font = pg::instantiate(textTemplate, canvas);
                font->setName("Font");
                font->transform().setLocalPosition({-offset.x, static_cast<float>(s.y) - offset.y + 0.285f, 0});
                s.chunk = font->getComponent<pg::Text>();
            }
            ++s.j;
        }
        // Room for this row's runs and its line break (a chunk may run past 2500 cells to its row's end).
        const std::size_t rowChars = static_cast<std::size_t>(W) * kRunWidth + 1;
        if (s.buffer.size() < s.used + rowChars)
            s.buffer.resize(std::max(s.used + rowChars, std::min<std::size_t>(2600 * kRunWidth, rowChars * 4) + s.used));
        char* out = s.buffer.data() + s.used;
        const std::size_t rowStart = static_cast<std::size_t>(s.y) * static_cast<std::size_t>(W);
        // The scan's state in locals: the text written through `out` may alias anything in memory,
        // which would make every cell reload and store it.
        std::uint32_t lastPixel = s.lastPixel;
        int lastKey = s.lastKey, lastNumber = s.lastNumber;
        const std::uint8_t* const ref = s.ref;
        std::uint8_t* const col = s.col;
        const std::uint8_t* const colRead = s.loaded ? s.colRead : nullptr;
        const int noColourKey = s.noColourKey;
        std::uint16_t* const number = s.number.data();
        int* counts = colorCountList.data();
        int* toColour = s.toColour.data();
        const Run* runs = s.runs.data();
        int opaque = 0, coloured = 0;
        // Counts of the current run of one number kept in registers, added when the number changes:
        // adding to the same counter in memory cell after cell would wait on the last addition.
        int runNumber = lastKey < 0 ? -1 : lastNumber, runCells = 0, runToColour = 0;
        auto endRun = [&] {
            if (runNumber >= 0) {
                counts[runNumber] += runCells;
                toColour[runNumber] += runToColour;
            }
            runCells = runToColour = 0;
        };
        for (int x = 0; x < W; ++x) {
            const std::size_t i = rowStart + static_cast<std::size_t>(x);
            const std::uint8_t* o = ref + i * 4;
            if (o[3] < 128) {  // alpha below 0.5: an empty cell
                std::memcpy(out, kBlankRun, kRunWidth);
                out += kRunWidth;
                number[i] = Scan::kNoCell;
                if (col) std::memset(col + i * 4, 255, 4);
                continue;
            }
            std::uint32_t pixel;
            std::memcpy(&pixel, o, 4);
            if (pixel != lastPixel || lastKey < 0) {
                endRun();
                lastPixel = pixel;
                lastKey = QuantizedKey::ofBytes({o[0], o[1], o[2], o[3]}, steps);
                lastNumber = colorTrack.findKey(lastKey);
                if (lastNumber < 0) {
                    lastNumber = s.p;
                    colorTrack.add(lastKey, s.p);
                    mapping.emplace_back(&cellPositions_);
                    colorCountList.push_back(0);
                    s.toColour.push_back(0);
                    createPaletteButton(s.p, QuantizedKey::colorOf(lastKey));
                    s.runs.push_back(makeRun(s.p));
                    ++s.p;
                    counts = colorCountList.data();
                    toColour = s.toColour.data();
                    runs = s.runs.data();
                }
                runNumber = lastNumber;
            }
            const int q = lastKey, k = lastNumber;
            int qs = noColourKey;
            if (colRead) {
                const std::uint8_t* c = colRead + i * 4;
                qs = QuantizedKey::ofBytes({c[0], c[1], c[2], c[3]}, steps);
            }
            ++opaque;
            ++runCells;
            if (q == qs) {
                ++coloured;
                number[i] = Scan::kNoCell;
                std::memcpy(out, kBlankRun, kRunWidth);
                out += kRunWidth;
            } else {
                number[i] = static_cast<std::uint16_t>(k);
                ++runToColour;
                const Run& run = runs[k];
                std::memcpy(out, run.text, kRunWidth);  // whole width copied, only the run's length kept
                out += run.length;
            }
        }
        endRun();
        s.lastPixel = lastPixel;
        s.lastKey = lastKey;
        s.lastNumber = lastNumber;
        totalPixels += opaque;
        totalColorPixels += coloured;
        s.d = static_cast<long long>(W) * (s.y + 1) - 1;
        *out++ = '\n';
        s.used = static_cast<std::size_t>(out - s.buffer.data());
        ++s.y;
        cells += static_cast<std::size_t>(W);
    } while (s.y < H && cells < maxCells);
    if (s.y < H) return false;
    flush();
    return true;
}

void GameManager::endScan() {
    const int W = width(), H = height();
    fillCellLists();
    scan_.reset();
    highlightedTexture->apply();
    if (!isColorTextureExist) colorTexture->apply();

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

void GameManager::fillCellLists() {
    Scan& s = *scan_;
    const std::size_t palette = mapping.size();
    std::vector<int*> into(palette);
    std::vector<int> next(palette, 0);
    for (std::size_t k = 0; k < palette; ++k) into[k] = mapping[k].fill(static_cast<std::size_t>(s.toColour[k]));
    // The colour selected on opening is the first with cells left: its cells are marked here, in the
    // same pass that clears every other cell's mark.
    selectedMarked_ = -1;
    for (std::size_t k = 0; k < palette && selectedMarked_ < 0; ++k)
        if (s.toColour[k] > 0) selectedMarked_ = static_cast<int>(k);
    const pg::Color32 mark = pg::toColor32(toColorF(highlightColor));
    std::uint32_t markBytes = 0, clear = 0;
    std::memcpy(&markBytes, &mark, 4);
    auto highlight = highlightedTexture->image().bytesForWriting();
    std::uint8_t* const hl = highlight.data();
    const std::size_t cells = s.number.size();
    const std::size_t marked = std::min(cells, highlight.size() / 4);
    const std::uint16_t* const number = s.number.data();
    int* const positions = cellPositions_.data();
    const int selected = selectedMarked_;
    // Pictures are runs of one colour: a run's cells take consecutive slots of one list.
    for (std::size_t i = 0; i < cells;) {
        const std::uint16_t k = number[i];
        std::size_t end = i + 1;
        while (end < cells && number[end] == k) ++end;
        const std::uint32_t shown = k == selected ? markBytes : clear;
        const bool listed = k != Scan::kNoCell && static_cast<std::size_t>(next[k]) + (end - i) <= static_cast<std::size_t>(s.toColour[k]);
        if (!listed) {
            std::fill(positions + i, positions + end, -1);
        } else {
            int at = next[k];
            int* list = into[k] + at;
            for (std::size_t c = i; c < end; ++c, ++at) {
                *list++ = static_cast<int>(c);
                positions[c] = at;
            }
            next[k] = at;
        }
        for (std::size_t c = i; c < std::min(end, marked); ++c) std::memcpy(hl + c * 4, &shown, 4);
        i = end;
    }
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
