// Coins and the shop on the real screen: the count-up, doubling, packs, skins, level rewards, tabs.
#include <set>

#include "car_sort/shop.h"
#include "car_sort_fixture.h"
#include "platform/render/mesh.h"

namespace {

// One row of the count-up table: a grant, the size of one counter step and the number of whole
// steps. The two multiplied may fall short of the grant: 102 gives 20 steps of 5, which is 100,
// with 2 coins over.
struct CountUp {
    int grant, step, steps;
};

TEST(CoinCountUp, StepsFollowTheGrant) {
    // The rows sit on both sides of each change of step: 99 counts by 1, 100 to 999 by 5, 1001 and
    // up by 100, while exactly 1000 counts by 1. The number of steps is the quotient rounded down,
    // so 999 / 5 gives 199 and 2050 / 100 gives 20.
    const CountUp table[] = {{99, 1, 99},     {100, 5, 20}, {999, 5, 199}, {1000, 1, 1000},
                             {1001, 100, 10}, {20, 1, 20},  {102, 5, 20},  {2050, 100, 20}};
    for (auto c : table) {
        int step = 0, steps = 0;
        CarSort::CoinsScript::countUpSteps(c.grant, step, steps);
        EXPECT_EQ(step, c.step) << c.grant;
        EXPECT_EQ(steps, c.steps) << c.grant;
    }
}

class Shop : public CarSortFixture {
protected:
    // Looked up by path on every call and dereferenced at once, so a test has to call open()
    // first.
    CarSort::Shop& shop() { return *engine->find("Canvas/Shop")->getComponent<CarSort::Shop>(); }
    CarSort::CoinsScript& coins() { return *CarSort::CoinsScript::Instance; }
    void openShop() {
        press(engine->find("Canvas/topBar/openShop")->getComponent<pg::Button>());
        frames(1);
    }
    // A pack's row holds its buy button at child 0 and its badge at child 1; the row index is the
    // pack number.
    pg::Button* packBuy(int p) { return shop().CarsWcoinsList->child(p)->child(0)->getComponent<pg::Button>(); }
    pg::GameObject* packBadge(int p) { return shop().CarsWcoinsList->child(p)->child(1); }
    // A skin's button is on the item itself, and its lock badge is child 1.
    pg::GameObject* skin(int s) { return shop().SkinsList->child(s); }
};

TEST_F(Shop, AGrantIsStoredWholeAtOnceAndTheCounterCountsUpToIt) {
    open(5);
    // Set after open(), so the count starts at 7: 102 coins run as 20 steps of 5.
    store.setInt("Coins", 7);
    coins().AddCoins(102);
    EXPECT_EQ(store.getInt("Coins", 0), 109) << "stored before the count starts: leaving now keeps it all";
    frames(1);
    int burst = 0;
    // Counts only filled slots, since a slot goes back to null once its flying coin is gone.
    for (auto* c : coins().coin) burst += c != nullptr;
    EXPECT_EQ(burst, 10);
    // Ten steps at one a second show 7 + 50 = 57; the extra 0.05 lets the tenth land without
    // reaching the eleventh.
    seconds(10.05f);
    EXPECT_EQ(coins().coinText->text(), "57");
    EXPECT_EQ(store.getInt("Coins", 0), 109);
    seconds(10.05f);
    EXPECT_EQ(coins().coinText->text(), "109") << "the count ends on the stored balance, the odd coins included";
    seconds(3);
    EXPECT_EQ(store.getInt("Coins", 0), 109);
    for (auto* c : coins().coin) EXPECT_EQ(c, nullptr) << "the burst is gone a second after it lands";
}

TEST_F(Shop, CountersAtTheirTopStayThere) {
    open(5);
    // Five below the largest int, so a plain sum with 20 would overflow; the balance has to stop
    // at the limit.
    store.setInt("Coins", 2147483647 - 5);
    coins().AddCoins(20);
    EXPECT_EQ(store.getInt("Coins", 0), 2147483647);
    seconds(25);
    EXPECT_EQ(coins().coinText->text(), "2147483647");
    store.setInt("SkipCount", 2147483647);
    store.setInt("maxRenderNumber", 3);  // no unlock: the skip count only grows
    gm->SkipLevel();
    EXPECT_EQ(store.getInt("SkipCount", 0), 2147483647);
}

TEST_F(Shop, DoublingRepeatsTheLatestGrantOnce) {
    open(5);
    store.setInt("Coins", 0);
    ads->setReady(pg::AdKind::RewardedVideo, true);
    // Asked before there is any grant: a watched ad then has nothing to repeat.
    coins().DoubleCoins();
    ads->tick(0.1);
    seconds(2);
    // The default of -1 tells a stored zero from a missing key.
    EXPECT_EQ(store.getInt("Coins", -1), 0) << "nothing granted yet, nothing doubled";
    coins().AddCoins(20);
    coins().DoubleCoins();
    ads->tick(0.1);
    // The button locks after the doubling, so one grant cannot be doubled twice.
    EXPECT_FALSE(coins().DoubleCoinsBtn->interactable());
    seconds(20.1f);
    EXPECT_EQ(store.getInt("Coins", 0), 40);
}

TEST_F(Shop, AWonLevelGrantsItsCoins) {
    open(4);
    store.setInt("Coins", 10);
    // Has to come straight after open(), before the lanes register. Only the lone B is out of
    // place, so one move from lane 2 to lane 1 wins the level.
    arrange({"AAAA", "BBB", "B", ""});
    seconds(2.2f);
    move(2, 1);
    rest();
    seconds(1.5f);
    ASSERT_TRUE(gm->CompletionPanel->activeSelf());
    EXPECT_EQ(coins().latestCoinsValue, 20);
    EXPECT_TRUE(coins().DoubleCoinsBtn->interactable());
    seconds(20.1f);
    EXPECT_EQ(store.getInt("Coins", 0), 30);
}

TEST_F(Shop, BuyingAPackChargesItsPriceAndTheNextLevelDrawsFromIt) {
    open(5);
    store.setInt("Coins", 1000);
    openShop();
    press(engine->find("Canvas/Shop/header/ShowPanel2")->getComponent<pg::Button>());
    auto from = mark();
    // The row's button only opens the confirmation; the coins are charged when PurchaseCar is
    // pressed there.
    press(packBuy(2));
    ASSERT_TRUE(shop().ConfimPanel->activeSelf());
    press(shop().ConfimPanel->transform().find("PurchaseCar")->gameObject().getComponent<pg::Button>());
    EXPECT_FALSE(shop().ConfimPanel->activeSelf());
    EXPECT_EQ(store.getInt("Coins", 0), 1000 - CarSort::packPrice(2));
    EXPECT_EQ(store.getInt("2pack", 0), 1);
    EXPECT_EQ(store.getInt("DefaultPack", 0), 2);
    EXPECT_FALSE(packBadge(2)->activeSelf());
    EXPECT_TRUE(toasted("New Pack Purchased", from));
    // The purchase changes the pool to draw from at once, but the cars already dealt stay, so
    // mySelectedCars is checked only after the next deal.
    for (auto* t : gm->pourCar) EXPECT_TRUE(std::stoi(t->name) >= 26 && std::stoi(t->name) <= 38) << t->name;
    gm->SkipLevel();
    untilDealt();
    for (auto* t : gm->mySelectedCars) EXPECT_TRUE(std::stoi(t->name) >= 26 && std::stoi(t->name) <= 38) << t->name;
    // A new mark, so toasts from the first purchase cannot satisfy the checks below.
    from = mark();
    press(packBuy(2));
    EXPECT_TRUE(toasted("Already Bought This Item", from));
    EXPECT_FALSE(shop().ConfimPanel->activeSelf());
    press(packBuy(4));
    EXPECT_TRUE(toasted("Not Enough Coins.", from));
    EXPECT_FALSE(shop().ConfimPanel->activeSelf());
    // Row 0 plays every unlocked pack: it is stored as -1 and costs nothing.
    press(packBuy(0));
    EXPECT_TRUE(toasted("All Unlocked Packs Added", from));
    EXPECT_EQ(store.getInt("DefaultPack", 0), -1);
    EXPECT_EQ(store.getInt("Coins", 0), 1000 - CarSort::packPrice(2));
}

TEST_F(Shop, ASkinIsBoughtOnTheFirstTapAndAppliedOnTheSecond) {
    open(5);
    store.setInt("Coins", 250);
    openShop();
    auto from = mark();
    press(skin(2)->getComponent<pg::Button>());
    // The skin costs 200 of the 250 coins; the 50 left are too few for skin 3 further down.
    EXPECT_EQ(store.getInt("Coins", 0), 50);
    EXPECT_FALSE(skin(2)->child(1)->activeSelf());
    EXPECT_EQ(store.getInt("2skinlocked", 0), 1);
    EXPECT_EQ(store.getInt("Material", 0), 0) << "buying does not apply it";
    EXPECT_TRUE(toasted("New Skin Unlocked", from));
    press(skin(2)->getComponent<pg::Button>());
    EXPECT_EQ(store.getInt("Material", 0), 2);
    EXPECT_EQ(gm->PlaneMat->material()->color(), gm->MatColor[2]);
    EXPECT_TRUE(toasted("Skin Applied.", from));
    press(skin(3)->getComponent<pg::Button>());
    EXPECT_TRUE(toasted("Not Enough Coins.", from));
    EXPECT_TRUE(skin(3)->child(1)->activeSelf());
    EXPECT_EQ(store.getInt("Coins", 0), 50);
    // Later levels take the colour from the stored choice.
    gm->SkipLevel();
    untilDealt();
    frames(2);
    EXPECT_EQ(gm->PlaneMat->material()->color(), gm->MatColor[2]);
}

// What a level should have unlocked: first is car 17, second is car 18.
struct RewardCase {
    int level;
    bool first, second;
};

class LevelRewards : public Shop, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(LevelRewards, ReachingTheLevelUnlocksTheCar) {
    const auto c = GetParam();
    // The level is set directly, without playing those before it, so at 150 the reward for 100
    // must be given as well.
    open(c.level);
    openShop();
    for (int k = 0; k < 2; ++k) {
        pg::GameObject* item = shop().CarsWlevelsList->child(k);
        EXPECT_EQ(item->child(1)->name(), "lock") << "the badge at child 1, as skins and packs have it";
        EXPECT_EQ(!item->child(1)->activeSelf(), k == 0 ? c.first : c.second);
        EXPECT_TRUE(item->child(0)->activeSelf()) << "the car's picture stays";
    }
    // Despite the key's name, a stored 1 means the car is unlocked.
    EXPECT_EQ(store.getInt("17locked", 0) == 1, c.first);
    EXPECT_EQ(store.getInt("18locked", 0) == 1, c.second);
}

// The shop shows the cars it gives: each level reward the car its level unlocks, each pack row cars
// of that pack, and the row that plays every pack one car from each.
TEST_F(Shop, ItemsShowPicturesOfTheCarsTheyGive) {
    open(5);
    openShop();
    auto carShown = [](pg::GameObject* picture) {
        auto* img = picture->getComponent<pg::UiImage>();
        EXPECT_TRUE(img && img->sprite() && img->sprite()->texture()) << picture->name() << " has no picture";
        // The failure is already recorded above; -1 only lets the lambda return without touching a
        // missing texture.
        if (!img || !img->sprite() || !img->sprite()->texture()) return -1;
        const std::string& path = img->sprite()->texture()->name();
        EXPECT_EQ(path.rfind("CarSort/CarIcons/", 0), 0u) << path;
        return std::stoi(path.substr(path.rfind('/') + 1));
    };
    EXPECT_EQ(carShown(shop().CarsWlevelsList->child(0)->child(0)), 17) << "the car \"17locked\" gives";
    EXPECT_EQ(carShown(shop().CarsWlevelsList->child(1)->child(0)), 18) << "the car \"18locked\" gives";
    for (int p = 0; p < CarSort::kPackCount; ++p) {
        pg::Transform* cars = shop().CarsWcoinsList->child(p)->transform().find("cars");
        ASSERT_NE(cars, nullptr) << p;
        std::set<int> packs;
        for (int k = 0; k < cars->childCount(); ++k) {
            const int car = carShown(&cars->getChild(k)->gameObject());
            // Cars are numbered pack after pack, so whole division by the pack size gives the
            // pack.
            packs.insert(car / CarSort::kPackSize);
            if (p > 0) {
                EXPECT_EQ(car / CarSort::kPackSize, p) << "pack " << p << " shows car " << car;
            }
        }
        EXPECT_GE(cars->childCount(), 3) << p;
        if (p == 0) {
            EXPECT_EQ(static_cast<int>(packs.size()), CarSort::kPackCount) << "every pack in the row that plays them all";
        }
    }
}

// One level below the first threshold, then each threshold itself, which shows that reaching the
// level is enough.
INSTANTIATE_TEST_SUITE_P(Levels, LevelRewards,
                         ::testing::Values(RewardCase{99, false, false}, RewardCase{100, true, false}, RewardCase{150, true, true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// A tab shows at once and alone, however fast the taps come, and its button is marked.
TEST_F(Shop, TabsShowAtOnceOneAtATimeAndTheShownOneIsMarked) {
    open(5);
    openShop();
    auto tabButton = [&](int k) {
        return engine->find("Canvas/Shop/header/ShowPanel" + std::to_string(k))->getComponent<pg::Button>();
    };
    // Collects every active tab, so both an empty shop and two overlapping tabs fail the
    // comparison.
    auto shown = [&] {
        std::vector<int> out;
        for (int k = 0; k < CarSort::Shop::kTabCount; ++k)
            if (shop().tab(k)->activeSelf()) out.push_back(k);
        return out;
    };
    auto marked = [&](int k) { return tabButton(k)->gameObject().getComponent<pg::UiImage>()->color() == shop().tabOn; };
    EXPECT_EQ(shown(), std::vector<int>{0});
    EXPECT_TRUE(marked(0));
    press(tabButton(2));
    EXPECT_EQ(shown(), std::vector<int>{2}) << "no empty panel while it opens";
    EXPECT_TRUE(marked(2));
    EXPECT_FALSE(marked(0));
    // Each press runs a single frame, so the next tap can arrive while the last tab is still
    // opening. The final tap, tab 1, has to win.
    for (int k : {1, 2, 0, 1, 2, 1}) press(tabButton(k));
    seconds(3);
    EXPECT_EQ(shown(), std::vector<int>{1}) << "quick taps never leave two tabs over each other";
    // The opening must end at full scale even after being interrupted.
    EXPECT_EQ(shop().tab(1)->transform().localScale(), pg::Vec3(1, 1, 1));
    EXPECT_FALSE(shop().ConfimPanel->activeSelf()) << "the confirmation is no tab";
    EXPECT_TRUE(marked(1));
}

}  // namespace
