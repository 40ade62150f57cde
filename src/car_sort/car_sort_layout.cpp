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

GameObject* lockBadge(GameObject* item) {
    auto* badge = kit::uiObject("lock", item);
    pg::RectTransform::of(*badge).place({1, 1}, {80, 80}, {-30, -30});
    auto& img = badge->addComponent<pg::UiImage>();
    img.setSprite(pg::Assets::sprite("UI/Circle"));
    img.setColor(Color::bytes(40, 44, 56));
    img.setRaycastTarget(false);
    auto* glyph = kit::uiObject("glyph", badge);
    pg::RectTransform::of(*glyph).stretch();
    ui::label(glyph, ui::utf8(U'\uF023'), 44, Color::white(), true);
    return badge;
}

GameObject* tabRoot(const std::string& name, GameObject* shop, const std::string& title) {
    auto* tab = kit::uiObject(name, shop);
    pg::RectTransform::of(*tab).place({0.5f, 0.5f}, {960, 1100}, {0, -120});
    ui::textObject("title", tab, {0.5f, 1}, {900, 90}, {0, -50}, title, 56, ui::kInk);
    auto* list = kit::uiObject("list", tab);
    pg::RectTransform::of(*list).place({0.5f, 0.5f}, {920, 950}, {0, -60});
    return tab;
}

