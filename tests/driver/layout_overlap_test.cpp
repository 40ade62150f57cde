// Every panel of the home and pixel-art screens and each full-screen ad, opened in the real program:
// no control a player can reach overlaps another one, a picture preview or the message line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "driver.h"
#include "game_app.h"
#include "home/list_manager.h"
#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace fs = std::filesystem;

namespace {

struct Item {
    std::string path;
    pg::Rect rect;
    const pg::GameObject* object;
};

bool isAncestor(const pg::GameObject* a, const pg::GameObject* b) {
    for (const pg::GameObject* p = b->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

pg::Rect intersect(const pg::Rect& a, const pg::Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The part of the object's rect that shows: inside every mask above it and the screen.
pg::Rect shownRect(const pg::GameObject& o, pg::Vec2 screen) {
    pg::Rect r = pg::RectTransform::of(const_cast<pg::GameObject&>(o)).screenRect();
    r = intersect(r, {0, 0, screen.x, screen.y});
    for (const pg::GameObject* p = o.parent(); p; p = p->parent())
        if (auto* mask = p->getComponent<pg::RectMask>(); mask && mask->enabled())
            r = intersect(r, pg::RectTransform::of(const_cast<pg::GameObject&>(*p)).screenRect());
    return r;
}

bool blocked(const pg::GameObject& o) {
    for (const pg::GameObject* p = &o; p; p = p->parent())
        if (auto* g = p->getComponent<pg::OpacityGroup>(); g && (!g->blocksInput() || g->alpha() <= 0)) return true;
    return false;
}

class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pg-overlap-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        AppOptions o;
        o.headless = o.drive = true;
        o.dataDir = dir;
        o.assetsDir = std::string(PG_BINARY_DIR) + "/assets";
        app = std::make_unique<GameApp>(o);
        std::string error;
        ASSERT_TRUE(app->start(error)) << error;
        driver = std::make_unique<Driver>(*app);
    }
    void TearDown() override {
        driver.reset();
        app.reset();
        fs::remove_all(dir);
    }

    void ask(const std::string& command) {
        const auto a = driver->handle(command);
        ASSERT_TRUE(a.value("ok", false)) << command << " -> " << a.dump();
    }

    // Controls a touch can reach: shown, interactable, and not under a panel's backdrop.
    std::vector<Item> reachableControls() {
        std::vector<Item> out;
        const pg::Vec2 screen{static_cast<float>(app->engine().screenWidth()), static_cast<float>(app->engine().screenHeight())};
        auto* events = pg::EventSystem::current();
        walk([&](const pg::GameObject& o) {
            auto* s = o.getComponent<pg::Selectable>();
            if (!s || !s->enabled() || !s->interactable() || !o.getComponent<pg::RectTransform>() || blocked(o)) return;
            const pg::Rect r = shownRect(o, screen);
            if (r.width < 1 || r.height < 1) return;
            // Reachable when a tap somewhere on it meets the control itself (a panel's backdrop or a
            // control drawn over the whole of it takes every tap).
            bool reached = false;
            for (float u : {0.2f, 0.5f, 0.8f})
                for (float v : {0.2f, 0.5f, 0.8f}) {
                    const pg::GameObject* hit = events ? events->raycast({r.x + u * r.width, r.y + v * r.height}) : nullptr;
                    reached = reached || (hit && (hit == &o || isAncestor(&o, hit)));
                }
            if (!reached) return;
            out.push_back({o.path(), r, &o});
        });
        return out;
    }

    std::vector<Item> named(const std::string& name) {
        std::vector<Item> out;
        const pg::Vec2 screen{static_cast<float>(app->engine().screenWidth()), static_cast<float>(app->engine().screenHeight())};
        walk([&](const pg::GameObject& o) {
            if (o.name() != name || !o.getComponent<pg::RectTransform>()) return;
            const pg::Rect r = shownRect(o, screen);
            if (r.width >= 1 && r.height >= 1) out.push_back({o.path(), r, &o});
        });
        return out;
    }

    // Every pair of controls, and every control against the pictures and the message line, shares
    // less than a pixel.
    void expectNoOverlap(const std::string& state) {
        const auto controls = reachableControls();
        ASSERT_FALSE(controls.empty()) << state;
        std::vector<Item> others = named("preview");
        for (auto& t : named("Toast")) others.push_back(t);
        auto overlaps = [](const Item& a, const Item& b) {
            const pg::Rect i = intersect(a.rect, b.rect);
            return i.width > 1 && i.height > 1 && !isAncestor(a.object, b.object) && !isAncestor(b.object, a.object);
        };
        for (std::size_t i = 0; i < controls.size(); ++i) {
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(overlaps(controls[i], controls[j])) << state << ": " << controls[i].path << " and " << controls[j].path;
            for (const Item& o : others)
                EXPECT_FALSE(overlaps(controls[i], o)) << state << ": " << controls[i].path << " and " << o.path;
        }
    }

    void walk(const std::function<void(const pg::GameObject&)>& fn) {
        std::function<void(const pg::GameObject&)> visit = [&](const pg::GameObject& o) {
            if (!o.activeSelf()) return;
            fn(o);
            for (auto& c : o.children()) visit(*c);
        };
        for (pg::GameObject* root : app->engine().roots()) visit(*root);
    }

    fs::path dir;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<Driver> driver;
};

TEST_F(Screens, HomeControlsNeverOverlapOnAnyPanel) {
    // One started picture, so My Work has a cell and the resume panel a picture.
    ask("pref set string Progress 5-3");
    ask("pref set float P5-3 40");
    ask("pref set int IsLearning 1");
    ask("load Home");
    ask("seconds 2");
    expectNoOverlap("library");

    ListManager* m = ListManager::instance;
    ASSERT_NE(m, nullptr);
    struct Panel {
        const char* name;
        pg::GameObject* ListManager::*field;
    };
    const Panel panels[] = {{"settings", &ListManager::settingPanel},
                            {"how to play", &ListManager::TutorialPanel},
                            {"rating", &ListManager::ratingPanel},
                            {"exit", &ListManager::exitPanel}};
    for (const Panel& p : panels) {
        m->openPanel(m->*p.field);
        ask("seconds 0.6");
        expectNoOverlap(p.name);
        m->deactivePanel(m->*p.field);
        ask("frames 2");
    }
    m->ToggleEventPanel(true);
    ask("seconds 1");
    expectNoOverlap("special event");
    m->ToggleEventPanel(false);
    ask("seconds 1");

    ask("tap Canvas/modeBar/myWorkObject");
    ask("seconds 0.5");
    expectNoOverlap("my work");
    ask("tap Canvas/gridArea/simpleDemo/Content/0/#0");
    ask("seconds 0.6");
    ASSERT_TRUE(m->resumePanel->activeInHierarchy());
    expectNoOverlap("resume");
}

TEST_F(Screens, PixelArtControlsNeverOverlapInPlayOrFinished) {
    ask("pref set int IsLearning 1");
    ask("global set currentCategory 5");
    ask("global set currentModel 3");
    ask("load Main");
    ask("seconds 1");
    expectNoOverlap("colouring");
    ask("tap UICanvas/topIcons/done");
    ask("seconds 1.5");
    expectNoOverlap("finished view");
}

TEST_F(Screens, PixelArtHowToPlayPanelLeavesNothingOverlapping) {
    ask("pref set int IsLearning 0");
    ask("global set currentCategory 1");
    ask("global set currentModel 0");
    ask("load Main");
    ask("seconds 3");
    ASSERT_GT(app->engine().find("UICanvas/background")->childCount(), 0) << "the panel opens by itself";
    expectNoOverlap("how to play");
}

TEST_F(Screens, EachFullScreenAdLeavesOnlyItsOwnCloseWithinReach) {
    ask("pref set int IsLearning 1");
    ask("global set currentCategory 1");
    ask("global set currentModel 0");
    ask("load Main");
    ask("seconds 1");
    struct Shown {
        const char* name;
        std::function<void()> show;
        double wait;  // until the close control is offered
    };
    const Shown ads[] = {{"interstitial", [] { pg::Services::ads().showInterstitial(); }, 2.2},
                         {"rewarded", [] { pg::Services::ads().showRewardedVideo([](bool) {}); }, 0},
                         {"app-open", [] { pg::Services::ads().showAppOpenAd(); }, 0}};
    for (const Shown& ad : ads) {
        ad.show();
        ask("frames 2");
        ask("seconds " + std::to_string(ad.wait));
        expectNoOverlap(ad.name);
        const auto controls = reachableControls();
        ASSERT_EQ(controls.size(), 1u) << ad.name << ": nothing under the ad can be reached";
        EXPECT_EQ(controls[0].path, "AdScreen/fullScreenAd/close") << ad.name;
        ask("tap AdScreen/fullScreenAd/close");
        ask("frames 2");
    }
}

}  // namespace
