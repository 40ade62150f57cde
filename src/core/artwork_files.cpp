// Saved artwork of started pictures and models: names, PNG writers, progress records and the list.
#include "core/artwork_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "core/colouring_order.h"
#include "core/global_values.h"
#include "core/preference_keys.h"
#include "core/progress_entry.h"
#include "core/save_transaction.h"
#include "platform/core/journal.h"
#include "platform/image/png_codec.h"
#include "platform/storage/preference_store.h"

namespace {

// Not owned: the folder given to setDataFolder must outlive its use here. Null means none is set,
// and dataFolder() then turns to fallbackFolder().
pg::DataFolder* g_folder = nullptr;

pg::DataFolder& fallbackFolder() {
    // One per process; named by pid so two test programs never share (or delete) each other's files.
    static pg::DataFolder folder = [] {
        std::error_code ec;
        auto root = std::filesystem::temp_directory_path(ec);
        if (ec) root = ".";
        root /= "paint-garage-data-" + std::to_string(::getpid());
        pg::log::error("no data folder set; artwork goes to " + root.string());
        return pg::DataFolder(root);
    }();
    return folder;
}

std::string num(int n) { return std::to_string(n); }

}  // namespace

pg::DataFolder& dataFolder() { return g_folder ? *g_folder : fallbackFolder(); }
void setDataFolder(pg::DataFolder* folder) { g_folder = folder; }

namespace artwork {

std::string pictureFolder(int category) { return "List/" + num(category); }
// The trailing c keeps the two PNGs of one picture apart in the same folder: category 3, model 12
// gives "List/3/12c.png" here and "List/3/12.png" from previewFile. The backup's classifyFile
// takes these names apart again, so a changed pattern has to change there too.
std::string colorProgressFile(int category, int model) { return pictureFolder(category) + "/" + num(model) + "c.png"; }
std::string previewFile(int category, int model) { return pictureFolder(category) + "/" + num(model) + ".png"; }
std::string voxelThumbnailFile(int category, int voxelModel) {
    return pictureFolder(category) + "/Voxel/" + num(voxelModel) + ".png";
}
bool saveTextureToFile(const pg::Image& image, std::string_view folderName, std::string_view fileName) {
    const std::string folder(folderName);
    const std::string file = folder + "/" + std::string(fileName) + ".png";
    std::string error;
    auto bytes = pg::encodePng(image, &error);
    if (bytes.empty()) {
        pg::log::error("cannot encode " + file + ": " + error);
        return false;
    }
    auto& data = dataFolder();
    if (!data.createFolder(folder)) return false;
    if (!data.writeFileAtomic(file, bytes)) {
        pg::log::error("cannot write " + file);
        return false;
    }
    return true;
}

namespace {

// Rows [y0, y1) of the preview into out (of the colour layer's size).
void combineRows(const pg::Image& colorLayer, const pg::Image& greyLayer, pg::Image& out, int y0, int y1) {
    const int w = colorLayer.width(), h = colorLayer.height();
    // Copying bytes by offset works only when both layers have 4 bytes a pixel and the same size,
    // because one index then names the same cell in each. Other pairs go through the pixel loop
    // below.
    const bool rowsMatch = colorLayer.format() == pg::PixelFormat::RGBA32 && greyLayer.format() == pg::PixelFormat::RGBA32 &&
                           greyLayer.width() == w && greyLayer.height() == h;
    if (rowsMatch) {
        // Whole rows at once: the grey row first, then the coloured cells over it.
        const std::size_t from = static_cast<std::size_t>(y0) * static_cast<std::size_t>(w);
        // from and to are cell indexes: with w = 10 and the rows [2, 4), from is 20 and to is 40,
        // so bytes 80 up to but not including 160 are copied.
        const std::size_t to = static_cast<std::size_t>(y1) * static_cast<std::size_t>(w);
        const std::uint8_t* colour = colorLayer.bytes().data();
        std::uint8_t* dst = out.bytesForWriting().data();
        std::memcpy(dst + from * 4, greyLayer.bytes().data() + from * 4, (to - from) * 4);
        // A cell counts as coloured from alpha 128: 128/255 is 0.502 and 127/255 is 0.498, which
        // agrees with a test for "above 0.5" on floats. A cell below that keeps the grey pixel
        // just copied.
        for (std::size_t i = from; i < to; ++i)
            if (colour[i * 4 + 3] >= 128) std::memcpy(dst + i * 4, colour + i * 4, 4);
        return;
    }
    // Alpha above 0.5 as a float is a byte of 128 or more.
    const bool greyUsable = !greyLayer.empty();
    // The path for differing sizes or formats. x and y run over the colour layer, so they may lie
    // outside a smaller grey layer. With an empty grey layer an uncoloured cell keeps what the
    // canvas held.
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < w; ++x) {
            const pg::Color32 c = colorLayer.pixel32(x, y);
            if (c.a >= 128) {
                out.setPixel32(x, y, c);
            } else if (greyUsable) {
                out.setPixel32(x, y, greyLayer.pixel32(x, y));
            }
        }
    }
}

