// The car sort screen's store links: the game's own store page for the rating prompt.
#pragma once

#include <string>

#include "platform/core/object.h"

namespace CarSort {

class MostUsedMethod : public pg::Component {
public:
    // The single instance, made on first use under a new object that survives scene changes.
    static MostUsedMethod& Instance();

    bool isAmazon = false;
    bool isAdsOn = true;
    std::string playStoreDeveloperName;
    std::string amazonRateUsLink, amazonRateUsLinkHttp;
    std::string playRateUsLink, playRateUsLinkHttp;
    std::string playMoreAppLink, playMoreAppLinkHttp;
    std::string amazonMoreAppLink, amazonMoreAppLinkHttp;
    std::string fb, facebook;
    std::string screenShotName = "screentoshare.png";

    void awake() override;
    void onDestroy() override;

    std::string getRateUsLink() const;
    bool checkPackageAppIsPresent(const std::string& package) const;
};

}  // namespace CarSort
