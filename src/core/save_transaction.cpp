// The write-ahead save: stage files, commit records with the moves they owe, move, clear.
#include "core/save_transaction.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <span>

#include "core/artwork_files.h"
#include "core/global_values.h"
#include "core/preference_keys.h"
#include "platform/core/journal.h"
#include "platform/image/png_codec.h"

namespace artwork {

namespace {

// No file a save stages comes near this (the largest picture's files are a few MiB).
constexpr std::size_t kStagedFileByteLimit = std::size_t{256} << 20;

// The folder of a data-relative name ("" for the root).
std::string folderOf(const std::string& relative) {
    const std::size_t slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

// Each folder once, however many names changed in it. A folder that cannot be synced is logged by
// the data folder; the names are in place all the same.
void syncFolders(std::vector<std::string> folders) {
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const auto& f : folders) dataFolder().syncFolder(f);
}

std::uint32_t checksumOf(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(::crc32(::crc32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

// Whether the file at a move's source is the one its save staged: a plain file (never a link) of the
// recorded size and checksum. Anything else at that name (a stray file, a later save's) is not moved.
enum class Staged { Gone, Owed, Stray };
Staged stagedState(const pg::PendingMove& m) {
    std::vector<std::uint8_t> bytes;
    // A move recorded without its checksum (an older version's) is only checked for being a file.
    const std::size_t bound = m.size >= 0 ? static_cast<std::size_t>(m.size) : kStagedFileByteLimit;
    switch (dataFolder().readPlainFile(m.source, bound, bytes)) {
        case pg::DataFolder::ReadStatus::Missing: return Staged::Gone;
        case pg::DataFolder::ReadStatus::Ok: break;
        default: return Staged::Stray;
    }
    if (m.size < 0) return Staged::Owed;
    return static_cast<std::int64_t>(bytes.size()) == m.size && checksumOf(bytes) == m.checksum ? Staged::Owed
                                                                                                   : Staged::Stray;
}

// Puts the moves in place (a removal when the source is empty) and syncs their folders. A move
// whose staged file is gone was done before. False when one could not be made. Moves recorded
// earlier are checked against their staged files first; a save's own, just staged, need not be.
enum class Recorded { Earlier, JustStaged };
bool makeMoves(const std::vector<pg::PendingMove>& moves, Recorded recorded, int* finished = nullptr) {
    auto& data = dataFolder();
    bool ok = true;
    std::vector<std::string> touched;
    for (const auto& m : moves) {
        if (m.source.empty()) {
            if (!data.exists(m.target)) continue;
            if (data.remove(m.target)) touched.push_back(folderOf(m.target));
            else ok = false;
            continue;
        }
        const Staged staged = recorded == Recorded::JustStaged ? Staged::Owed : stagedState(m);
        if (staged == Staged::Gone) continue;
        if (staged == Staged::Stray) {
            pg::log::error("the file at " + m.source + " is not the one its save staged; " + m.target + " is kept");
            continue;
        }
        if (data.move(m.source, m.target, pg::DataFolder::FolderSync::Later)) {
            if (finished) ++*finished;
            touched.push_back(folderOf(m.target));
        } else {
            ok = false;
        }
    }
    syncFolders(std::move(touched));
    return ok;
}

}  // namespace

std::string nextStagedName(const std::string& target) {
    // The moves the last commit recorded name one of two generations; this save takes the other.
    for (const auto& m : pg::PreferenceStore::current().pendingMoves())
        if (!m.source.empty() && !m.source.ends_with(kSecondGeneration)) return target + kSecondGeneration;
    return target + kStagedSuffix;
}

bool SaveTransaction::writeImage(std::string relative, const pg::Image& image, const pg::PngWriteSettings& settings) {
    std::string error;
    auto bytes = pg::encodePng(image, &error, settings);
    if (bytes.empty()) {
        pg::log::error("cannot encode " + relative + ": " + error);
        broken_ = true;
        return false;
    }
    writeFile(std::move(relative), std::move(bytes));
    return true;
}

void SaveTransaction::writeFile(std::string relative, std::vector<std::uint8_t> bytes) {
    files_.push_back({std::move(relative), std::move(bytes)});
}

void SaveTransaction::keepAsideFirst(std::string relative) { keepAside_.push_back(std::move(relative)); }
void SaveTransaction::removeFile(std::string relative) { removals_.push_back(std::move(relative)); }

void SaveTransaction::setFloat(std::string key, float value) {
    changes_.push_back(pg::PreferenceChange::setFloat(std::move(key), value));
}
void SaveTransaction::setString(std::string key, std::string value) {
    changes_.push_back(pg::PreferenceChange::setString(std::move(key), std::move(value)));
}
void SaveTransaction::setInt(std::string key, std::int32_t value) {
    changes_.push_back(pg::PreferenceChange::setInt(std::move(key), value));
}
void SaveTransaction::erase(std::string key) { changes_.push_back(pg::PreferenceChange::erase(std::move(key))); }

void SaveTransaction::listAtEnd(const ProgressEntry& entry) { listSteps_.push_back({ListStep::Kind::AtEnd, entry.text()}); }
void SaveTransaction::listWithout(const ProgressEntry& entry) { listSteps_.push_back({ListStep::Kind::Without, entry.text()}); }
void SaveTransaction::listVoxelModel(int category, int voxelModel, float percent) {
    listSteps_.push_back({ListStep::Kind::Voxel, ProgressEntry::voxelModel(category, voxelModel).text(), percent});
}

bool SaveTransaction::commit() {
    while (!step()) {
    }
    return committed_;
}

bool SaveTransaction::abandon(const std::string& why) {
    for (const auto& m : moves_)
        if (!m.source.empty()) dataFolder().remove(m.source);
    moves_.clear();
    pg::log::error("save abandoned (" + why + "); the old files and records are kept");
    phase_ = Phase::Finished;
    return true;
}

bool SaveTransaction::step() {
    auto& data = dataFolder();
    auto& store = pg::PreferenceStore::current();
    switch (phase_) {
        case Phase::Stage: {
            if (broken_) return abandon("a file could not be encoded");
            if (nextFile_ < files_.size()) {
                const File& f = files_[nextFile_++];
                const std::string staged = nextStagedName(f.target);
                if (!data.writeNewFile(staged, f.bytes)) return abandon("cannot write " + staged);
                moves_.push_back({staged, f.target, static_cast<std::int64_t>(f.bytes.size()), checksumOf(f.bytes)});
                stagedFolders_.push_back(folderOf(staged));
                if (nextFile_ == files_.size()) phase_ = Phase::SyncStaged;
                return false;
            }
            phase_ = Phase::Store;
            return step();
        }
        case Phase::SyncStaged:
            // The staged names must be on disk before a record names them.
            syncFolders(std::move(stagedFolders_));
            phase_ = Phase::Store;
            return false;
        case Phase::Store: {
            // An earlier save's moves go first: this commit replaces the record of them.
            if (!makeMoves(store.pendingMoves(), Recorded::Earlier)) return abandon("an earlier save's files could not be moved into place");
            for (const auto& name : removals_) moves_.push_back({std::string(), name});
            for (const auto& name : keepAside_) {
                if (!data.exists(name)) continue;
                const auto aside = data.keepAside(name, kDamagedSuffix);
                if (!aside) return abandon("cannot keep the damaged " + name);
                pg::log::error("the unreadable " + name + " is kept as " + *aside + " before it is replaced");
            }
            std::vector<pg::PreferenceChange> changes = changes_;
            std::optional<std::vector<std::string>> list;
            bool listChanged = false;
            std::string joined;
            for (const auto& step : listSteps_) {
                if (!list) list = currentProgressList();
                const bool listed = std::find(list->begin(), list->end(), step.entry) != list->end();
                // A voxel model neither listed nor with progress is left alone (the list not even stored).
                if (step.kind == ListStep::Kind::Voxel && !listed && !(step.percent > 0)) continue;
                list->erase(std::remove(list->begin(), list->end(), step.entry), list->end());
                if (step.kind != ListStep::Kind::Without) list->push_back(step.entry);
                listChanged = true;
            }
            if (listChanged) {
                joined = joinProgressList(*list);
                changes.push_back(pg::PreferenceChange::setString(std::string(keys::Progress), joined));
            }
            switch (store.commit(changes, moves_, true)) {
                case pg::PreferenceStore::CommitResult::Committed: break;
                case pg::PreferenceStore::CommitResult::Busy: return abandon("the preference store is busy");
                case pg::PreferenceStore::CommitResult::Failed: return abandon("the records could not be stored");
            }
            committed_ = true;
            if (listChanged) {
                GlobalValues::trackList = std::move(*list);
                GlobalValues::progressString = std::move(joined);
            }
            // Committed: the save holds from here on. The moves follow at once, so that between two
            // steps a reader meets the old state or the new. A move that fails now is finished at the
            // next start.
            if (!makeMoves(moves_, Recorded::JustStaged)) {
                pg::log::error("saved files not yet in place; the next start finishes them");
            } else if (!removals_.empty()) {
                // A removal done must not stay recorded: run again it would take a file made since.
                store.clearPendingMoves();
            } else if (!moves_.empty()) {
                // Moves done are not owed any more. Not synced: brought back by a power cut, each is
                // checked against what its staged file held, and its file is gone.
                store.clearPendingMoves(pg::PreferenceStore::Durability::Later);
            }
            phase_ = Phase::Finished;
            return true;
        }
        case Phase::Finished: return true;
    }
    return true;
}

StartupRepair finishInterruptedSaves() {
    StartupRepair r;
    auto& data = dataFolder();
    auto& store = pg::PreferenceStore::current();
    const auto moves = store.pendingMoves();
    if (makeMoves(moves, Recorded::Earlier, &r.movesFinished) && !moves.empty()) store.clearPendingMoves();
    // What is still owed (a move that failed again) keeps its staged file for the next try.
    std::vector<std::string> owed;
    for (const auto& m : store.pendingMoves())
        if (!m.source.empty()) owed.push_back(m.source);
    for (const auto& staged : data.findFiles(kStagedSuffix)) {
        if (std::find(owed.begin(), owed.end(), staged) != owed.end()) continue;
        if (data.remove(staged)) ++r.stagedRemoved;
    }
    r.tempRemoved = data.removeLeftoverTempFiles();
    if (r.movesFinished || r.stagedRemoved || r.tempRemoved)
        pg::log::info("start-up repair: " + std::to_string(r.movesFinished) + " saved files moved into place, " +
                      std::to_string(r.stagedRemoved) + " files of unfinished saves and " +
                      std::to_string(r.tempRemoved) + " temp files removed");
    return r;
}

}  // namespace artwork
