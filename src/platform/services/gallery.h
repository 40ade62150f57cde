// Saving a finished picture into the player's photo gallery.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pg {

// The values match the permission answers the game compares against.
enum class GalleryResult { Denied = 0, Granted = 1, ShouldAsk = 2 };
std::string_view galleryResultName(GalleryResult result);

// Public calls check the request, journal it with its answer (kind Gallery, e.g.
// "save Paint Garage/Paint Garage_2025-03-03_14-05-09.png granted") and hand valid requests to
// the implementation. Album and file name must each be one plain name (no separators, no "..")
// and the bytes must be a PNG (or a GIF, for replays); anything else is refused with a log line and answers Denied.
class GallerySaver {
public:
    virtual ~GallerySaver() = default;
    GalleryResult saveImage(std::span<const std::uint8_t> png, std::string_view album,
                            std::string_view fileName);

protected:
    virtual GalleryResult doSave(std::span<const std::uint8_t> png, const std::string& album,
                                 const std::string& fileName) = 0;
};

// Desktop gallery: root/album/fileName, written atomically; an existing file of that name is
// replaced whole. root defaults to the user's pictures folder.
class FolderGallery : public GallerySaver {
public:
    FolderGallery();
    explicit FolderGallery(std::filesystem::path root);
    const std::filesystem::path& root() const { return root_; }
    // Where the last granted save was written; empty before any.
    const std::filesystem::path& lastFile() const { return lastFile_; }

protected:
    GalleryResult doSave(std::span<const std::uint8_t> png, const std::string& album,
                         const std::string& fileName) override;

private:
    std::filesystem::path root_;
    std::filesystem::path lastFile_;
};

// Test double: keeps each accepted save and answers a scripted result (default Granted).
class RecordingGallery : public GallerySaver {
public:
    struct Saved {
        std::string album;
        std::string fileName;
        std::vector<std::uint8_t> png;
    };
    void setResult(GalleryResult result) { result_ = result; }
    const std::vector<Saved>& saves() const { return saves_; }

protected:
    GalleryResult doSave(std::span<const std::uint8_t> png, const std::string& album,
                         const std::string& fileName) override;

private:
    GalleryResult result_ = GalleryResult::Granted;
    std::vector<Saved> saves_;
};

}  // namespace pg
