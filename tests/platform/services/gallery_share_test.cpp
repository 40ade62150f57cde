// Gallery saves, desktop shares, permission scripts and URL handling.
#include "platform/services/app_info.h"
#include "platform/services/gallery.h"
#include "platform/services/permissions.h"
#include "platform/services/service_files.h"
#include "platform/services/services.h"
#include "platform/services/share.h"

#include "services_test_support.h"

#include <gtest/gtest.h>

namespace pg {
namespace {

using test::JournalMark;
using test::ScratchDir;

// Runs the gallery, share sheet, permission and app services against real files and the journal,
// then compares what they left behind. A test takes a JournalMark before the calls it checks, so
// texts() gives just the entries added after it, while a ScratchDir holds what the folder-backed
// services write. The recording doubles are also asked directly for what they remember. ScopedEnv
// pins the environment variables a test depends on and puts them back at its end. Services is
// process-wide state, so the last test resets it before and after swapping in doubles.
std::vector<std::uint8_t> png(std::string_view body) {
    // The eight-byte PNG signature. The body after it is plain text with no real chunks, so a save
    // that is granted here rests on the opening bytes, not on a decodable picture.
    const std::string bytes = "\x89PNG\r\n\x1a\n" + std::string(body);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::string asString(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// One album and file pair to refuse. Just one of the two is bad in each row, so a failing row
// shows which check let it through.
struct BadName {
    const char* album;
    const char* file;
};

TEST(FolderGallery, RefusesNamesThatLeaveTheAlbumAndWritesNothing) {
    // Some rows are refused though they climb nowhere: "a..png" names no parent folder, and a
    // backslash is an ordinary character in a POSIX file name.
    const BadName cases[] = {
        {"Paint Garage", ""},           {"", "a.png"},
        {"Paint Garage", ".."},         {"..", "a.png"},
        {"Paint Garage", "../a.png"},   {"Paint Garage", "sub/a.png"},
        {"Paint Garage", "/tmp/a.png"}, {"Paint Garage", "a\\b.png"},
        {"Paint/Garage", "a.png"},      {"Paint Garage", "a..png"},
        {"Paint Garage", "a\nb.png"},   {".", "a.png"},
    };
    ScratchDir dir;
    FolderGallery gallery(dir.path() / "Pictures");
    for (const auto& c : cases) {
        // A new mark each round keeps the expected count at one; a single mark before the loop
        // would already see two entries on the second row.
        JournalMark mark;
        EXPECT_EQ(gallery.saveImage(png("img"), c.album, c.file), GalleryResult::Denied)
            << c.album << " / " << c.file;
        const auto j = mark.texts(JournalKind::Gallery);
        ASSERT_EQ(j.size(), 1u);
        EXPECT_TRUE(j[0].ends_with(" denied")) << j[0];
    }
    // Both names are good here, so the denial can come only from the bytes.
    EXPECT_EQ(gallery.saveImage(std::vector<std::uint8_t>{'G', 'I', 'F', '8'}, "Paint Garage", "a.png"),
              GalleryResult::Denied)
        << "not a PNG";
    // listTree lists folders as well as files, so an empty list also proves that neither Pictures
    // nor an album was created on the way to a refusal.
    EXPECT_TRUE(test::listTree(dir.path()).empty());
}

TEST(FolderGallery, SavesWholeFilesAndReplacesAnOldOne) {
    ScratchDir dir;
    JournalMark mark;
    FolderGallery gallery(dir.path());
    const std::string name = "Paint Garage_2025-03-03_14-05-09.png";
    ASSERT_EQ(gallery.saveImage(png("a long first image"), "Paint Garage", name), GalleryResult::Granted);
    // Shorter than the first image on purpose: overwriting in place without truncating would leave
    // the tail of the old bytes, and the comparison below would fail.
    ASSERT_EQ(gallery.saveImage(png("short"), "Paint Garage", name), GalleryResult::Granted);

    EXPECT_EQ(test::readFile(dir.path() / "Paint Garage" / name), asString(png("short")));
    EXPECT_EQ(test::listTree(dir.path()), (std::vector<std::string>{"Paint Garage", "Paint Garage/" + name}))
        << "no temporary file is left behind";
    EXPECT_EQ(mark.texts(JournalKind::Gallery).back(), "save Paint Garage/" + name + " granted");
}

TEST(FolderGallery, AWriteThatFailsLeavesNoTraceAndDoesNotCrash) {
    ScratchDir dir;
    // A folder where the file should go: the final rename cannot replace it.
    std::filesystem::create_directories(dir.path() / "Paint Garage" / "taken.png");
    FolderGallery gallery(dir.path());
    EXPECT_EQ(gallery.saveImage(png("x"), "Paint Garage", "taken.png"), GalleryResult::Denied);
    // The same two folders as before the save: the failed write has removed its temporary file and
    // left the blocking folder alone.
    EXPECT_EQ(test::listTree(dir.path()),
              (std::vector<std::string>{"Paint Garage", "Paint Garage/taken.png"}));

    // A pictures "folder" that is a plain file.
    test::writeFile(dir.path() / "file", "x");
    FolderGallery blocked(dir.path() / "file");
    // No album folder can be made beneath a plain file. The failure has to come back as Denied,
    // not as an exception.
    EXPECT_EQ(blocked.saveImage(png("x"), "Paint Garage", "a.png"), GalleryResult::Denied);
}

TEST(PicturesFolder, FollowsTheUsersSettings) {
    ScratchDir dir;
    // HOME and XDG_CONFIG_HOME both point into the scratch folder, so the settings of whoever runs
    // the test cannot change the answers.
    test::ScopedEnv home("HOME", dir.path().c_str());
    test::ScopedEnv config("XDG_CONFIG_HOME", (dir.path() / "cfg").c_str());
    {
        test::ScopedEnv pictures("XDG_PICTURES_DIR", "/srv/pics");
        EXPECT_EQ(picturesFolder(), "/srv/pics");
    }
    // Leaving the block above restored whatever value the machine had, so the variable is cleared
    // again; if set, it could answer in place of the fallbacks tested next.
    test::ScopedEnv pictures("XDG_PICTURES_DIR", nullptr);
    // No user-dirs.dirs exists yet, so the answer falls back to Pictures under HOME.
    EXPECT_EQ(picturesFolder(), dir.path() / "Pictures");
    std::filesystem::create_directories(dir.path() / "cfg");
    test::writeFile(dir.path() / "cfg" / "user-dirs.dirs",
                    "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                    "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    // The same call now gives another folder, so the file is looked up anew and the earlier answer
    // is not kept. $HOME inside the quotes is expanded, and the comment and desktop lines are
    // passed over.
    EXPECT_EQ(picturesFolder(), dir.path() / "Bilder");
}

TEST(FolderShareSheet, CopiesTheSharedFileAndAnswers) {
    ScratchDir dir;
    const auto shot = dir.path() / "screenshot.png";
    test::writeFile(shot, "pixels");
    FolderShareSheet sheet(dir.path() / "Shared");
    JournalMark mark;
    std::vector<std::pair<ShareResult, std::string>> answers;
    auto onResult = [&](ShareResult r, const std::string& target) { answers.emplace_back(r, target); };

    sheet.share({"Paint Garage", "Explore and release your Inner artist as did I\nhttps://store/x\n", {shot}, ""},
                onResult);
    // A missing file still gets an answer and a journal entry. The callback hands back the
    // requested target, which is empty for the first share because none was named.
    sheet.share({"", "", {dir.path() / "missing.png"}, "com.facebook.katana"}, onResult);

    EXPECT_EQ(test::readFile(dir.path() / "Shared" / "screenshot.png"), "pixels");
    // The text a player would have posted lies beside the picture.
    EXPECT_EQ(test::readFile(dir.path() / "Shared" / "screenshot.png.txt"),
              "Paint Garage\n\nExplore and release your Inner artist as did I\nhttps://store/x\n");
    // The failed second share leaves lastFile at the last copy that worked.
    EXPECT_EQ(sheet.lastFile(), dir.path() / "Shared" / "screenshot.png");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], std::make_pair(ShareResult::Shared, std::string()));
    EXPECT_EQ(answers[1], std::make_pair(ShareResult::NotShared, std::string("com.facebook.katana")));
    EXPECT_FALSE(sheet.isTargetInstalled("com.facebook.katana"));
    // Empty fields are left out of an entry, files appear by name without their folder, and line
    // breaks in the text are written as a backslash and an n, so an entry stays on one line.
    EXPECT_EQ(mark.texts(JournalKind::Share),
              (std::vector<std::string>{
                  "share file=screenshot.png | subject=Paint Garage | "
                  "text=Explore and release your Inner artist as did I\\nhttps://store/x\\n",
                  "share file=missing.png | target=com.facebook.katana"}));
}

TEST(FolderShareSheet, AShareFolderThatIsALinkTakesNothing) {
    ScratchDir dir;
    const auto shot = dir.path() / "screenshot.png";
    test::writeFile(shot, "pixels");
    std::filesystem::create_directories(dir.path() / "elsewhere");
    // The link leads to a folder inside the scratch area, so a copy that followed it would show up
    // in the emptiness check below.
    std::filesystem::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "Shared");
    FolderShareSheet sheet(dir.path() / "Shared");
    std::vector<ShareResult> answers;
    sheet.share({"", "text", {shot}, ""}, [&](ShareResult r, const std::string&) { answers.push_back(r); });
    EXPECT_EQ(answers, std::vector<ShareResult>{ShareResult::NotShared});
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "elsewhere"));
}

