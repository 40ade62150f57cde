// Which store link the rating prompt opens, from the store apps on the device.
#include "car_sort/most_used_method.h"

#include "car_sort/car_sort_globals.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/services/services.h"

namespace CarSort {

namespace {
MostUsedMethod* gInstance = nullptr;
}

MostUsedMethod& MostUsedMethod::Instance() {
    if (!gInstance) {
        auto* o = pg::GameObject::create("MostUsedMethod");
        o->addComponent<MostUsedMethod>();
        pg::Engine::current().keepAcrossScenes(o);
    }
    return *gInstance;
}

void MostUsedMethod::awake() {
    if (!gInstance) gInstance = this;
    isAmazon = GlobalValues::isAmazon;
    isAdsOn = GlobalValues::isAdsOn;
}

void MostUsedMethod::onDestroy() {
    if (gInstance == this) gInstance = nullptr;
}

bool MostUsedMethod::checkPackageAppIsPresent(const std::string& package) const {
    const pg::InstalledPackages installed = pg::Services::app().installedPackages();
    if (!installed.ok()) {
        pg::log::error("Exception catch " + installed.error);
        return false;
    }
    for (const auto& name : installed.names)
        if (name == package) return true;
    return false;
}

std::string MostUsedMethod::getRateUsLink() const {
    std::string link;
    if (isAmazon) link = checkPackageAppIsPresent("com.amazon.venezia") ? amazonRateUsLink : amazonRateUsLinkHttp;
    else if (checkPackageAppIsPresent("com.android.vending") || checkPackageAppIsPresent("com.google.market")) link = playRateUsLink;
    else link = playRateUsLinkHttp;
    return link + pg::Services::app().identifier();
}

}  // namespace CarSort
