// One save, one outcome: a screen's files and records are stored together or not at all, whatever
// moment the process dies at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/progress_entry.h"
#include "platform/image/image.h"
#include "platform/image/png_codec.h"
#include "platform/storage/preference_store.h"

namespace artwork {

// A write-ahead save. Each file is first written whole and synced beside its target
// (nextStagedName); then the records, the progress list and the moves they owe (with each staged
// file's size and checksum) are committed in one preference store transaction; then the files are
// moved into place and the record of the moves is cleared. A process killed before the commit leaves
// the old state (the staged files are removed at the next start); killed after it, the next start
// finishes the moves (finishInterruptedSaves) before any screen reads. A move is only made while its
// staged file is a plain file holding what was staged, so a record that outlives its moves (a power
// cut can undo the unsynced clearing) never takes a stray file or link; and a save that finds moves
// still recorded stages under the other of two names.
//
//     artwork::SaveTransaction save;
//     save.writeImage(artwork::voxelThumbnailFile(c, v), thumbnail);
//     save.setFloat(keys::voxelProgress(c, v), percent);
//     save.setString(keys::voxelState(c, v), state);
//     save.listVoxelModel(c, v, percent);
//     if (!save.commit()) postToast(artwork::kCouldNotSave, 2);
class SaveTransaction {
public:
    // Encodes the image as PNG for the file (relative to dataFolder()). False when it cannot be
    // encoded; commit() then fails too.
    bool writeImage(std::string relative, const pg::Image& image, const pg::PngWriteSettings& settings = {});
    void writeFile(std::string relative, std::vector<std::uint8_t> bytes);
    // The file there could not be read: its bytes are kept under "name.damaged" before it is replaced.
    void keepAsideFirst(std::string relative);
    // The file goes (restart and delete); a missing one is fine.
    void removeFile(std::string relative);

    void setFloat(std::string key, float value);
    void setString(std::string key, std::string value);
    void setInt(std::string key, std::int32_t value);
    void erase(std::string key);

    // List steps, applied in order to the progress list as it stands when commit() runs (so a save
    // made ready over several frames cannot undo a list change committed meanwhile).
    // The entry moved to (or appended at) the end.
    void listAtEnd(const ProgressEntry& entry);
    // The voxel rule: an entry already listed moves to the end even at 0 %; a new one joins only above 0.
    void listVoxelModel(int category, int voxelModel, float percent);
    // The list without the entry.
    void listWithout(const ProgressEntry& entry);

    // Stores everything or nothing. False (logged): nothing the player had is changed (old files,
    // old records, old list in memory); the caller tells the player.
    bool commit();
    // The same in steps, each with one or two syncs (a staged file; the staged folder; the records
    // with the moves), for a save spread over frames; true once finished, then committed() says how.
    // Between two steps a reader meets the old state or the new, and so does the next start after
    // a kill at any moment, as for commit().
    bool step();
    bool finished() const { return phase_ == Phase::Finished; }
    bool committed() const { return committed_; }

private:
    struct File {
        std::string target;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<File> files_;
    std::vector<std::string> keepAside_;
    std::vector<std::string> removals_;
    std::vector<pg::PreferenceChange> changes_;
    struct ListStep {
        enum class Kind { AtEnd, Without, Voxel } kind;
        std::string entry;
        float percent = 0;
    };
    std::vector<ListStep> listSteps_;
    bool broken_ = false;

    enum class Phase { Stage, SyncStaged, Store, Finished };
    bool abandon(const std::string& why);
    Phase phase_ = Phase::Stage;
    std::size_t nextFile_ = 0;
    std::vector<pg::PendingMove> moves_;
    std::vector<std::string> stagedFolders_;
    bool committed_ = false;
};

// Staged files of a save end with kStagedSuffix: "List/3/7c.png" is staged as "List/3/7c.png.pgnew",
// or as "List/3/7c.png.2.pgnew" when the moves last recorded name the first.
inline constexpr const char* kStagedSuffix = ".pgnew";
inline constexpr const char* kSecondGeneration = ".2.pgnew";
// The name the next save stages target under.
std::string nextStagedName(const std::string& target);
// What a damaged file kept aside is called after: "List/3/7c.png.damaged".
inline constexpr const char* kDamagedSuffix = ".damaged";
// What the player reads when leaving did not save.
inline constexpr const char* kCouldNotSave = "Could not save";

// Start-up, before any screen reads: the moves of saves committed but cut short are finished, then
// staged files of saves that never committed and temp files of cut writes are removed.
struct StartupRepair {
    int movesFinished = 0;
    int stagedRemoved = 0;
    int tempRemoved = 0;
};
StartupRepair finishInterruptedSaves();

}  // namespace artwork
