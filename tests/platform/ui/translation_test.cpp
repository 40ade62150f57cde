// Language tables: reading them, choosing one from a locale, looking texts up, and texts on screen
// following the player's language.
#include <string>
#include <vector>

#include "platform/core/journal.h"
#include "platform/ui/translation.h"
#include "ui_fixture.h"

using namespace pg;
using pg::uitest::UiTest;

namespace {

// Follows a language table from its JSON to laid-out lines: parsing, matching a locale, looking
// texts up and fitting them into a rect. The fixture installs four small tables before each test
// and empties them afterwards, because they live outside it. English source texts serve as keys,
// and a text without an entry is shown as its key. Widgets keep that source, so a later select can
// translate them again.
lang::Table table(std::string code, lang::TextMap texts) { return {std::move(code), "name", std::move(texts)}; }

// English, German, Brazilian Portuguese and Turkish, with a few texts each.
class Languages : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        std::vector<lang::Table> t;
        t.push_back(table("en", {{"Settings", "Settings"}}));
        t.push_back(table("de", {{"Settings", "Einstellungen"}, {"Level {0}", "Level {0}"}, {"Track {0}", "Stück {0}"}}));
        t.push_back(table("pt-BR", {{"Settings", "Configurações"}}));
        // Turkish puts the slots elsewhere, and the second entry swaps them, so values must go in
        // by number and not in order of appearance.
        t.push_back(table("tr", {{"Reach level {0}", "{0}. seviyeye ulaş"}, {"Total: {0} of {1}", "{1} içinde {0}"}}));
        lang::install(std::move(t));
    }
    void TearDown() override {
        lang::install({});
        UiTest::TearDown();
    }
    // Counts the log entries that hold the text in double quotes; the quotes keep "12" from
    // matching inside "312".
    static int logLinesAbout(const std::string& text) {
        int n = 0;
        for (const auto& e : Journal::instance().since(0))
            if (e.kind == JournalKind::Log && e.text.find("\"" + text + "\"") != std::string::npos) ++n;
        return n;
    }
};

TEST(LanguageTable, ReadsWellFormedTablesAndRefusesTheRest) {
    struct Case {
        const char* json;
        bool ok;
    };
    const Case cases[] = {
        {R"({"code": "de", "name": "Deutsch", "texts": {"Music": "Musik", "Sound": "Ton"}})", true},
        {R"({"code": "de", "name": "Deutsch", "texts": {}})", true},
        {R"({"code": "de", "name": "Deutsch", "texts": {"Music": 3}})", false},
        {R"({"code": "de", "name": "Deutsch", "texts": ["Music"]})", false},
        {R"({"code": "de", "name": "Deutsch"})", false},
        {R"({"code": "", "name": "Deutsch", "texts": {}})", false},
        {R"({"code": "de", "texts": {}})", false},
        {R"(["de"])", false},
        {R"({"code": "de", "name": "Deutsch", "texts": {"Music": "Mus)", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Fresh for each case, so a message left by a refused table cannot pass for one from the
        // next.
        std::string error;
        const auto t = lang::parseTable(c.json, &error);
        EXPECT_EQ(t.has_value(), c.ok);
        EXPECT_EQ(error.empty(), c.ok);
    }
    const auto t = lang::parseTable(R"({"code": "de", "name": "Deutsch", "texts": {"Music": "Musik"}})");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->code, "de");
    EXPECT_EQ(t->name, "Deutsch");
    EXPECT_EQ(t->texts.at("Music"), "Musik");
}

TEST_F(Languages, ALocaleFindsTheShippedLanguageItAsksFor) {
    struct Case {
        const char* locale;
        const char* code;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "de"}, {"de-AT", "de"},       {"DE", "de"},           {"pt_BR.UTF-8", "pt-BR"},
        {"pt-br", "pt-BR"},    {"pt", "pt-BR"},       {"pt_PT", "pt-BR"},     {"tr_TR.UTF-8@euro", "tr"},
        {"en_GB", "en"},       {"en", "en"},          {"zh_CN.UTF-8", ""},    {"C", ""},
        {"POSIX", ""},         {"C.UTF-8", ""},       {"", ""},               {"_", ""},
    };
    // Encoding and modifier are ignored, as are case and the choice of dash or underscore. A
    // region that is not installed falls back to its language: pt_PT finds no exact match and gets
    // pt-BR. No match at all gives an empty code.
    for (const Case& c : cases) EXPECT_EQ(lang::match(c.locale), c.code) << c.locale;
}