Shop& buildShop(GameObject* canvas, GameManagerCarSort& gm) {
    auto* shop = ui::panel("Shop", canvas, {1000, 1500}, {0, 0}, Color::bytes(250, 248, 242));
    auto& s = shop->addComponent<Shop>();
    s.GMref = &gm;
    // Child 0: the header with the tabs, the extra coins and the close button.
    auto* header = kit::uiObject("header", shop);
    pg::RectTransform::of(*header).place({0.5f, 1}, {1000, 260}, {0, -130});
    ui::textObject("title", header, {0.5f, 1}, {600, 90}, {0, -60}, "Shop", 70, ui::kInk);
    ui::roundButton("closeShop", header, {1, 1}, {-70, -70}, U'\uF00D', "", [shop] {
        clickSound();
        shop->setActive(false);
    }, 100);
    ui::roundButton("ExtraCoinsWatchAd", header, {0, 1}, {80, -70}, U'\uF03D', "", [&s] {
        clickSound();
        s.ExtraCoinsWatchAd();
    }, 100);
    const char* tabNames[] = {"Skins", "Level cars", "Packs"};
    for (int k = 0; k < 3; ++k)
        kit::captionButton(std::string("ShowPanel") + std::to_string(k), header, {0.5f, 0.5f}, {300, 90}, {-320.0f + 320.0f * static_cast<float>(k), -60},
                       tabNames[k], ui::kAccent, [&s, k] {
                           clickSound();
                           s.ShowPanel(k);
                       });
    // Child 1: skins. Item s shows board colour s; item 0 is free.
    auto* skins = tabRoot("skins", shop, "Board colours (200 coins)");
    for (int k = 0; k < 4; ++k) s.UnlockedSprite.push_back(namedSprite("UI/RoundedRect", k));
    GameObject* skinList = skins->child(1);
    for (int k = 0; k < 4; ++k) {
        auto* item = kit::uiObject("skin" + std::to_string(k), skinList);
        pg::RectTransform::of(*item).place({0.5f, 1}, {340, 340}, {-200.0f + 400.0f * static_cast<float>(k % 2), -60.0f - 390.0f * static_cast<float>(k / 2)});
        auto& img = item->addComponent<pg::UiImage>();
        img.setSprite(namedSprite("UI/Panel", k));
        img.setColor(Color::bytes(235, 235, 240));
        item->addComponent<pg::Button>().onClick().addListener([&s, item] {
            clickSound();
            s.ApplyTexture(item);
        });
        auto* swatch = kit::uiObject("swatch", item);
        pg::RectTransform::of(*swatch).stretch(50, 50, 50, 50);
        auto& sw = swatch->addComponent<pg::UiImage>();
        sw.setSprite(pg::Assets::sprite("UI/RoundedRect"));
        sw.setColor(gm.MatColor[static_cast<std::size_t>(k)]);
        sw.setRaycastTarget(false);
        auto* badge = lockBadge(item);
        if (k == 0) {
            badge->setActive(false);
            img.setSprite(s.UnlockedSprite[0]);
        }
    }
    // Child 2: the two cars earned by level.
    auto* byLevel = tabRoot("carsByLevel", shop, "Cars for reaching a level");
    const int levels[] = {100, 150};
    for (int k = 0; k < 2; ++k) {
        auto* item = kit::uiObject("levelCar" + std::to_string(k), byLevel->child(1));
        pg::RectTransform::of(*item).place({0.5f, 1}, {820, 300}, {0, -180.0f - 340.0f * static_cast<float>(k)});
        auto& img = item->addComponent<pg::UiImage>();
        img.setSprite(pg::Assets::sprite("UI/RoundedRect"));
        img.setColor(Color::bytes(230, 236, 245));
        lockBadge(item);
        ui::textObject("caption", item, {0.5f, 0.5f}, {700, 120}, {0, 0},
                       ui::utf8(U'\uF1B9') + "", 90, ui::kInk, true);
        ui::textObject("level", item, {0.5f, 0}, {700, 60}, {0, 45}, "", 40, ui::kInk)
            ->getComponent<pg::Text>()
            ->setText("Reach level {0}", {std::to_string(levels[k])});
    }
    // Child 3: packs; item 0 plays every owned pack.
    auto* byCoins = tabRoot("carsByCoins", shop, "Car packs");
    for (int p = 0; p < kPackCount; ++p) {
        auto* item = kit::uiObject("pack" + std::to_string(p), byCoins->child(1));
        pg::RectTransform::of(*item).place({0.5f, 1}, {860, 160}, {0, -100.0f - 180.0f * static_cast<float>(p)});
        auto& bg = item->addComponent<pg::UiImage>();
        bg.setSprite(pg::Assets::sprite("UI/RoundedRect"));
        bg.setColor(Color::bytes(230, 236, 245));
        bg.setRaycastTarget(false);
        const int price = packPrice(p);
        auto* buy = kit::uiObject("ShowConfirmPanel", item);
        pg::RectTransform::of(*buy).place({1, 0.5f}, {300, 110}, {-30, 0});
        auto& buyImg = buy->addComponent<pg::UiImage>();
        buyImg.setSprite(namedSprite("UI/RoundedRect", p));
        buyImg.setColor(ui::kAccent);
        buy->addComponent<pg::Button>().onClick().addListener([&s, price, buy] {
            clickSound();
            s.ShowConfirmPanel(price, buy);
        });
        ui::textObject("price", buy, {0.5f, 0.5f}, {280, 100}, {0, 0}, p == 0 ? "Play all" : std::to_string(price), 44,
                       Color::white());
        // Child 1 is the lock badge; the buy button is child 0.
        auto* badge = lockBadge(item);
        pg::RectTransform::of(*badge).place({0, 0.5f}, {80, 80}, {60, 0});
        auto& name = *ui::textObject("name", item, {0, 0.5f}, {400, 100}, {120, 0}, "All my packs", 46, ui::kInk)->getComponent<pg::Text>();
        if (p > 0) name.setText("Pack {0}", {std::to_string(p)});
    }
    // Child 4: the confirmation.
    auto* confirm = ui::panel("ConfimPanel", shop, {760, 560}, {0, 0}, Color::white());
    auto* picture = kit::uiObject("picture", confirm);
    pg::RectTransform::of(*picture).place({0.5f, 1}, {300, 110}, {0, -110});
    picture->addComponent<pg::UiImage>().setColor(ui::kAccent);
    ui::textObject("question", confirm, {0.5f, 0.5f}, {700, 100}, {0, 20}, "Buy this pack?", 54, ui::kInk);
    kit::captionButton("PurchaseCar", confirm, {0.5f, 0.5f}, {300, 110}, {-170, -170}, "Buy", Color::bytes(80, 190, 110), [&s] {
        clickSound();
        s.PurchaseCar();
    });
    kit::captionButton("HideConfimPanel", confirm, {0.5f, 0.5f}, {300, 110}, {170, -170}, "Cancel", Color::bytes(200, 90, 90), [&s] {
        clickSound();
        s.HideConfimPanel();
    });
    confirm->setActive(false);
    s.SkinsList = skinList;
    s.CarsWlevelsList = byLevel->child(1);
    s.CarsWcoinsList = byCoins->child(1);
    s.ConfimPanel = confirm;
    byLevel->setActive(false);
    byCoins->setActive(false);
    shop->setActive(false);
    return s;
}

