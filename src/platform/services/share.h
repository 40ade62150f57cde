// The share sheet: hand a picture and a line of text to another app.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pg {

enum class ShareResult { Unknown, Shared, NotShared };
std::string_view shareResultName(ShareResult result);

struct ShareRequest {
    std::string subject;
    std::string text;
    std::vector<std::filesystem::path> files;
    std::string targetApp;  // package name of one app to share to; empty = let the player pick

    // The journal line, e.g. "share file=screenshot.png | subject=Paint Garage | text=Hi\n".
    // Line breaks in the text are written as "\n" so the entry stays one line.
    std::string journalText() const;
};

// Public calls journal the share (kind Share) and hand it to the implementation. The result
// callback gets the outcome and the target app. On a device it may come later; the desktop
// sheet and the double answer before share() returns.
class ShareSheet {
public:
    using ResultCallback = std::function<void(ShareResult result, const std::string& targetApp)>;

    virtual ~ShareSheet() = default;
    void share(const ShareRequest& request, ResultCallback onResult = {});
    // Whether an app with this package name can receive shares.
    virtual bool isTargetInstalled(std::string_view package) const = 0;

protected:
    virtual ShareResult doShare(const ShareRequest& request) = 0;
};

// Desktop: there is no other app to hand to, so a share lands in a folder the player can find:
// each shared file is copied there (atomically, under its own plain name) and the subject and
// text go beside it in "<file>.txt". When the system opener is allowed (system_opener.h) the
// folder is then opened for the player; otherwise only the journal says where it went. The game
// uses <data folder>/Shared. No target app exists. A missing or unreadable file, or a name that
// is not one plain file name, answers NotShared.
class FolderShareSheet : public ShareSheet {
public:
    FolderShareSheet();
    explicit FolderShareSheet(std::filesystem::path folder);
    const std::filesystem::path& folder() const { return folder_; }
    bool isTargetInstalled(std::string_view) const override { return false; }
    // Where the last share's first file was written; empty before any.
    const std::filesystem::path& lastFile() const { return lastFile_; }

protected:
    ShareResult doShare(const ShareRequest& request) override;

private:
    std::filesystem::path folder_;
    std::filesystem::path lastFile_;
};

// Test double: keeps each request (with the bytes of its files, read at share time, so a test
// can tell which image was shared even after the file is replaced), answers a scripted result
// (default Shared) and reports the packages set as installed.
class RecordingShareSheet : public ShareSheet {
public:
    struct Shared {
        ShareRequest request;
        std::vector<std::string> fileBytes;  // one entry per file; empty when it did not exist
    };
    void setResult(ShareResult result) { result_ = result; }
    void setInstalledTargets(std::vector<std::string> packages) { installed_ = std::move(packages); }
    bool isTargetInstalled(std::string_view package) const override;
    const std::vector<Shared>& shares() const { return shares_; }

protected:
    ShareResult doShare(const ShareRequest& request) override;

private:
    ShareResult result_ = ShareResult::Shared;
    std::vector<std::string> installed_;
    std::vector<Shared> shares_;
};

}  // namespace pg
