// JSON record reader: field filling by type, depth limit, errors without exceptions, and the JSON test suite.
#include "platform/storage/json_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <set>

#include "storage_test_support.h"
#include "support/testdata.h"

namespace pg {
namespace {

enum class CarKind { Bus = 0, Jeep = 1, Truck = 2 };

struct Wheel {
    int size = 0;
    bool operator==(const Wheel&) const = default;
};

// Reached through the record's type: reading a member of type Wheel with field() ends up in this
// overload, which is how records nest.
void fromJson(const nlohmann::json& j, Wheel& wheel) { field(j, "size", wheel.size); }

// The defaults of count, speed, locked, name and lanes differ from zero, false and empty, so a
// field that was reset instead of left alone shows up in the comparison.
struct Car {
    std::int32_t count = -7;
    float speed = -1.0f;
    bool locked = true;
    std::string name = "none";
    std::vector<int> lanes{9};
    CarKind kind = CarKind::Bus;
    Wheel wheel;
    bool operator==(const Car&) const = default;
};

// The results of field() are ignored, so one unusable value keeps its default and the remaining
// fields are still read. Picky below does the opposite.
void fromJson(const nlohmann::json& j, Car& car) {
    field(j, "count", car.count);
    field(j, "speed", car.speed);
    field(j, "locked", car.locked);
    field(j, "name", car.name);
    field(j, "lanes", car.lanes);
    field(j, "kind", car.kind);
    field(j, "wheel", car.wheel);
}

// Lets a failed EXPECT_EQ print readable cars; the enum is cast because a scoped enum has no
// stream output of its own.
std::ostream& operator<<(std::ostream& out, const Car& car) {
    out << "{count " << car.count << ", speed " << car.speed << ", locked " << car.locked << ", name " << car.name
        << ", lanes";
    for (int lane : car.lanes) out << ' ' << lane;
    return out << ", kind " << static_cast<int>(car.kind) << ", wheel " << car.wheel.size << "}";
}

TEST(JsonReader, FillsFieldsOfTheRightTypeAndKeepsDefaultsOtherwise) {
    // The cases sit on the borders: 3.0 is a whole number and fits an int, 3.5 does not, and
    // 2147483648 is one above INT_MAX. In [1, "x"] one bad element drops the whole list, so lanes
    // stays {9} and does not become {1}. Unknown keys are ignored, keys are case-sensitive, and a
    // document that is not an object yields all defaults.
    const struct {
        const char* json;
        void (*change)(Car&);  // from the defaults; nullptr: all defaults
    } cases[] = {
        {R"({"count": 3})", [](Car& c) { c.count = 3; }},
        {R"({"count": 3.0})", [](Car& c) { c.count = 3; }},
        {R"({"count": -2147483648})", [](Car& c) { c.count = INT_MIN; }},
        {R"({"count": 3.5})", nullptr},
        {R"({"count": "3"})", nullptr},
        {R"({"count": 2147483648})", nullptr},
        {R"({"count": 1e300})", nullptr},
        {R"({"count": true})", nullptr},
        {R"({"count": null})", nullptr},
        {R"({"speed": 2})", [](Car& c) { c.speed = 2.0f; }},
        {R"({"speed": 0.1})", [](Car& c) { c.speed = 0.1f; }},
        {R"({"speed": 1e300})", nullptr},
        {R"({"speed": "fast"})", nullptr},
        {R"({"locked": false})", [](Car& c) { c.locked = false; }},
        {R"({"locked": 0})", nullptr},
        {R"({"name": "Bus \u00fc, \"big\""})", [](Car& c) { c.name = "Bus \xC3\xBC, \"big\""; }},
        {R"({"name": 5})", nullptr},
        {R"({"lanes": [1, 2, 3]})", [](Car& c) { c.lanes = {1, 2, 3}; }},
        {R"({"lanes": []})", [](Car& c) { c.lanes = {}; }},
        {R"({"lanes": [1, "x"]})", nullptr},
        {R"({"lanes": {"0": 1}})", nullptr},
        {R"({"kind": 2})", [](Car& c) { c.kind = CarKind::Truck; }},
        {R"({"kind": "Truck"})", nullptr},
        {R"({"wheel": {"size": 4, "spare": true}})", [](Car& c) { c.wheel.size = 4; }},
        {R"({"wheel": [4]})", nullptr},
        {R"({"Count": 3, "extra": {"deep": [[1]]}})", nullptr},
        {R"([{"count": 3}])", nullptr},
        {R"("count")", nullptr},
        {R"({"count": 5, "name": "Jeep", "lanes": [4, 4], "kind": 1})",
         [](Car& c) {
             c.count = 5;
             c.name = "Jeep";
             c.lanes = {4, 4};
             c.kind = CarKind::Jeep;
         }},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto car = readJson<Car>(c.json, &error);
        // A wrong type inside well-formed JSON is no failure; only the field concerned falls back.
        ASSERT_TRUE(car.has_value()) << c.json << ": " << error;
        Car expected;
        if (c.change) c.change(expected);
        EXPECT_EQ(*car, expected) << c.json;
    }
}

