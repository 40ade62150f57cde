// A car sort screen for a test: the real packaged content (with files a test may replace or
// remove), a fresh store, the real scenes, taps through the camera.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "car_sort/car_sort_content.h"
#include "car_sort/car_sort_globals.h"
#include "car_sort/car_sort_layout.h"
#include "car_sort/coins_script.h"
#include "car_sort/custom_ads.h"
#include "car_sort/game_manager_car_sort.h"
#include "car_sort/lane_board.h"
#include "car_sort/tutorial.h"
#include "game/screen_fixture.h"
#include "game/loading_script.h"
#include "game/music_manager.h"
#include "platform/core/resources.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_mesh.h"
#include "platform/render/assets.h"
#include "platform/render/camera.h"
#include "platform/services/ads.h"
#include "platform/services/services.h"
#include "platform/storage/asset_folder.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/engine_systems.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

class CarSortFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        CarSort::GlobalValues::reset();
        CarSort::clearContentCache();
        pg::Assets::clear();
        pg::Resources::instance().clear();
        static pg::AssetFolder folder(std::string(PG_BINARY_DIR) + "/assets");
        pg::Resources::instance().setFileLoader(
            [this](std::string_view path, const std::vector<std::string>& exts) -> std::optional<std::vector<std::uint8_t>> {
                std::string key = lower(std::string(path));
                if (removed.count(key)) return std::nullopt;
                if (auto it = replaced.find(key); it != replaced.end()) return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
                std::vector<std::string_view> views(exts.begin(), exts.end());
                auto file = folder.resolve(path, std::span<const std::string_view>(views.data(), views.size()));
                if (!file) return std::nullopt;
                return pg::DataFolder::readFileAbsolute(*file);
            });
        engine->registerScene("Home", [](pg::Scene&) { pg::GameObject::create("HomeRoot"); });
        engine->registerScene("CarSort", [this](pg::Scene&) { gm = &CarSort::buildCarSortScene(); });
        engine->registerScene("CarSortTutorial", [this](pg::Scene&) { tutorial = &CarSort::buildCarSortTutorialScene(); });
        startScreen();
    }
    void releaseScreen() override {
        pg::Resources::instance().clear();
        CarSort::clearContentCache();
        pg::Assets::clear();
    }

    static std::string lower(std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    void replaceFile(const std::string& path, const std::string& text) { replaced[lower(path)] = text; }
    void removeFile(const std::string& path) { removed.insert(lower(path)); }

    // Opens "CarSort" at a level (past the tutorial) and runs frames until the board is dealt.
    // Lanes register on the frame after the deal, so a test may rearrange the cars in between.
    CarSort::GameManagerCarSort& open(int level = 1) {
        store.setInt("isTutorialShown", 1);
        store.setInt("Level", level);
        gm = nullptr;
        engine->loadScene("CarSort");
        untilDealt();
        return *gm;
    }
    void untilDealt() {
        for (int k = 0; k < 600 && !(gm && gm->dealt()); ++k) frames(1);
        ASSERT_TRUE(gm && gm->dealt());
    }
    // Lets the lanes register and settle.
    void settle() { frames(2); }

    // The board by letters, lane by lane, bottom up: kinds in order of first sight.
    // Letters by the kinds' names in sorted order, as arrange() gives them.
    char letterOf(const std::string& name) const {
        std::vector<std::string> names;
        for (auto* t : gm->mySelectedCars) names.push_back(t->name);
        std::sort(names.begin(), names.end());
        return static_cast<char>('A' + (std::find(names.begin(), names.end(), name) - names.begin()));
    }
    std::vector<std::string> board() const {
        std::vector<std::string> out;
        for (int l = 0; l < gm->Level->childCount(); ++l) {
            std::string lane;
            for (int c = 0; c < gm->Level->child(l)->childCount(); ++c) {
                auto* car = gm->Level->child(l)->child(c);
                if (!car->compareTag("Cone")) lane.push_back(letterOf(car->name()));
            }
            out.push_back(lane);
        }
        return out;
    }

    // Rearranges the dealt cars (before the lanes register) into the given lanes, bottom up, with
    // letters for the level's kinds; cars left over wait in the pool. A board short of cars has no
    // way to a win, so unless told otherwise the message that says so is left out.
    void arrange(const std::vector<std::string>& lanes, bool keepNoWayMessage = false) {
        if (!keepNoWayMessage) gm->NoWayPanel = nullptr;
        std::map<char, std::vector<pg::GameObject*>> byKind;
        std::map<std::string, char> letters;
        std::vector<pg::GameObject*> all;
        for (int l = 0; l < gm->Level->childCount(); ++l) {
            auto* lane = gm->Level->child(l);
            lane->setTag("Untagged");
            while (lane->childCount() > 0) {
                auto* car = lane->child(0);
                car->transform().setParent(&CarSort::CarPool::instance->PoolContainer->transform(), true);
                all.push_back(car);
            }
        }
        std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->name() < b->name(); });
        for (auto* car : all) {
            char letter = letters.emplace(car->name(), static_cast<char>('A' + letters.size())).first->second;
            byKind[letter].push_back(car);
            car->setActive(false);
        }
        for (std::size_t l = 0; l < lanes.size(); ++l) {
            auto* lane = gm->Level->child(static_cast<int>(l));
            for (char k : lanes[l]) {
                ASSERT_FALSE(byKind[k].empty()) << "no car left of kind " << k;
                auto* car = byKind[k].back();
                byKind[k].pop_back();
                car->setActive(true);
                car->transform().setParent(&lane->transform(), false);
                CarSort::placeInSlot(*car, lane->childCount() - 1);
            }
        }
    }

    CarSort::TubeController* lane(int i) const { return gm->laneAt(i); }
    pg::Vec2 laneScreen(const pg::GameObject& laneObject) const {
        auto* cam = pg::Camera::main();
        const pg::Vec3 w = laneObject.transform().transformPoint({0, 8.75f, 1});
        const pg::Vec3 s = cam->worldToScreenPoint(w);
        return {s.x, s.y};
    }
    void tapLane(int i) { tapScreen(laneScreen(*gm->Level->child(i))); }
    void tapLane(CarSort::Tutorial& t, int i) { tapScreen(laneScreen(*t.Level->child(i))); }
    // Taps from, then to.
    void move(int from, int to) {
        tapLane(from);
        tapLane(to);
    }
    // Until no car drives and no move is still sending cars (at most `limit` seconds).
    void rest(float limit = 10) {
        for (int k = 0; k < static_cast<int>(limit * 60); ++k) {
            frames(1);
            if (gm->dispatching == 0 && !gm->anyCarDriving()) {
                frames(2);  // lanes see their cars at rest on the next frame
                return;
            }
        }
        ADD_FAILURE() << "the cars did not come to rest";
    }
    void press(pg::Button* b) {
        ASSERT_NE(b, nullptr);
        b->press();
        frames(1);
    }

    std::vector<std::string> sounds(std::size_t from = 0) const {
        auto out = journal(pg::JournalKind::Sound, from);
        for (auto& s : out) s = lower(s);
        return out;
    }
    int countSounds(const std::string& needle, std::size_t from = 0) const {
        int n = 0;
        for (auto& s : sounds(from))
            if (s.find(needle) != std::string::npos) ++n;
        return n;
    }
    std::vector<std::string> toasts(std::size_t from = 0) const { return journal(pg::JournalKind::Toast, from); }
    bool toasted(const std::string& text, std::size_t from = 0) const {
        for (auto& t : toasts(from))
            if (t.find(text) != std::string::npos) return true;
        return false;
    }

    int adCalls(const std::string& what) const {
        int n = 0;
        for (auto& c : ads->calls())
            if (c.find(what) != std::string::npos) ++n;
        return n;
    }

    std::map<std::string, std::string> replaced;
    std::set<std::string> removed;
    CarSort::GameManagerCarSort* gm = nullptr;
    CarSort::Tutorial* tutorial = nullptr;
};
