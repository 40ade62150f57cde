// Plays one replay file against the real program on a fresh data folder: replay_runner FILE.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pixel_art/pixel_fixture.h"
#include "support/driver_process.h"
#include "support/replay.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Rows of a picture, one letter of the test key or '.' a cell.
bool readable(const std::vector<std::string>& rows) {
    // A dot passes without being in the key, and an empty list of rows passes too.
    for (const auto& r : rows)
        for (char c : r)
            if (c != '.' && !pixel_test::basicKey().count(c)) return false;
    return true;
}

// Lays out the fresh assets: `picture 2 5 ...` becomes List/2/Color/5.png and List/2/Grey/5.png. A
// failed ASSERT leaves only this function, so the caller has to ask for fatal failures itself.
void writeAssets(const replay::Script& s, const fs::path& assets) {
    for (const auto& p : s.pictures) {
        ASSERT_TRUE(readable(p.rows)) << "picture " << p.category << " " << p.model << ": a letter outside rgbywkcm.";
        const fs::path dir = assets / "List" / std::to_string(p.category);
        fs::create_directories(dir / "Color");
        fs::create_directories(dir / "Grey");
        const pg::Image colour = pixel_test::picture(p.rows, pixel_test::basicKey());
        // The grey twin takes its size from the coloured picture but is one flat colour, whatever
        // the rows say.
        pg::Image grey(colour.width(), colour.height(), pg::PixelFormat::RGBA32);
        grey.fill({0.6f, 0.6f, 0.6f, 1});
        const std::string file = std::to_string(p.model) + ".png";
        ASSERT_TRUE(pg::savePngFile(dir / "Color" / file, colour));
        ASSERT_TRUE(pg::savePngFile(dir / "Grey" / file, grey));
    }
    if (s.catalogue.empty()) return;
    json cats = json::array();
    // Each pair holds counts, written out as indices from 0: `3/1` gives imagesList [0,1,2] and
    // voxelsList [0].
    for (auto [pictures, voxels] : s.catalogue) {
        json images = json::array(), models = json::array();
        for (int i = 0; i < pictures; ++i) images.push_back(i);
        for (int i = 0; i < voxels; ++i) models.push_back(i);
        cats.push_back({{"categoryName", ""}, {"imagesList", images}, {"voxelsList", models}});
    }
    fs::create_directories(assets / "LocalizationData");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts.
    std::ofstream(assets / "LocalizationData/Paint GarageDefault.json") << json{{"countryName", "Default"}, {"categories", cats}}.dump();
}

// The sizes are asserted before the cells are compared, so the loop stays inside both images.
// Cells use EXPECT, so one run reports each cell that differs.
void checkPng(const fs::path& file, const std::vector<std::string>& rows, const std::string& where) {
    ASSERT_TRUE(readable(rows)) << where << "a letter outside rgbywkcm.";
    auto img = pg::loadPngFile(file);
    ASSERT_TRUE(img) << where << "no picture at " << file;
    const pg::Image want = pixel_test::picture(rows, pixel_test::basicKey());
    ASSERT_EQ(img->width(), want.width()) << where << file;
    ASSERT_EQ(img->height(), want.height()) << where << file;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            EXPECT_EQ(img->pixel32(x, y), want.pixel32(x, y)) << where << file << " cell " << x << "," << y;
}