pg::Image previewCanvas(const pg::Image& colorLayer) {
    pg::Image out(colorLayer.width(), colorLayer.height(), pg::PixelFormat::RGBA32);
    out.setFilter(pg::FilterMode::Nearest);
    return out;
}

}  // namespace

pg::Image combineTwoTexture(const pg::Image& colorLayer, const pg::Image& greyLayer) {
    pg::Image out = previewCanvas(colorLayer);
    combineRows(colorLayer, greyLayer, out, 0, colorLayer.height());
    out.apply();
    return out;
}

// Negative sides count as 0. For 100 x 50 the result is 1048576 + 2 * 50 * (1 + 400) = 1088676
// bytes. The sum is done in size_t, so large sides do not overflow an int.
std::size_t progressFileByteLimit(int width, int height) {
    const auto w = static_cast<std::size_t>(std::max(width, 0)), h = static_cast<std::size_t>(std::max(height, 0));
    // Uncompressed rows (a filter byte and 4 bytes a pixel) twice over, and a megabyte for chunks.
    return (std::size_t{1} << 20) + 2 * h * (1 + 4 * w);
}

namespace {

void progressDamaged(ColorProgressRead& result, const std::string& file, const std::string& why) {
    pg::log::error("colour progress " + file + " " + why + "; the picture starts fresh and the file is kept");
    result.damaged = true;
}

// The header's size against the picture's, before anything is decoded; false (damaged, logged)
// when the file cannot be this picture's.
bool progressHeaderFits(std::span<const std::uint8_t> bytes, int width, int height, ColorProgressRead& result,
                        const std::string& file) {
    const auto size = pg::readPngSize(bytes);
    if (!size) {
        progressDamaged(result, file, "is not a PNG");
        return false;
    }
    if (size->width != width || size->height != height) {
        progressDamaged(result, file, "is " + num(size->width) + "x" + num(size->height) + ", the picture " + num(width) + "x" +
                                          num(height));
        return false;
    }
    return true;
}

void acceptDecoded(std::optional<pg::Image> image, const std::string& error, ColorProgressRead& result,
                   const std::string& file) {
    if (!image) return progressDamaged(result, file, "is damaged (" + error + ")");
    if (image->format() != pg::PixelFormat::RGBA32) image = pg::convert(*image, pg::PixelFormat::RGBA32);
    image->setFilter(pg::FilterMode::Nearest);
    result.image = std::move(image);
}

}  // namespace

void decodeColorProgress(std::span<const std::uint8_t> bytes, int width, int height, ColorProgressRead& result,
                         const std::string& file) {
    // Empty input returns with result untouched, so it counts as nothing saved and not as damage.
    // The header test has to precede decodePng, whose work grows with the size the header claims.
    if (bytes.empty() || !progressHeaderFits(bytes, width, height, result, file)) return;
    std::string error;
    auto image = pg::decodePng(bytes, &error);
    acceptDecoded(std::move(image), error, result, file);
}

// The constructor does the disk read and the header check, which leaves only decoding to step().
// Each early return leaves decoder_ null, and step() takes that as finished, so a missing, empty
// or refused file needs no special handling by the caller.
ColorProgressReader::ColorProgressReader(int category, int model, int width, int height)
    : file_(colorProgressFile(category, model)) {
    switch (dataFolder().readFileChecked(file_, progressFileByteLimit(width, height), bytes_)) {
        case pg::DataFolder::ReadStatus::Missing: return;
        case pg::DataFolder::ReadStatus::Ok: break;
        case pg::DataFolder::ReadStatus::Unreadable:
        case pg::DataFolder::ReadStatus::TooLarge:
            // The data folder has said why; the file stays as it is.
            result_.fileExists = result_.damaged = true;
            pg::log::error("colour progress " + file_ + " cannot be used; the picture starts fresh and the file is kept");
            return;
    }
    result_.fileExists = true;
    // An empty file holds nothing: a fresh puzzle, and nothing damaged.
    if (bytes_.empty() || !progressHeaderFits(bytes_, width, height, result_, file_)) return;
    // bytes_ is a member declared before decoder_, so the bytes are destroyed after the decoder
    // that was made from them.
    decoder_ = std::make_unique<pg::PngDecoder>(bytes_);
}

