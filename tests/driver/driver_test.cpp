// The automation driver end to end: a scripted session in process, the real program over pipes,
// and a preference that survives the program being killed right after writing it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <new>
#include <optional>
#include <set>
#include <nlohmann/json.hpp>
#include <string>

#include "driver.h"
#include "support/driver_process.h"
#include "core/artwork_files.h"
#include "core/backup.h"
#include "core/daily_picture.h"
#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/heap/heap_count.h"
#include "platform/image/png_codec.h"
#include "platform/storage/data_folder.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

fs::path tempDir(const std::string& tag) {
    fs::path p = fs::temp_directory_path() / ("pg-driver-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// The game headless with the driver, in this process, on the packaged assets.
AppOptions inProcess(const std::string& tag) {
    AppOptions o;
    o.headless = o.drive = true;
    o.dataDir = tempDir(tag);
    o.assetsDir = std::string(PG_BINARY_DIR) + "/assets";
    return o;
}

}  // namespace

TEST(Driver, ScriptedSessionInProcess) {
    GameApp app(inProcess("session"));
    std::string error;
    ASSERT_TRUE(app.start(error)) << error;
    Driver d(app);

    struct Step {
        const char* command;
        bool ok;
        const char* key;  // a member the answer must have, or ""
    };
    const Step script[] = {
        {"frames 3", true, "frame"},
        {"seconds 0.5", true, "realTime"},
        {"tree", true, "tree"},
        {"find LoadingScript", true, "paths"},
        {"get LoadingScript", true, "alpha"},
        {"get LoadingScript/label", true, "text"},
        {"pref set int IsMusicOn 0", true, ""},
        {"pref get int IsMusicOn 1", true, "value"},
        {"pref has IsMusicOn", true, "value"},
        {"pref del IsMusicOn", true, ""},
        {"global set currentCategory 4", true, "value"},
        {"global trackList", true, "value"},
        {"ads ready interstitial 0", true, ""},
        {"ads state", true, "showing"},
        {"ads answer 1", false, "error"},   // nothing is being shown
        {"press 540 960", true, "frame"},
        {"move 600 900", true, "frame"},
        {"release", true, "frame"},
        {"touch 1 began 100 100", true, "frame"},
        {"touch 1 ended 100 100", true, "frame"},
        {"back", true, "frame"},
        {"change Main", true, ""},
        {"seconds 1.5", true, ""},
        {"journal 0", true, "entries"},
        {"screenshot /tmp/never.png", false, "error"},  // the headless backend draws nothing
        {"get No/Such/Object", false, "error"},
        {"frames many", false, "error"},
        {"load Nowhere", false, "error"},
        {"pref get int", false, "error"},
        {"global set nothing 1", false, "error"},
        {"touch 1 wiggled 1 1", false, "error"},
        {"bogus", false, "error"},
    };
    for (const auto& s : script) {
        json a = d.handle(s.command);
        EXPECT_EQ(a.value("ok", !s.ok), s.ok) << s.command << " -> " << a.dump();
        if (*s.key) {
            EXPECT_TRUE(a.contains(s.key)) << s.command << " -> " << a.dump();
        }
    }
    EXPECT_EQ(d.handle("pref get int IsMusicOn 7")["value"], 7);  // deleted: the default comes back
    EXPECT_EQ(d.handle("global currentCategory")["value"], 4);
    EXPECT_EQ(d.handle("find LoadingScript")["paths"], json::array({"LoadingScript"}));
    // The journal saw both scene loads, in order.
    json scenes = json::array();
    json journal = d.handle("journal 0");
    for (auto& e : journal["entries"])
        if (e["kind"] == "scene") scenes.push_back(e["text"]);
    EXPECT_EQ(scenes, json::array({"Home", "Main"}));
    EXPECT_FALSE(d.quit());
    EXPECT_TRUE(d.handle("quit")["ok"].get<bool>());
    EXPECT_TRUE(d.quit());
}

TEST(Driver, HelpListsEveryCommandItRuns) {
    GameApp app(inProcess("help"));
    std::string error;
    ASSERT_TRUE(app.start(error)) << error;
    Driver d(app);

    json commands = d.handle("help")["commands"];
    ASSERT_GE(commands.size(), 20u);
    for (const auto& c : commands) {
        const std::string name = c["name"], usage = c["usage"];
        EXPECT_EQ(usage.rfind(name, 0), 0u) << usage;  // a usage starts with the command's name
        // Listed means handled: bare, each either runs or says what it wants, never "unknown".
        json a = d.handle(name);
        EXPECT_NE(a.value("error", ""), "unknown command " + name);
    }
    EXPECT_EQ(d.handle("bogus")["error"], "unknown command bogus");
}

TEST(Driver, ProfileCountsTheFramesSinceItWasLastAsked) {
    GameApp app(inProcess("profile"));
    std::string error;
    ASSERT_TRUE(app.start(error)) << error;
    Driver d(app);

    d.handle("frames 5");
    json first = d.handle("profile");
    EXPECT_EQ(first["frames"], 5);
    // Home's first frames build the screen: allocations are counted, and the largest frame bounds the rest.
    if (pg::heap::counting()) {
        EXPECT_GT(first["maxAllocations"].get<int>(), 0);
    }
    EXPECT_GT(first["maxMs"].get<double>(), 0.0);
    EXPECT_LE(first["medianMs"].get<double>(), first["p99Ms"].get<double>());
    EXPECT_LE(first["p99Ms"].get<double>(), first["maxMs"].get<double>());

    d.handle("press 540 960");
    d.handle("release");
    d.handle("frames 3");
    EXPECT_EQ(d.handle("profile")["frames"], 5);  // the input commands' frames count too
    EXPECT_EQ(d.handle("profile")["frames"], 0);
}

TEST(Driver, RealProgramAnswersOneLinePerCommand) {
    auto dir = tempDir("pipe");
    DriverProcess p({"--headless", "--drive", "--data-dir", dir.string(), "--assets", std::string(PG_BINARY_DIR) + "/assets"});
    json a = p.ask("frames 2");
    ASSERT_TRUE(a.is_object());
    EXPECT_EQ(a["frame"], 2);
    EXPECT_EQ(p.ask("global currentCategory")["value"], 0);
    EXPECT_FALSE(p.ask("nonsense \"with quotes\"", false)["ok"].get<bool>());
    EXPECT_TRUE(p.ask("quit")["ok"].get<bool>());
    EXPECT_EQ(p.finish(), 0);
}

TEST(Driver, PreferenceSurvivesKillRightAfterTheWrite) {
    auto dir = tempDir("kill");
    {
        DriverProcess first({"--headless", "--drive", "--data-dir", dir.string()});
        ASSERT_TRUE(first.ask("pref set int ColoredButton 23")["ok"].get<bool>());
        ASSERT_TRUE(first.ask("pref set string Progress 3-7,V1-4")["ok"].get<bool>());
        first.killNow();
    }
    DriverProcess second({"--headless", "--drive", "--data-dir", dir.string()});
    EXPECT_EQ(second.ask("pref get int ColoredButton 0")["value"], 23);
    EXPECT_EQ(second.ask("pref get string Progress none")["value"], "3-7,V1-4");
    second.ask("quit");
    EXPECT_EQ(second.finish(), 0);
}

// A store that cannot be kept (the file's place and the place a damaged one moves to are both
// taken) leaves the preferences in memory; the player reads so on the first screen, once.
TEST(Driver, UnkeptPreferencesAreSaidOnScreen) {
    AppOptions o = inProcess("unkept");
    fs::create_directories(o.dataDir / "preferences.sqlite" / "taken");
    fs::create_directories(o.dataDir / "preferences.sqlite.corrupt" / "taken");
    GameApp app(o);
    std::string error;
    ASSERT_TRUE(app.start(error)) << error;
    Driver d(app);
    d.handle("frames 5");
    d.handle("pref set int IsMusicOn 0");
    int told = 0;
    const json journal = d.handle("journal 0");
    for (auto& e : journal["entries"])
        if (e["kind"] == "toast" && e["text"] == "Progress cannot be saved on this device") ++told;
    EXPECT_EQ(told, 1);
    EXPECT_EQ(d.handle("pref get int IsMusicOn 1")["value"], 0);
    fs::remove_all(o.dataDir);
}

// A file dropped onto the window: a picture becomes a puzzle and opens; anything else, or a drop
// while another screen runs, gets a message and changes nothing.
TEST(Driver, DroppedPicturesOpenAsPuzzlesAndOtherFilesGetAMessage) {
    AppOptions options = inProcess("drop");
    const fs::path dir = options.dataDir;
    GameApp app(options);
    std::string error;
    ASSERT_TRUE(app.start(error)) << error;
    Driver d(app);
    pg::Image img(40, 30, pg::PixelFormat::RGBA32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) img.setPixel32(x, y, x < 20 ? pg::Color32{200, 30, 30, 255} : pg::Color32{30, 90, 200, 255});
    const fs::path picture = dir / "mine.png", text = dir / "notes.png";
    ASSERT_TRUE(pg::savePngFile(picture, img));
    ASSERT_TRUE(pg::DataFolder::writeFileAtomicAbsolute(text, std::vector<std::uint8_t>{'h', 'i'}));

    auto toasts = [&](std::size_t from) {
        std::vector<std::string> out;
        const json answer = d.handle("journal " + std::to_string(from));
        const json entries = answer.at("entries");
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].at("kind").get<std::string>() == "toast") out.push_back(entries[i].at("text").get<std::string>());
        return out;
    };
    d.handle("seconds 1");
    const std::size_t start = d.handle("journal")["next"];
    EXPECT_TRUE(d.handle("drop " + text.string())["ok"]);
    d.handle("frames 5");
    EXPECT_EQ(toasts(start), std::vector<std::string>{"This file is not a picture the game can read."});
    d.handle("drop " + picture.string());
    d.handle("seconds 2");
    EXPECT_EQ(d.handle("global currentCategory")["value"], 30);
    EXPECT_TRUE(d.handle("get \"Main Camera\"")["ok"]);
    EXPECT_EQ(d.handle("pref get string Progress x")["value"], "30-0");
    EXPECT_TRUE(fs::exists(dir / "Import/Color/0.png"));

    d.handle("load CarSort");
    const std::size_t later = d.handle("journal")["next"];
    d.handle("drop " + picture.string());
    d.handle("frames 5");
    EXPECT_EQ(toasts(later), std::vector<std::string>{"Back in the library, drop your picture again."});
    EXPECT_FALSE(fs::exists(dir / "Import/Color/1.png"));
    fs::remove_all(dir);
}