void play(const fs::path& file) {
    std::ifstream in(file);
    ASSERT_TRUE(in) << "cannot read " << file;
    const replay::Script s = replay::parse(in);
    ASSERT_TRUE(s.error.empty()) << file.string() << " " << s.error;

    // The process id keeps runs of the same replay apart when they overlap; the removal below
    // clears what an earlier process with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("pg-replay-" + file.stem().string() + "-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path data = root / "data";
    const fs::path assets = s.freshAssets() ? root / "assets" : fs::path(PG_BINARY_DIR) / "assets";
    fs::create_directories(data);
    // Without pictures or a catalogue this writes nothing, and the program reads the build's
    // assets instead.
    writeAssets(s, root / "assets");
    if (::testing::Test::HasFatalFailure()) return;

    // Gallery saves of a session land in its own folder, never in the user's pictures.
    ::setenv("XDG_PICTURES_DIR", (root / "pictures").c_str(), 1);
    std::vector<std::string> args{"--headless", "--drive", "--seed", "12345", "--data-dir", data.string(), "--assets", assets.string()};
    args.insert(args.end(), s.args.begin(), s.args.end());
    // The child gets its environment when it is spawned here, so the pictures folder must be set
    // before this line.
    DriverProcess p(args);
    bool running = true;
    for (const auto& st : s.steps) {
        const std::string where = file.filename().string() + ":" + std::to_string(st.line) + ": ";
        // File checks don't talk to the program, so they may follow quit. Their paths start at the
        // session's root: the data folder's files are under data/.
        if (st.kind == replay::Step::Kind::Absent) {
            EXPECT_FALSE(fs::exists(root / st.text)) << where << st.text << " exists";
            continue;
        }
        if (st.kind == replay::Step::Kind::Png) {
            checkPng(root / st.text, st.rows, where);
            continue;
        }
        ASSERT_TRUE(running) << where << "a command after quit";
        const std::string command = replay::expand(st.text, data.string(), assets.string());
        // The answer is not required to succeed here, since a script may expect a refusal. A
        // missing or unparsable line comes back as a discarded value, which the next check
        // catches.
        const json answer = p.ask(command, false);
        ASSERT_TRUE(answer.is_object()) << where << command << ": the program gave no answer";
        // A step with an expectation on `ok` judges success itself, as `ok = false` does;
        // otherwise success is implied.
        const bool saysOk = std::any_of(st.expect.begin(), st.expect.end(), [](auto& e) { return e.path == "ok"; });
        if (!saysOk) {
            EXPECT_TRUE(answer.value("ok", false)) << where << command << " -> " << answer.dump();
        }
        for (const auto& e : st.expect) {
            replay::Expectation x = e;
            x.value = replay::expand(e.value, data.string(), assets.string());
            const std::string why = replay::check(answer, x);
            // Reported at the expectation's own line in the replay file, and the remaining
            // expectations are still checked.
            if (!why.empty()) ADD_FAILURE_AT(file.c_str(), e.line) << command << ": " << why;
        }
        // The session ends with quit: the program must exit cleanly before files are looked at.
        if (command == "quit") {
            EXPECT_EQ(p.finish(), 0) << where << "exit code";
            // finish() closes the input stream and must not run twice; clearing this skips the
            // call after the loop.
            running = false;
        }
    }
    // A script may end without quit; closing its input must then end the program with code 0.
    if (running) {
        EXPECT_EQ(p.finish(), 0) << file.filename().string() << ": exit code at the end of input";
    }
    // An ASSERT that returns early from this function leaves the folder on disk; failed EXPECTs
    // don't.
    fs::remove_all(root);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken its own flags out of argv, so just the replay file should
    // remain.
    if (argc != 2) {
        std::fprintf(stderr, "usage: replay_runner FILE.replay\n");
        return 2;
    }
    ::signal(SIGPIPE, SIG_IGN);  // a program that died must fail the test, not end the runner
    const fs::path file = argv[1];
    ::testing::RegisterTest("Replay", file.stem().string().c_str(), nullptr, nullptr, __FILE__, __LINE__,
                            [file]() -> ::testing::Test* {
                                struct One : ::testing::Test {
                                    fs::path f;
                                    explicit One(fs::path x) : f(std::move(x)) {}
                                    void TestBody() override { play(f); }
                                };
                                // GoogleTest deletes the test object after running it.
                                return new One(file);
                            });
    return RUN_ALL_TESTS();
}
