// Scene "CarSort": the board world, the bars with the aid buttons, the completion, rating and
// no-way panels, the shop and the promotion strip, wired to the controller's configured fields.
#include "car_sort/car_sort_layout.h"

#include "car_sort/camera_orthographic_setting.h"
#include "car_sort/car_sort_globals.h"
#include "car_sort/car_sort_ui.h"
#include "game/music_manager.h"
#include "game/layout_kit.h"
#include "car_sort/coins_script.h"
#include "car_sort/custom_ads.h"
#include "car_sort/game_manager_car_sort.h"
#include "car_sort/loading_script.h"
#include "car_sort/shop.h"
#include "game/toast.h"
#include "platform/render/assets.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace CarSort {

namespace {

using pg::Color;
using pg::GameObject;
using pg::Vec2;

// Each call makes a sprite of its own, so the number set as its name belongs to one item and never
// renames the shared sprite. The result is null when the texture is missing, and callers pass it
// straight to setSprite.
std::shared_ptr<pg::Sprite> namedSprite(const char* path, int number) {
    auto tex = pg::Assets::texture(path);
    if (!tex) return nullptr;
    auto s = pg::Sprite::create(tex);
    if (!s) return s;
    s->setName(std::to_string(number));
    // The same nine-slice corners as the shared sprite of that picture.
    if (auto shared = pg::Assets::sprite(path)) s->setBorder(shared->border());
    return s;
}

// The badge is appended as the item's newest child, so the moment of the call decides its index.
// The disc is no raycast target, which keeps it from taking taps meant for the item under it.
GameObject* lockBadge(GameObject* item) {
    auto* badge = kit::rect("lock", item, {1, 1}, {80, 80}, {-30, -30});
    kit::image(badge, Color::bytes(40, 44, 56), "UI/Circle").setRaycastTarget(false);
    kit::line(kit::stretched("glyph", badge), pg::encodeUtf8(U'\uF023'), 44, Color::white(), pg::Text::kIconFont);
    return badge;
}

// A round white button in car sort's ink.
GameObject* roundButton(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, char32_t glyph,
                        std::function<void()> fn, float size) {
    return kit::toolButton(name, parent, anchor, pos, glyph, std::move(fn), size, ui::kPanel, ui::kInk);
}

// The top-down picture of car n fitted into size at pos; every picture has the same canvas, so
// kinds keep their true sizes side by side.
GameObject* carPicture(const std::string& name, GameObject* parent, int car, Vec2 pos, Vec2 size) {
    auto* o = kit::rect(name, parent, {0.5f, 0.5f}, size, pos);
    auto& img = kit::image(o, Color::white());
    img.setSprite(pg::Assets::sprite(carIconPath(car)));
    img.setPreserveAspect(true);
    img.setRaycastTarget(false);
    return o;
}

// A shop tab: its title (child 0) over its list (child 1).
GameObject* tabRoot(const std::string& name, GameObject* shop, const std::string& title) {
    auto* tab = kit::rect(name, shop, {0.5f, 0.5f}, {960, 1100}, {0, -120});
    kit::lineRect("title", tab, {0.5f, 1}, {900, 90}, {0, -50}, title, 56, ui::kInk);
    // Has to be made after the title: the tab builders fetch this list with child(1) and hang
    // their items on it.
    kit::rect("list", tab, {0.5f, 0.5f}, {920, 950}, {0, -60});
    return tab;
}

// Child 0: the header with the tabs, the extra coins and the close button.
void buildShopHeader(GameObject* shop, Shop& s) {
    // The button closures below keep s by reference and shop by pointer. Both outlive the buttons,
    // since s is a component of the shop object and the header hangs under it.
    auto* header = kit::rect("header", shop, {0.5f, 1}, {1000, 260}, {0, -130});
    kit::lineRect("title", header, {0.5f, 1}, {600, 90}, {0, -60}, "Shop", 70, ui::kInk);
    roundButton("closeShop", header, {1, 1}, {-70, -70}, U'\uF00D', [shop] {
        clickSound();
        shop->setActive(false);
    }, 100);
    roundButton("ExtraCoinsWatchAd", header, {0, 1}, {80, -70}, U'\uF03D', [&s] {
        clickSound();
        s.ExtraCoinsWatchAd();
    }, 100);
    // A caption's position in this array is the number its button sends to ShowPanel, so "Packs"
    // sends 2. Reordering the names changes which number each one sends.
    const char* tabNames[] = {"Skins", "Level cars", "Packs"};
    for (int k = 0; k < 3; ++k)
        kit::captionButton(std::string("ShowPanel") + std::to_string(k), header, {0.5f, 0.5f}, {300, 90},
                           {-320.0f + 320.0f * static_cast<float>(k), -60}, tabNames[k], ui::kAccent, [&s, k] {
                               clickSound();
                               s.ShowPanel(k);
                           });
}

// Child 1: skins. Item k shows board colour k; item 0 is free.
GameObject* buildSkinsTab(GameObject* shop, Shop& s, const GameManagerCarSort& gm) {
    auto* skins = tabRoot("skins", shop, "Board colours (200 coins)");
    // Filled before the items are built because item 0 takes UnlockedSprite[0] below. The sprites
    // are named 0 to 3, matching the item indexes.
    for (int k = 0; k < 4; ++k) s.UnlockedSprite.push_back(namedSprite("UI/RoundedRect", k));
    GameObject* skinList = skins->child(1);
    for (int k = 0; k < 4; ++k) {
        // Two columns and two rows: k % 2 picks the column and k / 2 the row. For k = 3 that gives
        // x = -200 + 400 = 200 and y = -60 - 390 = -450.
        auto* item = kit::rect("skin" + std::to_string(k), skinList, {0.5f, 1}, {340, 340},
                               {-200.0f + 400.0f * static_cast<float>(k % 2), -60.0f - 390.0f * static_cast<float>(k / 2)});
        auto& img = kit::image(item, Color::bytes(235, 235, 240));
        // This sprite and UnlockedSprite[k] carry the same name, so exchanging one picture for the
        // other keeps the item's number.
        img.setSprite(namedSprite("UI/Panel", k));
        // The item pointer is captured by value, since the loop variable is gone by the time the
        // button is tapped.
        kit::button(item, [&s, item] {
            clickSound();
            s.ApplyTexture(item);
        });
        // The swatch becomes child 0 and the badge child 1, so the two must be made in this order.
        // MatColor needs at least four entries, because k runs from 0 to 3 without a check.
        kit::image(kit::stretched("swatch", item, 50, 50, 50, 50), gm.MatColor[static_cast<std::size_t>(k)], "UI/RoundedRect")
            .setRaycastTarget(false);
        auto* badge = lockBadge(item);
        if (k == 0) {
            badge->setActive(false);
            img.setSprite(s.UnlockedSprite[0]);
        }
    }
    return skinList;
}

// Child 2: the two cars earned by level.
GameObject* buildLevelCarsTab(GameObject* shop) {
    auto* byLevel = tabRoot("carsByLevel", shop, "Cars for reaching a level");
    const int levels[] = {100, 150};
    // The loop and the levels array are written for two cars. A third entry in kLevelCars stops
    // the build here instead of being left out of the shop unnoticed.
    static_assert(std::size(kLevelCars) == 2);
    for (int k = 0; k < 2; ++k) {
        // The items are stacked 340 apart for a height of 300, at y = -180 and y = -520.
        auto* item = kit::rect("levelCar" + std::to_string(k), byLevel->child(1), {0.5f, 1}, {820, 300},
                               {0, -180.0f - 340.0f * static_cast<float>(k)});
        kit::image(item, Color::bytes(230, 236, 245), "UI/RoundedRect");
        // Child 0 is the car's picture and child 1 the lock badge, as skins and packs have them.
        carPicture("picture", item, kLevelCars[k], {0, 35}, {400, 180});
        lockBadge(item);
        // Level and car are paired by index, so k = 1 shows level 150 beside kLevelCars[1].
        kit::lineRect("level", item, {0.5f, 0}, {700, 60}, {0, 45}, "", 40, ui::kInk).setText("Reach level {0}", {std::to_string(levels[k])});
    }
    return byLevel;
}

// Child 3: packs; item 0 plays every owned pack.
GameObject* buildPacksTab(GameObject* shop, Shop& s) {
    auto* byCoins = tabRoot("carsByCoins", shop, "Car packs");
    for (int p = 0; p < kPackCount; ++p) {
        auto* item = kit::rect("pack" + std::to_string(p), byCoins->child(1), {0.5f, 1}, {860, 160},
                               {0, -100.0f - 180.0f * static_cast<float>(p)});
        // The row itself is no raycast target; the button inside it carries the only tap handler
        // of the row.
        kit::image(item, Color::bytes(230, 236, 245), "UI/RoundedRect").setRaycastTarget(false);
        // Read once and used for both the caption and the button's closure, so the price shown and
        // the price passed on cannot differ.
        const int price = packPrice(p);
        auto* buy = kit::rect("ShowConfirmPanel", item, {1, 0.5f}, {300, 110}, {-30, 0});
        // The sprite's name is the pack number. The button object is handed to ShowConfirmPanel
        // along with the price, so the number travels with it.
        kit::image(buy, ui::kAccent).setSprite(namedSprite("UI/RoundedRect", p));
        kit::button(buy, [&s, price, buy] {
            clickSound();
            s.ShowConfirmPanel(price, buy);
        });
        // Row 0 shows words in place of its price, but its button still passes packPrice(0) like
        // the other rows.
        kit::lineRect("price", buy, {0.5f, 0.5f}, {280, 100}, {0, 0}, p == 0 ? "Play all" : std::to_string(price), 44,
                      Color::white());
        // Child 1 is the lock badge; the buy button is child 0.
        auto* badge = lockBadge(item);
        // lockBadge puts the badge at the upper right corner, where it would crowd the buy button,
        // so it is moved to the middle of the left edge.
        pg::RectTransform::of(*badge).place({0, 0.5f}, {80, 80}, {60, 0});
        auto& name = kit::lineRect("name", item, {0, 0.5f}, {370, 60}, {150, 38}, "All my packs", 40, ui::kInk);
        if (p > 0) name.setText("Pack {0}", {std::to_string(p)});
        // What the pack deals: a few of its kinds; "all my packs" shows one car of every pack.
        auto* cars = kit::rect("cars", item, {0, 0.5f}, {370, 70}, {150, -34});
        // Row 0 uses the preview index k as a pack number. With equal counts it shows one car from
        // each pack and never reaches past the last one.
        static_assert(kPackPreviewCount == kPackCount);
        for (int k = 0; k < kPackPreviewCount; ++k) {
            // Pack p starts at car 13 * p. Row 2 therefore takes its pictures from car 26 onwards,
            // while row 0 with k = 3 starts at car 39. A preview kind of 0 to 12 stays within its
            // pack.
            const int car = kPackSize * (p == 0 ? k : p) + kPackPreviewKinds[k];
            carPicture("car" + std::to_string(k), cars, car, {-148.0f + 74.0f * static_cast<float>(k), 0}, {72, 64});
        }
    }
    return byCoins;
}

// Child 4: the confirmation.
GameObject* buildConfirmPanel(GameObject* shop, Shop& s) {
    // Built after the tabs, so as the last child it stands over whichever of them is open. It
    // stays hidden until a purchase has to be confirmed.
    auto* confirm = kit::panel("ConfimPanel", shop, {760, 560}, {0, 0}, Color::white());
    kit::image(kit::rect("picture", confirm, {0.5f, 1}, {300, 110}, {0, -110}), ui::kAccent);
    kit::lineRect("question", confirm, {0.5f, 0.5f}, {700, 100}, {0, 20}, "Buy this pack?", 54, ui::kInk);
    kit::captionButton("PurchaseCar", confirm, {0.5f, 0.5f}, {300, 110}, {-170, -170}, "Buy", Color::bytes(80, 190, 110), [&s] {
        clickSound();
        s.PurchaseCar();
    });
    kit::captionButton("HideConfimPanel", confirm, {0.5f, 0.5f}, {300, 110}, {170, -170}, "Cancel", Color::bytes(200, 90, 90),
                       [&s] {
                           clickSound();
                           s.HideConfimPanel();
                       });
    confirm->setActive(false);
    return confirm;
}

// The component is added before any part is built because the buttons capture it. The order of the
// builder calls then fixes the child numbers noted above the builders, so a new part belongs at
// the end.
Shop& buildShop(GameObject* canvas, GameManagerCarSort& gm) {
    auto* shop = kit::panel("Shop", canvas, {1000, 1500}, {0, 0}, Color::bytes(250, 248, 242));
    auto& s = shop->addComponent<Shop>();
    s.GMref = &gm;
    buildShopHeader(shop, s);
    // buildSkinsTab returns the list itself, while the other two builders return the whole tab.
    // That is why their lists are taken with child(1) below, and their tabs can be hidden here.
    s.SkinsList = buildSkinsTab(shop, s, gm);
    GameObject* byLevel = buildLevelCarsTab(shop);
    GameObject* byCoins = buildPacksTab(shop, s);
    s.ConfimPanel = buildConfirmPanel(shop, s);
    s.CarsWlevelsList = byLevel->child(1);
    s.CarsWcoinsList = byCoins->child(1);
    s.tabOn = ui::kAccent;
    s.tabOff = Color::bytes(160, 170, 185);
    // Of the three tabs only the skins stay active, so they are the one in view when the shop is
    // first activated.
    byLevel->setActive(false);
    byCoins->setActive(false);
    shop->setActive(false);
    return s;
}

// Five stars stand 140 apart, from x = -280 to x = 280. The scale applies to each star and not to
// the row, so the stars can be animated one at a time.
GameObject* starRow(const std::string& name, GameObject* parent, Vec2 pos, float scale) {
    auto* row = kit::rect(name, parent, {0.5f, 0.5f}, {700, 140}, pos);
    for (int k = 0; k < 5; ++k) {
        auto& star = kit::lineRect("star" + std::to_string(k), row, {0.5f, 0.5f}, {130, 130},
                                   {-280.0f + 140.0f * static_cast<float>(k), 0}, pg::encodeUtf8(U'\uF005'), 110, ui::kGold,
                                   pg::Text::kIconFont);
        star.transform().setLocalScale({scale, scale, scale});
    }
    return row;
}

// The level, home and the tutorial, sharing and rating, and the shop's door; the balance sits over it.
void buildTopBar(GameObject* canvas, GameManagerCarSort& gm, Shop& shop) {
    auto* top = kit::uiObject("topBar", canvas);
    // Anchored to both upper corners with no extra width, the bar follows the canvas width and
    // keeps a height of 320.
    pg::RectTransform::of(*top).setLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, 320}, {0, 0});
    kit::image(top, Color::bytes(30, 40, 60, 150)).setRaycastTarget(false);
    roundButton("ExitMiniGame", top, {0, 1}, {95, -100}, U'\uF015', [&gm] {
        clickSound();
        gm.ExitMiniGame();
    }, 130);
    gm.LevelText = &kit::lineRect("LevelText", top, {0.5f, 1}, {500, 110}, {0, -100}, "", 72, Color::white());
    gm.LevelText->setText("Level {0}", {"1"});
    struct Small {
        const char* name;
        Vec2 anchor;
        float x;
        char32_t glyph;
        std::function<void()> fn;
    };
    // x is measured from the button's own anchor: 95 lies in from the left edge and -95 in from
    // the right. The callbacks hold gm and shop by reference, so both must live as long as the
    // buttons.
    const Small small[] = {
        {"PlayTutorial", {0, 1}, 95, U'\uF059', [&gm] { gm.PlayTutorial(); }},
        {"shareUs", {0, 1}, 225, U'\uF1E0', [&gm] { gm.shareUs(); }},
        {"likeUs", {0, 1}, 355, U'\uF164', [&gm] { gm.likeUs(); }},
        {"openShop", {1, 1}, -95, U'\uF07A', [&gm, &shop] { gm.openepanel(&shop.gameObject()); }},
    };
    // The callback is copied into each button's closure. The table is local to this function, so a
    // reference to its entry would dangle after the return.
    for (const Small& b : small)
        roundButton(b.name, top, b.anchor, {b.x, -245}, b.glyph, [fn = b.fn] {
            clickSound();
            fn();
        }, 100);
}

