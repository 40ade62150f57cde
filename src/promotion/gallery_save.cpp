// The gallery save shared by the colouring screens.
#include "promotion/gallery_save.h"

#include "game/music_manager.h"
#include "game/toast.h"
#include "platform/core/journal.h"
#include "platform/image/png_codec.h"
#include "platform/services/services.h"

namespace promotion {

// Leads a picture from the permission request to the gallery and names its file by local time.
// savetoGallery takes the saving step as a callback and runs it only after a grant.
// downloadToGallery encodes the picture as PNG, saves it and shows a toast on success.
std::string galleryFileName(pg::LocalSeconds when) {
    return pg::Services::app().productName() + "_" + pg::formatLocal(when, "yyyy-MM-dd_HH-mm-ss") + ".png";
}

void savetoGallery(pg::GameObject& owner, std::function<void()> downloadToGallery) {
    // The permission answer can come after owner is destroyed, so the callback holds a reference
    // it can test.
    pg::ObjectRef self(&owner);
    auto download = [self, downloadToGallery = std::move(downloadToGallery)](bool withClick) {
        if (!self.get()) return;
        if (withClick) clickSound();
        if (downloadToGallery) downloadToGallery();
    };
    auto& permissions = pg::Services::permissions();
    permissions.request(kGalleryPermission, [download](pg::PermissionResult r) {
        if (r == pg::PermissionResult::Granted) {
            download(true);
        } else if (r == pg::PermissionResult::ShouldAsk) {
            // This second answer is final: anything but a grant ends here, without opening the
            // settings page.
            pg::Services::permissions().request(kGalleryPermission, [download](pg::PermissionResult again) {
                if (again == pg::PermissionResult::Granted) download(false);
            });
        } else {
            pg::Services::permissions().openAppSettings();
        }
    });
}

pg::GalleryResult downloadToGallery(const pg::Image& picture, float toastSeconds) {
    std::string error;
    const auto png = pg::encodePng(picture, &error);
    // An empty encoding is reported as Denied without calling the gallery.
    if (png.empty()) {
        pg::log::error("gallery: nothing to save: " + error);
        return pg::GalleryResult::Denied;
    }
    const std::string album = pg::Services::app().productName();
    const auto result = pg::Services::gallery().saveImage(png, album, galleryFileName(pg::Services::clock().now()));
    if (result == pg::GalleryResult::Granted) showToast("Saved to Gallery ", toastSeconds);
    return result;
}

}  // namespace promotion
