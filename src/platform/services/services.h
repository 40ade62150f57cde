// The process-wide registry of platform services; desktop implementations unless a test swaps one.
#pragma once

#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/app_info.h"
#include "platform/services/clock.h"
#include "platform/services/gallery.h"
#include "platform/services/permissions.h"
#include "platform/services/share.h"

#include <memory>

namespace pg {

// Main thread only. Each getter creates the desktop service on first use:
//   ads: SimulatedAds; analytics: JsonLinesAnalytics on $PG_ANALYTICS_FILE (unset: journal only);
//   share: FolderShareSheet; gallery: FolderGallery; permissions: DesktopPermissions;
//   app: DesktopAppInfo; clock: SystemClock.
// A setter installs a replacement (a double in tests); nullptr goes back to the desktop default.
// References handed out earlier stay valid until that service is replaced.
class Services {
public:
    static AdMediator& ads();
    static AnalyticsService& analytics();
    static ShareSheet& share();
    static GallerySaver& gallery();
    static PermissionService& permissions();
    static AppInfo& app();
    static Clock& clock();

    // The simulated mediator when it is the one installed (the frontend draws it, the driver
    // answers it); nullptr otherwise.
    static SimulatedAds* simulatedAds();

    static void setAds(std::shared_ptr<AdMediator> ads);
    static void setAnalytics(std::shared_ptr<AnalyticsService> analytics);
    static void setShare(std::shared_ptr<ShareSheet> share);
    static void setGallery(std::shared_ptr<GallerySaver> gallery);
    static void setPermissions(std::shared_ptr<PermissionService> permissions);
    static void setApp(std::shared_ptr<AppInfo> app);
    static void setClock(std::shared_ptr<Clock> clock);

    // Every service back to its desktop default (created again on next use).
    static void reset();
};

}  // namespace pg
