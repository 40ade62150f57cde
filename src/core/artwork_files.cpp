// Saved artwork of started pictures and models: names, PNG writers, progress records and the list.
#include "core/artwork_files.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "core/global_values.h"
#include "core/preference_keys.h"
#include "core/progress_entry.h"
#include "platform/core/journal.h"
#include "platform/image/png_codec.h"
#include "platform/storage/preference_store.h"

namespace {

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

pg::Image combineTwoTexture(const pg::Image& colorLayer, const pg::Image& greyLayer) {
    const int w = colorLayer.width(), h = colorLayer.height();
    pg::Image out(w, h, pg::PixelFormat::RGBA32);
    out.setFilter(pg::FilterMode::Nearest);
    const bool greyUsable = !greyLayer.empty();
    // Alpha above 0.5 as a float is a byte of 128 or more.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const pg::Color32 c = colorLayer.pixel32(x, y);
            if (c.a >= 128) {
                out.setPixel32(x, y, c);
            } else if (greyUsable) {
                out.setPixel32(x, y, greyLayer.pixel32(x, y));
            }
        }
    }
    out.apply();
    return out;
}

ColorProgressRead readColorProgress(int category, int model, int width, int height) {
    ColorProgressRead result;
    const std::string file = colorProgressFile(category, model);
    auto& data = dataFolder();
    if (!data.exists(file)) return result;
    result.fileExists = true;
    auto bytes = data.readFile(file);
    if (!bytes || bytes->empty()) return result;
    std::string error;
    auto image = pg::decodePng(*bytes, &error);
    if (!image) {
        pg::log::error("colour progress " + file + " is damaged (" + error + "); starting the picture fresh");
        return result;
    }
    if (image->width() != width || image->height() != height) {
        pg::log::error("colour progress " + file + " is " + num(image->width()) + "x" + num(image->height()) +
                       ", the picture " + num(width) + "x" + num(height) + "; starting the picture fresh");
        return result;
    }
    if (image->format() != pg::PixelFormat::RGBA32) image = pg::convert(*image, pg::PixelFormat::RGBA32);
    image->setFilter(pg::FilterMode::Nearest);
    result.image = std::move(image);
    return result;
}

void loadProgressList() {
    GlobalValues::progressString = pg::PreferenceStore::current().getString(keys::Progress, "");
    if (GlobalValues::progressString.empty()) return;
    auto& list = GlobalValues::trackList;
    list.clear();
    std::string_view s = GlobalValues::progressString;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = s.find(',', start);
        list.emplace_back(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
}

void storeProgressList() {
    std::string joined;
    for (std::size_t i = 0; i < GlobalValues::trackList.size(); ++i) {
        if (i) joined += ',';
        joined += GlobalValues::trackList[i];
    }
    GlobalValues::progressString = joined;
    pg::PreferenceStore::current().setString(keys::Progress, joined);
}

namespace {

// A run that opens a picture directly (no home screen before it) has not loaded the list yet;
// saving into the empty in-memory list would overwrite every other started picture's entry.
void loadListIfNotLoaded() {
    if (GlobalValues::trackList.empty()) loadProgressList();
}

}  // namespace

void moveToEndOfProgressList(const std::string& entry) {
    loadListIfNotLoaded();
    auto& list = GlobalValues::trackList;
    auto it = std::find(list.begin(), list.end(), entry);
    if (it != list.end()) {
        list.erase(it);
        list.push_back(entry);
        storeProgressList();
        return;
    }
    // Rebuilt from the list rather than appended to progressString, so a hand-edited list cannot
    // leave the stored text out of step.
    list.push_back(entry);
    storeProgressList();
}

void removeFromProgressList(std::string_view entry) {
    loadListIfNotLoaded();
    auto& list = GlobalValues::trackList;
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
    storeProgressList();
}

void clearLibraryCacheSlot(int category, int index) {
    auto* cache = GlobalValues::loadedSprites;
    if (!cache || index < 0) return;
    auto it = cache->find(category);
    if (it == cache->end() || static_cast<std::size_t>(index) >= it->second.size()) return;
    it->second[static_cast<std::size_t>(index)].reset();
}

namespace {

void refreshAfterChange(int category, int model) {
    if (GlobalValues::specialEvent) {
        if (onSpecialEventImageChanged) onSpecialEventImageChanged(model);
    } else {
        clearLibraryCacheSlot(category, GlobalValues::indexOfCurrentModel);
    }
}

}  // namespace

void recordPictureProgress(int category, int model, float percent) {
    pg::PreferenceStore::current().setFloat(keys::progress(category, model), percent);
    moveToEndOfProgressList(ProgressEntry::picture(category, model).text());
    refreshAfterChange(category, model);
}

bool savePicture(int category, int model, const pg::Image& colorLayer, const pg::Image& greyLayer, float fill) {
    const std::string folder = pictureFolder(category);
    bool ok = saveTextureToFile(colorLayer, folder, num(model) + "c");
    const pg::Image preview = combineTwoTexture(colorLayer, greyLayer);
    ok = saveTextureToFile(preview, folder, num(model)) && ok;
    recordPictureProgress(category, model, fill * 100.0f);
    return ok;
}

void recordVoxelInProgressList(int category, int voxelModel, float percent) {
    const std::string e = ProgressEntry::voxelModel(category, voxelModel).text();
    loadListIfNotLoaded();
    const auto& list = GlobalValues::trackList;
    const bool listed = std::find(list.begin(), list.end(), e) != list.end();
    if (listed || percent > 0) moveToEndOfProgressList(e);
}

void deletePicture(int category, int model) {
    auto& data = dataFolder();
    data.remove(colorProgressFile(category, model));
    data.remove(previewFile(category, model));
    auto& store = pg::PreferenceStore::current();
    const std::string key = keys::progress(category, model);
    if (GlobalValues::specialEvent && store.getFloat(key, 0) == 100.0f) {
        GlobalValues::CompletedEventImages = GlobalValues::CompletedEventImages - 1;
    }
    store.deleteKey(key);
    refreshAfterChange(category, model);
    removeFromProgressList(ProgressEntry::picture(category, model).text());
}

void deleteVoxelModel(int category, int voxelModel) {
    dataFolder().remove(voxelThumbnailFile(category, voxelModel));
    auto& store = pg::PreferenceStore::current();
    store.deleteKey(keys::voxelProgress(category, voxelModel));
    store.deleteKey(keys::voxelState(category, voxelModel));
    removeFromProgressList(ProgressEntry::voxelModel(category, voxelModel).text());
}

}  // namespace artwork
