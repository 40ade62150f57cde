// Every panel of the home, pixel-art, voxel and car sort screens and each full-screen ad, opened in the
// real program: no control a player can reach overlaps another one, a picture preview or the message line.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backends/gl/fonts.h"
#include "driven_game.h"
#include "game_app.h"
#include "home/list_manager.h"
#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/translation.h"
#include "platform/ui/world_text.h"


namespace {

// Brings up the game's screens headless through driver commands and measures where controls and
// texts land. Screens walks the live object tree, clips each rect to what shows, asks the event
// system what a tap would hit, and compares the controls that remain with each other and with
// pictures and messages. Languages adds checks that texts fit their boxes, stay clear of controls
// and have translations. The helpers read the scene as it stands, so a test must let time pass
// after a command before it measures. Items point at live scene objects and must not outlive the
// scene they were taken from.
struct Item {
    std::string path;
    pg::Rect rect;
    const pg::GameObject* object;
};

// The search starts at b's parent, so an object is not its own ancestor; callers that also accept
// the object itself test for that separately.
bool isAncestor(const pg::GameObject* a, const pg::GameObject* b) {
    for (const pg::GameObject* p = b->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

// Rects that do not meet give a size of zero, not a negative one: x from 0 to 10 against x from 20
// to 25 gives x0 = 20 and x1 = 10, so the width is max(0, -10) = 0. Callers can therefore test
// width and height alone.
pg::Rect intersect(const pg::Rect& a, const pg::Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The part of the object's rect that shows: inside every mask above it and the screen.
pg::Rect shownRect(const pg::GameObject& o, pg::Vec2 screen) {
    pg::Rect r = pg::RectTransform::of(const_cast<pg::GameObject&>(o)).screenRect();
    r = intersect(r, {0, 0, screen.x, screen.y});
    // The climb starts at the parent, so a mask on the object itself does not clip it, and a mask
    // that is switched off is passed over.
    for (const pg::GameObject* p = o.parent(); p; p = p->parent())
        if (auto* mask = p->getComponent<pg::RectMask>(); mask && mask->enabled())
            r = intersect(r, pg::RectTransform::of(const_cast<pg::GameObject&>(*p)).screenRect());
    return r;
}

// One opacity group on the object or anywhere above it is enough to put it out of reach, either by
// letting input through or by being fully transparent. A visible group further down does not undo
// that.
bool blocked(const pg::GameObject& o) {
    for (const pg::GameObject* p = &o; p; p = p->parent())
        if (auto* g = p->getComponent<pg::OpacityGroup>(); g && (!g->blocksInput() || g->alpha() <= 0)) return true;
    return false;
}

class Screens : public DrivenGame {
protected:
    Screens() : DrivenGame("pg-overlap") {}

    // Controls a touch can reach: shown, interactable, and not under a panel's backdrop.
    std::vector<Item> reachableControls() {
        std::vector<Item> out;
        const pg::Vec2 screen{static_cast<float>(app->engine().screenWidth()), static_cast<float>(app->engine().screenHeight())};
        // Without an event system no control counts as reached, and expectNoOverlap then fails on
        // its empty list instead of passing unnoticed.
        auto* events = pg::EventSystem::current();
        walk([&](const pg::GameObject& o) {
            auto* s = o.getComponent<pg::Selectable>();
            if (!s || !s->enabled() || !s->interactable() || !o.getComponent<pg::RectTransform>() || blocked(o)) return;
            const pg::Rect r = shownRect(o, screen);
            // What is left after clipping can be nothing, as for a cell scrolled out of its list,
            // and such a control is no obstacle to others.
            if (r.width < 1 || r.height < 1) return;
            // Reachable when a tap somewhere on it meets the control itself (a panel's backdrop or a
            // control drawn over the whole of it takes every tap).
            bool reached = false;
            // Nine points are tried, inside the part that shows: for a visible rect of 100 by 50
            // at the origin they lie at x 20, 50, 80 and y 10, 25, 40. One hit suffices, so a
            // control that is partly covered still counts and its overlap is reported.
            for (float u : {0.2f, 0.5f, 0.8f})
                for (float v : {0.2f, 0.5f, 0.8f}) {
                    const pg::GameObject* hit = events ? events->raycast({r.x + u * r.width, r.y + v * r.height}) : nullptr;
                    // The hit may be a child of the control, such as its label or icon; that still
                    // belongs to the control.
                    reached = reached || (hit && (hit == &o || isAncestor(&o, hit)));
                }
            if (!reached) return;
            out.push_back({o.path(), r, &o});
        });
        return out;
    }

    // Unlike reachableControls this asks for no tap, so pictures and messages are found even
    // though they are not controls. An object that is inactive or clipped away is left out, and an
    // empty result is fine.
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
        // An empty list would let the loops below pass without comparing anything. The assertion
        // leaves this helper only; the calling test goes on.
        ASSERT_FALSE(controls.empty()) << state;
        std::vector<Item> others = named("preview");
        for (auto& t : named("Toast")) others.push_back(t);
        auto overlaps = [](const Item& a, const Item& b) {
            const pg::Rect i = intersect(a.rect, b.rect);
            // Both sides of the shared area must exceed a pixel, so neighbours that touch or round
            // into each other pass: spans 0 to 100 and 99.5 to 200 share 0.5 and are fine, while
            // 98 to 200 shares 2 and fails if the heights meet as well. A control nested in
            // another is meant to lie on it.
            return i.width > 1 && i.height > 1 && !isAncestor(a.object, b.object) && !isAncestor(b.object, a.object);
        };
        for (std::size_t i = 0; i < controls.size(); ++i) {
            // Starting at i + 1 takes each pair once and never compares a control with itself.
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(overlaps(controls[i], controls[j])) << state << ": " << controls[i].path << " and " << controls[j].path;
            for (const Item& o : others)
                EXPECT_FALSE(overlaps(controls[i], o)) << state << ": " << controls[i].path << " and " << o.path;
        }
    }

    // Visits a parent before its children and the children in order, which expectTextsClear relies
    // on as the drawing order. An inactive object cuts off its whole branch unless hiddenToo is
    // set.
    void walk(const std::function<void(const pg::GameObject&)>& fn, bool hiddenToo = false) {
        // The visitor is a std::function because it calls itself by name, which a lambda held in
        // auto could not do.
        std::function<void(const pg::GameObject&)> visit = [&](const pg::GameObject& o) {
            if (!o.activeSelf() && !hiddenToo) return;
            fn(o);
            for (auto& c : o.children()) visit(*c);
        };
        for (pg::GameObject* root : app->engine().roots()) visit(*root);
    }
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
        // A pointer to member names the panel without an object, so the table can be written once
        // and applied to the manager m of the loaded scene.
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
        // Each panel is closed before the next one opens; a panel left open could cover the next
        // one's controls or be measured along with them.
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
    // If the tap had missed, the check below would measure My Work a second time and pass under
    // the wrong name.
    ASSERT_TRUE(m->resumePanel->activeInHierarchy());
    expectNoOverlap("resume");
}

TEST_F(Screens, PixelArtControlsNeverOverlapInPlayOrFinished) {
    // The how-to-play test below sets this to 0 to have its panel open by itself; here it is 1 so
    // that the colouring screen is measured without it.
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
    // Children under the background show that the panel has come up; without this the check could
    // pass on the bare colouring screen.
    ASSERT_GT(app->engine().find("UICanvas/background")->childCount(), 0) << "the panel opens by itself";
    expectNoOverlap("how to play");
}

TEST_F(Screens, VoxelControlsNeverOverlapAndTheMaterialsStayOnScreen) {
    ask("global set currentCategory 1");
    ask("global set currentModel 32");
    ask("load Voxel");
    ask("seconds 2");
    expectNoOverlap("colouring");
    ask("tap UICanvas/materialSelector/dropDownListFunction");
    ask("seconds 1");
    expectNoOverlap("materials open");
    // Every material, with its caption, is wholly on the screen.
    const float width = static_cast<float>(app->engine().screenWidth());
    for (const char* name : {"Simple", "Caryon", "Glitter", "Water", "Oil"}) {
        // The full rect is taken here, not the clipped one: expectNoOverlap cuts every rect to the
        // screen first, so it would not notice a material hanging over the edge.
        const pg::Rect r = pg::RectTransform::of(*app->engine().find(std::string("UICanvas/materialSelector/shaderBase/") + name)).screenRect();
        EXPECT_GE(r.x, 0) << name;
        EXPECT_LE(r.xMax(), width) << name;
    }
    ask("tap UICanvas/topIcons/background");
    ask("seconds 1");
    expectNoOverlap("background colour panel");
    auto* swatch = app->engine().find("UICanvas/colorPallete/panel/currentColorinColorPallete")->getComponent<pg::UiImage>();
    EXPECT_EQ(swatch->color().a, 1) << "the current colour shows, even a clear one";
    ask("tap UICanvas/colorPallete/panel/saveColor");
    ask("seconds 1");
    ask("tap UICanvas/topIcons/done");
    ask("seconds 1.5");
    expectNoOverlap("finished view");
}

TEST_F(Screens, CarSortControlsNeverOverlapOnTheBoardTheShopOrTheTutorial) {
    ask("pref set int isTutorialShown 1");
    ask("load CarSort");
    ask("seconds 2");
    expectNoOverlap("board");
    ask("tap Canvas/topBar/openShop");
    ask("seconds 1");
    expectNoOverlap("shop");
    ask("load CarSortTutorial");
    ask("seconds 2");
    expectNoOverlap("tutorial");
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
    // The wait goes into the driver command as text, so 2.2 becomes "seconds 2.200000" and 0
    // becomes "seconds 0.000000".
    const Shown ads[] = {{"interstitial", [] { pg::Services::ads().showInterstitial(); }, 2.2},
                         {"rewarded", [] { pg::Services::ads().showRewardedVideo([](bool) {}); }, 0},
                         {"app-open", [] { pg::Services::ads().showAppOpenAd(); }, 0}};
    for (const Shown& ad : ads) {
        ad.show();
        ask("frames 2");
        ask("seconds " + std::to_string(ad.wait));
        expectNoOverlap(ad.name);
        const auto controls = reachableControls();
        // The controls of the colouring screen are still there, but their taps now meet the ad, so
        // reachableControls drops them. The size is asserted because the next line reads the first
        // item.
        ASSERT_EQ(controls.size(), 1u) << ad.name << ": nothing under the ad can be reached";
        EXPECT_EQ(controls[0].path, "AdScreen/fullScreenAd/close") << ad.name;
        // Closing the ad clears the way for the next one in the table, and also proves that the
        // control found works by its path.
        ask("tap AdScreen/fullScreenAd/close");
        ask("frames 2");
    }
}

// Why a laid-out text does not sit in its box, or "" when it does: a word broken between glyphs, a
// line wider than the box, or lines taller than it (one line needs only its glyphs' height).
std::string misfit(const pg::Text& t) {
    // Compares the text as written with the lines it was laid out in and returns the first reason
    // that applies, with the line count, font size and box for the failure message.
    const pg::Text::Layout& l = t.layout();
    const pg::Rect box = pg::RectTransform::of(const_cast<pg::GameObject&>(t.gameObject())).rect();
    std::string words, joined;
    for (char c : t.text()) {
        const char w = c == '\n' ? ' ' : c;
        // Line breaks count as spaces, runs of spaces shrink to one and leading ones are dropped,
        // so "Pick \n a  colour" becomes "Pick a colour". This makes the text comparable with the
        // lines joined by single spaces.
        if (w != ' ' || (!words.empty() && words.back() != ' ')) words += w;
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    for (const pg::Text::Line& line : l.lines)
        if (!line.text.empty()) joined += (joined.empty() ? "" : " ") + line.text;
    const std::string at = " (" + std::to_string(l.lines.size()) + " lines at " + std::to_string(l.fontSize) + " in " +
                           std::to_string(static_cast<int>(box.width)) + " x " + std::to_string(static_cast<int>(box.height)) + ")";
    // Joining puts a space at every line end, so a word split over two lines shows up: "Settings"
    // laid out as "Setti" and "ngs" joins to "Setti ngs", which differs from the words.
    if (t.wrap() && joined != words) return "a word is broken" + at;
    if (l.size.x > box.width + 1) return "wider than its box" + at;
    // With font size 40 and a line height of 48, a single line passes in a box 42 high because 40
    // is compared; two lines are compared by their full 96.
    const float tall = l.lines.size() == 1 ? static_cast<float>(l.fontSize) : l.size.y;
    if (tall > box.height + 1) return "taller than its box" + at;
    return "";
}

class Languages : public Screens {
protected:
    // Every interface text of the scene, shown or not (closed panels and off-screen pages too), sits
    // in its box in the current language.
    void expectTextsFit(const std::string& state) {
        // Counts the texts measured, so that a walk that finds none fails instead of passing.
        int checked = 0;
        walk([&](const pg::GameObject& o) {
            auto* t = o.getComponent<pg::Text>();
            // The pixel-art numbers ("Font" chunks) are laid out by their grid, not by a box.
            if (!t || t->text().empty() || o.name() == "Font" || o.getComponent<pg::WorldText>() || !o.getComponent<pg::RectTransform>())
                return;
            ++checked;
            const std::string why = misfit(*t);
            // Comparing with the empty string, and not testing for it, prints the reason in the
            // failure.
            EXPECT_EQ(why, "") << state << ": " << o.path() << " \"" << t->text() << "\"";
        }, true);
        EXPECT_GT(checked, 0) << state;
    }

    // The shown texts' glyphs stay on the screen and off every control they are not part of.
    void expectTextsClear(const std::string& state) {
        const pg::Vec2 screen{static_cast<float>(app->engine().screenWidth()), static_cast<float>(app->engine().screenHeight())};
        const auto controls = reachableControls();
        // Drawing order: a text is drawn over what comes before it.
        std::map<const pg::GameObject*, int> order;
        // The size is read before the insertion, so the objects are numbered 0, 1, 2 and so on as
        // they are visited. The controls come from the same kind of walk, so the lookups below
        // find them and do not add entries of 0.
        walk([&](const pg::GameObject& o) { order.emplace(&o, static_cast<int>(order.size())); });
        auto* events = pg::EventSystem::current();
        walk([&](const pg::GameObject& o) {
            auto* t = o.getComponent<pg::Text>();
            if (!t || t->text().empty() || o.name() == "Font" || o.getComponent<pg::WorldText>() || blocked(o)) return;
            auto& rt = pg::RectTransform::of(const_cast<pg::GameObject&>(o));
            const pg::Rect local = rt.rect(), onScreen = rt.screenRect();
            // An empty box would make the scales below divide by zero.
            if (local.width <= 0 || local.height <= 0) return;
            // Screen pixels per local unit: a box 200 wide that covers 100 pixels has a scale of
            // 0.5.
            const float sx = onScreen.width / local.width, sy = onScreen.height / local.height;
            const pg::Text::Layout& l = t->layout();
            for (const pg::Text::Line& line : l.lines) {
                if (line.text.empty()) continue;
                // The glyphs' band of the line box, in screen pixels.
                const float glyphs = static_cast<float>(l.fontSize);
                const pg::Rect g{onScreen.x + (line.box.x - local.x) * sx,
                                 onScreen.y + (line.box.y + (line.box.height - glyphs) * 0.5f - local.y) * sy, line.box.width * sx, glyphs * sy};
                const pg::Rect shown = shownRect(o, screen);
                if (shown.width < 1 || shown.height < 1) continue;  // scrolled out of its list
                const bool masked = shown.width < onScreen.width - 1 || shown.height < onScreen.height - 1;
                if (!masked) {
                    const pg::Rect in = intersect(g, {0, 0, screen.x, screen.y});
                    EXPECT_TRUE(in.width >= g.width - 1 && in.height >= g.height - 1)
                        << state << ": " << o.path() << " \"" << line.text << "\" runs off the screen";
                }
                // A fault where the text is drawn over a control that a tap there would meet.
                for (const Item& c : controls) {
                    // Passed over are the control the text belongs to, anything nested either way,
                    // and a control drawn after the text, since that one lies over the text and
                    // not under it.
                    if (c.object == &o || isAncestor(c.object, &o) || isAncestor(&o, c.object) || order[c.object] > order[&o]) continue;
                    const pg::Rect i = intersect(g, c.rect);
                    if (i.width <= 1 || i.height <= 1) continue;
                    // The middle of the shared area is probed because the control may be covered
                    // right there by something else, for example a panel; the text then hides
                    // nothing a player could tap.
                    const pg::GameObject* hit = events ? events->raycast({i.x + i.width / 2, i.y + i.height / 2}) : nullptr;
                    EXPECT_FALSE(hit && (hit == c.object || isAncestor(c.object, hit)))
                        << state << ": " << o.path() << " \"" << line.text << "\" lies on " << c.path;
                }
            }
        });
    }

    // Since the last call.
    void expectNothingUntranslated(const std::string& state) {
        const auto j = driver->handle("journal " + std::to_string(journalSeen));
        for (const auto& e : j["entries"]) {
            const std::string text = e.value("text", "");
            // This matches the wording of the journal line about a text without a translation, so
            // the two must change together, or the check would pass whatever is missing.
            EXPECT_EQ(text.find(" text for \""), std::string::npos) << state << ": " << text;
            // Keeps the index after the last entry read: once entry 41 is seen the next call asks
            // for "journal 42". With no new entries the value stays as it was.
            journalSeen = std::max(journalSeen, e.value("index", 0) + 1);
        }
    }
    int journalSeen = 0;

    // The translation check is left out here because it reads everything since its last call; once
    // per language is enough.
    void check(const std::string& state) {
        expectTextsFit(state);
        expectTextsClear(state);
    }
};

// Every screen and panel in every shipped language, measured with the fonts the player sees: no text
// leaves its box, runs off the screen or onto another control, and every text has its translation.
TEST_F(Languages, EveryScreenFitsInEveryLanguage) {
    const auto& tables = pg::lang::tables();
    ASSERT_GE(tables.size(), 8u);
    ASSERT_TRUE(pg::gl::FontLibrary::installTextMeasurer());
    // The measurer is set for the whole program, not for this test's game, so it is put back when
    // the test ends, also when an assertion leaves it early.
    struct Restore {
        ~Restore() { pg::Text::setMeasurer({}); }
    } restore;
    ask("pref set string Progress 5-3");
    ask("pref set float P5-3 40");
    ask("pref set int IsLearning 1");
    ask("pref set int isTutorialShown 1");
    for (const auto& table : tables) {
        const std::string code = table.code;
        SCOPED_TRACE(code);
        ask("lang " + code);
        ask("load Home");
        ask("seconds 2");
        check(code + " library");
        // Fetched anew for each language, because the previous round left Home for other scenes
        // and its panels cannot be counted on.
        ListManager* m = ListManager::instance;
        ASSERT_NE(m, nullptr);
        for (pg::GameObject* panel : {m->settingPanel, m->TutorialPanel, m->ratingPanel, m->exitPanel}) {
            m->openPanel(panel);
            ask("seconds 0.6");
            check(code + " " + panel->name());
            m->deactivePanel(panel);
            ask("frames 2");
        }
        m->ToggleEventPanel(true);
        ask("seconds 1");
        check(code + " special event");
        m->ToggleEventPanel(false);
        ask("seconds 1");
        ask("tap Canvas/modeBar/myWorkObject");
        ask("seconds 0.5");
        check(code + " my work");

        ask("global set currentCategory 5");
        ask("global set currentModel 3");
        ask("load Main");
        ask("seconds 1");
        check(code + " colouring");
        ask("tap UICanvas/topIcons/done");
        ask("seconds 1.5");
        check(code + " finished view");
        pg::Services::ads().showRewardedVideo([](bool) {});
        ask("seconds 1");
        check(code + " rewarded ad counting down");
        // The ad is closed before the next scene is loaded, so that the checks there measure the
        // scene and not the ad over it.
        ask("tap AdScreen/fullScreenAd/close");
        ask("frames 2");

        ask("global set currentCategory 1");
        ask("global set currentVoxelModel 0");
        for (const char* scene : {"Voxel", "CarSort", "CarSortTutorial"}) {
            ask(std::string("load ") + scene);
            ask("seconds 2");
            check(code + " " + scene);
        }
        // Every text would fit the home screen's message line, the smallest, so whichever is raised
        // as a message can be read.
        ask("load Home");
        ask("frames 2");
        auto* toast = app->engine().find("Canvas/Toast/text");
        ASSERT_NE(toast, nullptr);
        auto* line = toast->getComponent<pg::Text>();
        // The English text is what goes into the line; the translation beside it only names the
        // entry when a check fails.
        for (const auto& [english, shown] : table.texts) {
            line->setText(english);
            EXPECT_EQ(misfit(*line), "") << code << " message line: " << shown;
        }
        // Comes last in the round, so it covers what was logged on every screen visited in this
        // language, and a failure carries the right code.
        expectNothingUntranslated(code);
    }
}

}  // namespace
