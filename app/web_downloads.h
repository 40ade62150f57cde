// The browser's gallery and share sheet: a page has neither, so the picture is handed to the
// player as a download, which the browser keeps where it keeps downloads.
#pragma once

#include "platform/services/gallery.h"
#include "platform/services/share.h"

class DownloadGallery : public pg::GallerySaver {
protected:
    pg::GalleryResult doSave(std::span<const std::uint8_t> image, const std::string& album,
                             const std::string& fileName) override;
};

// Each shared file is downloaded under its own name; the text has nowhere to go and stays in the journal.
class DownloadShareSheet : public pg::ShareSheet {
public:
    bool isTargetInstalled(std::string_view) const override { return false; }

protected:
    pg::ShareResult doShare(const pg::ShareRequest& request) override;
};
