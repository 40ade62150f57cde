// Language tables, the lookup every shown text goes through, and the locale match.
#include "platform/ui/translation.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "platform/core/journal.h"
#include "platform/storage/json_reader.h"
#include "platform/ui/text.h"

namespace pg::lang {

namespace {

// Holds the installed language tables and the chosen language in one shared state, which every
// function here except parseTable and the small text helpers reaches directly or through another.
// install and select change that state and raise serial; translate reads the active table, and
// formatInto translates its pattern before filling in values. match only names a fitting code, so
// the caller still has to pass it to select. The active pointer aims into the tables vector, so
// replacing the vector must also reset the pointer.
struct State {
    std::vector<Table> tables;
    const Table* active = nullptr;  // null for English
    std::string code{kEnglish};
    std::uint64_t serial = 0;
    std::unordered_set<std::string, StringHash, std::equal_to<>> missed;
};

State& state() {
    static State s;
    return s;
}

// Letters of the scripts a table may hold; icon glyphs (private use) and signs are not words.
bool hasLetter(std::string_view s) {
    // No increment here: nextCodePoint moves i past each code point.
    for (std::size_t i = 0; i < s.size();) {
        const char32_t c = nextCodePoint(s, i);
        // isalpha is asked only about ASCII, since larger values may lie outside its domain. An
        // icon such as U+F00C falls beyond both ranges and is no letter.
        if ((c < 0x80 && std::isalpha(static_cast<int>(c))) || (c >= 0xC0 && c < 0x2000)) return true;
    }
    return false;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The unsigned char cast matters: tolower is undefined for the negative values a plain char
    // can hold for UTF-8 bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<Table> parseTable(std::string_view json, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<Table> {
        if (error) *error = why;
        return std::nullopt;
    };
    auto doc = parseJson(json, error);
    if (!doc) return std::nullopt;
    if (!doc->is_object()) return fail("a language table is an object");
    Table t;
    if (!field(*doc, "code", t.code) || t.code.empty()) return fail("a language table needs its code");
    if (!field(*doc, "name", t.name) || t.name.empty()) return fail("a language table needs its name");
    const auto texts = doc->find("texts");
    if (texts == doc->end() || !texts->is_object()) return fail("a language table needs its texts");
    for (const auto& [english, shown] : texts->items()) {
        if (!shown.is_string()) return fail("every text of a language table is a string");
        t.texts.emplace(english, shown.get<std::string>());
    }
    return t;
}

void install(std::vector<Table> tables) {
    State& s = state();
    s.tables = std::move(tables);
    s.active = nullptr;
    s.code = kEnglish;
    s.missed.clear();
    // Raised even if English was already current.
    ++s.serial;
}

const std::vector<Table>& tables() { return state().tables; }

bool select(std::string_view code) {
    State& s = state();
    const Table* found = nullptr;
    for (const Table& t : s.tables)
        if (t.code == code) found = &t;
    if (!found && code != kEnglish) return false;
    // Choosing the current language again succeeds without raising serial, so nothing is looked up
    // again.
    if (s.code == code) return true;
    s.code = code;
    s.active = code == kEnglish ? nullptr : found;
    // Misses belong to one language; the new one reports its own.
    s.missed.clear();
    ++s.serial;
    return true;
}

const std::string& current() { return state().code; }
std::uint64_t serial() { return state().serial; }

std::string match(std::string_view locale) {
    // "de_DE.UTF-8@euro" -> language "de", region "de"
    const std::size_t end = locale.find_first_of(".@");
    const std::string tag = lower(locale.substr(0, end));
    const std::size_t cut = tag.find_first_of("_-");
    const std::string language = tag.substr(0, cut);
    // "pt_BR.UTF-8" has become "pt_br" by now, giving "pt" and "br", which are rejoined with a
    // hyphen to compare with a lowered "pt-BR".
    const std::string region = cut == std::string::npos ? "" : tag.substr(cut + 1);
    if (language.empty() || language == "c" || language == "posix") return "";
    const std::vector<Table>& all = tables();
    // The exact language and region first, then the language alone, then any region of it.
    for (const Table& t : all)
        if (lower(t.code) == language + "-" + region) return t.code;
    for (const Table& t : all)
        if (lower(t.code) == language) return t.code;
    // The hyphen in the prefix keeps "fi" from matching a code like "fil-PH".
    for (const Table& t : all)
        if (lower(t.code).rfind(language + "-", 0) == 0) return t.code;
    return language == kEnglish ? std::string(kEnglish) : "";
}

// The result is a view into the active table or the argument itself, so it must not outlive
// either.
std::string_view translate(std::string_view english) {
    State& s = state();
    if (!s.active || english.empty()) return english;
    if (auto it = s.active->texts.find(english); it != s.active->texts.end()) return it->second;
    if (!hasLetter(english)) return english;
    if (s.missed.find(english) == s.missed.end()) {
        s.missed.emplace(english);
        log::info("no " + s.code + " text for \"" + std::string(english) + "\", shown in English");
    }
    return english;
}

// Neither the pattern nor the values may live in out, which is cleared before they are read.
void formatInto(std::string& out, std::string_view englishPattern, std::span<const std::string> values) {
    const std::string_view pattern = translate(englishPattern);
    out.clear();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
            pattern[i + 1] <= '9') {
            const auto k = static_cast<std::size_t>(pattern[i + 1] - '0');
            // An index without a value leaves nothing: "{3}" with two values vanishes. Only single
            // digits count, so "{10}" stays as written.
            if (k < values.size()) out += values[k];
            // Two here plus the loop's own step skip all three characters of "{0}".
            i += 2;
            continue;
        }
        out += pattern[i];
    }
}

std::string format(std::string_view englishPattern, std::initializer_list<std::string> values) {
    std::string out;
    formatInto(out, englishPattern, std::span<const std::string>(values.begin(), values.size()));
    return out;
}

}  // namespace pg::lang
