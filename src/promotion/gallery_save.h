// Saving a picture into the player's photo gallery, with the permission steps before it.
#pragma once

#include <functional>
#include <string>

#include "platform/core/object.h"
#include "platform/image/image.h"
#include "platform/services/clock.h"
#include "platform/services/gallery.h"

namespace promotion {

inline constexpr const char* kGalleryPermission = "android.permission.WRITE_EXTERNAL_STORAGE";

// Product name + "_" + the local date and time as yyyy-MM-dd_HH-mm-ss + ".png".
std::string galleryFileName(pg::LocalSeconds when);

// Asks for the storage permission. Granted: the click sound, then downloadToGallery. Should ask:
// asks once more and runs downloadToGallery (without the click) only if that is granted. Denied:
// opens the application's settings page. Nothing runs once owner is gone.
void savetoGallery(pg::GameObject& owner, std::function<void()> downloadToGallery);

// Saves picture into the album named after the product, under galleryFileName(now); the saver's
// granted answer shows "Saved to Gallery " for toastSeconds. Returns the saver's answer.
pg::GalleryResult downloadToGallery(const pg::Image& picture, float toastSeconds);

}  // namespace promotion
