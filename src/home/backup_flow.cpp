// Backups as the player meets them: a toast saying what happened, the library shown again after a restore.
#include "home/backup_flow.h"

#include <algorithm>
#include <fstream>

#include "core/backup.h"
#include "core/global_values.h"
#include "game/loading_script.h"
#include "game/toast.h"
#include "platform/services/services.h"
#include "platform/storage/data_folder.h"

namespace home_backup {

namespace {

// Posts the text as a toast and hands the same text back, so an exit below can tell the player and
// its caller in one statement.
std::string told(std::string message) {
    postToast(message, 2.5f);
    return message;
}

// An empty path means there is no album to search: the gallery is not a folder one, or its root is
// not set.
std::filesystem::path albumFolder() {
    auto* folder = dynamic_cast<pg::FolderGallery*>(&pg::Services::gallery());
    return folder && !folder->root().empty() ? folder->root() / pg::Services::app().productName() : std::filesystem::path();
}

}  // namespace

std::string backUp() {
    const auto bytes = backup::write(backup::collect());
    if (bytes.empty()) return told("Could not back up");
    const std::string name = backup::fileName(pg::Services::clock().now());
    if (pg::Services::gallery().saveImage(bytes, pg::Services::app().productName(), name) != pg::GalleryResult::Granted)
        return told("Could not back up");
    return told(std::string(backup::kBackedUp));
}

std::string restoreBytes(std::span<const std::uint8_t> bytes) {
    const auto restored = backup::restore(bytes);
    // The slots are emptied but the lists keep their length: CellView::cacheSlot gives no slot
    // past the end, so shorter lists would stop pictures from being cached.
    if (restored.ok) {
        // Every cell of the library reads its picture again.
        if (GlobalValues::loadedSprites)
            for (auto& [category, slots] : *GlobalValues::loadedSprites) std::fill(slots.begin(), slots.end(), nullptr);
        changeSceneTo("Home");
    }
    return told(restored.message);
}

std::string restoreFile(const std::filesystem::path& file) {
    auto bytes = pg::DataFolder::readFileAbsolute(file, backup::kMaxArchiveBytes);
    if (!bytes) return told(backup::kRefused);
    return restoreBytes(*bytes);
}

std::string restoreFromAlbum() {
    // The chosen file arrives later, so there is nothing to tell yet and the empty text is
    // returned without a toast.
    if (pickBackup) {
        pickBackup();
        return {};
    }
    const auto folder = albumFolder();
    std::error_code ec;
    std::filesystem::path newest;
    if (!folder.empty())
        for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
            const std::string name = e.path().filename().string();
            // The greatest name in text order counts as the newest, which holds only while
            // backup::fileName writes names that sort by time.
            if (name.starts_with(backup::kFileNamePrefix) && name.ends_with(".zip") && e.is_regular_file(ec) &&
                (newest.empty() || name > newest.filename().string()))
                newest = e.path();
        }
    if (newest.empty()) return told(kDropHint);
    return restoreFile(newest);
}

bool isBackupFile(const std::filesystem::path& file) {
    // A file that cannot be opened or is shorter than four bytes fails the read and gives false.
    // The bytes P, K, 3, 4 open a zip's first entry.
    char head[4] = {};
    std::ifstream in(file, std::ios::binary);
    return in.read(head, 4) && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4;
}

}  // namespace home_backup