// A backup dropped onto the window is restored from the library (the colouring screens hold their own
// work), and a file that only looks like one changes nothing.
TEST(Driver, DroppedBackupsAreRestoredFromTheLibrary) {
    AppOptions options = inProcess("drop-backup");
    const fs::path dir = options.dataDir;
    GameApp app(options);
    std::string error;
    ASSERT_TRUE(app.start(error)) << error;
    Driver d(app);
    d.handle("seconds 1");
    d.handle("pref set int numberofHint 40");
    const fs::path file = dir / "mine.zip", fake = dir / "fake.zip";
    std::string message;
    ASSERT_TRUE(backup::writeFile(file, message)) << message;
    ASSERT_TRUE(pg::DataFolder::writeFileAtomicAbsolute(fake, std::vector<std::uint8_t>{'P', 'K', 3, 4, 9, 9}));
    d.handle("pref set int numberofHint 2");
    auto toastsAfterDrop = [&](const fs::path& f) {
        const std::size_t from = d.handle("journal")["next"];
        d.handle("drop " + f.string());
        d.handle("seconds 2");
        std::vector<std::string> out;
        const json entries = d.handle("journal " + std::to_string(from)).at("entries");
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].at("kind").get<std::string>() == "toast") out.push_back(entries[i].at("text").get<std::string>());
        return out;
    };
    d.handle("load CarSort");
    EXPECT_EQ(toastsAfterDrop(file), std::vector<std::string>{"Back in the library, drop your backup again."});
    EXPECT_EQ(d.handle("pref get int numberofHint 0")["value"], 2);
    d.handle("load Home");
    d.handle("seconds 1");
    EXPECT_EQ(toastsAfterDrop(fake), std::vector<std::string>{backup::kRefused});
    EXPECT_EQ(d.handle("pref get int numberofHint 0")["value"], 2);
    EXPECT_EQ(toastsAfterDrop(file), std::vector<std::string>{backup::kRestored});
    EXPECT_EQ(d.handle("pref get int numberofHint 0")["value"], 40);
    fs::remove_all(dir);
}

