// The service registry and its desktop defaults.
#include "platform/services/services.h"

#include <cstdlib>

namespace pg {

namespace {

// A single registry has one slot for each service, and a getter that finds its slot empty fills it
// with the desktop default. Setters overwrite the slot, so a null pointer simply leads the next
// getter to build the default again. The slots share ownership with whoever passed the pointer in,
// but getters return plain references that keep nothing alive. No lock guards the slots.
struct Registry {
    std::shared_ptr<AdMediator> ads;
    std::shared_ptr<AnalyticsService> analytics;
    std::shared_ptr<ShareSheet> share;
    std::shared_ptr<GallerySaver> gallery;
    std::shared_ptr<PermissionService> permissions;
    std::shared_ptr<AppInfo> app;
    std::shared_ptr<Clock> clock;
};

Registry& registry() {
    // Built on the first call, so the registry is ready even when another static initializer asks
    // for a service.
    static Registry r;
    return r;
}

std::filesystem::path analyticsFile() {
    const char* v = std::getenv("PG_ANALYTICS_FILE");
    return v ? std::filesystem::path(v) : std::filesystem::path();
}

template <typename Service, typename Default, typename... Args>
Service& orDefault(std::shared_ptr<Service>& slot, Args&&... args) {
    // Constructor arguments are used only when the slot is empty; otherwise they are dropped.
    if (!slot) slot = std::make_shared<Default>(std::forward<Args>(args)...);
    return *slot;
}

}  // namespace

AdMediator& Services::ads() { return orDefault<AdMediator, SimulatedAds>(registry().ads); }

AnalyticsService& Services::analytics() {
    // analyticsFile() runs on each call, but a changed variable takes effect only once the slot
    // has been emptied.
    return orDefault<AnalyticsService, JsonLinesAnalytics>(registry().analytics, analyticsFile());
}

ShareSheet& Services::share() { return orDefault<ShareSheet, FolderShareSheet>(registry().share); }

GallerySaver& Services::gallery() { return orDefault<GallerySaver, FolderGallery>(registry().gallery); }

PermissionService& Services::permissions() {
    return orDefault<PermissionService, DesktopPermissions>(registry().permissions);
}

AppInfo& Services::app() { return orDefault<AppInfo, DesktopAppInfo>(registry().app); }

Clock& Services::clock() { return orDefault<Clock, SystemClock>(registry().clock); }

// Going through ads() means that asking creates the default mediator if none is installed yet.
SimulatedAds* Services::simulatedAds() { return dynamic_cast<SimulatedAds*>(&ads()); }

void Services::setAds(std::shared_ptr<AdMediator> ads) { registry().ads = std::move(ads); }
void Services::setAnalytics(std::shared_ptr<AnalyticsService> analytics) {
    registry().analytics = std::move(analytics);
}
void Services::setShare(std::shared_ptr<ShareSheet> share) { registry().share = std::move(share); }
void Services::setGallery(std::shared_ptr<GallerySaver> gallery) {
    registry().gallery = std::move(gallery);
}
void Services::setPermissions(std::shared_ptr<PermissionService> permissions) {
    registry().permissions = std::move(permissions);
}
void Services::setApp(std::shared_ptr<AppInfo> app) { registry().app = std::move(app); }

void Services::setClock(std::shared_ptr<Clock> clock) { registry().clock = std::move(clock); }

// Drops the registry's own references; a service that someone else still shares lives on.
void Services::reset() { registry() = Registry{}; }

}  // namespace pg
