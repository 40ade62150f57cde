// Reading model files and voxel state records: what is accepted, what is refused, and the record format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "voxel/model_file.h"
#include "voxel/move_json.h"
#include "voxel_fixture.h"
#include "support/testdata.h"

using namespace VoxelProject;

// Group a gives two vectors for its rotation; the reader keeps 10,0,0 and drops the other. The
// helper takes the groups, then the bounds markers, then the placement.
TEST(ModelFile, ReadsPlacementBoundsGroupsAndOnlyTheFirstRotation) {
    voxel_test::Group a{{{1, 2, 3}, {4, 5, 6}}, "0.25,0.5,1", "10,0,0|0,90,0"};
    voxel_test::Group b{{{-1.5f, 0, 2}}, "1,1,0"};
    // The placement text is scale, position and rotation in that order; swapping two of them would
    // still parse, so the three distinct vectors are what pin the order down.
    auto m = readModel(voxel_test::modelFile({a, b}, "1,0,0|-1,0,0", "2,2,2|0,0,50|0,30,0"), nullptr);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->scale, (pg::Vec3{2, 2, 2}));
    EXPECT_EQ(m->position, (pg::Vec3{0, 0, 50}));
    EXPECT_EQ(m->rotation, (pg::Vec3{0, 30, 0}));
    ASSERT_EQ(m->bounds.size(), 2u);
    ASSERT_EQ(m->groups.size(), 2u);
    EXPECT_EQ(m->groups[0].rotation, (pg::Vec3{10, 0, 0}));
    EXPECT_EQ(m->groups[0].positions.size(), 2u);
    EXPECT_EQ(m->groups[1].positions.size(), 1u);  // a single vector is a single block
    // The file gives three numbers per colour; the reader adds an alpha of 1.
    EXPECT_EQ(m->groups[0].color, (pg::Color{0.25f, 0.5f, 1, 1}));
    EXPECT_EQ(m->blockCount, 3);
}

// A refusal has two parts that callers can rely on: an empty result and an error text that says
// something.
TEST(ModelFile, RefusesFilesThatCannotBeBuilt) {
    const std::string good = voxel_test::modelFile(voxel_test::smallModel());
    std::string million = "{\"info\":[{\"Positions\":\"";
    // Builds one group of a million equal positions, with a bar between vectors but not before the
    // first, so that the list itself is well formed.
    for (int i = 0; i < 1000000; ++i) million += i ? "|0,0,1" : "0,0,1";
    million += "\",\"Rotation\":\"0,0,0\",\"Color\":\"1,0,0\"}],\"Boundries\":\"\",\"ParentValues\":\"1,1,1|0,0,0|0,0,0\"}";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "Positions: 1,2,3"},
        {"an array", "[1,2,3]"},
        {"no colours", "{\"info\":[],\"ParentValues\":\"1,1,1|0,0,0|0,0,0\"}"},
        {"huge number", voxel_test::modelFile({{{{0, 0, 1}}}}, "1e999,0,0")},
        {"NaN in a position", "{\"info\":[{\"Positions\":\"NaN,0,1\",\"Rotation\":\"0,0,0\",\"Color\":\"1,0,0\"}],"
                              "\"ParentValues\":\"1,1,1|0,0,0|0,0,0\"}"},
        {"inf in a colour", voxel_test::modelFile({{{{0, 0, 1}}, "inf,0,0"}})},
        {"rotation without a vector", voxel_test::modelFile({{{{0, 0, 1}}, "1,0,0", ""}})},
        {"rotation of two numbers", voxel_test::modelFile({{{{0, 0, 1}}, "1,0,0", "1,2"}})},
        {"five markers", voxel_test::modelFile(voxel_test::smallModel(), "1,0,0|1,0,0|1,0,0|1,0,0|1,0,0")},
        {"placement of two vectors", voxel_test::modelFile(voxel_test::smallModel(), "1,0,0", "1,1,1|0,0,0")},
        {"no blocks", voxel_test::modelFile({{{}}})},
        {"blanks in a vector", voxel_test::modelFile({{{{0, 0, 1}}}}, "1, 0,0")},
        {"a million blocks", million},
        {"info of the wrong type", "{\"info\":{\"Positions\":\"0,0,1\"},\"ParentValues\":\"1,1,1|0,0,0|0,0,0\"}"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(readModel(c.text, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // The control: the same helper with its default arguments gives a model that is accepted, so
    // the refusals above come from what each case changed. It also shows that a null error pointer
    // is allowed.
    EXPECT_TRUE(readModel(good, nullptr));
}

TEST(ModelFile, EveryFileOfTheJsonSuiteIsReadOrRefusedWithoutHarm) {
    PG_NEED_TESTDATA("jsontestsuite");
    std::error_code ec;
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PG_TESTDATA_DIR "/jsontestsuite", ec)) {
        // Binary mode hands the bytes to the reader unchanged, including invalid text and control
        // characters.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        // None of them is a model: each must be refused, and none may crash or hang the reader.
        EXPECT_FALSE(readModel(ss.str(), &error)) << entry.path();
        ++seen;
    }
    // Guards against passing without testing anything: a directory that cannot be opened only sets
    // ec and leaves the count at zero.
    EXPECT_GT(seen, 300);
}

