// The game's start-up: storage, services, resources and scenes, and one frame of the loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frame_profile.h"
#include "platform/core/backend.h"
#include "platform/core/engine.h"
#include "platform/storage/asset_folder.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/engine_systems.h"

struct AppOptions {
    bool headless = false;
    bool drive = false;
    bool tour = false;
    std::filesystem::path dataDir;    // empty: the user's data folder
    std::filesystem::path assetsDir;  // empty: found beside the program
    int width = 1080;
    int height = 1920;
    std::string scene = "Home";
    std::optional<int> category;
    std::optional<int> model;
    std::string screenshot;
    std::filesystem::path importFile;  // a PNG or JPEG to colour: imported at start, then opened
    std::filesystem::path backupFile;   // --backup: the player's work written there, then the program ends
    std::filesystem::path restoreFile;  // --restore: that backup merged into the player's work, then the program ends
    int frames = 0;
    bool profile = false;  // the window prints its frame profile every few seconds
    bool draw = false;     // headless runs draw every frame offscreen, so frame profiles include drawing
    bool drawEveryFrame = false;  // the window draws and shows every frame whole (to compare costs)
    // The random generator's seed. The command line takes it from the clock unless --seed gives it;
    // options built in code keep the engine's fixed seed, so tests stay deterministic.
    std::optional<std::uint64_t> seed;
};

// Parses the command line; on a bad option returns nullopt and fills error.
std::optional<AppOptions> parseOptions(int argc, char** argv, std::string& error);
std::filesystem::path defaultDataDir();
std::filesystem::path defaultAssetsDir(const char* argv0);

class GameApp {
public:
    // Without a backend the headless one is used.
    explicit GameApp(AppOptions options, std::unique_ptr<pg::Backend> backend = nullptr);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Opens the store and folders, installs services and loads the first scene.
    bool start(std::string& error);
    // One frame: the backend's events, the engine's frame, the services that tick in real time,
    // then drawing. The frame lasts the backend's frame time unless realDt is given.
    void frame(float realDt = 0);
    // Runs frames until the player quits or closes the window; afterFrame, if given, after each.
    void run(const std::function<void()>& afterFrame = {});
    // Seconds the last frame spent in the engine's step and in drawing (not in pacing).
    double lastStepSeconds() const { return lastStep_; }
    double lastDrawSeconds() const { return lastDraw_; }
    // Every frame's wall-clock cost (events, step and drawing; not pacing) and heap allocations.
    FrameCosts& frameCosts() { return costs_; }

    pg::Engine& engine() { return *engine_; }
    pg::PreferenceStore& prefs() { return prefs_; }
    pg::DataFolder& data() { return *data_; }
    pg::AssetFolder& assets() { return *assets_; }
    const AppOptions& options() const { return options_; }
    // The seed the random generator started from (or was last given), so a run can be replayed.
    std::uint64_t seed() const { return seed_; }
    void reseed(std::uint64_t seed);
    bool quitRequested() const;

    // Makes the player's picture a puzzle and opens it (through the scene loader once a scene runs);
    // the player is told when it cannot be. The message is returned as well.
    std::string importPicture(const std::filesystem::path& file);
    // A backup dropped on the window: restored from the library (elsewhere the player is told to go there).
    std::string restoreDropped(const std::filesystem::path& file);

    // Packaged files were added while the game runs (a page fetches them after the first screen):
    // they are found from now on, files missed before are read again, and what shows them now
    // (the music, the library's tiles) takes them in.
    void contentArrived();

    pg::Backend& backend() { return *backend_; }
    bool screenshot(const std::string& path, std::string& error) { return backend_->screenshot(path, error); }

private:
    AppOptions options_;
    std::unique_ptr<pg::Backend> backend_;
    // A screen whose start or frame threw: it is left for Home with a message; false when Home
    // itself keeps failing.
    bool leaveFailedScreen(const std::string& what);

    bool windowClosed_ = false;
    int failedFrames_ = 0;  // in a row
    std::uint64_t seed_ = pg::Random::kDefaultSeed;
    double lastStep_ = 0, lastDraw_ = 0;
    FrameCosts costs_;
    std::unique_ptr<pg::Engine> engine_;
    std::unique_ptr<pg::EngineSystems> systems_;
    pg::PreferenceStore prefs_;
    std::unique_ptr<pg::DataFolder> data_;
    std::unique_ptr<pg::AssetFolder> assets_;
};

// Every scene of the game, registered by name with the engine.
void registerGameScenes(pg::Engine& engine);
