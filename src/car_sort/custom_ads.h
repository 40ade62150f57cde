// The sliding strip of two banners that promotes the maker's other games.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/motion/motion.h"

namespace pg {
class Sprite;
}

namespace CarSort {

class CustomAds : public pg::Component {
public:
    static inline int currentAdIndex = 0;
    static inline bool ads_intialised = false;
    static constexpr int kBanners = 9;
    static std::array<std::string, kBanners> promotedPackages();
    static std::array<std::string, kBanners> promotedNames();

    pg::GameObject* DefaultTransform = nullptr;
    float width = 540;
    pg::TweenId SwipeTween = 0;
    // The promoted games of the settings, in banner order: their store packages and names.
    std::array<std::string, kBanners> appUrls = promotedPackages();
    std::vector<int> CurrentCustomAds{0, 1, 2};  // one entry a banner of the strip
    int adOffset = 8;
    std::array<std::string, kBanners> names = promotedNames();
    std::map<int, int> DisplayAdsIndex;
    std::vector<int> AdsSequence;
    std::array<pg::GameObject*, 6> Ad_Holder{};
    bool StartedAdsLoaded = false;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    void OpenAdLink(pg::GameObject* banner);
    // The banner takes an index not on screen and its picture.
    void replaceBanner(pg::GameObject* banner);

private:
    pg::Sequence slide();
    void placeBanners();
    const std::shared_ptr<pg::Sprite>& bannerSprite(int index);
    // Every banner's picture, decoded when the strip is made: a slide then loads nothing mid-game.
    std::array<std::shared_ptr<pg::Sprite>, kBanners> banners_;
};

}  // namespace CarSort