TEST(RecordingShareSheet, KeepsTheBytesThatWereShared) {
    ScratchDir dir;
    const auto shot = dir.path() / "screenshot.png";
    RecordingShareSheet sheet;
    sheet.setInstalledTargets({"com.facebook.katana"});
    test::writeFile(shot, "first");
    sheet.share({"", "", {shot}, ""});
    // Overwrites the same path between the shares. A recorder that kept only the path and read it
    // later would report "second" twice.
    test::writeFile(shot, "second");
    sheet.share({"", "", {shot}, ""});
    ASSERT_EQ(sheet.shares().size(), 2u);
    EXPECT_EQ(sheet.shares()[0].fileBytes[0], "first");
    EXPECT_EQ(sheet.shares()[1].fileBytes[0], "second");
    EXPECT_TRUE(sheet.isTargetInstalled("com.facebook.katana"));
    EXPECT_FALSE(sheet.isTargetInstalled("com.facebook.orca"));
}

TEST(RecordingPermissions, AnswersItsScriptThenRepeatsTheLast) {
    const std::string storage = "android.permission.WRITE_EXTERNAL_STORAGE";
    RecordingPermissions permissions;
    // The first request gets ShouldAsk, the second Granted, and the third, past the end of the
    // script, Granted again. CAMERA has no script and is granted too.
    permissions.script(storage, {PermissionResult::ShouldAsk, PermissionResult::Granted});
    std::vector<PermissionResult> answers;
    for (int i = 0; i < 3; ++i) permissions.request(storage, [&](PermissionResult r) { answers.push_back(r); });
    permissions.request("android.permission.CAMERA", [&](PermissionResult r) { answers.push_back(r); });
    EXPECT_EQ(answers, (std::vector<PermissionResult>{PermissionResult::ShouldAsk, PermissionResult::Granted,
                                                      PermissionResult::Granted, PermissionResult::Granted}));
    EXPECT_EQ(permissions.requests().size(), 4u);

    JournalMark mark;
    permissions.openAppSettings();
    EXPECT_EQ(permissions.settingsOpened(), 1);
    EXPECT_EQ(mark.texts(JournalKind::Url), std::vector<std::string>{"url app-settings"});
}

