// Analytics events reach the journal and the JSON-lines file intact, whatever their names hold.
#include "platform/services/analytics.h"

#include "services_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

namespace pg {
namespace {

using nlohmann::json;
using test::JournalMark;

// Events are sent through a writer of JSON lines and a recording double, then read back from the
// file, the journal or memory. readLines parses the file one line at a time, so an event split
// over two lines or badly escaped makes json::parse throw. If the file gives no content the result
// is an empty vector, which the caller's size check turns into a failure. The file tests use a
// ScratchDir and a JournalMark, so what they read comes from their own events.
std::vector<json> readLines(const std::filesystem::path& file) {
    std::vector<json> out;
    std::istringstream in(test::readFile(file).value_or(""));
    std::string line;
    while (std::getline(in, line)) {
        out.push_back(json::parse(line));  // throws, and fails the test, on a bad line
    }
    return out;
}

TEST(JsonLinesAnalytics, EveryEventIsOneParseableLine) {
    test::ScratchDir dir;
    // None of these three folders exists yet, so the writer has to create them before it can open
    // the file.
    const auto file = dir.path() / "not" / "yet" / "there" / "analytics.jsonl";
    JournalMark mark;
    {
        JsonLinesAnalytics analytics(file);
        analytics.initialise();
        analytics.designEvent("Paint Garage:1.0:Social:Rate us");
        analytics.designEvent("Paint Garage:1.0:Social:RewardVideoForHintsandBuckets", 1);
        analytics.progressionEvent(ProgressionStatus::Start, "VoxelBus", 3);
        analytics.progressionEvent(ProgressionStatus::Complete, "CarSort", "Level", "12");
        // Catalogue names are data: quotes, line breaks and broken UTF-8 must not break a line.
        analytics.designEvent("Bus:\"odd\"\nname:\xff", NAN);
        EXPECT_TRUE(analytics.initialised());
    }
    {
        // A later run appends to the same file.
        JsonLinesAnalytics analytics(file);
        analytics.progressionEvent(ProgressionStatus::Fail, "Voxel", "", "");
    }

    const auto lines = readLines(file);
    // Six lines come from the first writer and one from the second, which never calls initialise.
    // A writer that truncated the file on opening would leave a single line. The check is fatal
    // because the lines are indexed below.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0]["type"], "initialise");
    EXPECT_EQ(lines[1]["type"], "design");
    EXPECT_EQ(lines[1]["name"], "Paint Garage:1.0:Social:Rate us");
    // An event sent without a value has no "value" key at all, so a reader can tell it from one
    // sent with zero.
    EXPECT_FALSE(lines[1].contains("value"));
    EXPECT_EQ(lines[2]["value"], 1.0);
    EXPECT_EQ(lines[3]["status"], "start");
    EXPECT_EQ(lines[3]["progression"], json::array({"VoxelBus"}));
    EXPECT_EQ(lines[3]["score"], 3);
    EXPECT_EQ(lines[4]["progression"], json::array({"CarSort", "Level", "12"}));
    EXPECT_FALSE(lines[4].contains("score"));
    // Only the first 15 characters are compared, which is everything up to the invalid byte: 4 for
    // Bus: plus 5 for the quoted word, 1 for the line break and 5 for name:. What stands in for
    // the byte is left open.
    EXPECT_EQ(lines[5]["name"].get<std::string>().substr(0, 15), "Bus:\"odd\"\nname:");
    EXPECT_FALSE(lines[5].contains("value")) << "NaN is no JSON number";
    EXPECT_EQ(lines[6]["status"], "fail");
    // The two empty trailing parts are dropped and not written as empty strings, so the array has
    // one element.
    EXPECT_EQ(lines[6]["progression"], json::array({"Voxel"}));
    for (const auto& l : lines) EXPECT_TRUE(l["time"].is_number_integer());

    const auto journal = mark.texts(JournalKind::Analytics);
    ASSERT_EQ(journal.size(), 7u);
    EXPECT_EQ(journal[0], "initialise");
    EXPECT_EQ(journal[1], "design Paint Garage:1.0:Social:Rate us");
    EXPECT_EQ(journal[2], "design Paint Garage:1.0:Social:RewardVideoForHintsandBuckets value=1");
    EXPECT_EQ(journal[3], "progression start VoxelBus score=3");
    // The journal joins the parts with colons, while the file keeps them as an array. Entry 5,
    // with the odd name, is not compared here.
    EXPECT_EQ(journal[4], "progression complete CarSort:Level:12");
    EXPECT_EQ(journal[6], "progression fail Voxel");
}

TEST(JsonLinesAnalytics, AFileThatCannotBeOpenedIsLoggedOnceAndEventsStillJournal) {
    test::ScratchDir dir;
    // A plain file stands where a folder is needed, so opening must fail whatever rights the user
    // has.
    test::writeFile(dir.path() / "plain-file", "x");
    JournalMark mark;
    JsonLinesAnalytics analytics(dir.path() / "plain-file" / "analytics.jsonl");
    analytics.designEvent("a");
    analytics.designEvent("b", 2);
    analytics.progressionEvent(ProgressionStatus::Start, "c");

    EXPECT_EQ(mark.texts(JournalKind::Analytics).size(), 3u);
    const auto logs = mark.texts(JournalKind::Log);
    // Three events fail to reach the file, yet only one log line may mention it. Otherwise a long
    // run would repeat the same message for every event.
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& l) { return l.find("analytics") != std::string::npos; }),
              1);
}

TEST(RecordingAnalytics, KeepsEventsInOrder) {
    RecordingAnalytics analytics;
    analytics.designEvent("x");
    analytics.progressionEvent(ProgressionStatus::Start, "VoxelTruck", 0);
    analytics.designEvent("y", 0);
    // designNames leaves out the progression event that lies between the two design events, while
    // events keeps all three in order.
    EXPECT_EQ(analytics.designNames(), (std::vector<std::string>{"x", "y"}));
    ASSERT_EQ(analytics.events().size(), 3u);
    EXPECT_EQ(analytics.events()[1].score, 0);
    EXPECT_EQ(analytics.events()[2].value, 0.0f);
}

}  // namespace
}  // namespace pg
