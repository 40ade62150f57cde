// Reading and writing progress list entries and naming their records.
#include "core/progress_entry.h"

#include <algorithm>
#include <charconv>

#include "platform/storage/preference_store.h"

namespace {

// A lone "0" passes, but "07" does not, so each number has exactly one accepted spelling.
bool readNumber(std::string_view s, int& out) {
    if (s.empty() || (s.size() > 1 && s.front() == '0')) return false;
    // from_chars alone would take a leading "-".
    if (!std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Digits too large for an int, such as 2147483648, give an out-of-range error here and are
    // refused.
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::optional<ProgressEntry> ProgressEntry::parse(std::string_view text) {
    ProgressEntry e;
    if (!text.empty() && text.front() == 'V') {
        e.voxel = true;
        text.remove_prefix(1);
    }
    // The first dash splits the text; in "3-7-1" the second part is "7-1", which readNumber
    // refuses for its dash.
    const auto dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    if (!readNumber(text.substr(0, dash), e.category) || !readNumber(text.substr(dash + 1), e.number)) return std::nullopt;
    return e;
}

// Inverse of parse for non-negative numbers; a category of -1 would give "-1-7", which parse
// rejects.
std::string ProgressEntry::text() const {
    return (voxel ? "V" : "") + std::to_string(category) + "-" + std::to_string(number);
}

// The leading "V" or "P" keeps picture 3-7 and voxel model 3-7 in separate records.
std::string ProgressEntry::recordKey() const { return voxel ? text() : "P" + text(); }

float ProgressEntry::recordValue() const { return pg::PreferenceStore::current().getFloat(recordKey(), 0); }
