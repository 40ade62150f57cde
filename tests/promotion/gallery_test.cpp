// Saving to the gallery: the permission steps, the album and file name, the confirmation.
#include "platform/core/journal.h"
#include "promotion/gallery_save.h"
#include "promotion/promotion_fixture.h"

namespace {

using R = pg::PermissionResult;

// Tests saving at two levels. downloadToGallery encodes the picture, names it by the clock and
// toasts only when the gallery answers Granted; savetoGallery puts the permission questions first
// and runs the callback it is given only once permission is granted. The answers are set
// beforehand on recording services.
class Gallery : public PromotionFixture {};

TEST_F(Gallery, AlbumAndFileNameFollowTheLocalDateAndTime) {
    const pg::Image picture = solid({1, 0.5f, 0, 1});
    const auto result = promotion::downloadToGallery(picture, 0.7f);
    EXPECT_EQ(result, pg::GalleryResult::Granted);
    ASSERT_EQ(gallery->saves().size(), 1u);
    EXPECT_EQ(gallery->saves()[0].album, "Paint Garage");
    // The fixture's clock stands at 14:05:09 on 3 March 2025; each part is padded to two digits,
    // and the time uses dashes rather than colons.
    EXPECT_EQ(gallery->saves()[0].fileName, "Paint Garage_2025-03-03_14-05-09.png");
    EXPECT_EQ(gallery->saves()[0].png, pg::encodePng(picture));
    EXPECT_EQ(journal(pg::JournalKind::Toast), std::vector<std::string>{"Saved to Gallery "});
}

TEST_F(Gallery, OnlyAGrantedSaveIsConfirmed) {
    for (auto answer : {pg::GalleryResult::Denied, pg::GalleryResult::ShouldAsk}) {
        gallery->setResult(answer);
        EXPECT_EQ(promotion::downloadToGallery(solid({1, 0, 0, 1}), 1.5f), answer);
    }
    EXPECT_TRUE(journal(pg::JournalKind::Toast).empty());
}

TEST_F(Gallery, PermissionStepsDecideTheSaveTheClickAndTheSettingsPage) {
    struct Case {
        std::vector<R> answers;
        int saves, clicks, settings;
    };
    // Answers are used in order, one per question. Only a first answer of Denied opens the
    // settings page; Denied after ShouldAsk just ends the attempt.
    const Case cases[] = {
        {{R::Granted}, 1, 1, 0},
        {{R::ShouldAsk, R::Granted}, 1, 0, 0},  // the second question answered: no click
        {{R::ShouldAsk, R::ShouldAsk}, 0, 0, 0},
        {{R::ShouldAsk, R::Denied}, 0, 0, 0},
        {{R::Denied}, 0, 0, 1},
    };
    auto* owner = pg::GameObject::create("screen");
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.answers.size()) + " answers, first " +
                     std::string(pg::permissionResultName(c.answers[0])));
        permissions->script(promotion::kGalleryPermission, c.answers);
        const int settingsBefore = permissions->settingsOpened();
        const auto m = mark();
        int saves = 0;
        promotion::savetoGallery(*owner, [&saves] { ++saves; });
        // No frame runs in between, so with scripted answers the callback must have run before
        // savetoGallery returned.
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(clicks(m), static_cast<std::size_t>(c.clicks));
        EXPECT_EQ(permissions->settingsOpened() - settingsBefore, c.settings);
    }
}

}  // namespace
