// Store links: the game's store page, the promoted games' pages, the installed-app check, and the
// one gate every address passes before the platform opens it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/object.h"

namespace promotion {

// Whether an app with exactly this package name is installed. A failing platform query counts as
// not installed; onFailure, when given, hears the failure's text.
bool isPackageInstalled(std::string_view package, const std::function<void(const std::string&)>& onFailure = {});

// The game's own store page. With isAmazon: the Amazon store app's link when that app is
// installed, else its web page. Otherwise the web page, or the store app's link when
// playAppWhenInstalled is set and a store app is installed (the car sort screen's rule). A failing
// package query counts as no store app; onFailure hears it.
std::string rateUsLink(bool isAmazon, bool playAppWhenInstalled,
                       const std::function<void(const std::string&)>& onFailure = {});

// A promoted game's store page: the web details page, or the store app's details link.
std::string storeWebPage(std::string_view package);
std::string storeAppPage(std::string_view package);

// The store page address shared with a picture: https://<store host>/store/apps/details?id=<this app>.
std::string shareStorePage();

// An address the game may hand to the platform: http, https, mailto or the store apps' own
// schemes, with nothing in it (blanks aside) that could be taken for more than one argument.
bool isSafeUrl(std::string_view url);

// The fields both store-link services carry (the home screen's and the car sort screen's), set
// from the settings when a service starts; isAmazon and isAdsOn come from the run-wide flags.
struct StoreLinkFields {
    bool isAmazon = false;
    bool isAdsOn = true;
    std::string playStoreDeveloperName;
    std::string amazonRateUsLink, amazonRateUsLinkHttp;
    std::string playRateUsLink, playRateUsLinkHttp;
    std::string playMoreAppLink, playMoreAppLinkHttp;
    std::string amazonMoreAppLink, amazonMoreAppLinkHttp;
    std::string fb, facebook;
    std::string screenShotName = "screentoshare.png";
    std::string bannerAdUnit, interstitialAdUnit, rewardedAdUnit;

    void fillFromSettings(bool amazon, bool adsOn);
};

}  // namespace promotion

// Opens the URL a control hands it, if the gate lets it through (a refused one is logged).
class OpenBrowser {
public:
    static bool OpenHTML(std::string_view url);
};

// The home screen's store-link service: one object for the run, made on first use.
class MostUsedMethod : public pg::Component, public promotion::StoreLinkFields {
public:
    static MostUsedMethod& Instance();
    // Whether the instance exists (tests: one object only).
    static bool exists() { return instance_ != nullptr; }

    void awake() override;
    void onDestroy() override;

    std::string getRateUsLink() const;
    bool checkPackageAppIsPresent(const std::string& package) const;

private:
    static inline MostUsedMethod* instance_ = nullptr;
};
