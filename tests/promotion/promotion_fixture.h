// A run for the promotion components: recording services, a set clock, a private data folder,
// the music object (for click sounds) and the engine's systems.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/artwork_files.h"
#include "game/game_fixture.h"
#include "game/music_manager.h"
#include "platform/image/png_codec.h"
#include "platform/services/services.h"
#include "platform/storage/data_folder.h"
#include "platform/ui/engine_systems.h"

class PromotionFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        systems = std::make_unique<pg::EngineSystems>(*engine);
        pg::Services::setAds(ads);
        pg::Services::setAnalytics(analytics);
        pg::Services::setShare(share);
        pg::Services::setGallery(gallery);
        pg::Services::setPermissions(permissions);
        pg::Services::setApp(app);
        pg::Services::setClock(clock);
        static int serial = 0;
        dataRoot = std::filesystem::temp_directory_path() /
                   ("pg-promo-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(dataRoot);
        data = std::make_unique<pg::DataFolder>(dataRoot);
        setDataFolder(data.get());
        createMusicObject();
        frames(1);
    }
    void TearDown() override {
        systems.reset();
        engine.reset();
        setDataFolder(nullptr);
        std::filesystem::remove_all(dataRoot);
        pg::Services::reset();
        GameFixture::TearDown();
    }

    static pg::Image solid(pg::ColorF c, int w = 3, int h = 2) {
        pg::Image img(w, h, pg::PixelFormat::RGBA32);
        img.fill(c);
        return img;
    }
    static std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }
    std::size_t clicks(std::size_t from) const {
        std::size_t n = 0;
        for (const auto& s : journal(pg::JournalKind::Sound, from)) n += s.find("click") != std::string::npos;
        return n;
    }

    std::shared_ptr<pg::RecordingAds> ads = std::make_shared<pg::RecordingAds>();
    std::shared_ptr<pg::RecordingAnalytics> analytics = std::make_shared<pg::RecordingAnalytics>();
    std::shared_ptr<pg::RecordingShareSheet> share = std::make_shared<pg::RecordingShareSheet>();
    std::shared_ptr<pg::RecordingGallery> gallery = std::make_shared<pg::RecordingGallery>();
    std::shared_ptr<pg::RecordingPermissions> permissions = std::make_shared<pg::RecordingPermissions>();
    std::shared_ptr<pg::RecordingAppInfo> app = std::make_shared<pg::RecordingAppInfo>();
    std::shared_ptr<pg::ManualClock> clock =
        std::make_shared<pg::ManualClock>(pg::toLocalSeconds({2025, 3, 3, 14, 5, 9}));
    std::unique_ptr<pg::EngineSystems> systems;
    std::filesystem::path dataRoot;
    std::unique_ptr<pg::DataFolder> data;
};
