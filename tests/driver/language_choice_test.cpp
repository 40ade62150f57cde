// Which language the game starts in (--lang, the stored choice, the system's locale) and the Settings
// control that changes it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "driver.h"
#include "game_app.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/text.h"
#include "platform/ui/translation.h"

namespace fs = std::filesystem;

namespace {

// Starts the game in this process and checks which language it shows and which one it leaves
// stored under the "Language" preference. The fixture holds one data folder and at most one
// running game: options describes a launch, and start replaces the game with a new one on the same
// folder, so a preference written by one launch is read by the next. SetUp clears the folder once
// per test, so a test that runs several cases clears it between them.
class LanguageChoice : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pg-language-" + std::to_string(::getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override {
        // The game goes first, so that it is not still running on a folder that is being deleted.
        app.reset();
        fs::remove_all(dir);
    }
    AppOptions options(const std::string& language, const std::string& locale) const {
        AppOptions o;
        o.headless = o.drive = true;
        o.dataDir = dir;
        o.assetsDir = std::string(PG_BINARY_DIR) + "/assets";
        o.language = language;
        o.systemLocale = locale;
        return o;
    }
    bool start(const AppOptions& o, std::string& error) {
        // Assignment alone would build the new game while the old one still lived, since
        // unique_ptr drops its old object last; the reset keeps two games off one folder.
        app.reset();
        app = std::make_unique<GameApp>(o);
        return app->start(error);
    }
    fs::path dir;
    std::unique_ptr<GameApp> app;
};

TEST_F(LanguageChoice, TheOptionThenTheStoredChoiceThenTheSystemDecide) {
    struct Case {
        const char* option;
        const char* locale;
        std::optional<std::string> stored;  // before the start
        const char* shown;
        std::optional<std::string> kept;  // after it
    };
    const Case cases[] = {
        {"", "", std::nullopt, "en", std::nullopt},
        {"", "ru_RU.UTF-8", std::nullopt, "ru", std::nullopt},  // following the system stores nothing
        {"", "ja_JP.UTF-8", std::nullopt, "en", std::nullopt},
        {"", "ru_RU.UTF-8", "fr", "fr", "fr"},
        {"", "tr_TR.UTF-8", "zz", "tr", "zz"},  // a stored code no longer shipped gives way
        {"de", "ru_RU.UTF-8", "fr", "de", "de"},
        {"pt_BR", "", std::nullopt, "pt-BR", "pt-BR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " / " + c.locale + " / " + c.stored.value_or("-"));
        fs::remove_all(dir);
        std::string error;
        // The stored choice is written through a running game, so such a case launches twice: in
        // the fifth row the first launch stores "zz", then the launch below, with locale tr_TR,
        // shows "tr" and leaves "zz" stored.
        if (c.stored) {
            ASSERT_TRUE(start(options("", ""), error)) << error;
            app->prefs().setString("Language", *c.stored);
        }
        ASSERT_TRUE(start(options(c.option, c.locale), error)) << error;
        EXPECT_EQ(pg::lang::current(), c.shown);
        const auto& prefs = app->prefs();
        // hasKey is asked first so that a missing key becomes nullopt, which differs from a key
        // holding an empty text.
        EXPECT_EQ(prefs.hasKey("Language") ? std::optional(prefs.getString("Language")) : std::nullopt, c.kept);
    }
}

TEST_F(LanguageChoice, AnUnknownOptionIsRefusedNamingTheShippedOnes) {
    std::string error;
    EXPECT_FALSE(start(options("xx", ""), error));
    EXPECT_NE(error.find("xx"), std::string::npos) << error;
    EXPECT_NE(error.find("pt-BR"), std::string::npos) << error;
    std::string parseError;
    // The count of 2 ends the arguments right after --lang, so the option has no value to read.
    const char* argv[] = {"paint-garage", "--lang"};
    EXPECT_FALSE(parseOptions(2, const_cast<char**>(argv), parseError));
    EXPECT_NE(parseError.find("--lang"), std::string::npos);
}

// The Settings control steps through the languages; the screen changes at once and the next start
// keeps the choice.
TEST_F(LanguageChoice, TheSettingsControlChangesEveryTextAndIsKept) {
    std::string error;
    ASSERT_TRUE(start(options("", ""), error)) << error;
    Driver d(*app);
    auto ask = [&](const std::string& line) {
        const auto a = d.handle(line);
        EXPECT_TRUE(a.value("ok", false)) << line << " -> " << a.dump();
        return a;
    };
    ask("seconds 2");
    ask("tap Canvas/topBar/setting");
    ask("seconds 1");
    auto shown = [&](const char* path) { return ask(std::string("get ") + path).value("text", ""); };
    const char* title = "Canvas/settingPanelBackdrop/settingPanel/heading";
    const char* name = "Canvas/settingPanelBackdrop/settingPanel/language/text";
    EXPECT_EQ(shown(title), "Settings");
    EXPECT_EQ(shown(name), "English");
    ask("tap Canvas/settingPanelBackdrop/settingPanel/language");
    const std::string next = pg::lang::current();
    EXPECT_NE(next, "en");
    EXPECT_NE(shown(title), "Settings");
    EXPECT_NE(shown(name), "English");
    EXPECT_EQ(app->prefs().getString("Language"), next);

    // This destroys the game that d was built on, so nothing after it may go through ask.
    ASSERT_TRUE(start(options("", "ru_RU.UTF-8"), error)) << error;
    EXPECT_EQ(pg::lang::current(), next);
}

}  // namespace