TEST(JsonReader, MalformedTextGivesNothingAndAMessage) {
    for (const char* text : {"", "{", R"({"count": 3,})", R"({'count': 3})", "[1] [2]", "{\"count\": 03}", "nul"}) {
        // A fresh string for each text, so a message left by an earlier round cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(readJson<Car>(text, &error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    EXPECT_FALSE(readJson<Car>("{", nullptr).has_value()) << "the error text is optional";
}

struct Strict {
    int id = 0;
};
// A reader that uses throwing accessors, as some will.
void fromJson(const nlohmann::json& j, Strict& s) { s.id = j.at("id").get<int>(); }

// Its reader returns bool, and a false result makes readJson give nothing instead of a record with
// defaults.
struct Picky {
    int id = 0;
};
bool fromJson(const nlohmann::json& j, Picky& p) { return field(j, "id", p.id); }

TEST(JsonReader, ReadersThatThrowOrRejectGiveNothingAndNeverThrow) {
    std::string error;
    EXPECT_EQ(readJson<Strict>(R"({"id": 4})", &error)->id, 4);
    // The key is missing, so at() throws; below, the key exists but holds a string, so get<int>()
    // throws. Both must end inside readJson.
    EXPECT_FALSE(readJson<Strict>(R"({"name": 4})", &error).has_value());
    EXPECT_NE(error.find("record reader failed"), std::string::npos) << error;
    EXPECT_FALSE(readJson<Strict>(R"({"id": "4"})", &error).has_value());

    EXPECT_EQ(readJson<Picky>(R"({"id": 4})", &error)->id, 4);
    EXPECT_FALSE(readJson<Picky>(R"({"id": "4"})", &error).has_value());
}

// Wraps inner in depth arrays: nested(2, "7") gives "[[7]]".
std::string nested(int depth, std::string_view inner = "") {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(inner) +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonReader, NestingIsLimitedTo512Levels) {
    std::string error;
    // Exactly the limit is still accepted and one level more is refused, which pins the border
    // from both sides.
    EXPECT_TRUE(parseJson(nested(kJsonMaxDepth), &error).has_value()) << error;
    EXPECT_FALSE(parseJson(nested(kJsonMaxDepth + 1), &error).has_value());
    EXPECT_NE(error.find("512"), std::string::npos) << error;
    // This text is malformed at any limit; the point is that a million open levels come back as an
    // ordinary failure and do not exhaust the stack.
    EXPECT_FALSE(parseJson(std::string(1000000, '{'), &error).has_value());

    // Builds {"a":{"a": ... 1}} at exactly the limit, to show that objects follow the same depth
    // rule as arrays.
    std::string objects;
    for (int i = 0; i < kJsonMaxDepth; ++i) objects += "{\"a\":";
    objects += "1" + std::string(kJsonMaxDepth, '}');
    EXPECT_TRUE(parseJson(objects, &error).has_value()) << error;

    // Brackets inside strings, escaped quotes included, are text and do not count.
    const std::string text = "[\"\\\"" + std::string(2000, '[') + "\"]";
    EXPECT_TRUE(parseJson(text, &error).has_value()) << error;
    // The inner JSON string is ]]]] followed by an escaped backslash, placed at full depth. The
    // quote after the two backslashes really ends the string; taking it for an escaped quote would
    // lose track of where the string stops.
    EXPECT_TRUE(parseJson(nested(kJsonMaxDepth, "\"]]]]\\\\\""), &error).has_value()) << error;
}

// --- The shared JSON test suite: every document through the record reader. ---

// A probe that touches every helper and walks the whole tree, so the suite reaches all of it.
struct Probe {
    int number = 0;
    double real = 0;
    bool flag = false;
    std::string text;
    std::vector<std::string> texts;
    std::vector<Wheel> wheels;
    nlohmann::json any;
    std::size_t nodes = 0;
};

// Counts the value itself plus everything below it: [1, [2]] gives 1 + 1 + 2 = 4. The recursion
// stays shallow because parsing has already limited the depth.
std::size_t countNodes(const nlohmann::json& j) {
    std::size_t n = 1;
    if (j.is_structured()) {
        for (const auto& child : j) n += countNodes(child);
    }
    return n;
}

void fromJson(const nlohmann::json& j, Probe& p) {
    // Each name is read as every kind in turn, so at most some of the reads can fit and the others
    // exercise the mismatch paths. The results are ignored because only surviving them matters.
    for (const char* name : {"", "a", "asd", "foo", "min", "max", "\xC3\xA9", "0"}) {
        field(j, name, p.number);
        field(j, name, p.real);
        field(j, name, p.flag);
        field(j, name, p.text);
        field(j, name, p.texts);
        field(j, name, p.wheels);
        field(j, name, p.any);
    }
    p.nodes = countNodes(j);
}

std::vector<std::filesystem::path> suiteDocuments() {
    std::vector<std::filesystem::path> files;
    // With an error code, a missing folder gives an empty range and no exception. That matters
    // because this also runs while the tests are being registered, outside any test that could
    // report it.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(PG_TESTDATA_DIR "/jsontestsuite", ec)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // A fixed order keeps the index that testName appends the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(JsonTestSuite, IsPresent) {
    PG_NEED_TESTDATA("jsontestsuite");
    EXPECT_GE(suiteDocuments().size(), 300u);
}

class JsonTestSuiteDocument : public ::testing::TestWithParam<std::filesystem::path> {};
// Without the suite there are no documents: JsonTestSuite.IsPresent says so.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(JsonTestSuiteDocument);

TEST_P(JsonTestSuiteDocument, IsJudgedByItsPrefix) {
    const std::string name = GetParam().filename().string();
    const std::string text = testing::readRaw(GetParam());
    std::string error;
    const auto probe = readJson<Probe>(text, &error);
    if (name.starts_with("y_")) {
        EXPECT_TRUE(probe.has_value()) << "must be accepted: " << error;
        // EXPECT_TRUE does not stop the test, so the value is checked again before it is used.
        if (probe) {
            // nodes starts at 0 and even a lone scalar counts as 1, so this shows that the record
            // reader ran.
            EXPECT_GE(probe->nodes, 1u);
        }
    } else if (name.starts_with("n_")) {
        EXPECT_FALSE(probe.has_value()) << "must be rejected";
        EXPECT_FALSE(error.empty());
    }
    // i_ documents may go either way; reaching here without a crash is the test.
}

std::string testName(const ::testing::TestParamInfo<std::filesystem::path>& info) {
    std::string out;
    // Test names may hold only letters, digits and underscores. The cast is needed because isalnum
    // is undefined for negative char values, which bytes above 0x7F can be.
    for (char c : info.param.stem().string()) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    // Different file names can become equal after the replacement, so the index keeps them unique:
    // "n_a-b" at index 7 becomes "n_a_b_7".
    return out + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Documents, JsonTestSuiteDocument, ::testing::ValuesIn(suiteDocuments()), testName);

}  // namespace
}  // namespace pg
