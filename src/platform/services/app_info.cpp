// Application information, URL opening on the desktop, and the recording double.
#include "platform/services/app_info.h"

#include "platform/core/journal.h"
#include "platform/services/system_opener.h"

#include <algorithm>

namespace pg {

namespace {

// URL requests enter through one public call that journals them and then passes an owned string to
// the subclass, so an address the desktop declines still leaves its journal entry. The desktop
// subclass first asks whether opening is allowed and only then checks scheme and characters.
// Quitting is a flag kept in the base class, and the recording subclass stores the package answer
// that later queries return.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool InstalledPackages::contains(std::string_view package) const {
    return std::find(names.begin(), names.end(), package) != names.end();
}

bool isOpenableUrl(std::string_view url) {
    if (!(startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://") ||
          startsWithNoCase(url, "mailto:"))) {
        return false;
    }
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character without this cast.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

void AppInfo::openUrl(std::string_view url) {
    const std::string address(url);
    Journal::instance().record(JournalKind::Url, "url " + address);
    doOpenUrl(address);
}

void AppInfo::quit() {
    log::info("quit");
    quitRequested_ = true;
}

void DesktopAppInfo::doOpenUrl(const std::string& url) {
    if (!systemOpenerAllowed()) return;
    if (!isOpenableUrl(url)) {
        log::info("url not opened on the desktop: " + url);
        return;
    }
    openWithSystem(url);
}

void RecordingAppInfo::setInstalledPackages(std::vector<std::string> packages) {
    installed_ = InstalledPackages{std::move(packages), {}};
}

void RecordingAppInfo::failPackageQuery(std::string error) {
    // ok() tests for an empty error, so a failure without a text needs one to count as failed.
    installed_ = InstalledPackages{{}, error.empty() ? std::string("query failed") : std::move(error)};
}

}  // namespace pg
