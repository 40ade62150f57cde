// What the game knows about itself and the device: names, version, URLs, quitting, other apps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pg {

inline constexpr std::string_view kProductName = "Paint Garage";
inline constexpr std::string_view kAppVersion = "1.0";
inline constexpr std::string_view kAppIdentifier = "com.paintgarage.game";

// The device's answer to "which apps are installed". A query that failed has an error text and
// no names; callers treat it as "not installed".
struct InstalledPackages {
    std::vector<std::string> names;
    std::string error;
    bool ok() const { return error.empty(); }
    bool contains(std::string_view package) const;
};

// openUrl() journals "url <address>" (kind Url) before the implementation acts on it.
// quit() only raises a flag; the app loop reads it and ends the run.
class AppInfo {
public:
    virtual ~AppInfo() = default;

    const std::string& productName() const { return productName_; }
    const std::string& version() const { return version_; }
    const std::string& identifier() const { return identifier_; }

    void openUrl(std::string_view url);
    void quit();
    bool quitRequested() const { return quitRequested_; }
    void clearQuit() { quitRequested_ = false; }

    virtual InstalledPackages installedPackages() const = 0;

protected:
    virtual void doOpenUrl(const std::string& url) = 0;

    std::string productName_{kProductName};
    std::string version_{kAppVersion};
    std::string identifier_{kAppIdentifier};

private:
    bool quitRequested_ = false;
};

// Desktop: no other apps are known. URLs are only journalled, unless PG_OPEN_URLS=1 is set in
// the environment: then http, https and mailto addresses are handed to xdg-open (spawned
// directly with an argument vector, no shell involved).
class DesktopAppInfo : public AppInfo {
public:
    InstalledPackages installedPackages() const override { return {}; }

protected:
    void doOpenUrl(const std::string& url) override;
};

// Test double: settable names and installed packages (or a failing query); keeps opened URLs.
class RecordingAppInfo : public AppInfo {
public:
    void setProductName(std::string name) { productName_ = std::move(name); }
    void setVersion(std::string version) { version_ = std::move(version); }
    void setIdentifier(std::string id) { identifier_ = std::move(id); }
    void setInstalledPackages(std::vector<std::string> packages);
    void failPackageQuery(std::string error);
    InstalledPackages installedPackages() const override { return installed_; }
    const std::vector<std::string>& openedUrls() const { return opened_; }

protected:
    void doOpenUrl(const std::string& url) override { opened_.push_back(url); }

private:
    InstalledPackages installed_;
    std::vector<std::string> opened_;
};

// Whether the desktop would hand this address to the system: an http, https or mailto URL
// without control characters that cannot be mistaken for a command-line option.
bool isOpenableUrl(std::string_view url);

}  // namespace pg
