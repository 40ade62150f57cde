// Application information, URL opening on the desktop, and the recording double.
#include "platform/services/app_info.h"

#include "platform/core/journal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace pg {

namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

bool openUrlsEnabled() {
    const char* v = std::getenv("PG_OPEN_URLS");
    return v && std::string_view(v) == "1";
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
    if (!openUrlsEnabled()) return;
    if (!isOpenableUrl(url)) {
        log::info("url not opened on the desktop: " + url);
        return;
    }
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log::error("cannot start xdg-open: " + std::string(std::strerror(rc)));
        return;
    }
    // Reap the child without holding up the frame loop; xdg-open may wait for the browser.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

void RecordingAppInfo::setInstalledPackages(std::vector<std::string> packages) {
    installed_ = InstalledPackages{std::move(packages), {}};
}

void RecordingAppInfo::failPackageQuery(std::string error) {
    installed_ = InstalledPackages{{}, error.empty() ? std::string("query failed") : std::move(error)};
}

}  // namespace pg