// The aids, each with its caption under it.
void buildAidBar(GameObject* canvas, GameManagerCarSort& gm) {
    auto* bottom = kit::uiObject("aidBar", canvas);
    // Raised by 160, the height of the promotion strip, so the bar covers the band from 160 to 460
    // above the bottom edge.
    pg::RectTransform::of(*bottom).setLayout({0, 0}, {1, 0}, {0.5f, 0}, {0, 300}, {0, 160});
    // The helper adds no click sound; a callback that wants one calls clickSound itself. It
    // returns the Button component, which the manager keeps in its fields.
    auto aid = [bottom](const char* name, float x, char32_t glyph, const char* caption, std::function<void()> fn) {
        // The aids are 160 wide with centres 216 apart, which leaves 56 between buttons and 26
        // between the 190 wide caption bands. A wider band or a sixth aid needs new positions.
        auto* o = roundButton(name, bottom, {0.5f, 0.5f}, {x, 20}, glyph, std::move(fn), 160);
        // A dark band under each caption: the board and its roads show through the bar.
        kit::image(kit::rect("captionBand", o, {0.5f, 0}, {190, 58}, {0, -30}), Color::bytes(30, 40, 60, 210), "UI/RoundedRect")
            .setRaycastTarget(false);
        kit::captionUnder(o, caption);
        return o->getComponent<pg::Button>();
    };
    // Five aids spread over the bar's width.
    gm.RestartButton = aid("RestartButton", -432, U'\uF021', "Restart", [&gm] { gm.RestartLevel(); });
    gm.undoButton = aid("undoButton", -216, U'\uF0E2', "Undo", [&gm] {
        clickSound();
        gm.WatchUndoAd();
    });
    gm.HintButton = aid("HintButton", 0, U'\uF0EB', "Hint", [&gm] {
        clickSound();
        gm.WatchHintAd();
    });
    gm.AddLaneButton = aid("AddLaneButton", 216, U'\uF067', "Lane", [&gm] {
        clickSound();
        gm.AddLaneWatchAd();
    });
    gm.SkipButton = aid("SkipButton", 432, U'\uF051', "Skip", [&gm] { gm.WatchAd(); });
}

