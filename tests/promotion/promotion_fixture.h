// A run for the promotion components: recording services, a set clock, a private data folder,
// the music object (for click sounds) and the engine's systems.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/artwork_files.h"
#include "game/screen_fixture.h"
#include "game/music_manager.h"
#include "platform/image/png_codec.h"
#include "platform/services/services.h"
#include "platform/storage/data_folder.h"
#include "platform/ui/engine_systems.h"

class PromotionFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        pg::Services::setClock(clock);
        openDataFolder("pg-promo-");
        createMusicObject();
        frames(1);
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

    std::shared_ptr<pg::ManualClock> clock =
        std::make_shared<pg::ManualClock>(pg::toLocalSeconds({2025, 3, 3, 14, 5, 9}));
};
