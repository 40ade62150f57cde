// Runtime permissions the game asks for before it writes into the gallery.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pg {

enum class PermissionResult { Denied = 0, Granted = 1, ShouldAsk = 2 };
std::string_view permissionResultName(PermissionResult result);

// request() logs the question and its answer; openAppSettings() is journalled as kind Url
// ("url app-settings") since it takes the player out of the game. On a device the answer may
// come later; the desktop service and the double answer before request() returns.
class PermissionService {
public:
    using ResultCallback = std::function<void(PermissionResult)>;

    virtual ~PermissionService() = default;
    virtual PermissionResult check(std::string_view permission) const = 0;
    void request(std::string_view permission, ResultCallback onResult);
    void openAppSettings();

protected:
    virtual PermissionResult doRequest(const std::string& permission) = 0;
    virtual void doOpenAppSettings() {}
};

// Desktop: nothing is guarded, every permission is granted.
class DesktopPermissions : public PermissionService {
public:
    PermissionResult check(std::string_view) const override { return PermissionResult::Granted; }

protected:
    PermissionResult doRequest(const std::string&) override { return PermissionResult::Granted; }
};

// Test double: each permission answers its script in order and then keeps repeating the last
// answer; unscripted permissions are granted.
class RecordingPermissions : public PermissionService {
public:
    void script(std::string permission, std::vector<PermissionResult> answers);
    PermissionResult check(std::string_view permission) const override;
    const std::vector<std::string>& requests() const { return requests_; }
    int settingsOpened() const { return settingsOpened_; }

protected:
    PermissionResult doRequest(const std::string& permission) override;
    void doOpenAppSettings() override { ++settingsOpened_; }

private:
    struct Script {
        std::vector<PermissionResult> answers;
        std::size_t next = 0;
    };
    std::map<std::string, Script, std::less<>> scripts_;
    std::vector<std::string> requests_;
    int settingsOpened_ = 0;
};

}  // namespace pg
