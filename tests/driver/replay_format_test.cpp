// The replay reader and matcher: a matcher that passes what it should not makes every replay vacuous.
#include <gtest/gtest.h>

#include <sstream>

#include "support/replay.h"

using nlohmann::json;

namespace {

// Feeds small scripts held in strings to the replay parser, with no game running. One test checks
// which expectation lines match a fixed JSON answer, one what a whole script is read into, and one
// the error given for malformed text. read does the parsing for all three, and holds puts the
// matcher on top of it.
replay::Script read(const std::string& text) {
    std::istringstream in(text);
    return replay::parse(in);
}

// The verdict of one expectation line against an answer.
bool holds(const json& answer, const std::string& line) {
    // An expectation is an error without a command above it, so a dummy command leads; it is never
    // run, as the answer is passed in.
    const replay::Script s = read("> get x\n" + line + "\n");
    EXPECT_TRUE(s.error.empty()) << line << ": " << s.error;
    // A line that doesn't parse returns false, but the check above has failed the test by then, so
    // it can't pass for a row that expects false.
    if (s.steps.empty() || s.steps[0].expect.empty()) return false;
    return replay::check(answer, s.steps[0].expect[0]).empty();
}

}  // namespace

TEST(ReplayFormat, ExpectationsMatchWhatTheyShouldAndNothingElse) {
    // Two of the three entries are scenes, so the kind=scene filter yields Home and Main and index
    // -1 picks Main. localScale has indexes 0 to 2, so 3 is out of range, and an index too long
    // for an integer has to be a plain mismatch.
    const json answer = json::parse(R"({"ok":true,"value":100.0,"name":"0","localScale":[1,1,1],
        "entries":[{"kind":"scene","text":"Home"},{"kind":"analytics","text":"a b:1.0"},{"kind":"scene","text":"Main"}]})");
    const struct {
        const char* line;
        bool holds;
    } cases[] = {
        {"value = 100", true},
        {"value = 100.01", false},
        {"value != 100", false},
        {"value > 0", true},
        {"value < 100", false},
        {"name = \"0\"", true},
        {"name = 0", false},  // a string is not the number it spells
        {"name has 0", true},
        {"value", true},      // present, any value
        {"missing", false},
        {"localScale.-1 = 1", true},
        {"localScale.3 = 1", false},
        {"localScale.--1 = 1", false},
        {"localScale.99999999999999999999 = 1", false},
        {R"(entries[kind=scene].text = ["Home","Main"])", true},
        {R"(entries[kind=scene].-1.text = "Main")", true},
        {"entries[kind=analytics][text=a b:1.0] count 1", true},
        {"entries[kind=toast] count 0", true},
        {"entries count 2", false},
        {"entries.text has Main", true},
        {"entries.text has Mai", false},  // a list holds whole elements, not parts of them
        {"ok = false", false},
    };
    for (const auto& c : cases) EXPECT_EQ(holds(answer, c.line), c.holds) << c.line;
}

TEST(ReplayFormat, ReadsFixturesCommandsAndFileChecks) {
    const replay::Script s = read(
        "# a comment\n"
        "start --scene Main\n"
        "picture 3 7 bb. rgg\n"
        "catalogue 10/0 52/36\n"
        "\n"
        "> tap Canvas/Content/0/#0\n"
        "  activeSelf = true\n"
        "absent data/List/3/7.png\n"
        "png data/List/3/7c.png bbw rgg\n");
    ASSERT_TRUE(s.error.empty()) << s.error;
    EXPECT_EQ(s.args, (std::vector<std::string>{"--scene", "Main"}));
    ASSERT_EQ(s.pictures.size(), 1u);
    EXPECT_EQ(s.pictures[0].rows, (std::vector<std::string>{"bb.", "rgg"}));
    EXPECT_EQ(s.catalogue, (std::vector<std::pair<int, int>>{{10, 0}, {52, 36}}));
    ASSERT_EQ(s.steps.size(), 3u);
    EXPECT_EQ(s.steps[0].text, "tap Canvas/Content/0/#0");  // '#' inside a command is no comment
    // Lines count from one, with comments and blanks included: comment 1, start 2, picture 3,
    // catalogue 4, blank 5, command 6.
    EXPECT_EQ(s.steps[0].line, 6);
    // The indented line belongs to the command above it; the absent and png lines become steps of
    // their own.
    ASSERT_EQ(s.steps[0].expect.size(), 1u);
    EXPECT_EQ(s.steps[0].expect[0].path, "activeSelf");
    EXPECT_EQ(s.steps[1].kind, replay::Step::Kind::Absent);
    EXPECT_EQ(s.steps[2].kind, replay::Step::Kind::Png);
    EXPECT_EQ(s.steps[2].rows, (std::vector<std::string>{"bbw", "rgg"}));
    EXPECT_TRUE(s.freshAssets());
    EXPECT_EQ(replay::expand("file://$DATA/a $ASSETS", "/d", "/a"), "file:///d/a /a");
}

TEST(ReplayFormat, FilesThatDoNotReadSayWhichLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"value = 1\n", "line 1: an expectation needs a command above it"},
        {"> frames 1\npicture 0 0 r\n", "line 2: picture comes before the first command"},
        {"> frames 1\nvalue ~ 3\n", "line 2: unknown comparison ~"},
        {"> frames 1\nvalue =\n", "line 2: = wants a value"},
        {"picture 0 0 rr r\n", "line 1: picture rows differ in length"},
        {"picture zero 0 r\n", "line 1: picture CATEGORY MODEL ROW..."},
        {"catalogue 3-1\n", "line 1: catalogue PICTURES/VOXELS..."},
        {">\n", "line 1: a command is missing after >"},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.text).error, c.error) << c.text;
}
