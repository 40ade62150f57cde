// Gallery saves: request checks, the folder-backed desktop gallery and the recording double.
#include "platform/services/gallery.h"

#include "platform/core/journal.h"
#include "platform/services/service_files.h"
#include "platform/storage/data_folder.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace pg {

namespace {

// Checks a request to save a picture, passes accepted ones to an implementation and journals the
// answer either way. Callers enter through GallerySaver::saveImage, which tests both names and
// then the leading bytes before the virtual doSave runs. FolderGallery writes the bytes to disk
// below its root, while RecordingGallery keeps copies in memory and answers with a preset result.
// The byte tests look at the signature alone and don't decode the data.
bool looksLikePng(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() > kSignature.size() &&
           std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

// Replays are kept as animations.
// A backup of the player's work is kept in the album beside the pictures.
bool looksLikeZip(std::span<const std::uint8_t> bytes) {
    return bytes.size() > 4 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 3 && bytes[3] == 4;
}

// Data opening with "GIF87a" doesn't match. The length test comes first because std::equal reads
// six bytes without checking for the end.
bool looksLikeGif(std::span<const std::uint8_t> bytes) {
    return bytes.size() > 6 && std::equal(bytes.begin(), bytes.begin() + 6, "GIF89a");
}

}  // namespace

std::string_view galleryResultName(GalleryResult result) {
    switch (result) {
        case GalleryResult::Denied: return "denied";
        case GalleryResult::Granted: return "granted";
        case GalleryResult::ShouldAsk: return "should-ask";
    }
    return "denied";
}

GalleryResult GallerySaver::saveImage(std::span<const std::uint8_t> png, std::string_view album,
                                      std::string_view fileName) {
    // Starting from Denied lets both refusals below fall through to the journal with the right
    // answer.
    GalleryResult result = GalleryResult::Denied;
    if (!isPlainFileName(album) || !isPlainFileName(fileName)) {
        log::error("gallery: refused album or file name \"" + std::string(album) + "\" / \"" +
                   std::string(fileName) + "\"");
    } else if (!looksLikePng(png) && !looksLikeGif(png) && !looksLikeZip(png)) {
        log::error("gallery: refused " + std::string(fileName) + ": not a PNG or GIF image or a backup");
    } else {
        result = doSave(png, std::string(album), std::string(fileName));
    }
    Journal::instance().record(JournalKind::Gallery, "save " + std::string(album) + "/" +
                                                         std::string(fileName) + " " +
                                                         std::string(galleryResultName(result)));
    return result;
}

FolderGallery::FolderGallery() : FolderGallery(picturesFolder()) {}

FolderGallery::FolderGallery(std::filesystem::path root) : root_(std::move(root)) {}

GalleryResult FolderGallery::doSave(std::span<const std::uint8_t> png, const std::string& album,
                                    const std::string& fileName) {
    // An empty root joined with the album would give a relative path, and the picture would land
    // under the working directory.
    if (root_.empty()) {
        log::error("gallery: no pictures folder is known (HOME is not set)");
        return GalleryResult::Denied;
    }
    const std::filesystem::path folder = root_ / album;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // create_directories also returns false for a folder that already exists, so the error code
    // decides.
    if (ec) {
        log::error("gallery: cannot create " + folder.string() + ": " + ec.message());
        return GalleryResult::Denied;
    }
    if (!DataFolder::writeFileAtomicAbsolute(folder / fileName, png)) {
        log::error("gallery: cannot write " + (folder / fileName).string());
        return GalleryResult::Denied;
    }
    // Set once the write has succeeded, so a failed save leaves the previous path in place.
    lastFile_ = folder / fileName;
    return GalleryResult::Granted;
}

GalleryResult RecordingGallery::doSave(std::span<const std::uint8_t> png, const std::string& album,
                                       const std::string& fileName) {
    // The span doesn't own its bytes, so they are copied. The entry is kept even when the scripted
    // result is Denied.
    saves_.push_back(Saved{album, fileName, std::vector<std::uint8_t>(png.begin(), png.end())});
    return result_;
}

}  // namespace pg
