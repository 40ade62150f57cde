// The share component: files in the data folder, waiting for them, the share sheet and its answer.
#include "promotion/sharing.h"

#include <algorithm>
#include <filesystem>

#include "core/artwork_files.h"
#include "platform/core/journal.h"
#include "platform/image/png_codec.h"
#include "platform/render/screen_capture.h"
#include "platform/services/service_files.h"
#include "platform/services/services.h"
#include "promotion/promotion_settings.h"
#include "promotion/store_links.h"

namespace {

// Writes a picture or a screen capture to the data folder and passes the file to the share sheet.
// The work runs in sequences: a capture is written at the end of the frame, and the share polls
// until the file exists before it builds the request. ShareScreenshotWithText removes the earlier
// file first, so the poll cannot mistake an old picture for the new one. Answers to the general
// and social shares reach ShareCallBack through the static sharing pointer, which awake and
// onDestroy maintain.
constexpr float kFileCheckSeconds = 0.05f;

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The screen as drawn, as PNG bytes; empty (logged) where nothing is drawn.
std::vector<std::uint8_t> screenPng() {
    const pg::Engine& e = pg::Engine::current();
    pg::Image shot(e.screenWidth(), e.screenHeight(), pg::PixelFormat::RGBA32);
    if (!pg::ScreenCapture::copyScreen({0, 0, static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight())},
                                       shot))
        return {};
    shot.apply();
    return pg::encodePng(shot);
}

}  // namespace

Sharing& Sharing::get() {
    if (!sharing) {
        auto* o = pg::GameObject::create("Sharing");
        pg::Engine::current().keepAcrossScenes(o);
        // awake sets sharing while the component is added, and the return below depends on that.
        o->addComponent<Sharing>();
    }
    return *sharing;
}

void Sharing::awake() { sharing = this; }

void Sharing::onDestroy() {
    // An instance that has been replaced must not clear the pointer to its successor.
    if (sharing == this) sharing = nullptr;
}

std::string Sharing::shareText(const std::string& storePage) {
    return "Explore and release your Inner artist as did I\n" + storePage + "\n";
}

void Sharing::ShareScreenshotWithText(const pg::Image* image, bool isFB) {
    url = promotion::shareStorePage();
    // The name is ours, but it must stay one plain file name directly in the data folder.
    if (!pg::isPlainFileName(ScreenshotName)) {
        pg::log::error("share: refused file name \"" + ScreenshotName + "\"");
        return;
    }
    const auto path = dataFolder().path(ScreenshotName);
    if (!path) return;
    dataFolder().remove(ScreenshotName);
    if (!image) {
        // The capture waits for the end of the frame, so the share sequence started below has to
        // poll for its file. A supplied image is already on disk by then.
        startSequence(captureScreenTo(ScreenshotName));
    } else {
        const auto png = pg::encodePng(*image);
        if (png.empty() || !dataFolder().writeFileAtomic(ScreenshotName, png)) {
            pg::log::error("share: the picture could not be written");
            return;
        }
    }
    startSequence(isFB ? socialShare(path->string()) : generalShare(path->string()));
}

pg::Sequence Sharing::captureScreenTo(std::string relative) {
    co_await pg::EndOfFrame{};
    const auto png = screenPng();
    if (!png.empty()) dataFolder().writeFileAtomic(relative, png);
}

// The sequence outlives the call that starts it, so path is taken by value.
pg::Sequence Sharing::generalShare(std::string path) {
    while (!fileExists(path)) co_await pg::WaitRealSeconds{kFileCheckSeconds};
    pg::ShareRequest request;
    request.files.push_back(path);
    request.subject = pg::Services::app().productName();
    request.text = shareText(url);
    pg::Services::share().share(request, [](pg::ShareResult r, const std::string& target) {
        // The answer may arrive after the component is gone, so the pointer is looked up again
        // here.
        if (sharing) sharing->ShareCallBack(r, target);
    });
}

pg::Sequence Sharing::socialShare(std::string path) {
    while (!fileExists(path)) co_await pg::WaitRealSeconds{kFileCheckSeconds};
    auto& sheet = pg::Services::share();
    const auto& targets = promotion::settings::socialShareTargets;
    // With none of the listed apps installed the sequence ends without a request, and AppShared
    // stays set.
    if (std::none_of(targets.begin(), targets.end(), [&sheet](std::string_view p) { return sheet.isTargetInstalled(p); })) {
        pg::log::info("Facebook Isn't installed at this device !");
        co_return;
    }
    pg::ShareRequest request;
    request.files.push_back(path);
    request.targetApp = std::string(promotion::settings::socialAppPackage);
    sheet.share(request, [](pg::ShareResult r, const std::string& target) {
        if (sharing) sharing->ShareCallBack(r, target);
    });
}

void Sharing::ShareCallBack(pg::ShareResult result, const std::string&) {
    if (result != pg::ShareResult::Shared || !AppShared) return;
    // The listener is moved out and cleared before the call, so it can set a new AppShared without
    // having it wiped afterwards.
    IsShared listener = std::move(AppShared);
    AppShared = nullptr;
    listener();
}

void Sharing::Screenshot() {
    // The time goes in front of ScreenshotName, so captures from different seconds get different
    // files.
    const std::string relative =
        pg::formatLocal(pg::Services::clock().now(), "dd-MM-yyyy_HH:mm:ss") + "_" + ScreenshotName;
    if (!pg::isPlainFileName(relative)) return;
    startSequence(screenshotShare(relative));
}

pg::Sequence Sharing::screenshotShare(std::string relative) {
    co_await pg::EndOfFrame{};
    const auto png = screenPng();
    if (!png.empty()) dataFolder().writeFileAtomic(relative, png);
    const auto path = dataFolder().path(relative);
    if (!path) co_return;
    const std::string file = path->string();
    while (!fileExists(file)) co_await pg::WaitRealSeconds{kFileCheckSeconds};
    pg::ShareRequest request;
    request.files.push_back(file);
    request.subject = "Subject goes here";
    request.text = "Hello world!";
    pg::Services::share().share(request);
}

void Sharing::Clear_SavedScreenShots() {
    for (const std::string& name : dataFolder().listFiles()) {
        // The size test asks for at least one character before the ending, and the match is
        // case-sensitive: a.png goes, while .png and a.PNG stay.
        const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
        if (png) dataFolder().remove(name);
    }
}
