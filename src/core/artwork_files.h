// Saved artwork of started pictures and models: file names, PNG writers, progress records and the progress list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image/image.h"
#include "platform/image/png_codec.h"
#include "platform/storage/data_folder.h"

// The persistent data folder the game writes artwork into. The app sets it at start-up; until then
// (tools, tests that never set one) a folder under the system's temp directory stands in, with a log line.
pg::DataFolder& dataFolder();
void setDataFolder(pg::DataFolder* folder);

namespace artwork {

class SaveTransaction;

// ---- names (relative to dataFolder(); decimal numbers, no padding) ----

// "List/c"
std::string pictureFolder(int category);
// "List/c/mc.png": the colour layer of a started picture.
std::string colorProgressFile(int category, int model);
// "List/c/m.png": what the library shows for a picture in progress.
std::string previewFile(int category, int model);
// "List/c/Voxel/v.png": a voxel model's thumbnail.
std::string voxelThumbnailFile(int category, int voxelModel);
// Entries of the progress list and their records: ProgressEntry.

// ---- images ----

// Creates dataFolder()/folderName if missing and writes image as PNG to folderName/fileName.png,
// whole and atomically. False (logged) on failure; an older file is then left as it was.
bool saveTextureToFile(const pg::Image& image, std::string_view folderName, std::string_view fileName);

// The preview: per cell the colour layer's pixel where its alpha is above 0.5, else the grey
// layer's pixel at the same place. W x H of the colour layer, RGBA, nearest-neighbour sampling,
// applied. A grey image of another size is read with edge clamping (missing grey art reads
// transparent rather than crashing).
pg::Image combineTwoTexture(const pg::Image& colorLayer, const pg::Image& greyLayer);

// What loading a colour progress file found.
struct ColorProgressRead {
    bool fileExists = false;            // there is a file (readable or not)
    // There but unreadable, not a PNG, too large or of another size: it holds what may be the player's
    // work, so it is never written over unless the player colours the picture again (and then it is
    // kept aside first). An empty file holds nothing and is not damaged.
    bool damaged = false;
    std::optional<pg::Image> image;     // RGBA, width x height; nullopt: empty or damaged
};
// Reads "List/c/mc.png". The header's size is checked against the picture's before anything is
// decoded, and no more than progressFileByteLimit(width, height) bytes are read. No image means a
// fresh puzzle; a damaged file gets a log line. RGB files become opaque RGBA.
ColorProgressRead readColorProgress(int category, int model, int width, int height);
// The most bytes a PNG of a width x height picture written by this game can take, with room to spare.
std::size_t progressFileByteLimit(int width, int height);
// The decoding half of readColorProgress, on bytes already read (fileExists is set by the caller).
void decodeColorProgress(std::span<const std::uint8_t> bytes, int width, int height, ColorProgressRead& result,
                         const std::string& file);
// readColorProgress with the decoding a few rows at a time, for a large picture built over frames:
// the file is read and its header checked when the reader is made.
class ColorProgressReader {
public:
    ColorProgressReader(int category, int model, int width, int height);
    ColorProgressReader(const ColorProgressReader&) = delete;
    ColorProgressReader& operator=(const ColorProgressReader&) = delete;
    // About maxPixels pixels decoded (at least a row); true once finished.
    bool step(std::size_t maxPixels);
    int rowsLeft() const { return decoder_ ? decoder_->rowsLeft() : 0; }
    // What was found, once finished.
    ColorProgressRead take() { return std::move(result_); }

private:
    std::string file_;
    ColorProgressRead result_;
    std::vector<std::uint8_t> bytes_;
    std::unique_ptr<pg::PngDecoder> decoder_;
};

// Stored previews and thumbnails larger than this on a side are refused before they are decoded;
// the game's own are the size of their picture. Files are read up to kStoredImageByteLimit.
inline constexpr int kStoredImageSideLimit = 1024;
inline constexpr std::size_t kStoredImageByteLimit = std::size_t{8} << 20;
// Reads and decodes a stored preview or thumbnail (an absolute path) within those bounds; nullopt
// with a log line when it is missing, too large or not a PNG.
std::optional<pg::Image> readStoredImage(const std::string& absolutePath);
// The decoding half of readStoredImage.
std::optional<pg::Image> decodeStoredImage(std::span<const std::uint8_t> bytes, const std::string& file);

// ---- progress list ("Progress", GlobalValues::trackList / progressString) ----

// The home screen's load at start: progressString = "Progress"; when not empty, trackList = its
// pieces split at ",". An empty stored list leaves trackList as it is.
void loadProgressList();
// trackList joined with "," into progressString and stored under "Progress".
void storeProgressList();
// The list in memory, loaded from the store first when this run has not loaded it.
std::vector<std::string> currentProgressList();
std::string joinProgressList(const std::vector<std::string>& list);
// Moves the entry to the end of the list (appending it when absent) and stores the list.
void moveToEndOfProgressList(const std::string& entry);
// Removes every copy of the entry and stores the list (stored even when absent, matching a restart).
void removeFromProgressList(std::string_view entry);

// ---- records ----

// Called with the picture number when an event picture's files or record change, so the special
// event panel can refresh its cell. The home screen sets it; unset, nothing is called.
inline std::function<void(int model)> onSpecialEventImageChanged;

// Drops loadedSprites[category][index] so the library loads that picture again. Absent slots are fine.
void clearLibraryCacheSlot(int category, int index);

// The pixel-art progressRecord(): "P" + c + "-" + m = percent, the entry moved to the end of the
// list, then the event cell refreshed (GlobalValues::specialEvent) or the library cache slot
// GlobalValues::indexOfCurrentModel of the category cleared.
void recordPictureProgress(int category, int model, float percent);

// Saving a started picture when the player leaves, as one SaveTransaction: the colour progress
// file, the preview file (colour layer over grey), "P" + c + "-" + m = fill * 100 and the entry at
// the end of the list; then the event cell or library slot is refreshed. keepDamaged: the colour
// progress file there could not be read and is kept aside before it is replaced. False: nothing
// was changed (the caller tells the player).
bool savePicture(int category, int model, const pg::Image& colorLayer, const pg::Image& greyLayer, float fill,
                 bool keepDamaged = false);

// The same save spread over frames: the preview is made and both files are encoded a few rows at a
// time, then everything is stored as savePicture does, one step of the SaveTransaction a step, the
// first after the encoding's last. The colour layer is copied when the save is made; the grey layer
// must outlive it unchanged.
class PictureSave {
public:
    PictureSave(int category, int model, const pg::Image& colorLayer, const pg::Image& greyLayer, float fill,
                bool keepDamaged = false);
    ~PictureSave();
    PictureSave(const PictureSave&) = delete;
    PictureSave& operator=(const PictureSave&) = delete;

