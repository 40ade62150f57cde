// Start-up order of the game and the per-frame work outside the engine's own loop.
#include "game_app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "backends/headless/headless_backend.h"
#include "core/artwork_files.h"
#include "core/daily_picture.h"
#include "core/global_values.h"
#include "core/picture_import.h"
#include "core/save_transaction.h"
#include "game/loading_script.h"
#include "game/music_manager.h"
#include "game/toast.h"
#include "home/backup_flow.h"
#include "home/cell_view.h"
#include "home/list_manager.h"
#include "pixel_art/game_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/journal.h"
#include "platform/heap/heap_count.h"
#include "platform/core/resources.h"
#include "platform/render/assets.h"
#include "platform/services/services.h"
#include "platform/services/system_opener.h"
#include "platform/storage/storage_log.h"
#include "promotion/ad_screen.h"

namespace fs = std::filesystem;

namespace {

// What the player reads when a screen failed and Home took its place.
constexpr const char* kScreenFailed = "Something went wrong; back to Home";

bool parseInt(const char* s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!s[0] || *end || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

void storageToJournal(bool error, std::string_view message) {
    if (error)
        pg::log::error(message);
    else
        pg::log::info(message);
}

// The pixel-art screen's choice for an imported picture, as the library sets it for its own.
void openImported(int model) {
    GlobalValues::specialEvent = false;
    GlobalValues::fromSpecialEvent = false;
    GlobalValues::locked = false;
    GlobalValues::currentCategory = picture_import::kImportedCategory;
    GlobalValues::currentModel = model;
    GlobalValues::indexOfCurrentModel = model;
}

}  // namespace

std::optional<AppOptions> parseOptions(int argc, char** argv, std::string& error) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto need = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--profile") o.profile = true;
        else if (a == "--draw") o.draw = true;
        else if (a == "--draw-every-frame") o.drawEveryFrame = true;
        else if (a == "--drive") o.drive = true;
        else if (a == "--tour") o.tour = true;
        else if (a == "--data-dir") { auto v = need("a folder"); if (!v) return std::nullopt; o.dataDir = v; }
        else if (a == "--assets") { auto v = need("a folder"); if (!v) return std::nullopt; o.assetsDir = v; }
        else if (a == "--scene") { auto v = need("a scene name"); if (!v) return std::nullopt; o.scene = v; }
        else if (a == "--import") { auto v = need("a PNG or JPEG file"); if (!v) return std::nullopt; o.importFile = v; }
        else if (a == "--backup") { auto v = need("a file"); if (!v) return std::nullopt; o.backupFile = v; }
        else if (a == "--restore") { auto v = need("a backup file"); if (!v) return std::nullopt; o.restoreFile = v; }
        else if (a == "--screenshot") { auto v = need("a file"); if (!v) return std::nullopt; o.screenshot = v; }
        else if (a == "--screen") {
            auto v = need("WxH");
            if (!v) return std::nullopt;
            int w = 0, h = 0;
            if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > 16384 || h > 16384) {
                error = "--screen wants WxH, for example 1080x1920";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--seed") {
            auto v = need("a number");
            int n = 0;
            if (!v || !parseInt(v, n) || n < 0) {
                if (error.empty()) error = "--seed wants a number of 0 or more";
                return std::nullopt;
            }
            o.seed = static_cast<std::uint64_t>(n);
        } else if (a == "--frames" || a == "--category" || a == "--model") {
            auto v = need("a number");
            int n = 0;
            if (!v || !parseInt(v, n)) {
                if (error.empty()) error = a + " wants a number";
                return std::nullopt;
            }
            if (a == "--frames") o.frames = n;
            else if (a == "--category") o.category = n;
            else o.model = n;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // Each launch deals new boards; a given seed replays a run.
    if (!o.seed)
        o.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                 static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return o;
}

fs::path defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "paint-garage";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/paint-garage";
    return fs::current_path() / "paint-garage-data";
}

fs::path defaultAssetsDir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    for (const fs::path& p : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets"})
        if (fs::exists(p / "manifest.json", ec)) return p;
#ifdef PG_DEFAULT_ASSET_DIR
    return PG_DEFAULT_ASSET_DIR;
#else
    return exe.parent_path() / "assets";
#endif
}

GameApp::GameApp(AppOptions options, std::unique_ptr<pg::Backend> backend)
    : options_(std::move(options)), backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<pg::HeadlessBackend>();
}

void GameApp::reseed(std::uint64_t seed) {
    seed_ = seed;
    engine_->random().seed(seed);
    pg::log::info("random seed " + std::to_string(seed));
}