// The promotion strip along the bottom edge: two banners in view and a third waiting at the right,
// so a slide never opens a gap.
void buildPromotionStrip(GameObject* canvas) {
    // A marker with the same anchor, pivot and position as the strip. It is a sibling and not a
    // child, so it keeps the starting place while the strip moves.
    auto* stripHome = kit::rect("DefaultTransform", canvas, {0, 0}, {10, 10}, {0, 0}, {0, 0});
    // The width is three banners of 540. The third starts at x = 1080, and the banners are named 0
    // to 2 from left to right.
    auto* strip = kit::rect("CustomAds", canvas, {0, 0}, {1620, 160}, {0, 0}, {0, 0});
    for (int k = 0; k < 3; ++k)
        kit::image(kit::rect(std::to_string(k), strip, {0, 0}, {540, 160}, {540.0f * static_cast<float>(k), 0}, {0, 0}));
    auto& ads = strip->addComponent<CustomAds>();
    ads.DefaultTransform = stripHome;
    for (int k = 0; k < strip->childCount(); ++k) {
        pg::GameObject* banner = strip->child(k);
        // Each banner passes itself to OpenAdLink, so the one handler can tell which was tapped.
        kit::button(banner, [&ads, banner] {
            clickSound();
            ads.OpenAdLink(banner);
        });
    }
}

