// The shop: board skins for coins, car packs for coins, and the two cars earned by level.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace pg {
class Sprite;
}

namespace CarSort {

class GameManagerCarSort;

class Shop : public pg::Component {
public:
    static constexpr int kSkinPrice = 200;

    std::vector<std::shared_ptr<pg::Sprite>> UnlockedSprite;
    pg::GameObject* SkinsList = nullptr;
    pg::GameObject* CarsWlevelsList = nullptr;
    pg::GameObject* CarsWcoinsList = nullptr;
    pg::GameObject* ConfimPanel = nullptr;
    GameManagerCarSort* GMref = nullptr;
    pg::GameObject* SelectedItem = nullptr;
    pg::GameObject* SelectedSkin = nullptr;
    pg::Color SelectedSkinColor = pg::Color::white();
    int SelectedItemPrice = 0;
    int prevPanel = 0;
    static constexpr int kTabCount = 3;
    // The tab buttons' colours: the shown tab's, and the others'.
    pg::Color tabOn = pg::Color::white();
    pg::Color tabOff = pg::Color::white();

    void start() override;
    void onEnable() override;

    // Each takes the pressed control (the buttons pass themselves); without one, the control the
    // event system has selected.
    void ShowConfirmPanel(int coins, pg::GameObject* pressedButton = nullptr);
    void PurchaseCar();
    void HideConfimPanel();
    void ApplyTexture(pg::GameObject* pressedSkin = nullptr);
    void ShowPanel(int nextPanel);
    void ExtraCoinsWatchAd();
    void rewardedExtraCoinsEvent(bool watched);
    void ShowLocksOfSkins();
    void ShowLocksOfCarswCoins();
    void ShowLocksOfCarswLevels();

    // Tab k (0 to kTabCount - 1) as a child of the shop.
    pg::GameObject* tab(int k) const;

private:
    void markTab(int selected);
};

// The cars earned at levels 100 and 150.
inline constexpr int kLevelCars[] = {17, 18};
// A pack's row shows these kinds of its cars (a sedan, a fire truck, a bus, an ice cream van, a mini).
inline constexpr int kPackPreviewCount = 5;
inline constexpr int kPackPreviewKinds[kPackPreviewCount] = {0, 4, 5, 9, 12};
// A car's picture: seen from above, front to the right.
inline std::string carIconPath(int car) { return "CarSort/CarIcons/" + std::to_string(car); }

// The price of car pack p in the shop.
inline int packPrice(int p) { return 300 * p; }

}  // namespace CarSort