GameApp::~GameApp() {
    pg::PreferenceStore::setTroubleListener(nullptr);
    // The scenes go first: their teardown may still write preferences.
    engine_.reset();
    systems_.reset();
    pg::PreferenceStore::setCurrent(nullptr);
    setDataFolder(nullptr);
    pg::Resources::instance().setFileLoader(nullptr);
    pg::Audio::setBackend(nullptr);
}

bool GameApp::start(std::string& error) {
    pg::storage::setLogSink(&storageToJournal);
    if (options_.dataDir.empty()) options_.dataDir = defaultDataDir();
    if (options_.assetsDir.empty()) options_.assetsDir = defaultAssetsDir(nullptr);
    std::error_code ec;
    fs::create_directories(options_.dataDir, ec);
    if (ec) {
        error = "cannot create the data folder " + options_.dataDir.string() + ": " + ec.message();
        return false;
    }
    // The player hears of a store that cannot keep progress on the first screen with a message line.
    pg::PreferenceStore::setTroubleListener([](const std::string& message) { postToast(message, 3.0f); });
    if (!prefs_.open(options_.dataDir / "preferences.sqlite")) pg::log::error("preferences kept in memory this run");
    pg::PreferenceStore::setCurrent(&prefs_);
    data_ = std::make_unique<pg::DataFolder>(options_.dataDir);
    setDataFolder(data_.get());
    // Before any screen reads a file or record: saves cut short by a kill are finished or undone.
    artwork::finishInterruptedSaves();
    assets_ = std::make_unique<pg::AssetFolder>(options_.assetsDir);
    if (assets_->fileCount() == 0) pg::log::error("no packaged assets in " + options_.assetsDir.string());
    pg::AssetFolder* assets = assets_.get();
    pg::Resources::instance().setFileLoader(picture_import::servingImports(daily::servingDaily(
        [assets](std::string_view path, const std::vector<std::string>& exts) -> std::optional<std::vector<std::uint8_t>> {
            std::vector<std::string_view> views(exts.begin(), exts.end());
            auto file = assets->resolve(path, std::span<const std::string_view>(views.data(), views.size()));
            if (!file) return std::nullopt;
            return pg::DataFolder::readFileAbsolute(*file);
        })));

    // Only a window run may hand folders and addresses to the desktop's opener.
    pg::setHeadlessRun(options_.headless || options_.drive || options_.tour || !options_.screenshot.empty() ||
                       std::string_view(backend_->name()) == "headless");
    // Shares land beside the player's data, where the journal and the driver say they went.
    pg::Services::setShare(std::make_shared<pg::FolderShareSheet>(options_.dataDir / "Shared"));

    if (!backend_->open(options_.width, options_.height, error)) return false;
    pg::Audio::setBackend(backend_->audio());

    // The interface's rounded shapes are drawn nine-sliced, with the borders the content draws them with.
    pg::Assets::setSpriteBorder("UI/RoundedRect", {24, 24, 24, 24});
    pg::Assets::setSpriteBorder("UI/Panel", {48, 56, 48, 48});
    // Every screen shows the interface sprites again; decoding them on each scene load made leaving slow.
    pg::Assets::keepAcrossScenes("UI/");
    // So do the home screen's four banners (about 5 MB): decoding them again took most of the frame
    // home is built in after a picture.
    pg::Assets::keepAcrossScenes("Banner/");

    engine_ = std::make_unique<pg::Engine>();
    engine_->setScreenSize(options_.width, options_.height);
    if (options_.seed) reseed(*options_.seed);
    systems_ = std::make_unique<pg::EngineSystems>(*engine_);
    GlobalValues::reset();
    if (options_.category) GlobalValues::currentCategory = *options_.category;
    if (options_.model) GlobalValues::currentModel = GlobalValues::currentVoxelModel = *options_.model;
    registerGameScenes(*engine_);
    if (!engine_->hasScene(options_.scene)) {
        error = "no scene named " + options_.scene;
        return false;
    }
    // The scene loader outlives every scene; the home screen makes the music object on its first
    // start, so a run that starts elsewhere makes it here.
    createLoadingOverlay();
    createAdScreen();
    std::string firstScene = options_.scene;
    if (!options_.importFile.empty()) {
        const auto imported = picture_import::importFile(options_.importFile);
        if (imported.model) {
            openImported(*imported.model);
            firstScene = "Main";
        } else {
            std::fprintf(stderr, "paint-garage: %s: %s\n", options_.importFile.string().c_str(), imported.message.c_str());
            postToast(imported.message, 3.0f);
        }
    }
    if (firstScene != "Home") createMusicObject();
    engine_->loadScene(firstScene);
    return true;
}