TEST(StateRecord, TheExampleRecordReadsAndWritesBack) {
    const std::string example = "1-1,0,1:0-1,1";
    // The second argument is the number of blocks in each group of the model, which the record is
    // checked against while it is read.
    auto r = parseStateRecord(example, {3, 2});
    ASSERT_TRUE(r);
    // The flags 1,0,1 contain one zero, which agrees with the 1 in front of the dash.
    EXPECT_EQ((*r)[0].remaining, 1);
    EXPECT_EQ((*r)[0].colored, (std::vector<bool>{true, false, true}));
    EXPECT_EQ((*r)[1].colored, (std::vector<bool>{true, true}));
    // Writing gives back the identical text, so a record that is read and saved without colouring
    // does not change.
    EXPECT_EQ(formatStateRecord(*r), example);
}

// A record is taken whole or not at all. The count before the dash is redundant with the flags,
// and that redundancy is used as a check: "2-1,0,1" claims two uncoloured blocks but shows one.
TEST(StateRecord, RecordsThatDoNotMatchTheModelAreRefused) {
    const char* cases[] = {
        "0",                  // the default of an absent record
        "1-1,0,1",            // one group short
        "1-1,0,1:0-1,1:0-1",  // one group too many
        "1-1,0:0-1,1",        // a flag missing
        "1-1,0,1:0-1,1,1",    // a flag too many
        "1-1,x,1:0-1,1",      // a flag that is not 0 or 1
        "one-1,0,1:0-1,1",    // a count that is not a number
        "2-1,0,1:0-1,1",      // a count that is not the number of uncoloured blocks
        "1:0-1,1",            // no "-"
        "",
    };
    for (const char* c : cases) EXPECT_FALSE(parseStateRecord(c, {3, 2})) << c;
}

// Alpha is not written, and a colour read back has an alpha of 1.
TEST(StoredColor, TwoDecimalsWrittenAndOnlyThreeNumbersRead) {
    EXPECT_EQ(formatStoredColor({0.25f, 1, 0.5f, 1}), "0.25,1.00,0.50");
    // Values are rounded, not cut off: 0.126 becomes 0.13 and 0.999 becomes 1.00.
    EXPECT_EQ(formatStoredColor({0.126f, 0, 0.999f, 1}), "0.13,0.00,1.00");
    EXPECT_EQ(parseStoredColor("0.25,1.00,0.50"), (pg::Color{0.25f, 1, 0.5f, 1}));
    // Too few or too many numbers, other separators and NaN give an empty result, which lets the
    // caller keep the model's own colour.
    for (const char* bad : {"", "red", "0.1,0.2", "0.1,0.2,0.3,0.4", "nan,0,0", "0.1;0.2;0.3"}) EXPECT_FALSE(parseStoredColor(bad)) << bad;
}

// The text is read as one decimal number, not as parts between dots. After 1.9, a version named
// 1.10 counts as older, because it equals 1.1; 2.0 would count as newer.
TEST(MoveJSONVersion, VersionTextsCompareAsDecimalNumbers) {
    EXPECT_EQ(MoveJSON::versionNumber("1.9"), 1.9f);
    EXPECT_EQ(MoveJSON::versionNumber("1.10"), 1.1f);
    EXPECT_LT(*MoveJSON::versionNumber("1.10"), *MoveJSON::versionNumber("1.9"));
    // NaN has to be refused here because comparisons such as less-than are false for it, so it
    // could not be ordered against another version.
    for (const char* bad : {"", "1.2.3", "v2", "nan", "inf", "1e999"}) EXPECT_FALSE(MoveJSON::versionNumber(bad)) << bad;
}
