// Share sheet front, the folder-backed desktop sheet and the recording double.
#include "platform/services/share.h"

#include "platform/core/journal.h"
#include "platform/services/service_files.h"
#include "platform/services/system_opener.h"
#include "platform/storage/data_folder.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace pg {

namespace {

// Journals a share request, passes it to an implementation and reports the outcome through the
// callback. ShareSheet::share writes the journal line first, then runs the virtual doShare and
// calls back before it returns. FolderShareSheet copies the files into its folder, puts the
// subject and text into a note beside the first one and asks the system opener to show the folder.
// RecordingShareSheet stores the request with the file contents read at that moment and answers
// with a preset result.
std::string oneLine(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> readWhole(const std::filesystem::path& path) {
    auto bytes = DataFolder::readFileAbsolute(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace

std::string_view shareResultName(ShareResult result) {
    switch (result) {
        case ShareResult::Unknown: return "unknown";
        case ShareResult::Shared: return "shared";
        case ShareResult::NotShared: return "not-shared";
    }
    return "unknown";
}

// Empty fields are left out, so a request with nothing set gives just "share". Files appear
// without their folder: /tmp/a.png with the text "Hi" gives "share file=a.png | text=Hi".
std::string ShareRequest::journalText() const {
    std::vector<std::string> parts;
    for (const auto& f : files) parts.push_back("file=" + f.filename().string());
    if (!targetApp.empty()) parts.push_back("target=" + targetApp);
    if (!subject.empty()) parts.push_back("subject=" + oneLine(subject));
    if (!text.empty()) parts.push_back("text=" + oneLine(text));
    std::string line = "share";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        line += i == 0 ? " " : " | ";
        line += parts[i];
    }
    return line;
}

void ShareSheet::share(const ShareRequest& request, ResultCallback onResult) {
    Journal::instance().record(JournalKind::Share, request.journalText());
    const ShareResult result = doShare(request);
    if (onResult) onResult(result, request.targetApp);
}

// An unknown pictures folder has to stay empty here, since joining names onto it would give a
// relative path and get past the empty check in doShare.
FolderShareSheet::FolderShareSheet()
    : FolderShareSheet(picturesFolder().empty() ? std::filesystem::path()
                                                : picturesFolder() / "Paint Garage" / "Shared") {}

FolderShareSheet::FolderShareSheet(std::filesystem::path folder) : folder_(std::move(folder)) {}

ShareResult FolderShareSheet::doShare(const ShareRequest& request) {
    // A share without files succeeds without touching the disk: no note is written and lastFile_
    // keeps its value.
    if (request.files.empty()) return ShareResult::Shared;
    if (folder_.empty()) {
        log::error("share: no folder to share into is known (HOME is not set)");
        return ShareResult::NotShared;
    }
    std::error_code ec;
    // A link standing for the share folder would take the picture somewhere else.
    if (std::filesystem::is_symlink(folder_, ec)) {
        log::error("share: refused the share folder " + folder_.string() + ": it is a link");
        return ShareResult::NotShared;
    }
    // The link test may leave an error in ec when the folder doesn't exist yet; this call sets ec
    // afresh, so the check below sees its own outcome.
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        log::error("share: cannot create " + folder_.string() + ": " + ec.message());
        return ShareResult::NotShared;
    }
    std::filesystem::path first;
    // A failure returns at once: copies already made stay in the folder, while lastFile_ still
    // names the earlier share.
    for (const auto& file : request.files) {
        const std::string name = file.filename().string();
        if (!isPlainFileName(name)) {
            log::error("share: refused file name \"" + name + "\"");
            return ShareResult::NotShared;
        }
        const auto bytes = DataFolder::readFileAbsolute(file);
        if (!bytes) {
            log::error("share: cannot read " + file.string());
            return ShareResult::NotShared;
        }
        if (!DataFolder::writeFileAtomicAbsolute(folder_ / name, *bytes)) {
            log::error("share: cannot write " + (folder_ / name).string());
            return ShareResult::NotShared;
        }
        if (first.empty()) first = folder_ / name;
    }
    // Subject "Car" and text "Look" give "Car", a blank line and "Look"; for a first file car.png
    // the note is car.png.txt.
    std::string note = request.subject.empty() ? std::string() : request.subject + "\n\n";
    note += request.text;
    if (!note.empty()) {
        const std::string text(note);
        DataFolder::writeFileAtomicAbsolute(first.string() + ".txt",
                                            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    lastFile_ = first;
    log::info("share: saved " + first.string());
    // The result is ignored because the files are already in place, whether or not the folder can
    // be shown.
    openWithSystem(folder_.string());
    return ShareResult::Shared;
}

bool RecordingShareSheet::isTargetInstalled(std::string_view package) const {
    return std::find(installed_.begin(), installed_.end(), package) != installed_.end();
}

ShareResult RecordingShareSheet::doShare(const ShareRequest& request) {
    Shared s{request, {}};
    // An unreadable file adds an empty string, which keeps fileBytes matched to request.files by
    // index.
    for (const auto& f : request.files) s.fileBytes.push_back(readWhole(f).value_or(std::string()));
    shares_.push_back(std::move(s));
    return result_;
}

}  // namespace pg
