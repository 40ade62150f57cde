// Damaged stores and content: the screen still opens a playable board, or goes home with a log line.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "car_sort_fixture.h"
#include "support/testdata.h"

namespace {

// One row writes value under key before the scene loads; readsAs is what the store must hold
// afterwards. A lanes of 0 means that 16 to 18 lanes are accepted, because the board size for a
// very high level is not fixed.
struct StoredCase {
    const char* key;
    int value;
    int readsAs;
    int lanes;
};

class StoredValues : public CarSortFixture, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValues, OutOfRangeValuesStillGiveAPlayableBoard) {
    const auto c = GetParam();
    store.setInt("isTutorialShown", 1);
    // Level 5 gives the five-lane board that the rows for the other keys expect. A row whose key
    // is Level overwrites it with the next call.
    store.setInt("Level", 5);
    store.setInt(c.key, c.value);
    engine->loadScene("CarSort");
    untilDealt();
    settle();
    // No row expects the fallback -99, so a key that was dropped instead of corrected fails here.
    EXPECT_EQ(store.getInt(c.key, -99), c.readsAs);
    const int L = gm->Level->childCount();
    if (c.lanes) EXPECT_EQ(L, c.lanes);
    else EXPECT_TRUE(L >= 16 && L <= 18) << L;
    int cars = 0;
    for (int l = 0; l < L; ++l) cars += gm->Level->child(l)->childCount();
    // Two lanes start empty and the others hold four cars, so five lanes must show 12 cars.
    EXPECT_EQ(cars, 4 * (L - 2));
    // Unknown passes too: the solver may run out of its cap on a big board, and only a proof that
    // no win exists is a failure.
    EXPECT_NE(CarSort::solve(gm->boardState()).result, CarSort::SolveResult::Unsolvable);
    EXPECT_GE(std::stoi(CarSort::CoinsScript::Instance->coinText->text()), 0);
}

// Both Level 0 and -7 must be stored back as 1, and the largest int as kMaxLevel.
INSTANTIATE_TEST_SUITE_P(Cases, StoredValues,
                         ::testing::Values(StoredCase{"Level", 0, 1, 4}, StoredCase{"Level", -7, 1, 4},
                                           StoredCase{"Level", 2147483647, CarSort::kMaxLevel, 0},
                                           StoredCase{"Material", 9, 0, 5}, StoredCase{"Material", -1, 0, 5},
                                           StoredCase{"DefaultPack", 7, 0, 5}, StoredCase{"DefaultPack", -3, 0, 5},
                                           StoredCase{"Coins", -50, 0, 5}),
                         [](const auto& info) {
                             // Keys repeat between rows, and test names must be unique within a
                             // suite, hence the index.
                             return std::string(info.param.key) + "_" + std::to_string(info.index);
                         });

TEST_F(CarSortFixture, NoReadableLayoutGoesHomeWithALogLine) {
    // All four variants for four lanes are cut short, so there is no variant left to fall back to.
    for (int v = 0; v < 4; ++v) replaceFile("Levels/4." + std::to_string(v), "{\"lanes\": 3");
    store.setInt("isTutorialShown", 1);
    engine->loadScene("CarSort");
    seconds(3);
    EXPECT_EQ(engine->activeScene().name(), "Home");
    bool logged = false;
    for (auto& l : journal(pg::JournalKind::Log))
        logged = logged || l.find("cannot be built") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(CarSortFixture, ADamagedVariantFallsBackToVariantZero) {
    // An empty array is valid JSON but no layout, so parsing alone does not reject it.
    for (int v = 1; v < 4; ++v) replaceFile("Levels/4." + std::to_string(v), "[]");
    // A single deal could pick variant 0 by itself; repeated deals give the damaged variants a
    // chance to be picked.
    for (int k = 0; k < 8; ++k) {
        k == 0 ? (void)open(1) : gm->RestartLevel();
        untilDealt();
        EXPECT_EQ(gm->Level->name(), "Level4.0");
        EXPECT_EQ(gm->Level->childCount(), 4);
    }
}

TEST_F(CarSortFixture, ADamagedCarIsLeftOutOfTheKinds) {
    // The JSON is well formed, but the block starts at 5 in a car of size 2. Car 7 below is text
    // that does not even parse.
    replaceFile("PrefabCars/3", R"({"name":"3","voxelSize":0.1,"origin":[0,0,0],"size":[2,2,2],
                                    "palette":[{"color":[1,0,0]}],"blocks":[[5,0,0,0]]})");
    replaceFile("PrefabCars/7", "[1, 2");
    auto& g = open(12);
    for (auto* t : g.pourCar) EXPECT_TRUE(t->name != "3" && t->name != "7") << t->name;
    // Pack zero holds cars 0 to 12, so 13 less the two damaged ones leaves 11.
    EXPECT_EQ(g.pourCar.size(), 11u);
    EXPECT_EQ(g.Level->childCount(), 7);
}

// Every file of the JSON test suite, served as a car, a layout and a drivable area, is refused or
// read without harm.
TEST_F(CarSortFixture, JsonSuiteFilesNeverBreakTheContentReaders) {
    PG_NEED_TESTDATA("jsontestsuite");
    const std::filesystem::path dir = std::string(PG_TESTDATA_DIR) + "/jsontestsuite";
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no JSON suite";
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        replaceFile("PrefabCars/40", ss.str());
        replaceFile("Levels/9.2", ss.str());
        replaceFile("Navmesh/9.2", ss.str());
        // Both caches must be emptied for each file, or a reader could answer from content it
        // loaded earlier.
        pg::Resources::instance().clear();
        CarSort::clearContentCache();
        EXPECT_EQ(CarSort::carTemplate(40), nullptr) << e.path();
        EXPECT_EQ(CarSort::instantiateLevel(9, 2, {}), nullptr) << e.path();
        EXPECT_EQ(CarSort::instantiateDrivableArea(9, 2, nullptr), nullptr) << e.path();
        ++files;
    }
    // Keeps the test from passing on a folder with few or no files.
    EXPECT_GT(files, 100);
}

}  // namespace
