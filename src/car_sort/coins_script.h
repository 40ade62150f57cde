// The coin balance: grants with a burst of flying coins and a step-by-step count-up, and the
// rewarded doubling of the latest grant.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/engine.h"
#include "platform/core/sequence.h"

namespace pg {
class Button;
class Text;
}  // namespace pg

namespace CarSort {

class CoinsScript : public pg::Component {
public:
    static inline CoinsScript* Instance = nullptr;

    pg::Template coinPrefab;
    pg::Button* DoubleCoinsBtn = nullptr;
    pg::GameObject* TapToPlay = nullptr;
    pg::GameObject* FinalPos = nullptr;
    pg::Text* coinText = nullptr;
    int latestCoinsValue = 0;
    std::array<pg::GameObject*, 10> coin{};

    void awake() override;
    void start() override;
    void onDisable() override;
    void onDestroy() override;

    void AddCoins(int coins);
    void DeductCoins(int coins);
    // Counts the shown balance up from `from` to the stored one.
    pg::Sequence UpdateCoinText(int from);
    void CoinsAnimation();
    void DoubleCoins();
    void rewardedDoubleCoinsEvent(bool watched);
    void showBalance();

    // The step and the number of steps of a count-up.
    static void countUpSteps(int coins, int& step, int& steps);

private:
    void destroyBurst();
    bool adShowing_ = false;
    int shown_ = 0;  // the balance the counter shows
    std::uint64_t countUp_ = 0;
};

// Grants the level's coins when the level-complete panel shows.
class LevelReward : public pg::Component {
public:
    int amount = 20;
    void onEnable() override;
};

}  // namespace CarSort
