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
    std::string playStoreDeveloperName = "Quintora";
    std::string amazonRateUsLink = "amzn://apps/android?p=";
    std::string amazonRateUsLinkHttp = "https://www.amazon.com/gp/mas/dl/android?p=";
    std::string playRateUsLink = "market://details?id=";
    std::string playRateUsLinkHttp = "https://play.google.com/store/apps/details?id=";
    std::string playMoreAppLink = "market://search?q=pub:";
    std::string playMoreAppLinkHttp = "https://play.google.com/store/search?q=pub:";
    std::string amazonMoreAppLink = "amzn://apps/android?p=x&showAll=1";
    std::string amazonMoreAppLinkHttp = "https://www.amazon.com/gp/mas/dl/android?p=x&showAll=1";
    std::string fb = "fb://page/quintoragames";
    std::string facebook = "https://www.facebook.com/quintoragames";
    std::string screenShotName = "screentoshare.png";

    void awake() override;
    void onDestroy() override;

    std::string getRateUsLink() const;
    bool checkPackageAppIsPresent(const std::string& package) const;
};

}  // namespace CarSort
