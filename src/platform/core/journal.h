// One ordered record of every side effect a player could notice; the automation driver reads it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pg {

enum class JournalKind { Sound, Toast, Analytics, Url, Ad, Share, Gallery, Scene, Log };

std::string_view journalKindName(JournalKind kind);

struct JournalEntry {
    std::size_t index = 0;
    JournalKind kind = JournalKind::Log;
    std::string text;
};

// Process-wide journal. It keeps a bounded tail so a long session never grows without end;
// indices keep counting so a reader can ask for "everything since index N".
class Journal {
public:
    static Journal& instance();

    // Copies the text into a fixed ring, so recording allocates nothing once the ring is made.
    void record(JournalKind kind, std::string_view text);
    // Entries with index >= from, oldest first.
    std::vector<JournalEntry> since(std::size_t from) const;
    std::size_t nextIndex() const { return next_; }
    void clear();
    // Echo every entry to stderr as it is recorded (the scripted tour uses this).
    void setEcho(bool echo) { echo_ = echo; }

private:
    struct Slot {
        std::size_t index = 0;
        JournalKind kind = JournalKind::Log;
        std::size_t offset = 0, length = 0;  // in text_
    };
    std::vector<Slot> slots_;  // a ring: oldest at head_
    std::size_t head_ = 0, count_ = 0;
    std::vector<char> text_;  // written in recording order, wrapping to the start
    std::size_t write_ = 0;
    std::size_t next_ = 0;
    bool echo_ = false;
};

// Diagnostics at information and error level; both land in the journal as kind Log.
namespace log {
void info(std::string_view message);
void error(std::string_view message);
}  // namespace log

}  // namespace pg
