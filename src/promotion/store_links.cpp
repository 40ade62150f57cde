// Store links, the installed-app check, the address gate and the home screen's store-link service.
#include "promotion/store_links.h"

#include <algorithm>

#include "core/global_values.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/services/services.h"
#include "promotion/promotion_settings.h"

namespace promotion {

namespace {

// Builds store addresses by joining prefixes from the settings with a package identifier, and
// opens addresses for the game. rateUsLink asks the platform which packages are installed to
// choose between a store app's link and the web form; a failed query leads to the web form.
// OpenBrowser::OpenHTML runs isSafeUrl before the platform sees an address. MostUsedMethod is made
// on first use and kept across scenes, and its awake copies the settings and two run-wide flags
// into its fields.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), s.begin(), [](char p, char c) {
        return p == (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    });
}

}  // namespace

bool isPackageInstalled(std::string_view package, const std::function<void(const std::string&)>& onFailure) {
    const pg::InstalledPackages installed = pg::Services::app().installedPackages();
    // A failed query and a missing package both return false; only onFailure tells them apart.
    if (!installed.ok()) {
        if (onFailure) onFailure(installed.error);
        return false;
    }
    return installed.contains(package);
}

std::string rateUsLink(bool isAmazon, bool playAppWhenInstalled, const std::function<void(const std::string&)>& onFailure) {
    const std::string& id = pg::Services::app().identifier();
    if (isAmazon) {
        const bool app = isPackageInstalled(settings::amazonStorePackage, onFailure);
        return std::string(app ? settings::amazonRateUsLink : settings::amazonRateUsLinkHttp) + id;
    }
    if (playAppWhenInstalled) {
        const auto& stores = settings::playStorePackages;
        // The search stops at the first installed store. When the query fails, onFailure can hear
        // it once for each store tried.
        if (std::any_of(stores.begin(), stores.end(), [&onFailure](std::string_view p) { return isPackageInstalled(p, onFailure); }))
            return std::string(settings::playRateUsLink) + id;
    }
    return std::string(settings::playRateUsLinkHttp) + id;
}

std::string storeWebPage(std::string_view package) { return std::string(settings::playRateUsLinkHttp) + std::string(package); }
std::string storeAppPage(std::string_view package) { return std::string(settings::playRateUsLink) + std::string(package); }

std::string shareStorePage() {
    return "https://" + std::string(settings::storeHost) + "/store/apps/details?id=" + pg::Services::app().identifier();
}

bool isSafeUrl(std::string_view url) {
    static constexpr std::string_view kSchemes[] = {"http://", "https://", "mailto:", "market://", "amzn://", "fb://"};
    if (std::none_of(std::begin(kSchemes), std::end(kSchemes), [url](std::string_view s) { return startsWithNoCase(url, s); }))
        return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // As a signed char, a byte of 0x80 or above would be negative and caught by the 0x20 test;
        // the cast lets UTF-8 text through.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f || c == '"' || c == '\\' || c == '`';
    });
}

void StoreLinkFields::fillFromSettings(bool amazon, bool adsOn) {
    isAmazon = amazon;
    isAdsOn = adsOn;
    playStoreDeveloperName = settings::playStoreDeveloperName;
    amazonRateUsLink = settings::amazonRateUsLink;
    amazonRateUsLinkHttp = settings::amazonRateUsLinkHttp;
    playRateUsLink = settings::playRateUsLink;
    playRateUsLinkHttp = settings::playRateUsLinkHttp;
    playMoreAppLink = settings::playMoreAppLink;
    playMoreAppLinkHttp = settings::playMoreAppLinkHttp;
    amazonMoreAppLink = settings::amazonMoreAppLink;
    amazonMoreAppLinkHttp = settings::amazonMoreAppLinkHttp;
    fb = settings::fb;
    facebook = settings::facebook;
    bannerAdUnit = settings::bannerAdUnit;
    interstitialAdUnit = settings::interstitialAdUnit;
    rewardedAdUnit = settings::rewardedAdUnit;
}

}  // namespace promotion

bool OpenBrowser::OpenHTML(std::string_view url) {
    if (!promotion::isSafeUrl(url)) {
        pg::log::error("refused to open \"" + std::string(url) + "\"");
        return false;
    }
    pg::Services::app().openUrl(url);
    return true;
}

MostUsedMethod& MostUsedMethod::Instance() {
    if (!instance_) {
        auto* o = pg::GameObject::create("MostUsedMethod");
        pg::Engine::current().keepAcrossScenes(o);
        // The result is stored here because awake only fills the fields and does not set
        // instance_.
        instance_ = &o->addComponent<MostUsedMethod>();
    }
    return *instance_;
}

// The flags are copied, so a later change in GlobalValues does not reach this object unless
// fillFromSettings runs again.
void MostUsedMethod::awake() { fillFromSettings(GlobalValues::isAmazon, GlobalValues::isAdsOn); }

void MostUsedMethod::onDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

// The false means that without isAmazon the web page is returned even when a store app is
// installed.
std::string MostUsedMethod::getRateUsLink() const { return promotion::rateUsLink(isAmazon, false); }

bool MostUsedMethod::checkPackageAppIsPresent(const std::string& package) const {
    return promotion::isPackageInstalled(package);
}
