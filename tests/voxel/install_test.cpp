// Installing the packaged model files into the data folder when the screen starts, once per version.
#include "voxel_fixture.h"

namespace {

// Opens the screen with various stored and current versions and checks which packaged models and
// category folders end up in the data folder. Installing happens as part of open(), so the
// version, the stored value and the files already there must be set up before it. Afterwards the
// new version is in the store, which keeps the next start from installing again.
class Install : public VoxelFixture {
protected:
    void SetUp() override {
        VoxelFixture::SetUp();
        // Indexed by category: 1 has two models, 3 has one, and 0 and 2 have none but still get a
        // folder.
        GlobalValues::totalVoxelModels = {0, 2, 0, 1};
        addModel(1, 0, voxel_test::modelFile(voxel_test::smallModel()));
        addModel(1, 1, voxel_test::modelFile(voxel_test::smallModel()));
        addModel(3, 0, voxel_test::modelFile(voxel_test::smallModel()));
    }
    std::vector<std::string> installed() { return data->listFiles("Json File"); }
};

TEST_F(Install, FirstLaunchInstallsEveryModelAndEveryCategoryFolder) {
    app->setVersion("1.9");
    open(1, 0);
    for (const char* f : {"Json File/1/0.json", "Json File/1/1.json", "Json File/3/0.json"}) EXPECT_TRUE(data->exists(f)) << f;
    EXPECT_TRUE(std::filesystem::is_directory(dataRoot / "Json File/0"));  // a category without models
    EXPECT_TRUE(std::filesystem::is_directory(dataRoot / "Json File/2"));
    EXPECT_FLOAT_EQ(store.getFloat("AppVersion", 0), 1.9f);
    EXPECT_EQ(*data->readFile("Json File/1/1.json"), assets[pg::resourceKey("Json File/1/1")]);
}

TEST_F(Install, SameVersionAndAVersionThatReadsLowerInstallNothing) {
    // Versions are compared as numbers: "1.10" reads as 1.1, which is lower than 1.9, so nothing
    // is installed. A stored NaN compares false with every number and must not block the install.
    const struct {
        const char* stored;
        const char* now;
        bool installs;
    } cases[] = {{"1.9", "1.9", false}, {"1.9", "1.10", false}, {"1.9", "2.0", true}, {"nan", "1.0", true}};
    for (const auto& c : cases) {
        // Clears what the previous case installed, so that the checks see the work of this case
        // alone.
        std::filesystem::remove_all(dataRoot / "Json File");
        store.setFloat("AppVersion", std::strtof(c.stored, nullptr));
        app->setVersion(c.now);
        // The screen still opens the model already installed.
        installModel(1, 0, voxel_test::modelFile(voxel_test::smallModel()));
        open(1, 0);
        EXPECT_EQ(data->exists("Json File/1/1.json"), c.installs) << c.stored << " -> " << c.now;
        // installModel puts down only model 1-0, so the folder of category 0 can come only from an
        // install.
        EXPECT_EQ(std::filesystem::exists(dataRoot / "Json File/0"), c.installs) << c.stored << " -> " << c.now;
    }
}

TEST_F(Install, AnInstalledCopyIsNeverReplacedAndAMissingPackagedFileIsSkipped) {
    // A single block, so that totalCells below tells this copy from the packaged model with its
    // five.
    const std::string mine = voxel_test::modelFile({{{{0, 0, 12}}}});
    installModel(1, 0, mine);
    assets.erase(pg::resourceKey("Json File/1/1"));
    app->setVersion("3.0");
    open(1, 0);
    const auto bytes = *data->readFile("Json File/1/0.json");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), mine);
    EXPECT_FALSE(data->exists("Json File/1/1.json"));
    // The version is recorded even though one packaged file was missing.
    EXPECT_FLOAT_EQ(store.getFloat("AppVersion", 0), 3.0f);
    EXPECT_EQ(gm->totalCells, 1);
}

}  // namespace
