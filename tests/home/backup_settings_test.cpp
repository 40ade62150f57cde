// Settings "Back up" and "Restore" as the player meets them: the backup lands in the album, a restore
// merges it and shows the library again, and the player always hears what happened.
#include "home_fixture.h"

#include "core/backup.h"
#include "home/backup_flow.h"
#include "platform/services/clock.h"

using namespace hometest;

namespace {

class BackupSettingsTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        pg::Services::setGallery(gallery);
        pg::Services::setClock(std::make_shared<pg::ManualClock>(pg::toLocalSeconds({2027, 1, 3, 9, 30, 0})));
    }
    void tapInSettings(const std::string& control) {
        tap("Canvas/topBar/setting");
        frames(25);
        tap("Canvas/settingPanelBackdrop/settingPanel/" + control);
        frames(5);
    }
    std::shared_ptr<pg::RecordingGallery> gallery = std::make_shared<pg::RecordingGallery>();
};

TEST_F(BackupSettingsTest, BackUpSavesTheWorkInTheAlbumAndRestoringItBringsItBack) {
    store.setInt("numberofHint", 31);
    writeFile("List/3/7c.png", tinyPng());
    store.setFloat("P3-7", 100);
    store.setString("Progress", "3-7");
    startHome();
    tapInSettings("backUp");
    ASSERT_EQ(gallery->saves().size(), 1u);
    EXPECT_EQ(gallery->saves()[0].album, "Paint Garage");
    EXPECT_EQ(gallery->saves()[0].fileName, "Paint Garage backup 2027-01-03.zip");
    EXPECT_EQ(journal(pg::JournalKind::Toast).back(), backup::kBackedUp);

    // The work lost here, then the backup given back: everything returns and the library is built again.
    store.deleteAll();
    GlobalValues::trackList.clear();
    data->remove("List/3/7c.png");
    const std::size_t from = pg::Journal::instance().nextIndex();
    EXPECT_EQ(home_backup::restoreBytes(gallery->saves()[0].png), backup::kRestored);
    for (int i = 0; i < 600 && LoadingScript::sceneLoading; ++i) frames(1);
    EXPECT_EQ(store.getInt("numberofHint"), 31);
    EXPECT_EQ(store.getString("Progress"), "3-7");
    EXPECT_EQ(*data->readFile("List/3/7c.png"), tinyPng());
    EXPECT_FALSE(journal(pg::JournalKind::Scene, from).empty());
}

TEST_F(BackupSettingsTest, RestoreWithoutABackupInTheAlbumSaysHowAndAHostileOneChangesNothing) {
    store.setInt("numberofHint", 4);
    startHome();
    tapInSettings("restore");
    EXPECT_EQ(journal(pg::JournalKind::Toast).back(), home_backup::kDropHint);
    const std::size_t from = pg::Journal::instance().nextIndex();
    EXPECT_EQ(home_backup::restoreBytes(std::vector<std::uint8_t>{'P', 'K', 3, 4, 0, 0}), backup::kRefused);
    EXPECT_EQ(journal(pg::JournalKind::Toast, from), std::vector<std::string>{backup::kRefused});
    EXPECT_TRUE(journal(pg::JournalKind::Scene, from).empty());
    EXPECT_EQ(store.getInt("numberofHint"), 4);
}

}  // namespace
