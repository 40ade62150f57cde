// Sharing pictures: the file, the text, the social app, the answer, full-screen captures and clearing them.
#include "platform/core/journal.h"
#include "promotion/promotion_fixture.h"
#include "promotion/sharing.h"

namespace {

// Shares pictures through the Sharing object and reads back what the recording share service was
// handed. A given picture is written to the data folder under the screenshot name and that file is
// shared; with no picture, the share waits until the capture file appears. The social variant
// first looks for an installed target, and a completed share calls the AppShared listener once and
// clears it.
class Shares : public PromotionFixture {
protected:
    // The bytes are those the file held when it was shared, so share 0 still reads as the red
    // picture after the blue one has replaced it on disk. at() throws if there was no such share
    // or it carried no file.
    std::string sharedBytes(std::size_t i) const { return share->shares().at(i).fileBytes.at(0); }
    // A missing file reads as an empty string, the same as an empty one.
    std::string fileNow(const std::string& name) const {
        auto bytes = data->readFile(name);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }
    static std::string pngOf(const pg::Image& img) {
        auto b = pg::encodePng(img);
        return {b.begin(), b.end()};
    }
};

TEST_F(Shares, ASecondShareReplacesTheFileAndTheTextEndsWithTheStorePage) {
    app->setIdentifier("com.paintgarage.test");
    const pg::Image red = solid({1, 0, 0, 1}), blue = solid({0, 0, 1, 1}, 4, 4);
    Sharing::get().ShareScreenshotWithText(&red, false);
    Sharing::get().ShareScreenshotWithText(&blue, false);
    ASSERT_EQ(share->shares().size(), 2u);
    EXPECT_EQ(sharedBytes(0), pngOf(red));
    EXPECT_EQ(sharedBytes(1), pngOf(blue));
    EXPECT_EQ(fileNow("screenshot.png"), pngOf(blue));
    const auto& request = share->shares()[1].request;
    EXPECT_EQ(request.files.at(0), dataRoot / "screenshot.png");
    EXPECT_EQ(request.subject, "Paint Garage");
    EXPECT_EQ(request.text,
              "Explore and release your Inner artist as did I\nhttps://play.google.com/store/apps/details?id=com.paintgarage.test\n");
    EXPECT_EQ(request.targetApp, "");
    EXPECT_EQ(Sharing::sharing->url, "https://play.google.com/store/apps/details?id=com.paintgarage.test");
}

TEST_F(Shares, TheSocialShareGoesToTheSocialAppOnlyWhenOneIsThere) {
    struct Case {
        std::vector<std::string> installed;
        bool shared;
    };
    // Either of the last two packages counts as the social app being there; some other installed
    // app does not.
    const Case cases[] = {{{}, false}, {{"com.other.app"}, false}, {{"com.facebook.orca"}, true}, {{"com.facebook.android"}, true}};
    const pg::Image picture = solid({0, 1, 0, 1});
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.installed));
        share->setInstalledTargets(c.installed);
        const std::size_t before = share->shares().size();
        const auto m = mark();
        Sharing::get().ShareScreenshotWithText(&picture, true);
        // An assertion that stops the test, because back() below would otherwise read an earlier
        // case's share or an empty list.
        ASSERT_EQ(share->shares().size(), before + (c.shared ? 1 : 0));
        const auto logs = journal(pg::JournalKind::Log, m);
        const bool missing = std::find(logs.begin(), logs.end(), "info: Facebook Isn't installed at this device !") != logs.end();
        EXPECT_EQ(missing, !c.shared);
        if (c.shared) {
            const auto& r = share->shares().back().request;
            // The request names this package whichever of the two was found, and leaves subject
            // and text empty.
            EXPECT_EQ(r.targetApp, "com.facebook.katana");
            EXPECT_EQ(r.subject, "");
            EXPECT_EQ(r.text, "");
        }
    }
}

TEST_F(Shares, TheListenerHearsOneCompletedShareAndIsThenCleared) {
    const pg::Image picture = solid({0, 1, 0, 1});
    int heard = 0;
    for (auto result : {pg::ShareResult::NotShared, pg::ShareResult::Unknown, pg::ShareResult::Shared, pg::ShareResult::Shared}) {
        share->setResult(result);
        // Set only when empty, so one listener lives through NotShared and Unknown, hears the
        // first Shared and is cleared; a second is then set for the last Shared, making two calls.
        // Ending on Shared also matters because the listener is static and refers to a local: it
        // must be gone when the test returns.
        if (!Sharing::AppShared) Sharing::AppShared = [&heard] { ++heard; };
        Sharing::get().ShareScreenshotWithText(&picture, false);
        if (result == pg::ShareResult::Shared) {
            EXPECT_FALSE(Sharing::AppShared);
        }
    }
    EXPECT_EQ(heard, 2);
}

TEST_F(Shares, AShareWithoutAPictureWaitsForTheCaptureFile) {
    // No drawing backend here: the capture never writes the file, so the share waits for it.
    Sharing::get().ShareScreenshotWithText(nullptr, false);
    seconds(1);
    EXPECT_TRUE(share->shares().empty());
    // Written atomically, so the waiting share sees either no file or the whole of it. The
    // contents are passed on as they are, PNG or not.
    ASSERT_TRUE(data->writeFileAtomic("screenshot.png", bytesOf("late pixels")));
    frames(4);
    ASSERT_EQ(share->shares().size(), 1u);
    EXPECT_EQ(sharedBytes(0), "late pixels");
}

TEST_F(Shares, ClearingCapturesKeepsThePictureFolderAndOtherFiles) {
    // The first two names end in screenshot.png at the top of the folder and are cleared. The List
    // pictures show that being a PNG is not enough to be removed.
    for (const char* name : {"screenshot.png", "03-03-2025_14:05:09_screenshot.png", "List/3/7.png", "List/3/7c.png", "notes.txt"})
        ASSERT_TRUE(data->writeFileAtomic(name, bytesOf("x")));
    Sharing::get().Clear_SavedScreenShots();
    EXPECT_FALSE(data->exists("screenshot.png"));
    EXPECT_FALSE(data->exists("03-03-2025_14:05:09_screenshot.png"));
    EXPECT_TRUE(data->exists("List/3/7.png"));
    EXPECT_TRUE(data->exists("List/3/7c.png"));
    EXPECT_TRUE(data->exists("notes.txt"));
}

TEST_F(Shares, ANameThatWouldLeaveTheDataFolderIsRefused) {
    const pg::Image picture = solid({0, 1, 0, 1});
    // A step up, a subfolder and an empty name: each must stop the share even though a picture is
    // supplied.
    for (const char* name : {"../screenshot.png", "List/screenshot.png", ""}) {
        Sharing::get().ScreenshotName = name;
        Sharing::get().ShareScreenshotWithText(&picture, false);
    }
    // A share can also go out some frames after the call, so the list is checked only once a few
    // have passed.
    frames(3);
    EXPECT_TRUE(share->shares().empty());
    EXPECT_FALSE(data->exists("List/screenshot.png"));
}

}  // namespace