// The level-complete panel, waiting off screen to the left, with its rating panel.
void buildCompletion(GameObject* canvas, GameManagerCarSort& gm, CoinsScript& coins) {
    // Left and Center are bare markers for the two places of the completion panel. The panel below
    // is created at the same -1400 as Left, so the two values should change together.
    gm.Left = kit::rect("Left", canvas, {0.5f, 0.5f}, {10, 10}, {-1400, 0});
    gm.Center = kit::rect("Center", canvas, {0.5f, 0.5f}, {10, 10}, {0, 0});
    auto* complete = kit::panel("CompletionPanel", canvas, {880, 980}, {-1400, 0});
    kit::lineRect("title", complete, {0.5f, 1}, {800, 120}, {0, -110}, "Level Complete!", 78, ui::kInk);
    starRow("stars", complete, {0, 230}, 1.0f);
    gm.MovesText = &kit::lineRect("moves", complete, {0.5f, 0.5f}, {800, 70}, {0, 125}, "", 46, ui::kInk);
    kit::lineRect("reward", complete, {0.5f, 0.5f}, {600, 100}, {0, 35}, "+20", 80, ui::kAccent);
    // The "+20" above is fixed text and is not read from this amount, so a new reward has to be
    // entered in both places.
    complete->addComponent<LevelReward>().amount = 20;
    // The button is stored in coins and calls back into it, which is why the scene builds the
    // coins before this panel.
    coins.DoubleCoinsBtn = &kit::captionButton("DoubleCoins", complete, {0.5f, 0.5f}, {560, 120}, {0, -110}, "Double coins",
                                               Color::bytes(80, 150, 230), [&coins] {
                                                   clickSound();
                                                   coins.DoubleCoins();
                                               });
    gm.TapToContinue = &kit::captionButton("TapToContinue", complete, {0.5f, 0.5f}, {560, 130}, {0, -280}, "Tap to continue",
                                           Color::bytes(80, 190, 110), [&gm] { gm.NextLevel(); });
    complete->setActive(false);
    gm.CompletionPanel = complete;

    // The rating panel, reached from the completion panel: stars pop in one by one.
    auto* rate = kit::stretched("RateUsPanel", canvas);
    // The half-transparent black dims the screen behind the box, and the panel is created after
    // the completion panel so that it stands over it.
    kit::image(rate, Color::bytes(0, 0, 0, 140));
    auto* rateBox = kit::panel("box", rate, {860, 760}, {0, 0});
    kit::lineRect("title", rateBox, {0.5f, 1}, {800, 110}, {0, -100}, "Enjoying the game?", 64, ui::kInk);
    // Scale 0 makes these stars invisible at first, unlike the full-size row on the completion
    // panel.
    gm.StarBase = starRow("StarBase", rateBox, {0, 60}, 0.0f);
    kit::captionButton("RateUs", rateBox, {0.5f, 0.5f}, {520, 120}, {0, -150}, "Rate us", ui::kAccent, [&gm] {
        clickSound();
        gm.RateUs();
    });
    roundButton("closeRateUs", rateBox, {1, 1}, {-60, -60}, U'\uF00D', [&gm, rate] {
        clickSound();
        gm.CloseRateUsPanel(rate);
    }, 90);
    rate->setActive(false);
    // Added last because its closure needs the rating panel, which is made after the completion
    // panel. On a tap the completion panel is hidden before the rating panel opens, so the two are
    // not shown together.
    roundButton("rateFromPanel", complete, {1, 1}, {-70, -70}, U'\uF005', [&gm, rate, complete] {
        clickSound();
        complete->setActive(false);
        gm.openepanel(rate);
        gm.OpenRateUsPanel();
    }, 100);
}