    // About maxPixels pixels of work (at least a row); true once finished, stored or not.
    bool step(std::size_t maxPixels);
    // Whatever is left, at once.
    void finish();
    bool finished() const { return stage_ == Stage::Finished; }
    // Finished and stored; false until then, and when nothing could be changed.
    bool saved() const { return saved_; }

private:
    enum class Stage { Preview, EncodeLayer, EncodePreview, Store, Finished };
    int category_, model_;
    float fill_;
    bool keepDamaged_;
    pg::Image layer_;
    const pg::Image& grey_;
    pg::Image preview_;
    int previewRows_ = 0;
    std::unique_ptr<pg::PngEncoder> encoder_;
    std::vector<std::uint8_t> layerBytes_, previewBytes_;
    std::unique_ptr<SaveTransaction> store_;
    bool encodeFailed_ = false;
    Stage stage_ = Stage::Preview;
    bool saved_ = false;
};

// Saving a voxel model when the player leaves, as one SaveTransaction: the thumbnail
// "List/c/Voxel/v.png", "S" + c + "-" + v = stateRecord, "V" + c + "-" + v = percent and the list
// step of the voxel progressRecord(); then the library slot GlobalValues::indexOfCurrentModel of
// the category is cleared. False: nothing was changed (the caller tells the player).
bool saveVoxelModel(int category, int voxelModel, const pg::Image& thumbnail, float percent, const std::string& stateRecord);

// The voxel progressRecord() list step: an entry already listed moves to the end even at 0 %;
// a new one is appended only when percent > 0. ("V", "S" and the thumbnail are the voxel screen's.)
void recordVoxelInProgressList(int category, int voxelModel, float percent);

// Restart or delete of a picture: both files, the progress key (with the special event's
// "CompletedImages" lowered for a complete event picture, then its cell refreshed; else the library
// cache slot GlobalValues::indexOfCurrentModel cleared) and its list entry.
// alsoRemove: more files that go in the same step (an imported picture's own two on delete).
void deletePicture(int category, int model, const std::vector<std::string>& alsoRemove = {});
// Restart or delete of a voxel model: the thumbnail, "V" and "S" records and the list entry. "C" and "M" stay.
void deleteVoxelModel(int category, int voxelModel);

}  // namespace artwork
