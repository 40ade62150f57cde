// Buying packs and skins, choosing what the levels draw from, and the shop's tabs.
#include "car_sort/shop.h"

#include <string>

#include "car_sort/car_sort_globals.h"
#include "car_sort/coins_script.h"
#include "car_sort/game_manager_car_sort.h"
#include "game/toast.h"
#include "platform/motion/motion.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace CarSort {

namespace {

pg::PreferenceStore& prefs() { return pg::PreferenceStore::current(); }

// Reads the number at the start of the picture's sprite name: "7" or "7_x" gives 7. A missing
// image or sprite, or a name where std::stoi finds no number or one too large, gives -1, so
// callers check the range before using it.
int pictureNumber(const pg::GameObject& o) {
    auto* img = o.getComponent<pg::UiImage>();
    if (!img || !img->sprite()) return -1;
    try {
        return std::stoi(img->sprite()->name());
    } catch (...) {
        return -1;
    }
}

// The badge is an item's second child, and while it is active the item counts as not yet bought.
// Null when the item is missing or has fewer than two children.
pg::GameObject* badgeOf(pg::GameObject* item) { return item && item->childCount() > 1 ? item->child(1) : nullptr; }

pg::GameObject* pressed() {
    auto* es = pg::EventSystem::current();
    return es ? es->currentSelected() : nullptr;
}

// With no live coin counter the stored balance is lowered directly; 10 matches the default used
// wherever this code reads the balance.
void deduct(int coins) {
    if (CoinsScript::Instance) CoinsScript::Instance->DeductCoins(coins);
    else addToCounter(keys::Coins, -coins, 10);
}

}  // namespace

// Child 0 is the header that holds the tab buttons, so tab k is child k + 1: tab 0 is child 1.
pg::GameObject* Shop::tab(int k) const {
    const int child = k + 1;
    return k >= 0 && k < kTabCount && child < gameObject().childCount() ? gameObject().child(child) : nullptr;
}

void Shop::start() {
    ShowLocksOfSkins();
    ShowLocksOfCarswCoins();
}

// Passing prevPanel reopens the last tab without the pop, since ShowPanel scales only when the tab
// changes.
void Shop::onEnable() {
    ShowLocksOfCarswLevels();
    ShowPanel(prevPanel);
}

// Only offers the pack: the item and price are kept in SelectedItem and SelectedItemPrice for
// PurchaseCar to charge. The button must be a child of the item, whose position and badge decide
// what happens.
void Shop::ShowConfirmPanel(int coins, pg::GameObject* pressedButton) {
    SelectedItem = pressedButton ? pressedButton : pressed();
    pg::GameObject* item = SelectedItem ? SelectedItem->parent() : nullptr;
    if (!item) return;
    // The first item is not for sale; it stores -1 as the chosen pack in place of a pack number.
    if (item->siblingIndex() == 0) {
        prefs().setInt(keys::DefaultPack, -1);
        showToast("All Unlocked Packs Added", 2);
        return;
    }
    if (auto* badge = badgeOf(item); badge && !badge->activeSelf()) {
        showToast("Already Bought This Item", 2);
        return;
    }
    if (prefs().getInt(keys::Coins, 10) >= coins) {
        SelectedItemPrice = coins;
        if (ConfimPanel) {
            ConfimPanel->setActive(true);
            if (ConfimPanel->childCount() > 0)
                if (auto* img = ConfimPanel->child(0)->getComponent<pg::UiImage>())
                    if (auto* src = SelectedItem->getComponent<pg::UiImage>()) img->setSprite(src->sprite());
        }
        return;
    }
    showToast("Not Enough Coins.", 2);
}

void Shop::PurchaseCar() {
    // SelectedItem is set even by a press that was refused, so the panel must be open too. Closing
    // it after a purchase keeps a repeated call from charging twice.
    if (!SelectedItem || !ConfimPanel || !ConfimPanel->activeSelf()) return;
    // The flag is saved under the picture's number but read back by list position in
    // ShowLocksOfCarswCoins, so picture "3" belongs on child 3 of that list.
    const int p = pictureNumber(*SelectedItem);
    if (p < 1 || p >= kPackCount) {
        HideConfimPanel();
        return;
    }
    // Checked again here: the balance may have changed since the panel opened.
    if (prefs().getInt(keys::Coins, 10) < SelectedItemPrice) {
        HideConfimPanel();
        showToast("Not Enough Coins.", 2);
        return;
    }
    deduct(SelectedItemPrice);
    // Written before the badges are refreshed below, because that pass reads this flag.
    prefs().setInt(keys::pack(p), 1);
    prefs().setInt(keys::DefaultPack, p);
    HideConfimPanel();
    ShowLocksOfCarswCoins();
    if (GMref) GMref->ImportUnlockedAssets();
    showToast("New Pack Purchased", 3);
}

void Shop::HideConfimPanel() {
    if (ConfimPanel) ConfimPanel->setActive(false);
}

