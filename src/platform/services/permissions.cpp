// Permission requests: the logged front, and the scripted double.
#include "platform/services/permissions.h"

#include "platform/core/journal.h"

namespace pg {

// A request runs from the public call into the subclass, and its answer is logged before it
// reaches the callback. The recording subclass holds a list of answers and a position for each
// scripted permission: requests move the position, checks only read it.
std::string_view permissionResultName(PermissionResult result) {
    switch (result) {
        case PermissionResult::Denied: return "denied";
        case PermissionResult::Granted: return "granted";
        case PermissionResult::ShouldAsk: return "should-ask";
    }
    return "denied";
}

void PermissionService::request(std::string_view permission, ResultCallback onResult) {
    const std::string name(permission);
    const PermissionResult result = doRequest(name);
    log::info("permission " + name + " " + std::string(permissionResultName(result)));
    // An empty callback is allowed; calling it would throw std::bad_function_call.
    if (onResult) onResult(result);
}

void PermissionService::openAppSettings() {
    Journal::instance().record(JournalKind::Url, "url app-settings");
    doOpenAppSettings();
}

void RecordingPermissions::script(std::string permission, std::vector<PermissionResult> answers) {
    // Scripting a permission again replaces its answers and starts from the first.
    scripts_[std::move(permission)] = Script{std::move(answers), 0};
}

PermissionResult RecordingPermissions::check(std::string_view permission) const {
    auto it = scripts_.find(permission);
    if (it == scripts_.end() || it->second.answers.empty()) return PermissionResult::Granted;
    const auto& s = it->second;
    // The empty test above keeps size() - 1 from wrapping around.
    return s.answers[std::min(s.next, s.answers.size() - 1)];
}

PermissionResult RecordingPermissions::doRequest(const std::string& permission) {
    requests_.push_back(permission);
    auto it = scripts_.find(permission);
    if (it == scripts_.end() || it->second.answers.empty()) return PermissionResult::Granted;
    auto& s = it->second;
    const PermissionResult answer = s.answers[std::min(s.next, s.answers.size() - 1)];
    // With ShouldAsk, Granted scripted, next goes 0, 1, 2 and stays there, so requests answer
    // ShouldAsk, Granted, Granted. A check() after the first request already reads Granted.
    if (s.next < s.answers.size()) ++s.next;
    return answer;
}

}  // namespace pg
