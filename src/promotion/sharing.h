// Sharing a picture through the share sheet (to any app or to the social app) and full-screen captures.
#pragma once

#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/sequence.h"
#include "platform/image/image.h"
#include "platform/services/share.h"

using IsShared = std::function<void()>;

// Every screen shares through the run's one instance (Sharing::sharing, made by get() on first
// use and kept across scenes), so a share still waiting for its file survives a scene change.
class Sharing : public pg::Component {
public:
    static inline Sharing* sharing = nullptr;
    // Called once when a share completes with the result "shared", then cleared.
    static inline IsShared AppShared;

    std::string ScreenshotName = "screenshot.png";
    std::string url;  // the store page shared with the picture; set on each share

    // The active instance, made on a persistent object "Sharing" when there is none.
    static Sharing& get();

    void awake() override;
    void onDestroy() override;

    // Writes image (or, without one, a capture of the screen after this frame is drawn) to
    // ScreenshotName in the data folder and hands it to the share sheet once the file is there:
    // to any app with the game's text, or (isFB) to the social app without text.
    void ShareScreenshotWithText(const pg::Image* image, bool isFB);
    void ShareCallBack(pg::ShareResult result, const std::string& targetApp);
    // Captures the whole screen to a dated file and shares it.
    void Screenshot();
    // Deletes the PNG files directly in the data folder; its subfolders are left alone.
    void Clear_SavedScreenShots();

    // The general share text for a store page address.
    static std::string shareText(const std::string& storePage);

private:
    pg::Sequence captureScreenTo(std::string relative);
    pg::Sequence generalShare(std::string path);
    pg::Sequence socialShare(std::string path);
    pg::Sequence screenshotShare(std::string relative);
};