bool ColorProgressReader::step(std::size_t maxPixels) {
    if (!decoder_) return true;
    if (!decoder_->step(maxPixels)) return false;
    std::string error;
    auto image = decoder_->take(&error);
    // Dropping the decoder marks the reader as finished: a further step() returns true at the top
    // and does not take the image twice.
    decoder_.reset();
    acceptDecoded(std::move(image), error, result_, file_);
    return true;
}

ColorProgressRead readColorProgress(int category, int model, int width, int height) {
    ColorProgressReader reader(category, model, width, height);
    // SIZE_MAX asks for the whole image in one step, and the loop covers a decoder that needs
    // another. Going through the reader puts the one-go path and the frame by frame path under the
    // same checks.
    while (!reader.step(SIZE_MAX)) {
    }
    return reader.take();
}

std::optional<pg::Image> decodeStoredImage(std::span<const std::uint8_t> bytes, const std::string& file) {
    const auto size = pg::readPngSize(bytes);
    if (!size) {
        pg::log::error("image \"" + file + "\" is not a PNG");
        return std::nullopt;
    }
    // Sides up to and including kStoredImageSideLimit pass: 1024 is decoded, 1025 is refused. At
    // the limit an RGBA image takes 1024 * 1024 * 4 bytes, or 4 MiB, so the test bounds the memory
    // a small file can ask for.
    if (size->width > kStoredImageSideLimit || size->height > kStoredImageSideLimit) {
        pg::log::error("image \"" + file + "\" is " + num(size->width) + "x" + num(size->height) +
                       ", larger than a stored picture can be; not loaded");
        return std::nullopt;
    }
    std::string why;
    auto decoded = pg::decodePng(bytes, &why);
    if (!decoded) pg::log::error("image \"" + file + "\" is not a readable PNG: " + why);
    return decoded;
}

std::optional<pg::Image> readStoredImage(const std::string& absolutePath) {
    const auto bytes = pg::DataFolder::readFileAbsolute(absolutePath, kStoredImageByteLimit);
    if (!bytes) return std::nullopt;  // a missing file is normal: nothing saved yet, or deleted meanwhile
    return decodeStoredImage(*bytes, absolutePath);
}

void loadProgressList() {
    GlobalValues::progressString = pg::PreferenceStore::current().getString(keys::Progress, "");
    if (GlobalValues::progressString.empty()) return;
    auto& list = GlobalValues::trackList;
    list.clear();
    // s views progressString, so that string must not change inside the loop; trackList gets its
    // own copies.
    std::string_view s = GlobalValues::progressString;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = s.find(',', start);
        // Empty pieces are kept: "a,,b" gives "a", "" and "b", and a comma at the end adds a last
        // "". The piece after the last comma is taken before the loop ends.
        list.emplace_back(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
}

// The reverse of the split in loadProgressList. Nothing is escaped, so an entry holding a comma
// would come back as two. An empty list gives "", which loadProgressList treats as nothing stored.
std::string joinProgressList(const std::vector<std::string>& list) {
    std::string joined;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) joined += ',';
        joined += list[i];
    }
    return joined;
}

void storeProgressList() {
    const std::string joined = joinProgressList(GlobalValues::trackList);
    GlobalValues::progressString = joined;
    pg::PreferenceStore::current().setString(keys::Progress, joined);
}

namespace {

// A run that opens a picture directly (no home screen before it) has not loaded the list yet;
// saving into the empty in-memory list would overwrite every other started picture's entry.
void loadListIfNotLoaded() {
    // An empty list stands for "not loaded". When the list is truly empty the store is merely read
    // again; removeFromProgressList stores "" once the last entry goes, so that entry does not
    // return.
    if (GlobalValues::trackList.empty()) loadProgressList();
}

}  // namespace

std::vector<std::string> currentProgressList() {
    loadListIfNotLoaded();
    return GlobalValues::trackList;
}

void moveToEndOfProgressList(const std::string& entry) {
    // Rebuilt from the list rather than appended to progressString, so a hand-edited list cannot
    // leave the stored text out of step.
    auto list = currentProgressList();
    // All copies go before one is added back: "a,b,a" with entry "a" becomes "b,a". entry may
    // refer to an element of trackList itself, since trackList is replaced only after entry was
    // last read.
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
    list.push_back(entry);
    GlobalValues::trackList = std::move(list);
    storeProgressList();
}