// The picture of the day through the driver, as a player meets it: three dates, three pictures first in
// the library; one coloured, and after a restart it waits in My Work.
TEST(Driver, EachDateLeadsWithItsOwnPictureAndAColouredOneStaysInMyWork) {
    AppOptions options = inProcess("daily");
    const fs::path dir = options.dataDir;
    const std::string first = "Canvas/gridArea/simpleDemo/Content/0/#0";
    {
        GameApp app(options);
        std::string error;
        ASSERT_TRUE(app.start(error)) << error;
        Driver d(app);
        d.handle("pref set int IsLearning 1");
        std::set<std::vector<std::uint8_t>> pictures;
        for (const char* date : {"2027-01-03", "2027-01-04", "2027-03-15"}) {
            SCOPED_TRACE(date);
            d.handle(std::string("clock set ") + date + " 09:00:00");
            d.handle("load Home");
            d.handle("seconds 1");
            const int day = daily::today();
            EXPECT_EQ(d.handle("get " + first)["name"], std::to_string(day));
            EXPECT_EQ(d.handle("get " + first + "/image")["sprite"], "List/31/Grey/" + std::to_string(day));
            pictures.insert(*pg::DataFolder::readFileAbsolute(dir / daily::colourFile(day)));
        }
        EXPECT_EQ(pictures.size(), 3u);
        // Colour the cells of the first colour (scan order: bottom row first, left to right) of the last day's.
        const int day = daily::today();
        const auto picture = pg::loadPngFile(dir / daily::colourFile(day));
        ASSERT_TRUE(picture);
        d.handle("tap " + first);
        d.handle("seconds 2");
        ASSERT_EQ(d.handle("global currentModel")["value"], day);
        d.handle("tap UICanvas/palettePanel/colorButtonList/0");
        std::optional<pg::Color32> colour;
        const int w = picture->width(), h = picture->height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const pg::Color32 c = picture->pixel32(x, h - 1 - y);
                if (c.a == 0) continue;
                if (!colour) colour = c;
                if (c.r == colour->r && c.g == colour->g && c.b == colour->b)
                    d.handle("tapworld " + std::to_string(x - (w - 1) / 2.0) + " " + std::to_string(y - (h - 1) / 2.0) + " 0");
            }
        d.handle("back");
        d.handle("seconds 2");
        EXPECT_GT(d.handle("pref get float P31-" + std::to_string(day) + " 0")["value"].get<double>(), 0);
    }
    // A new run of the game on the same folder: My Work holds the day's picture with its preview.
    GameApp app(options);
    std::string error;
    ASSERT_TRUE(app.start(error)) << error;
    Driver d(app);
    d.handle("clock set 2027-03-16 09:00:00");
    d.handle("load Home");
    d.handle("seconds 1");
    d.handle("tap Canvas/modeBar/myWorkObject");
    d.handle("seconds 1");
    const int day = daily::dayNumber(pg::toLocalSeconds({2027, 3, 15}));
    EXPECT_EQ(d.handle("get " + first)["name"], "0");
    EXPECT_EQ(d.handle("pref get string Progress x")["value"], "31-" + std::to_string(day));
    EXPECT_EQ(d.handle("get " + first + "/image")["sprite"], "file://" + (dir / artwork::previewFile(31, day)).string());
    fs::remove_all(dir);
}