TEST(AppInfo, OpensOnlyPlainWebAndMailAddresses) {
    // The scheme is matched whatever its case and must stand at the very start, so one leading
    // dash is enough to refuse. A space is accepted in the mail subject, but a line break is
    // refused even after a good address.
    const std::pair<const char*, bool> cases[] = {
        {"https://play.example/store/apps/details?id=com.paintgarage.game", true},
        {"HTTP://example.org", true},
        {"mailto:team@example.org?subject= Paint Garage", true},
        {"-https://example.org", false},
        {"file:///etc/passwd", false},
        {"market://details?id=x", false},
        {"https://example.org/\nrm", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(isOpenableUrl(url), ok) << url;
}

TEST(AppInfo, JournalsUrlsAndAnswersPackageQueries) {
    // Cleared so that a value from the developer's shell cannot reach openUrl; the journal entry
    // is expected without it.
    test::ScopedEnv noSpawn("PG_OPEN_URLS", nullptr);
    JournalMark mark;
    DesktopAppInfo desktop;
    EXPECT_EQ(desktop.productName(), "Paint Garage");
    EXPECT_EQ(desktop.version(), "1.0");
    EXPECT_EQ(desktop.identifier(), "com.paintgarage.game");
    desktop.openUrl("https://example.org/page");
    // The desktop query succeeds and finds nothing, which differs from the failed query below,
    // where ok() is false.
    EXPECT_TRUE(desktop.installedPackages().ok());
    EXPECT_TRUE(desktop.installedPackages().names.empty());
    EXPECT_FALSE(desktop.quitRequested());
    desktop.quit();
    EXPECT_TRUE(desktop.quitRequested());

    RecordingAppInfo app;
    app.setInstalledPackages({"com.android.vending"});
    EXPECT_TRUE(app.installedPackages().contains("com.android.vending"));
    // A failed query hides the package set above: contains() turns false along with ok(). Callers
    // need ok() to tell "not installed" from "could not ask".
    app.failPackageQuery("no package manager");
    EXPECT_FALSE(app.installedPackages().ok());
    EXPECT_FALSE(app.installedPackages().contains("com.android.vending"));
    app.openUrl("mailto:team@example.org");
    EXPECT_EQ(app.openedUrls(), std::vector<std::string>{"mailto:team@example.org"});
    EXPECT_EQ(mark.texts(JournalKind::Url),
              (std::vector<std::string>{"url https://example.org/page", "url mailto:team@example.org"}));
}

TEST(Services, DesktopByDefaultDoublesWhenSetAndBackOnReset) {
    test::ScopedEnv noFile("PG_ANALYTICS_FILE", nullptr);
    // Starts from the defaults, since doubles set earlier in the same process would fail the
    // checks that follow.
    Services::reset();
    EXPECT_NE(Services::simulatedAds(), nullptr);
    // A dynamic_cast on the address gives null for another type, so a mismatch fails the check
    // instead of throwing as a reference cast would.
    EXPECT_NE(dynamic_cast<JsonLinesAnalytics*>(&Services::analytics()), nullptr);
    EXPECT_NE(dynamic_cast<FolderGallery*>(&Services::gallery()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopAppInfo*>(&Services::app()), nullptr);
    Services::analytics().designEvent("journal only, no file");

    auto ads = std::make_shared<RecordingAds>();
    auto app = std::make_shared<RecordingAppInfo>();
    Services::setAds(ads);
    Services::setApp(app);
    EXPECT_EQ(&Services::ads(), ads.get());
    EXPECT_EQ(Services::simulatedAds(), nullptr);
    Services::app().openUrl("https://example.org");
    EXPECT_EQ(app->openedUrls().size(), 1u);

    Services::reset();
    // The test still holds its shared pointers, so the doubles stay alive and a new service cannot
    // reuse their addresses; that makes comparing addresses after the reset meaningful.
    EXPECT_NE(&Services::ads(), ads.get());
    EXPECT_NE(Services::simulatedAds(), nullptr);
    EXPECT_NE(&Services::app(), app.get());
}

}  // namespace
}  // namespace pg