GameObject* starRow(const std::string& name, GameObject* parent, Vec2 pos, float scale) {
    auto* row = kit::uiObject(name, parent);
    pg::RectTransform::of(*row).place({0.5f, 0.5f}, {700, 140}, pos);
    for (int k = 0; k < 5; ++k) {
        auto* star = ui::textObject("star" + std::to_string(k), row, {0.5f, 0.5f}, {130, 130},
                                    {-280.0f + 140.0f * static_cast<float>(k), 0}, ui::utf8(U'\uF005'), 110, ui::kGold, true);
        star->transform().setLocalScale({scale, scale, scale});
    }
    return row;
}

}  // namespace

GameManagerCarSort& buildCarSortScene() {
    pg::Engine& engine = pg::Engine::current();
    engine.beginBuild();

    auto* camObject = pg::GameObject::create("Main Camera");
    auto& gm = camObject->addComponent<GameManagerCarSort>();
    BoardWorld world = buildBoardWorld(gm, camObject);
    gm.PlaneMat = world.board->getComponent<pg::MeshRenderer>();
    gm.cameraSetting = world.cameraSetting;
    world.cameraSetting->topBar = 330;
    world.cameraSetting->bottomBar = 470;

    GameObject* canvas = buildCanvas();
    auto* top = kit::uiObject("topBar", canvas);
    pg::RectTransform::of(*top).setLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, 320}, {0, 0});
    auto& topBg = top->addComponent<pg::UiImage>();
    topBg.setColor(Color::bytes(30, 40, 60, 150));
    topBg.setRaycastTarget(false);
    ui::roundButton("ExitMiniGame", top, {0, 1}, {95, -100}, U'\uF015', "", [&gm] {
        clickSound();
        gm.ExitMiniGame();
    }, 130);
    gm.LevelText = ui::textObject("LevelText", top, {0.5f, 1}, {500, 110}, {0, -100}, "", 72, Color::white())
                       ->getComponent<pg::Text>();
    gm.LevelText->setText("Level {0}", {"1"});
    CoinsScript& coins = buildCoins(canvas);
    ui::roundButton("PlayTutorial", top, {0, 1}, {95, -245}, U'\uF059', "", [&gm] {
        clickSound();
        gm.PlayTutorial();
    }, 100);
    ui::roundButton("shareUs", top, {0, 1}, {225, -245}, U'\uF1E0', "", [&gm] {
        clickSound();
        gm.shareUs();
    }, 100);
    ui::roundButton("likeUs", top, {0, 1}, {355, -245}, U'\uF164', "", [&gm] {
        clickSound();
        gm.likeUs();
    }, 100);
    Shop& shop = buildShop(canvas, gm);
    ui::roundButton("openShop", top, {1, 1}, {-95, -245}, U'\uF07A', "", [&gm, &shop] {
        clickSound();
        gm.openepanel(&shop.gameObject());
    }, 100);

    auto* bottom = kit::uiObject("aidBar", canvas);
    pg::RectTransform::of(*bottom).setLayout({0, 0}, {1, 0}, {0.5f, 0}, {0, 300}, {0, 160});
    gm.RestartButton = &ui::roundButton("RestartButton", bottom, {0.5f, 0.5f}, {-390, 20}, U'\uF021', "Restart", [&gm] { gm.RestartLevel(); });
    gm.undoButton = &ui::roundButton("undoButton", bottom, {0.5f, 0.5f}, {-130, 20}, U'\uF0E2', "Undo", [&gm] {
        clickSound();
        gm.WatchUndoAd();
    });
    gm.AddLaneButton = &ui::roundButton("AddLaneButton", bottom, {0.5f, 0.5f}, {130, 20}, U'\uF067', "Lane", [&gm] {
        clickSound();
        gm.AddLaneWatchAd();
    });
    gm.SkipButton = &ui::roundButton("SkipButton", bottom, {0.5f, 0.5f}, {390, 20}, U'\uF051', "Skip", [&gm] { gm.WatchAd(); });

    // The promotion strip along the bottom edge: two banners in view and a third waiting at the
    // right, so a slide never opens a gap.
    auto* stripHome = kit::uiObject("DefaultTransform", canvas);
    pg::RectTransform::of(*stripHome).place({0, 0}, {10, 10}, {0, 0}, {0, 0});
    auto* strip = kit::uiObject("CustomAds", canvas);
    pg::RectTransform::of(*strip).place({0, 0}, {1620, 160}, {0, 0}, {0, 0});
    for (int k = 0; k < 3; ++k) {
        auto* banner = kit::uiObject(std::to_string(k), strip);
        pg::RectTransform::of(*banner).place({0, 0}, {540, 160}, {540.0f * static_cast<float>(k), 0}, {0, 0});
        banner->addComponent<pg::UiImage>();
    }
    auto& ads = strip->addComponent<CustomAds>();
    ads.DefaultTransform = stripHome;
    for (int k = 0; k < strip->childCount(); ++k) {
        pg::GameObject* banner = strip->child(k);
        banner->addComponent<pg::Button>().onClick().addListener([&ads, banner] {
            clickSound();
            ads.OpenAdLink(banner);
        });
    }

    // The level-complete panel waits off screen to the left.
    auto* left = kit::uiObject("Left", canvas);
    pg::RectTransform::of(*left).place({0.5f, 0.5f}, {10, 10}, {-1400, 0});
    auto* center = kit::uiObject("Center", canvas);
    pg::RectTransform::of(*center).place({0.5f, 0.5f}, {10, 10}, {0, 0});
    auto* complete = ui::panel("CompletionPanel", canvas, {880, 980}, {-1400, 0});
    ui::textObject("title", complete, {0.5f, 1}, {800, 120}, {0, -110}, "Level Complete!", 78, ui::kInk);
    starRow("stars", complete, {0, 230}, 1.0f);
    auto* reward = ui::textObject("reward", complete, {0.5f, 0.5f}, {600, 110}, {0, 60}, "+20", 80, ui::kAccent);
    auto& levelReward = complete->addComponent<LevelReward>();
    levelReward.amount = 20;
    (void)reward;
    coins.DoubleCoinsBtn = &kit::captionButton("DoubleCoins", complete, {0.5f, 0.5f}, {560, 120}, {0, -110}, "Double coins", Color::bytes(80, 150, 230), [&coins] {
        clickSound();
        coins.DoubleCoins();
    });
    gm.TapToContinue = &kit::captionButton("TapToContinue", complete, {0.5f, 0.5f}, {560, 130}, {0, -280}, "Tap to continue", Color::bytes(80, 190, 110),
                                       [&gm] { gm.NextLevel(); });
    complete->setActive(false);

    // The rating panel, reached from the completion panel: stars pop in one by one.
    auto* rate = kit::uiObject("RateUsPanel", canvas);
    pg::RectTransform::of(*rate).stretch();
    auto& dim = rate->addComponent<pg::UiImage>();
    dim.setColor(Color::bytes(0, 0, 0, 140));
    auto* rateBox = ui::panel("box", rate, {860, 760}, {0, 0});
    ui::textObject("title", rateBox, {0.5f, 1}, {800, 110}, {0, -100}, "Enjoying the game?", 64, ui::kInk);
    auto* stars = starRow("StarBase", rateBox, {0, 60}, 0.0f);
    kit::captionButton("RateUs", rateBox, {0.5f, 0.5f}, {520, 120}, {0, -150}, "Rate us", ui::kAccent, [&gm] {
        clickSound();
        gm.RateUs();
    });
    ui::roundButton("closeRateUs", rateBox, {1, 1}, {-60, -60}, U'\uF00D', "", [&gm, rate] {
        clickSound();
        gm.CloseRateUsPanel(rate);
    }, 90);
    rate->setActive(false);
    ui::roundButton("rateFromPanel", complete, {1, 1}, {-70, -70}, U'\uF005', "", [&gm, rate, complete] {
        clickSound();
        complete->setActive(false);
        gm.openepanel(rate);
        gm.OpenRateUsPanel();
    }, 100);

    // No way left: undo or restart.
    auto* noWay = ui::panel("NoWayPanel", canvas, {900, 420}, {0, 420});
    ui::textObject("text", noWay, {0.5f, 1}, {860, 140}, {0, -90}, "No way left to win!", 60, ui::kInk);
    kit::captionButton("Undo", noWay, {0.5f, 0.5f}, {360, 120}, {-200, -90}, "Undo", Color::bytes(80, 150, 230), [&gm] {
        clickSound();
        gm.WatchUndoAd();
    });
    kit::captionButton("Restart", noWay, {0.5f, 0.5f}, {360, 120}, {200, -90}, "Restart", Color::bytes(80, 190, 110), [&gm] { gm.RestartLevel(); });
    noWay->setActive(false);

    // The loading overlay (nothing in the screen's own flow starts it).
    auto* loading = kit::uiObject("LoadingPanel", canvas);
    pg::RectTransform::of(*loading).stretch();
    loading->addComponent<pg::UiImage>().setColor(Color::bytes(30, 40, 60));
    auto& loadingCars = loading->addComponent<LoadingScript>();
    for (int k = 0; k < 16; ++k) loadingCars.Cars.push_back(pg::Assets::sprite("UI/AppIcon64"));
    auto* bar = kit::uiObject("FillBar", loading);
    pg::RectTransform::of(*bar).place({0.5f, 0.5f}, {700, 40}, {0, -100});
    auto& fill = bar->addComponent<pg::UiImage>();
    fill.setType(pg::ImageType::Filled);
    fill.setFillMethod(pg::FillMethod::Horizontal);
    fill.setFillAmount(0);
    fill.setColor(ui::kAccent);
    auto* car = kit::uiObject("Car", loading);
    pg::RectTransform::of(*car).place({0.5f, 0.5f}, {120, 120}, {-325, 0});
    auto& carImg = car->addComponent<pg::UiImage>();
    loading->setActive(false);

    // The shop covers everything but the messages.
    shop.gameObject().transform().setAsLastSibling();
    createToast(canvas);
    auto* iconHolder = kit::uiObject("icon", canvas);
    pg::RectTransform::of(*iconHolder).place({0.5f, 0.5f}, {1, 1});
    auto& iconImage = iconHolder->addComponent<pg::UiImage>();
    iconImage.setSprite(pg::Assets::sprite("UI/AppIcon"));
    iconImage.setRaycastTarget(false);
    iconHolder->setActive(false);

    gm.Left = left;
    gm.Center = center;
    gm.CompletionPanel = complete;
    gm.StarBase = stars;
    gm.icon = &iconImage;
    gm.NoWayPanel = noWay;
    gm.LoadingPanel = loading;
    gm.FillBar = &fill;
    gm.Car = &carImg;

    engine.endBuild();
    return gm;
}

}  // namespace CarSort
