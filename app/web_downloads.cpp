/*
 * Hands saved and shared files to the page as browser downloads. Both classes pass their bytes
 * through one helper, which picks a MIME type from the file name's ending and treats anything but
 * .gif and .zip as PNG.
 */
#include "web_downloads.h"

#include <emscripten.h>

#include "platform/storage/data_folder.h"

namespace {

void download(std::span<const std::uint8_t> bytes, const std::string& name) {
    const char* type = name.ends_with(".gif") ? "image/gif" : name.ends_with(".zip") ? "application/zip" : "image/png";
    // slice copies the bytes out of the program's memory, so the page's array stays valid after
    // the caller's buffer is freed.
    EM_ASM({ Module.pgDownload(HEAPU8.slice($0, $0 + $1), UTF8ToString($2), UTF8ToString($3)); }, bytes.data(),
           bytes.size(), name.c_str(), type);
}

}  // namespace

pg::GalleryResult DownloadGallery::doSave(std::span<const std::uint8_t> image, const std::string&,
                                          const std::string& fileName) {
    download(image, fileName);
    return pg::GalleryResult::Granted;
}

pg::ShareResult DownloadShareSheet::doShare(const pg::ShareRequest& request) {
    if (request.files.empty()) return pg::ShareResult::NotShared;
    for (const auto& file : request.files) {
        const auto bytes = pg::DataFolder::readFileAbsolute(file);
        if (!bytes) return pg::ShareResult::NotShared;
        download(*bytes, file.filename().string());
    }
    return pg::ShareResult::Shared;
}
