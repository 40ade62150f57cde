// The side-effect journal and the log that writes into it.
#include "platform/core/journal.h"

#include <algorithm>
#include <cstdio>

namespace pg {

namespace {
// Keeps a bounded history of side effects in two rings that move together: fixed slots describing
// the entries, and one block of characters holding their text. Recording picks a contiguous
// stretch of text, drops the oldest entries that stand in its way, then copies and appends. The
// log functions prefix their message and feed the same path. There is no locking around the shared
// state.
constexpr std::size_t kKeep = 20000;
constexpr std::size_t kText = std::size_t{1} << 20;  // about 50 bytes an entry
}

std::string_view journalKindName(JournalKind kind) {
    switch (kind) {
        case JournalKind::Sound: return "sound";
        case JournalKind::Toast: return "toast";
        case JournalKind::Analytics: return "analytics";
        case JournalKind::Url: return "url";
        case JournalKind::Ad: return "ad";
        case JournalKind::Share: return "share";
        case JournalKind::Gallery: return "gallery";
        case JournalKind::Scene: return "scene";
        case JournalKind::Log: return "log";
    }
    return "log";
}

Journal& Journal::instance() {
    static Journal journal;
    return journal;
}

void Journal::record(JournalKind kind, std::string_view text) {
    if (echo_) {
        std::fprintf(stderr, "[%s] %.*s\n", std::string(journalKindName(kind)).c_str(), static_cast<int>(text.size()), text.data());
    }
    // The rings are sized on the first record, so a journal that is never written costs no memory.
    if (slots_.empty()) {
        slots_.resize(kKeep);
        text_.resize(kText);
    }
    text = text.substr(0, kText);
    // The oldest entries are those whose text lies just ahead of the write point; wrapping
    // gives up the tail of the ring first.
    auto dropOldest = [this] {
        head_ = (head_ + 1) % kKeep;
        --count_;
    };
    // An entry's text is never split across the end. With the write point at 1048570, a 10-byte
    // text would end at 1048580, past 1048576, so it starts again at 0.
    if (write_ + text.size() > kText) {
        while (count_ > 0 && slots_[head_].offset >= write_) dropOldest();
        write_ = 0;
    }
    const std::size_t end = write_ + text.size();
    while (count_ > 0) {
        const Slot& old = slots_[head_];
        const bool overwritten = old.offset < end && old.offset + old.length > write_;
        // An empty text overlaps nothing, so it needs its own test; left in place, it would stop
        // the loop before older-placed text behind it was dropped.
        const bool emptyInside = old.length == 0 && old.offset >= write_ && old.offset < end;
        if (count_ < kKeep && !overwritten && !emptyInside) break;
        dropOldest();
    }
    std::copy(text.begin(), text.end(), text_.begin() + static_cast<std::ptrdiff_t>(write_));
    slots_[(head_ + count_) % kKeep] = Slot{next_++, kind, write_, text.size()};
    ++count_;
    write_ = end;
}

std::vector<JournalEntry> Journal::since(std::size_t from) const {
    std::vector<JournalEntry> out;
    for (std::size_t k = 0; k < count_; ++k) {
        const Slot& e = slots_[(head_ + k) % kKeep];
        if (e.index >= from) out.push_back(JournalEntry{e.index, e.kind, std::string(text_.data() + e.offset, e.length)});
    }
    return out;
}

void Journal::clear() {
    // The next index is left alone, so a reader holding an index from before the clear still gets
    // just newer entries.
    head_ = count_ = write_ = 0;
}

namespace log {
void info(std::string_view message) {
    Journal::instance().record(JournalKind::Log, "info: " + std::string(message));
}
void error(std::string_view message) {
    Journal::instance().record(JournalKind::Log, "error: " + std::string(message));
}
}  // namespace log

}  // namespace pg