// The Daily tab follows the clock the driver sets: on each date its first row is that day and the two before.
TEST(Driver, DailyTabFollowsTheClock) {
    AppOptions options = inProcess("daily-tab");
    GameApp app(options);
    std::string error;
    ASSERT_TRUE(app.start(error)) << error;
    Driver d(app);
    d.handle("pref set int IsLearning 1");
    for (const char* date : {"2027-01-03", "2027-05-20"}) {
        SCOPED_TRACE(date);
        d.handle(std::string("clock set ") + date + " 09:00:00");
        d.handle("load Home");
        d.handle("seconds 1");
        d.handle("tap Canvas/tabBar/scrollRect/categoryList/8");
        d.handle("seconds 2");
        const int day = daily::today();
        for (int j = 0; j < 3; ++j) {
            const std::string cell = "Canvas/gridArea/simpleDemo/Content/0/#" + std::to_string(j);
            EXPECT_EQ(d.handle("get " + cell)["name"], std::to_string(day - j));
            EXPECT_EQ(d.handle("get " + cell + "/image")["sprite"], "List/31/Grey/" + std::to_string(day - j));
        }
    }
    fs::remove_all(options.dataDir);
}

namespace {

// The dealt board of level 300 (18 lanes at most), as the driver reads it.
json dealtBoard(DriverProcess& p) {
    p.ask("pref set int isTutorialShown 1");
    p.ask("pref set int Level 300");
    p.ask("load CarSort");
    p.ask("frames 300");
    const std::string path = p.ask("find Lane0")["paths"][0].get<std::string>();
    return p.ask("tree " + path.substr(0, path.find('/')) + " 2")["tree"];
}

}  // namespace