// No way left: undo or restart. It stands over the aid bar, so the whole board stays in view.
void buildNoWayPanel(GameObject* canvas, GameManagerCarSort& gm) {
    // The pivot is the centre, so y = 310 with a height of 300 covers 160 to 460, exactly the band
    // of the aid bar. It hides the bar's buttons, hence its own Undo and Restart.
    auto* noWay = kit::rect("NoWayPanel", canvas, {0.5f, 0}, {1040, 300}, {0, 310}, {0.5f, 0.5f});
    kit::image(noWay, ui::kPanel, "UI/Panel");
    kit::lineRect("text", noWay, {0.5f, 1}, {980, 100}, {0, -20}, "No way left to win!", 60, ui::kInk);
    kit::captionButton("Undo", noWay, {0.5f, 0.5f}, {360, 120}, {-200, -70}, "Undo", Color::bytes(80, 150, 230), [&gm] {
        clickSound();
        gm.WatchUndoAd();
    });
    kit::captionButton("Restart", noWay, {0.5f, 0.5f}, {360, 120}, {200, -70}, "Restart", Color::bytes(80, 190, 110),
                       [&gm] { gm.RestartLevel(); });
    noWay->setActive(false);
    gm.NoWayPanel = noWay;
}

// The loading overlay (nothing in the screen's own flow starts it).
void buildLoadingPanel(GameObject* canvas, GameManagerCarSort& gm) {
    auto* loading = kit::stretched("LoadingPanel", canvas);
    kit::image(loading, Color::bytes(30, 40, 60));
    auto& loadingCars = loading->addComponent<LoadingScript>();
    // All sixteen entries hold the same sprite.
    for (int k = 0; k < 16; ++k) loadingCars.Cars.push_back(pg::Assets::sprite("UI/AppIcon64"));
    auto& fill = kit::image(kit::rect("FillBar", loading, {0.5f, 0.5f}, {700, 40}, {0, -100}), ui::kAccent);
    // Filled horizontally, the bar shows progress through its fill amount while its rect stays the
    // same size. It starts empty.
    fill.setType(pg::ImageType::Filled);
    fill.setFillMethod(pg::FillMethod::Horizontal);
    fill.setFillAmount(0);
    // The bar is 700 wide and centred, so it begins at x = -350; the car starts at -325, just
    // inside that end.
    gm.Car = &kit::image(kit::rect("Car", loading, {0.5f, 0.5f}, {120, 120}, {-325, 0}));
    loading->setActive(false);
    gm.LoadingPanel = loading;
    gm.FillBar = &fill;
}

}  // namespace