std::string GameApp::importPicture(const std::filesystem::path& file) {
    // Opening the new picture leaves the screen that runs: a picture being coloured is saved first,
    // as leaving it would; the other screens keep their work only when the player leaves them.
    const std::string scene = engine_->activeScene().name();
    if (scene != "Home" && scene != "Main") {
        const std::string message = "Back in the library, drop your picture again.";
        postToast(message, 2.5f);
        return message;
    }
    if (scene == "Main")
        if (pg::GameObject* camera = engine_->find("Main Camera"))
            if (auto* gm = camera->getComponent<PixelArtProject::GameManager>(); gm && gm->built() && gm->IsUserColorTheTexture &&
                                                                                  !gm->savePicture()) {
                postToast(artwork::kCouldNotSave, 2.0f);
                return artwork::kCouldNotSave;
            }
    const auto imported = picture_import::importFile(file);
    if (!imported.model) {
        postToast(imported.message, 3.0f);
        return imported.message;
    }
    openImported(*imported.model);
    if (LoadingScript::instance)
        LoadingScript::instance->ChangeScene("Main");
    else
        engine_->loadScene("Main");
    return imported.message;
}

std::string GameApp::restoreDropped(const std::filesystem::path& file) {
    if (engine_->activeScene().name() != "Home") {
        const std::string message = "Back in the library, drop your backup again.";
        postToast(message, 2.5f);
        return message;
    }
    return home_backup::restoreFile(file);
}

void GameApp::frame(float realDt) {
    using Clock = std::chrono::steady_clock;
    const std::uint64_t allocations = pg::heap::allocationCount();
    const Clock::time_point begin = Clock::now();
    if (!backend_->pumpEvents(engine_->input())) windowClosed_ = true;
    for (const std::string& file : engine_->input().takeDroppedFiles()) {
        if (home_backup::isBackupFile(file)) restoreDropped(file);
        else importPicture(file);
    }
    // A full-screen ad answers the back key itself, as it would on a phone: the screen under it
    // never sees it.
    if (AdScreen::instance && AdScreen::instance->showing() && engine_->input().takeQueuedBack()) AdScreen::instance->closeAd();
    if (realDt <= 0) realDt = backend_->frameSeconds();
    engine_->setScreenSize(backend_->width(), backend_->height());
    const Clock::time_point t0 = Clock::now();
    try {
        engine_->step(realDt);
        failedFrames_ = 0;
    } catch (const std::exception& e) {
        if (!leaveFailedScreen(e.what())) throw;
    }
    prefs_.retryPendingWrites();
    pg::Services::ads().tick(realDt);
    pg::Services::clock().advance(realDt);
    const Clock::time_point t1 = Clock::now();
    backend_->draw(*engine_);
    const Clock::time_point t2 = Clock::now();
    lastStep_ = std::chrono::duration<double>(t1 - t0).count();
    lastDraw_ = std::chrono::duration<double>(t2 - t1).count();
    costs_.add(std::chrono::duration<double, std::milli>(t2 - begin).count(), pg::heap::allocationCount() - allocations);
    backend_->present();
}

bool GameApp::leaveFailedScreen(const std::string& what) {
    const std::string screen = engine_->activeScene().name();
    engine_->abandonFrame();
    pg::log::error("the screen " + screen + " failed (" + what + "); back to Home");
    if (++failedFrames_ > 3) return false;
    try {
        engine_->loadScene("Home");
    } catch (const std::exception& e) {
        engine_->abandonFrame();
        pg::log::error("Home failed to open after a fault (" + std::string(e.what()) + ")");
        return failedFrames_ < 3;
    }
    showToast(kScreenFailed, 2);
    return true;
}

void GameApp::run(const std::function<void()>& afterFrame) {
    while (!quitRequested()) {
        frame();
        if (afterFrame) afterFrame();
    }
}

bool GameApp::quitRequested() const { return windowClosed_ || pg::Services::app().quitRequested(); }

void GameApp::contentArrived() {
    assets_->rebuildIndex();
    pg::Assets::releaseUnused();  // forgets the files found missing so far
    CellView::forgetAssetProbes();
    if (MusicManager::controller) MusicManager::controller->reloadMissingClips();
    if (ListManager::instance && ListManager::instance->gameObject().activeInHierarchy())
        ListManager::instance->refreshGrid();
}
