// The write-ahead save: stage files, commit records with the moves they owe, move, clear.
#include "core/save_transaction.h"

#include <algorithm>

#include "core/artwork_files.h"
#include "core/global_values.h"
#include "core/preference_keys.h"
#include "platform/core/journal.h"
#include "platform/image/png_codec.h"

namespace artwork {

namespace {

// Moves committed earlier and not yet done; true when none is left owing. A move whose staged file
// is gone was done before the process stopped.
bool finishOwedMoves(int* finished = nullptr) {
    auto& data = dataFolder();
    auto& store = pg::PreferenceStore::current();
    const auto moves = store.pendingMoves();
    if (moves.empty()) return true;
    bool ok = true;
    for (const auto& m : moves) {
        // No source: the target is to go (restart, delete).
        if (m.source.empty()) {
            if (!data.remove(m.target)) ok = false;
            continue;
        }
        if (!data.exists(m.source)) continue;
        if (data.move(m.source, m.target)) {
            if (finished) ++*finished;
        } else {
            ok = false;
        }
    }
    return ok && store.clearPendingMoves();
}

}  // namespace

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

void SaveTransaction::listAtEnd(const ProgressEntry& entry) {
    listWithout(entry);
    list_->push_back(entry.text());
}

void SaveTransaction::listWithout(const ProgressEntry& entry) {
    if (!list_) list_ = currentProgressList();
    const std::string e = entry.text();
    list_->erase(std::remove(list_->begin(), list_->end(), e), list_->end());
}

void SaveTransaction::listVoxelModel(int category, int voxelModel, float percent) {
    const auto entry = ProgressEntry::voxelModel(category, voxelModel);
    // Left alone (not even stored) when the model neither is listed nor has progress.
    const auto list = list_ ? *list_ : currentProgressList();
    const bool listed = std::find(list.begin(), list.end(), entry.text()) != list.end();
    if (listed || percent > 0) listAtEnd(entry);
}

bool SaveTransaction::commit() {
    if (broken_) {
        pg::log::error("save abandoned: a file could not be encoded; nothing was changed");
        return false;
    }
    auto& data = dataFolder();
    // An earlier save's moves go first: the staged names below may be theirs.
    if (!finishOwedMoves()) {
        pg::log::error("save abandoned: an earlier save's files could not be moved into place");
        return false;
    }
    std::vector<pg::PendingMove> moves;
    auto abandon = [&](const std::string& why) {
        for (const auto& m : moves)
            if (!m.source.empty()) data.remove(m.source);
        pg::log::error("save abandoned (" + why + "); the old files and records are kept");
        return false;
    };
    for (const auto& f : files_) {
        const std::string staged = f.target + kStagedSuffix;
        if (!data.writeFileAtomic(staged, f.bytes)) return abandon("cannot write " + staged);
        moves.push_back({staged, f.target});
    }
    for (const auto& name : removals_) moves.push_back({std::string(), name});
    for (const auto& name : keepAside_) {
        if (!data.exists(name)) continue;
        const auto aside = data.keepAside(name, kDamagedSuffix);
        if (!aside) return abandon("cannot keep the damaged " + name);
        pg::log::error("the unreadable " + name + " is kept as " + *aside + " before it is replaced");
    }
    std::vector<pg::PreferenceChange> changes = changes_;
    std::string joined;
    if (list_) {
        joined = joinProgressList(*list_);
        changes.push_back(pg::PreferenceChange::setString(std::string(keys::Progress), joined));
    }
    switch (pg::PreferenceStore::current().commit(changes, moves)) {
        case pg::PreferenceStore::CommitResult::Committed: break;
        case pg::PreferenceStore::CommitResult::Busy: return abandon("the preference store is busy");
        case pg::PreferenceStore::CommitResult::Failed: return abandon("the records could not be stored");
    }
    if (list_) {
        GlobalValues::trackList = std::move(*list_);
        GlobalValues::progressString = std::move(joined);
    }
    // Committed: the save holds from here on. A move that fails now is finished at the next start.
    if (!finishOwedMoves()) pg::log::error("saved files not yet in place; the next start finishes them");
    return true;
}

StartupRepair finishInterruptedSaves() {
    StartupRepair r;
    auto& data = dataFolder();
    finishOwedMoves(&r.movesFinished);
    // What is still owed (a move that failed again) keeps its staged file for the next try.
    std::vector<std::string> owed;
    for (const auto& m : pg::PreferenceStore::current().pendingMoves())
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
