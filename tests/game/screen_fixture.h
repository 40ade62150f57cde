// A game screen for a test: a phone-sized engine with its systems, recording services, and optionally
// a fresh data folder and packaged assets served from memory. A screen's fixture adds its scenes.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/artwork_files.h"
#include "game/game_fixture.h"
#include "game/loading_script.h"
#include "game/music_manager.h"
#include "platform/core/resources.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/app_info.h"
#include "platform/services/gallery.h"
#include "platform/services/permissions.h"
#include "platform/services/services.h"
#include "platform/services/share.h"
#include "platform/storage/data_folder.h"
#include "platform/ui/engine_systems.h"

class ScreenFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine->setScreenSize(1080, 1920);
        systems = std::make_unique<pg::EngineSystems>(*engine);
        pg::Services::setAds(ads);
        pg::Services::setAnalytics(analytics);
        pg::Services::setShare(share);
        pg::Services::setGallery(gallery);
        pg::Services::setPermissions(permissions);
        pg::Services::setApp(app);
    }
    void TearDown() override {
        systems.reset();
        engine.reset();
        releaseScreen();
        pg::Resources::instance().setFileLoader(nullptr);
        if (data) {
            setDataFolder(nullptr);
            std::filesystem::remove_all(dataRoot);
        }
        pg::Services::reset();
        GameFixture::TearDown();
    }
    // Caches a screen fills from its scenes, let go once the engine is gone.
    virtual void releaseScreen() {}

    // A data folder of this test's own, named after it so parallel runs never share one.
    void openDataFolder(const std::string& prefix) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string tag = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : tag)
            if (c == '/') c = '_';
        dataRoot = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + "-" + tag);
        std::filesystem::remove_all(dataRoot);
        data = std::make_unique<pg::DataFolder>(dataRoot);
        setDataFolder(data.get());
    }
    // Packaged files come from `assets` by resource key.
    void serveAssets() {
        pg::Resources::instance().setFileLoader(
            [this](std::string_view path, const std::vector<std::string>&) -> std::optional<std::vector<std::uint8_t>> {
                auto it = assets.find(pg::resourceKey(path));
                if (it == assets.end()) return std::nullopt;
                return it->second;
            });
    }
    // The loading overlay and music object every screen starts with; the music object keeps itself
    // across scenes when it starts, one frame in.
    void startScreen() {
        createLoadingOverlay();
        createMusicObject();
        frames(1);
    }

    // A quick tap: down one frame, up the next.
    void tapScreen(pg::Vec2 p) {
        engine->input().fingerDown(0, p);
        frames(1);
        engine->input().fingerUp(0, p);
        frames(1);
    }

    // A data file's bytes, empty when it is missing.
    std::vector<std::uint8_t> fileBytes(const std::string& relative) const {
        auto b = data->readFile(relative);
        return b ? *b : std::vector<std::uint8_t>{};
    }

    std::unique_ptr<pg::EngineSystems> systems;
    std::shared_ptr<pg::RecordingAds> ads = std::make_shared<pg::RecordingAds>();
    std::shared_ptr<pg::RecordingAnalytics> analytics = std::make_shared<pg::RecordingAnalytics>();
    std::shared_ptr<pg::RecordingShareSheet> share = std::make_shared<pg::RecordingShareSheet>();
    std::shared_ptr<pg::RecordingGallery> gallery = std::make_shared<pg::RecordingGallery>();
    std::shared_ptr<pg::RecordingPermissions> permissions = std::make_shared<pg::RecordingPermissions>();
    std::shared_ptr<pg::RecordingAppInfo> app = std::make_shared<pg::RecordingAppInfo>();
    std::filesystem::path dataRoot;
    std::unique_ptr<pg::DataFolder> data;
    std::map<std::string, std::vector<std::uint8_t>> assets;
};