void removeFromProgressList(std::string_view entry) {
    auto list = currentProgressList();
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
    GlobalValues::trackList = std::move(list);
    storeProgressList();
}

// index is the position in the category's cached list, not a model number. The negative test comes
// before the cast to size_t, which would turn -1 into a huge value.
void clearLibraryCacheSlot(int category, int index) {
    auto* cache = GlobalValues::loadedSprites;
    if (!cache || index < 0) return;
    auto it = cache->find(category);
    if (it == cache->end() || static_cast<std::size_t>(index) >= it->second.size()) return;
    it->second[static_cast<std::size_t>(index)].reset();
}

namespace {

void refreshAfterChange(int category, int model) {
    // model matters only to the event branch. The library branch relies on
    // GlobalValues::indexOfCurrentModel still pointing at this picture when the save ends, which
    // for a PictureSave may be many frames after it began.
    if (GlobalValues::specialEvent) {
        if (onSpecialEventImageChanged) onSpecialEventImageChanged(model);
    } else {
        clearLibraryCacheSlot(category, GlobalValues::indexOfCurrentModel);
    }
}

}  // namespace

void recordPictureProgress(int category, int model, float percent) {
    SaveTransaction save;
    save.setFloat(keys::progress(category, model), percent);
    save.listAtEnd(ProgressEntry::picture(category, model));
    if (save.commit()) refreshAfterChange(category, model);
}

bool savePicture(int category, int model, const pg::Image& colorLayer, const pg::Image& greyLayer, float fill,
                 bool keepDamaged) {
    // finish() drives the stepwise save to its end in one call, so both ways of saving share one
    // path. The grey layer need only live until this returns.
    PictureSave save(category, model, colorLayer, greyLayer, fill, keepDamaged);
    save.finish();
    return save.saved();
}

PictureSave::PictureSave(int category, int model, const pg::Image& colorLayer, const pg::Image& greyLayer, float fill,
                         bool keepDamaged)
    : category_(category), model_(model), fill_(fill), keepDamaged_(keepDamaged), layer_(colorLayer), grey_(greyLayer),
      preview_(previewCanvas(colorLayer)) {}

// Defined here because the header only declares SaveTransaction, and destroying the unique_ptr
// store_ needs the complete type.
PictureSave::~PictureSave() = default;

void PictureSave::finish() {
    // One call is not enough even with an unlimited budget: step() returns before the store begins
    // and again after each store step.
    while (!step(SIZE_MAX)) {
    }
}

