// The player's language: one table per language, keyed by the game's English texts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pg::lang {

inline constexpr std::string_view kEnglish = "en";

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TextMap = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;

struct Table {
    std::string code;  // "de", "pt-BR"
    std::string name;  // the language's own name, as the Settings control shows it
    TextMap texts;     // English -> this language
};

// A table file: {"code": "de", "name": "Deutsch", "texts": {"Settings": "Einstellungen", ...}}.
// Malformed text, a missing code or name, or a text that is not a string give nullopt and a message.
std::optional<Table> parseTable(std::string_view json, std::string* error = nullptr);

// The tables the game offers, English first; replaces what was installed and goes back to English.
void install(std::vector<Table> tables);
const std::vector<Table>& tables();

// Picks the language by code; an unknown code keeps the current one and returns false.
bool select(std::string_view code);
const std::string& current();
// Changes with every selection, so texts laid out in the old language are looked up again.
std::uint64_t serial();

// The shipped language a locale asks for: "de_DE.UTF-8" and "de-AT" give "de", "pt_BR" gives
// "pt-BR", a bare "pt" the only Portuguese offered; nothing known gives "".
std::string match(std::string_view locale);

// The text in the current language. English, and texts with no letters (numbers, signs), are
// their own translation. A text missing from the table falls back to English with one log line per
// text. Looking up builds nothing once a text has been seen.
std::string_view translate(std::string_view english);

// A text built from values: the English pattern's "{0}", "{1}"... are replaced by the values after
// the pattern is translated ("Level {0}" -> "Seviye {0}"). Written into out, reusing its memory.
void formatInto(std::string& out, std::string_view englishPattern, std::span<const std::string> values);
std::string format(std::string_view englishPattern, std::initializer_list<std::string> values);

}  // namespace pg::lang