TEST_F(Languages, TextsComeFromTheTableAndMissingOnesFallBackToEnglishOnce) {
    EXPECT_EQ(lang::translate("Settings"), "Settings");
    EXPECT_FALSE(lang::select("fr"));  // not shipped: English stays
    EXPECT_EQ(lang::current(), "en");
    ASSERT_TRUE(lang::select("de"));
    EXPECT_EQ(lang::translate("Settings"), "Einstellungen");
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(lang::translate("Music"), "Music");
    EXPECT_EQ(logLinesAbout("Music"), 1);
    // Numbers, signs and icon glyphs are nobody's words.
    for (const char* same : {"12", "+20", "00:04:59", "\xEF\x80\x8C", " "}) {
        EXPECT_EQ(lang::translate(same), same);
        EXPECT_EQ(logLinesAbout(same), 0) << same;
    }
    // Another language is another set of misses.
    ASSERT_TRUE(lang::select("pt-BR"));
    EXPECT_EQ(lang::translate("Music"), "Music");
    // The count runs on: one line from German and one from Brazilian Portuguese.
    EXPECT_EQ(logLinesAbout("Music"), 2);
}

TEST_F(Languages, PatternsAreTranslatedBeforeTheirValuesGoIn) {
    ASSERT_TRUE(lang::select("tr"));
    struct Case {
        const char* pattern;
        std::vector<std::string> values;
        const char* shown;
    };
    const Case cases[] = {
        {"Reach level {0}", {"150"}, "150. seviyeye ulaş"},
        {"Total: {0} of {1}", {"3", "32"}, "32 içinde 3"},
        {"Reach level {0}", {}, ". seviyeye ulaş"},          // a value not given is left out
        {"Pack {0} {x}", {"2"}, "Pack 2 {x}"},               // missing entry: English, "{x}" is no slot
        {"{9}", {"a"}, ""},
    };
    for (const Case& c : cases) {
        // Starts filled to show that the result replaces the old contents; the "{9}" case, with
        // one value given, must leave it empty.
        std::string out = "old";
        // The pattern is the key: with the value put in first, the lookup would be for "Reach
        // level 150", which has no entry.
        lang::formatInto(out, c.pattern, c.values);
        EXPECT_EQ(out, c.shown) << c.pattern;
    }
}

TEST_F(Languages, ShownTextsFollowTheLanguageWhenItChanges) {
    Text& plain = rect("plain", canvasObject, {0.5f, 0.5f}, {600, 100})->addComponent<Text>();
    Text& built = rect("built", canvasObject, {0.5f, 0.5f}, {600, 100})->addComponent<Text>();
    Text& asIs = rect("asIs", canvasObject, {0.5f, 0.5f}, {600, 100})->addComponent<Text>();
    plain.setText("Settings");
    built.setText("Track {0}", {"2"});
    asIs.setTranslated("Deutsch");
    EXPECT_EQ(plain.text(), "Settings");
    EXPECT_EQ(built.text(), "Track 2");

    ASSERT_TRUE(lang::select("de"));
    EXPECT_EQ(plain.layout().lines.at(0).text, "Einstellungen");
    // The source stays the English key; translating "Einstellungen" instead would find no entry
    // once the language changes again.
    EXPECT_EQ(plain.source(), "Settings");
    EXPECT_EQ(built.text(), "Stück 2");
    EXPECT_EQ(asIs.text(), "Deutsch");

    ASSERT_TRUE(lang::select("en"));
    EXPECT_EQ(plain.text(), "Settings");
    EXPECT_EQ(built.layout().lines.at(0).text, "Track 2");
    EXPECT_EQ(asIs.text(), "Deutsch");
}

// A text that shrinks to fit draws a long word or line smaller rather than breaking or spilling it;
// best fit, too, prefers a size that breaks no word.
TEST_F(UiTest, FittedTextsShrinkRatherThanBreakOrSpill) {
    GameObject* o = rect("label", canvasObject, {0.5f, 0.5f}, {110, 100});
    Text& t = o->addComponent<Text>();
    t.setFontSize(20);  // 11 units a glyph: ten glyphs a line
    t.setShrinkToFit(true);
    struct Case {
        const char* text;
        bool wrap;
        int size;
        std::size_t lines;
    };
    const Case cases[] = {
        {"Hello you", true, 20, 1},               // fits as it is
        {"Supercalifragilistic", true, 10, 1},   // 20 glyphs: half the size
        {"Hello there world", true, 20, 3},      // three lines of words fit the height
        {"Hello there world", false, 11, 1},      // one line: narrower until it fits
        {"Supercalifragilisticexpialidocious", true, 10, 2},  // not even at the floor: kept at it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One Text serves all cases, so shrinking must not lower the size that was set: the case
        // after size 10 expects 20 again.
        t.setWrap(c.wrap);
        t.setText(c.text);
        EXPECT_EQ(t.layout().fontSize, c.size);
        EXPECT_EQ(t.layout().lines.size(), c.lines);
    }

    t.setShrinkToFit(false);
    t.setWrap(true);
    t.setBestFit(true);
    t.setBestFitRange(8, 40);
    t.setText("Supercalifragilistic");
    // At 20 the broken word would fit the height, two lines of 24 in 100, yet 10 wins: 20 glyphs
    // of 5.5 fill the 110 exactly, and at 11 they would need 121.
    EXPECT_EQ(t.layout().fontSize, 10);
    EXPECT_EQ(t.layout().lines.size(), 1u);
}

}  // namespace
