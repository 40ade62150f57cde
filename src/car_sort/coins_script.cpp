// Coins: the balance in the store, the count-up shown beside it, the burst.
#include "car_sort/coins_script.h"

#include <algorithm>

#include "car_sort/car_sort_globals.h"
#include "game/toast.h"
#include "platform/core/journal.h"
#include "platform/motion/motion.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "promotion/ad_rules.h"

namespace CarSort {

namespace {
// Pays out coins, shows the balance and runs the coin burst. The balance lives in the preference
// store, with 10 as the fallback when nothing is stored. LevelReward calls AddCoins when its panel
// is enabled; that starts the burst and a sequence that raises the stored balance step by step.
// DoubleCoins repeats the latest grant after a watched ad. LevelReward finds the component through
// Instance, so CoinsScript must have woken first.
pg::PreferenceStore& prefs() { return pg::PreferenceStore::current(); }
}  // namespace

void CoinsScript::awake() { Instance = this; }

void CoinsScript::start() {
    Instance = this;
    if (prefs().getInt(keys::Coins, 10) < 0) {
        // A balance below zero is no balance the game ever writes.
        pg::log::error("car sort: stored coin balance below 0; set to 0");
        prefs().setInt(keys::Coins, 0);
    }
    showBalance();
}

void CoinsScript::onDisable() { destroyBurst(); }

void CoinsScript::onDestroy() {
    // Another CoinsScript may already have taken over Instance; clearing it unchecked would cut
    // that one off.
    if (Instance == this) Instance = nullptr;
}

void CoinsScript::showBalance() {
    shown_ = prefs().getInt(keys::Coins, 10);
    if (coinText) coinText->setText(std::to_string(shown_));
}

// The whole grant is stored at once, in one write: a player who leaves or is killed during the
// count keeps it. The count-up only shows it arriving.
void CoinsScript::AddCoins(int coins) {
    latestCoinsValue = coins;
    // A count still running goes on from where it shows; else from the balance before the grant.
    const int from = countUp_ ? shown_ : prefs().getInt(keys::Coins, 10);
    addToCounter(keys::Coins, coins, 10);
    CoinsAnimation();
    if (countUp_) stopSequence(countUp_);
    countUp_ = startSequence(UpdateCoinText(from));
}

void CoinsScript::DeductCoins(int coins) {
    addToCounter(keys::Coins, -coins, 10);
    if (countUp_) stopSequence(countUp_);
    countUp_ = 0;
    showBalance();
}

// Larger amounts take larger steps to keep the count short: 20 gives 20 steps of 1, 250 gives 50
// of 5, 2000 gives 20 of 100. A negative amount gives no steps.
void CoinsScript::countUpSteps(int coins, int& step, int& steps) {
    step = 1;
    steps = coins;
    if (coins >= 100 && coins <= 999) {
        step = 5;
        steps = coins / 5;
    } else if (coins > 1000) {
        step = 100;
        steps = coins / 100;
    }
    if (steps < 0) steps = 0;
}

pg::Sequence CoinsScript::UpdateCoinText(int from) {
    const int to = prefs().getInt(keys::Coins, 10);
    int step = 1, steps = 0;
    countUpSteps(static_cast<int>(std::min<long long>(static_cast<long long>(to) - from, 1LL << 30)), step, steps);
    shown_ = from;
    for (int k = 0; k < steps; ++k) {
        co_await pg::WaitSeconds{1.0f};
        shown_ = saturatingAdd(shown_, step);
        if (coinText) coinText->setText(std::to_string(std::min(shown_, to)));
    }
    countUp_ = 0;
    showBalance();
}

void CoinsScript::destroyBurst() {
    for (auto*& c : coin) {
        // A coin already queued for destruction is not destroyed twice; its slot is cleared either
        // way.
        if (c && !c->destroyQueued()) pg::destroy(c);
        c = nullptr;
    }
}

void CoinsScript::CoinsAnimation() {
    // Missing pieces skip just the burst; AddCoins still pays.
    if (!coinPrefab || !TapToPlay || !FinalPos) return;
    auto& r = pg::Engine::current().random();
    coin = {};
    const pg::Vec2 from = pg::RectTransform::of(*TapToPlay).anchoredPosition();
    const pg::Vec2 to = pg::RectTransform::of(*FinalPos).anchoredPosition();
    auto& motion = pg::MotionService::instance();
    for (int k = 0; k < 10; ++k) {
        pg::GameObject* c = pg::instantiate(coinPrefab, &gameObject());
        coin[static_cast<std::size_t>(k)] = c;
        auto& rt = pg::RectTransform::of(*c);
        const pg::Vec2 start = from + pg::Vec2{static_cast<float>(r.range(-200, 200)), 200.0f + static_cast<float>(r.range(-100, 100))};
        rt.setAnchoredPosition(start);
        // Read before the scale is zeroed, since the pop-up animation has to end at this size.
        const pg::Vec3 own = c->transform().localScale();
        c->transform().setLocalScale({0, 0, 0});
        auto seq = motion.sequence(c);
        // Coins start 0.1 s apart. The last waits 0.9 s, grows for 0.3 s and flies for 0.6 s, so
        // it lands at 1.8 s.
        seq.append(motion.scale(c, own, 0.3f).setDelay(0.1f * static_cast<float>(k)));
        pg::RectTransform* place = &rt;
        seq.append(motion.value(c, pg::Vec3{start.x, start.y, 0}, pg::Vec3{to.x, to.y, 0}, 0.6f,
                                [place](pg::Vec3 p) { place->setAnchoredPosition({p.x, p.y}); }));
        // The last coin finishes last, so its completion can clear all ten.
        if (k == 9)
            seq.setOnComplete([this] {
                invoke("DestroyCoins", 1.0f, [this] { destroyBurst(); });
            });
    }
}

void CoinsScript::DoubleCoins() {
    // One ad at a time: a second tap while it is up must not double twice.
    if (adShowing_) return;
    adShowing_ = true;
    // The answer may come after the screen is gone (a scene change while the ad is up).
    pg::ObjectRef self(&gameObject());
    const bool shown = promotion::showRewardedAd(
        [self](bool watched) {
            pg::GameObject* o = self.get();
            auto* coins = o ? o->getComponent<CoinsScript>() : nullptr;
            if (!coins) return;
            coins->adShowing_ = false;
            coins->rewardedDoubleCoinsEvent(watched);
        },
        [] { showToast("Ad Not Avaiable.", 2); });
    // No ad came up, so the flag is released and the button can be tried again.
    if (!shown) adShowing_ = false;
}

void CoinsScript::rewardedDoubleCoinsEvent(bool watched) {
    if (!watched) return;
    // One grant doubles once; LevelReward enables the button again with the next grant.
    if (DoubleCoinsBtn) DoubleCoinsBtn->setInteractable(false);
    AddCoins(latestCoinsValue);
}

void LevelReward::onEnable() {
    if (!CoinsScript::Instance) return;
    CoinsScript::Instance->AddCoins(amount);
    if (CoinsScript::Instance->DoubleCoinsBtn) CoinsScript::Instance->DoubleCoinsBtn->setInteractable(true);
}

}  // namespace CarSort