GameManagerCarSort& buildCarSortScene() {
    pg::Engine& engine = pg::Engine::current();
    // All objects of the scene are made between beginBuild and endBuild. The two calls must stay
    // paired, so an early return added in between would have to end the build as well.
    engine.beginBuild();

    auto* camObject = pg::GameObject::create("Main Camera");
    // The manager is created first because the board world and nearly all the panels take a
    // reference to it and fill in its fields.
    auto& gm = camObject->addComponent<GameManagerCarSort>();
    BoardWorld world = buildBoardWorld(gm, camObject);
    gm.PlaneMat = world.board->getComponent<pg::MeshRenderer>();
    gm.cameraSetting = world.cameraSetting;
    // Both values are 10 more than the bars need: the top bar is 320 high and the aid bar ends at
    // 460. Resizing a bar means changing its value here too.
    world.cameraSetting->topBar = 330;
    world.cameraSetting->bottomBar = 470;

    GameObject* canvas = buildCanvas();
    // The shop is made first for the top bar's door, and moved over everything but the messages below.
    Shop& shop = buildShop(canvas, gm);
    buildTopBar(canvas, gm, shop);
    CoinsScript& coins = buildCoins(canvas);
    buildAidBar(canvas, gm);
    buildPromotionStrip(canvas);
    buildCompletion(canvas, gm, coins);
    buildNoWayPanel(canvas, gm);
    buildLoadingPanel(canvas, gm);
    // Creation order is drawing order among siblings. The shop, made first, would lie under the
    // bars and panels without this call, and the toast goes over it only because it is created
    // afterwards.
    shop.gameObject().transform().setAsLastSibling();
    // Over the level's title, between home and the coins: clear of the aids, the board and the shop.
    createToast(canvas, {0.5f, 1}, {400, 100}, {0, -40});

    // The holder is inactive and one unit in size, so this image is not drawn. It gives the
    // manager's icon field an image that carries the app icon sprite.
    auto* iconHolder = kit::rect("icon", canvas, {0.5f, 0.5f}, {1, 1});
    auto& iconImage = kit::image(iconHolder, Color::white(), "UI/AppIcon");
    iconImage.setRaycastTarget(false);
    iconHolder->setActive(false);
    gm.icon = &iconImage;

    engine.endBuild();
    return gm;
}

}  // namespace CarSort
