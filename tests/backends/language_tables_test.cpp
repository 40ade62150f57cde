// The shipped language tables: each holds every English text with the same slots, and the text font
// draws every letter they use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "backends/gl/fonts.h"
#include "platform/ui/text.h"
#include "platform/ui/translation.h"

namespace fs = std::filesystem;

namespace {

// Parses each file of the built assets/lang folder and keys it by the code written inside the
// table. A file that can't be parsed records a failure and is left out, so the remaining tables
// are still checked.
std::map<std::string, pg::lang::Table> shippedTables() {
    std::map<std::string, pg::lang::Table> out;
    for (const auto& entry : fs::directory_iterator(fs::path(PG_BINARY_DIR) / "assets/lang")) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto t = pg::lang::parseTable(text.str(), &error);
        EXPECT_TRUE(t) << entry.path() << ": " << error;
        if (t) {
            EXPECT_EQ(entry.path().stem().string(), t->code);
            // The key is copied out before the table is moved from, and a second table with the
            // same code would be dropped.
            out.emplace(t->code, std::move(*t));
        }
    }
    return out;
}

// "{0}", "{1}"... in the order they appear.
std::multiset<std::string> slots(const std::string& s) {
    // A multiset sorts but keeps repeats: "{1} {0}" equals "{0} {1}", while "{0} {0}" differs from
    // "{0}". A translation may reorder its slots but not lose or double one.
    std::multiset<std::string> out;
    // Adding to i instead of subtracting from size() keeps texts under three characters from
    // wrapping round. In "a{0}" the last i is 1, where the slot is found.
    for (std::size_t i = 0; i + 2 < s.size(); ++i)
        if (s[i] == '{' && s[i + 2] == '}') out.insert(s.substr(i, 3));
    return out;
}

TEST(ShippedLanguages, EveryTableTranslatesEveryEnglishTextWithItsSlots) {
    const auto tables = shippedTables();
    for (const char* code : {"en", "de", "fr", "es", "pt-BR", "it", "ru", "tr"}) EXPECT_TRUE(tables.count(code)) << code;
    // Stops here because at() below throws on an absent key.
    ASSERT_TRUE(tables.count("en"));
    const auto& english = tables.at("en").texts;
    for (const auto& [key, shown] : english) EXPECT_EQ(key, shown) << "English is its own table";
    for (const auto& [code, table] : tables) {
        SCOPED_TRACE(code);
        // Equal counts, with every English key found below, rule out extra keys too.
        EXPECT_EQ(table.texts.size(), english.size());
        for (const auto& [key, unused] : english) {
            const auto it = table.texts.find(key);
            if (it == table.texts.end()) {
                ADD_FAILURE() << "no text for \"" << key << "\"";
                continue;
            }
            EXPECT_FALSE(it->second.empty()) << key;
            EXPECT_EQ(slots(it->second), slots(key)) << key << " -> " << it->second;
        }
    }
}

TEST(ShippedLanguages, TheTextFontDrawsEveryLetterOfEveryTable) {
    auto& fonts = pg::gl::FontLibrary::shared();
    ASSERT_TRUE(fonts.hasFace(pg::gl::FontLibrary::kTextFace)) << "DejaVu Sans is not installed";
    for (const auto& [code, table] : shippedTables()) {
        std::set<char32_t> missing;
        for (const auto& [key, shown] : table.texts)
            for (const std::string* s : {&table.name, &shown})
                for (char32_t c : pg::decodeUtf8(*s)) {
                    // Glyph 0 is the face's box for a letter it lacks.
                    const auto g = fonts.glyph(pg::gl::FontLibrary::kTextFace, c);
                    // A glyph taken from another face counts as missing, even though it could be
                    // drawn.
                    if (c != U' ' && (g.face != pg::gl::FontLibrary::kTextFace || g.index == 0)) missing.insert(c);
                }
        std::string list;
        for (char32_t c : missing) list += pg::encodeUtf8(c) + " ";
        EXPECT_TRUE(missing.empty()) << code << " needs " << list;
    }
}

}  // namespace