// Each launch deals its own boards; a seed, given on the command line or to the driver, replays them.
TEST(Driver, LaunchesDealAfreshAndASeedReplaysTheDeal) {
    auto launch = [](const std::string& tag, std::vector<std::string> extra) {
        std::vector<std::string> args{"--headless", "--drive", "--data-dir", tempDir(tag).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    DriverProcess a(launch("seedA", {})), b(launch("seedB", {}));
    EXPECT_NE(dealtBoard(a), dealtBoard(b)) << "two launches without a seed dealt the same board";
    DriverProcess c(launch("seedC", {"--seed", "42"})), d(launch("seedD", {"--seed", "42"}));
    const json seeded = dealtBoard(c);
    EXPECT_EQ(seeded, dealtBoard(d));
    EXPECT_EQ(a.ask("seed 7")["seed"], 7);
    b.ask("seed 7");
    EXPECT_EQ(dealtBoard(a), dealtBoard(b)) << "the driver's seed replays the same deal";
    EXPECT_FALSE(a.ask("seed -3", false)["ok"].get<bool>());
    for (DriverProcess* p : {&a, &b, &c, &d}) p->ask("quit");
}

namespace {

// A screen whose start fails the way a screen out of memory does.
class FailsToStart : public pg::Component {
public:
    void start() override { throw std::bad_alloc(); }
};

}  // namespace

// A screen that throws from its start or a frame does not end the game: Home takes its place, the
// player reads one line, the log says why, and what was stored stays as it was.
TEST(Driver, AScreenThatThrowsGoesHomeWithAMessage) {
    GameApp app(inProcess("throws"));
    std::string error;
    ASSERT_TRUE(app.start(error)) << error;
    Driver d(app);
    d.handle("frames 3");
    d.handle("pref set int numberofHint 7");
    app.engine().registerScene("Faulty", [](pg::Scene&) {
        pg::GameObject::create("faulty")->addComponent<FailsToStart>();
    });
    const std::size_t from = pg::Journal::instance().nextIndex();
    app.engine().loadScene("Faulty");
    EXPECT_NO_THROW(app.frame());
    EXPECT_NO_THROW(d.handle("frames 30"));
    std::vector<std::string> scenes, toasts, errors;
    for (const auto& e : pg::Journal::instance().since(from)) {
        if (e.kind == pg::JournalKind::Scene) scenes.push_back(e.text);
        if (e.kind == pg::JournalKind::Toast) toasts.push_back(e.text);
        if (e.kind == pg::JournalKind::Log && e.text.find("Faulty failed") != std::string::npos) errors.push_back(e.text);
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"Faulty", "Home"}));
    EXPECT_EQ(toasts, std::vector<std::string>{"Something went wrong; back to Home"});
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(d.handle("pref get int numberofHint 10").at("value"), 7);
    EXPECT_EQ(app.engine().activeScene().name(), "Home");
}
