// Which store link the rating prompt opens, from the store apps on the device.
#include "car_sort/most_used_method.h"

#include "car_sort/car_sort_globals.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/services/services.h"
#include "promotion/store_links.h"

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
    fillFromSettings(GlobalValues::isAmazon, GlobalValues::isAdsOn);
}

void MostUsedMethod::onDestroy() {
    if (gInstance == this) gInstance = nullptr;
}

namespace {
void logFailure(const std::string& why) { pg::log::error("Exception catch " + why); }
}  // namespace

bool MostUsedMethod::checkPackageAppIsPresent(const std::string& package) const {
    return promotion::isPackageInstalled(package, logFailure);
}

// The store app's page when a store app is there, unlike the home screen's copy.
std::string MostUsedMethod::getRateUsLink() const { return promotion::rateUsLink(isAmazon, true, logFailure); }

}  // namespace CarSort