// A locked skin takes two taps: the first pays kSkinPrice and hides the badge, the second finds
// the badge hidden and applies the skin.
void Shop::ApplyTexture(pg::GameObject* pressedSkin) {
    SelectedSkin = pressedSkin ? pressedSkin : pressed();
    if (!SelectedSkin) return;
    if (SelectedSkin->childCount() > 0)
        if (auto* swatch = SelectedSkin->child(0)->getComponent<pg::UiImage>()) SelectedSkinColor = swatch->color();
    const int index = SelectedSkin->siblingIndex();
    pg::GameObject* badge = badgeOf(SelectedSkin);
    if (badge && badge->activeSelf()) {
        if (prefs().getInt(keys::Coins, 10) >= kSkinPrice) {
            deduct(kSkinPrice);
            badge->setActive(false);
            const int n = pictureNumber(*SelectedSkin);
            // n is 0 or more only if pictureNumber found an image, so the component needs no null
            // test here.
            if (n >= 0 && n < static_cast<int>(UnlockedSprite.size()))
                SelectedSkin->getComponent<pg::UiImage>()->setSprite(UnlockedSprite[static_cast<std::size_t>(n)]);
            showToast("New Skin Unlocked", 2);
            prefs().setInt(keys::skinlocked(index), 1);
        } else {
            showToast("Not Enough Coins.", 2);
        }
        return;
    }
    prefs().setInt(keys::Material, index);
    if (GMref && GMref->PlaneMat) GMref->PlaneMat->material()->setColor(SelectedSkinColor);
    showToast("Skin Applied.", 2);
}

// The chosen tab shows at once and alone, whatever tweens earlier taps started; its button is
// marked so the player sees where they are.
void Shop::ShowPanel(int nextPanel) {
    pg::GameObject* next = tab(nextPanel);
    if (!next) return;
    auto& motion = pg::MotionService::instance();
    for (int k = 0; k < kTabCount; ++k) {
        pg::GameObject* t = tab(k);
        if (!t) continue;
        // Tweens stop before the scale is reset; one still running could otherwise change it again
        // afterwards.
        motion.killAll(t);
        t->transform().setLocalScale({1, 1, 1});
        t->setActive(k == nextPanel);
    }
    markTab(nextPanel);
    // Compared before prevPanel is updated below, so a tap on the open tab does not pop it again.
    if (nextPanel != prevPanel) {
        next->transform().setLocalScale({0.92f, 0.92f, 0.92f});
        motion.scale(next, 1.0f, 0.15f);
    }
    prevPanel = nextPanel;
}

// Buttons are found by name, "ShowPanel0" for tab 0, so a renamed one is silently left unmarked.
void Shop::markTab(int selected) {
    pg::GameObject* header = gameObject().childCount() > 0 ? gameObject().child(0) : nullptr;
    if (!header) return;
    for (int k = 0; k < kTabCount; ++k)
        if (auto* b = header->transform().find("ShowPanel" + std::to_string(k)))
            if (auto* img = b->gameObject().getComponent<pg::UiImage>()) img->setColor(k == selected ? tabOn : tabOff);
}

void Shop::ExtraCoinsWatchAd() { showToast("Ad Not Available.", 3); }

void Shop::rewardedExtraCoinsEvent(bool watched) {
    if (watched && CoinsScript::Instance) CoinsScript::Instance->AddCoins(20);
}

// Despite the key's name, a stored 1 means the skin is unlocked. Skin 0 is always owned, so the
// loop starts at 1.
void Shop::ShowLocksOfSkins() {
    prefs().setInt(keys::skinlocked(0), 1);
    if (!SkinsList) return;
    for (int s = 1; s < SkinsList->childCount(); ++s) {
        if (prefs().getInt(keys::skinlocked(s), 0) != 1) continue;
        pg::GameObject* item = SkinsList->child(s);
        if (auto* badge = badgeOf(item)) badge->setActive(false);
        const int n = pictureNumber(*item);
        if (auto* img = item->getComponent<pg::UiImage>(); img && n >= 0 && n < static_cast<int>(UnlockedSprite.size()))
            img->setSprite(UnlockedSprite[static_cast<std::size_t>(n)]);
    }
}

// Only hides badges and never shows one again, so it can be run repeatedly.
void Shop::ShowLocksOfCarswCoins() {
    if (!CarsWcoinsList) return;
    for (int p = 0; p < CarsWcoinsList->childCount(); ++p)
        if (prefs().getInt(keys::pack(p), 0) == 1)
            if (auto* badge = badgeOf(CarsWcoinsList->child(p))) badge->setActive(false);
}

// The two level rewards are tested separately: level 120 opens only the first, level 150 opens
// both. The flags are saved again on each pass, which changes nothing once they are set.
void Shop::ShowLocksOfCarswLevels() {
    if (!CarsWlevelsList) return;
    const int level = prefs().getInt(keys::Level, 1);
    if (level >= 100 && CarsWlevelsList->childCount() > 0) {
        if (auto* badge = badgeOf(CarsWlevelsList->child(0))) badge->setActive(false);
        prefs().setInt(keys::locked(17), 1);
    }
    if (level >= 150 && CarsWlevelsList->childCount() > 1) {
        if (auto* badge = badgeOf(CarsWlevelsList->child(1))) badge->setActive(false);
        prefs().setInt(keys::locked(18), 1);
    }
}

}  // namespace CarSort