bool PictureSave::step(std::size_t maxPixels) {
    const std::size_t width = static_cast<std::size_t>(std::max(layer_.width(), 1));
    std::size_t budget = std::max(maxPixels, width);
    // Whole rows of what is left of the budget, at least one; the budget is used up by as many.
    auto takeRows = [&](int rowsLeft) {
        // For width 64 and budget 200 this takes 3 rows and leaves 8; the next round takes 1 row
        // for those 8 and the budget ends at 0. A step can thus exceed its budget by less than a
        // row.
        const int rows = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(rowsLeft), std::max<std::size_t>(budget / width, 1)));
        // Clamped because budget is unsigned and would wrap when the one guaranteed row costs more
        // than is left.
        budget -= std::min(budget, static_cast<std::size_t>(rows) * width);
        return rows;
    };
    // Both files are flat cells: the pixel-art encoding keeps them quick to write.
    auto encoded = [&](const char* what, std::vector<std::uint8_t>& into) {
        std::string error;
        // A failed encoding is only noted here. The stages run on, and the Store stage drops the
        // save before it makes a transaction, so neither file is replaced without the other.
        into = encoder_->take(&error);
        if (into.empty()) {
            pg::log::error(std::string("cannot encode the ") + what + " of picture " + std::to_string(model_) + ": " + error);
            encodeFailed_ = true;
        }
    };
    // Budget left over from one stage flows into the next within the same call, so a small picture
    // may go through the preview and both encodings in one step.
    while (stage_ != Stage::Finished && budget > 0) {
        switch (stage_) {
            case Stage::Preview: {
                const int rows = takeRows(layer_.height() - previewRows_);
                combineRows(layer_, grey_, preview_, previewRows_, previewRows_ + rows);
                previewRows_ += rows;
                if (previewRows_ >= layer_.height()) {
                    preview_.apply();
                    encoder_ = std::make_unique<pg::PngEncoder>(layer_, pg::PngWriteSettings::pixelArt());
                    stage_ = Stage::EncodeLayer;
                }
                break;
            }
            case Stage::EncodeLayer:
            case Stage::EncodePreview: {
                const int rows = takeRows(encoder_->rowsLeft());
                if (!encoder_->step(static_cast<std::size_t>(rows) * width)) break;
                if (stage_ == Stage::EncodeLayer) {
                    // The bytes must be taken before encoder_ is replaced by the preview's
                    // encoder, which destroys the layer's.
                    encoded("colour layer", layerBytes_);
                    encoder_ = std::make_unique<pg::PngEncoder>(preview_, pg::PngWriteSettings::pixelArt());
                    stage_ = Stage::EncodePreview;
                } else {
                    encoded("preview", previewBytes_);
                    encoder_.reset();
                    // The store waits on the disk: it begins in a step of its own.
                    stage_ = Stage::Store;
                    budget = 0;
                }
                break;
            }
            case Stage::Store: {
                // One step of the store a frame: each waits on the disk.
                budget = 0;
                if (encodeFailed_) {
                    pg::log::error("save abandoned: a file could not be encoded; nothing was changed");
                    stage_ = Stage::Finished;
                    break;
                }
                // Filled once, on the first Store step; later steps find store_ set and only
                // advance it. The byte vectors are moved out, so they could not be queued a second
                // time.
                if (!store_) {
                    store_ = std::make_unique<SaveTransaction>();
                    store_->writeFile(colorProgressFile(category_, model_), std::move(layerBytes_));
                    store_->writeFile(previewFile(category_, model_), std::move(previewBytes_));
                    if (keepDamaged_) store_->keepAsideFirst(colorProgressFile(category_, model_));
                    store_->setFloat(keys::progress(category_, model_), fill_ * 100.0f);
                    store_->listAtEnd(ProgressEntry::picture(category_, model_));
                }
                if (!store_->step()) break;
                // The outcome is read before store_ is dropped, and stage_ and saved_ are set
                // before the refresh, so finished() and saved() already give the result to a
                // callback that asks.
                saved_ = store_->committed();
                store_.reset();
                stage_ = Stage::Finished;
                if (saved_) refreshAfterChange(category_, model_);
                break;
            }
            case Stage::Finished: break;
        }
    }
    return finished();
}

bool saveVoxelModel(int category, int voxelModel, const pg::Image& thumbnail, float percent, const std::string& stateRecord) {
    SaveTransaction save;
    save.writeImage(voxelThumbnailFile(category, voxelModel), thumbnail);
    save.setString(keys::voxelState(category, voxelModel), stateRecord);
    save.setFloat(keys::voxelProgress(category, voxelModel), percent);
    save.listVoxelModel(category, voxelModel, percent);
    if (!save.commit()) return false;
    clearLibraryCacheSlot(category, GlobalValues::indexOfCurrentModel);
    return true;
}

void recordVoxelInProgressList(int category, int voxelModel, float percent) {
    SaveTransaction save;
    save.listVoxelModel(category, voxelModel, percent);
    save.commit();
}

// Restart and delete commit the records first with the files' removal owed, so a kill at any
// moment leaves the picture whole or gone, never a record without its files or files without it.
void deletePicture(int category, int model, const std::vector<std::string>& alsoRemove) {
    auto& store = pg::PreferenceStore::current();
    const std::string key = keys::progress(category, model);
    SaveTransaction drop;
    drop.removeFile(colorProgressFile(category, model));
    drop.removeFile(previewFile(category, model));
    drop.removeFile(colouring_order::orderFile(category, model));
    for (const auto& f : alsoRemove) drop.removeFile(f);
    // The stored percent is read while the record still exists, as the erase below is only queued
    // until commit(). Comparing with == works because a fill of 1 times 100 is exactly 100.
    if (GlobalValues::specialEvent && store.getFloat(key, 0) == 100.0f)
        drop.setInt(std::string(keys::CompletedImages), GlobalValues::CompletedEventImages.get() - 1);
    drop.erase(key);
    drop.listWithout(ProgressEntry::picture(category, model));
    drop.commit();
    refreshAfterChange(category, model);
}

void deleteVoxelModel(int category, int voxelModel) {
    SaveTransaction drop;
    // File, records and list entry are queued on one transaction, as in deletePicture, so that
    // they go together.
    drop.removeFile(voxelThumbnailFile(category, voxelModel));
    drop.erase(keys::voxelProgress(category, voxelModel));
    drop.erase(keys::voxelState(category, voxelModel));
    drop.listWithout(ProgressEntry::voxelModel(category, voxelModel));
    drop.commit();
}

}  // namespace artwork
