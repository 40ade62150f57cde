// xdg-open without a shell, behind the player's setting.
#include "platform/services/system_opener.h"

#include "platform/core/journal.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace pg {

namespace {

std::atomic<bool>& headless() {
    static std::atomic<bool> h{false};
    return h;
}

}  // namespace

void setHeadlessRun(bool isHeadless) { headless() = isHeadless; }

bool systemOpenerAllowed() {
    if (headless()) return false;
    const char* v = std::getenv("PG_OPEN_URLS");
    return v && std::string_view(v) == "1";
}

bool openWithSystem(const std::string& target) {
    if (!systemOpenerAllowed()) return false;
    // A target that looks like an option would be read as one.
    if (target.empty() || target.front() == '-') {
        log::error("not handed to the system opener: " + target);
        return false;
    }
#ifdef __EMSCRIPTEN__
    // A page has no programs to start.
    log::error("no system opener in the browser: " + target);
    return false;
#else
    std::string program = "xdg-open";
    std::string argument = target;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log::error("cannot start xdg-open: " + std::string(std::strerror(rc)));
        return false;
    }
    // Reap the child without holding up the frame loop; xdg-open may wait for the browser.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

}  // namespace pg
