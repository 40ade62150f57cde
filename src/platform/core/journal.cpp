// The side-effect journal and the log that writes into it.
#include "platform/core/journal.h"

#include <cstdio>

namespace pg {

namespace {
// Stores side effects and log lines in one bounded list, where record() stamps each entry with a
// running index that readers use to resume through since().
constexpr std::size_t kKeep = 20000;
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

void Journal::record(JournalKind kind, std::string text) {
    if (echo_) {
        // A string_view need not end in a zero byte, so the name is copied into a string for %s.
        std::fprintf(stderr, "[%s] %s\n", std::string(journalKindName(kind)).c_str(), text.c_str());
    }
    // At 20000 entries the oldest 10000 go at once, so the costly shift of the vector is rare.
    if (entries_.size() >= kKeep) {
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(kKeep / 2));
    }
    entries_.push_back(JournalEntry{next_++, kind, std::move(text)});
}

// Compares stored indices, not positions, because trimming shifts positions; entries already
// trimmed are simply absent.
std::vector<JournalEntry> Journal::since(std::size_t from) const {
    std::vector<JournalEntry> out;
    for (const auto& e : entries_) {
        if (e.index >= from) out.push_back(e);
    }
    return out;
}

// The index counter runs on, so an index saved before clearing still works with since().
void Journal::clear() {
    entries_.clear();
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
