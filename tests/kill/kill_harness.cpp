// Kills the real program while it saves a picture, then starts it again and checks what a player
// would find: the old picture or the new one, never a mix, nothing half written left behind.
//
//   kill_harness --game build/paint-garage --shim build/tests/libpg_kill_shim.so
//                [--boundaries] [--random N] [--readonly] [--seed S]
//
// --boundaries kills once before every file system call of the save (counted by the preloaded shim),
// --random N kills N times at a random moment of the frame that saves, --readonly saves into a folder
// that refuses writes and expects the old state and the "Could not save" message. Prints the figures;
// exits 1 when any run found a mixed or broken state or a temp file left after the next start.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/image/png_codec.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/storage_log.h"
#include "support/driver_process.h"
namespace fs = std::filesystem;

namespace {

struct Options {
    fs::path game;
    fs::path shim;
    bool boundaries = false;
    int random = 0;
    bool readonly = false;
    unsigned seed = 1;
};

// The program on its driver, killed or not.
class Game {
public:
    Game(const Options& o, const fs::path& data, const fs::path& assets, const std::vector<std::string>& scene,
         const std::vector<std::string>& env)
        : p_(arguments(data, assets, scene), o.game.string(), env) {}
    void send(const std::string& line) { p_.send(line); }
    std::optional<std::string> ask(const std::string& line) { return p_.askLine(line); }
    void killNow() {
        p_.killNow();
        killed_ = true;
    }
    // True when the program was killed (by us or the shim), false when it ended on its own. Any
    // other signal is a crash, which no run may meet.
    bool waitKilled() {
        if (killed_) return true;
        p_.finish();
        if (p_.endingSignal() != 0 && p_.endingSignal() != SIGKILL) {
            std::printf("  CRASH: the program ended on signal %d\n", p_.endingSignal());
            ++crashes;
        }
        return p_.endingSignal() == SIGKILL;
    }
    static inline int crashes = 0;

private:
    static std::vector<std::string> arguments(const fs::path& data, const fs::path& assets, const std::vector<std::string>& scene) {
        std::vector<std::string> a = {"--headless", "--drive", "--data-dir", data.string(), "--assets", assets.string()};
        a.insert(a.end(), scene.begin(), scene.end());
        return a;
    }
    DriverProcess p_;
    bool killed_ = false;
};

// Rows from the top down: red is palette 0 (the scan runs from the bottom row, left to right), and
// the cell in column x, row y from the bottom is at world (x - 2.5, y - 1).
const std::vector<std::string> kRows = {"bbgg.b", "rgggbb", "rrrrrb"};

void writePicture(const fs::path& assets, int c, int m) {
    const int w = 6, h = 3;
    pg::Image colour(w, h, pg::PixelFormat::RGBA32), grey(w, h, pg::PixelFormat::RGBA32);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            const char ch = kRows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
            const pg::Color32 px = ch == 'r' ? pg::Color32{204, 0, 0, 255}
                                 : ch == 'g' ? pg::Color32{0, 204, 0, 255}
                                 : ch == 'b' ? pg::Color32{0, 0, 204, 255}
                                             : pg::Color32{0, 0, 0, 0};
            colour.setPixel32(x, h - 1 - r, px);
            grey.setPixel32(x, h - 1 - r, ch == '.' ? px : pg::Color32{150, 150, 150, 255});
        }
    const fs::path dir = assets / "List" / std::to_string(c);
    fs::create_directories(dir / "Color");
    fs::create_directories(dir / "Grey");
    pg::savePngFile(dir / "Color" / (std::to_string(m) + ".png"), colour);
    pg::savePngFile(dir / "Grey" / (std::to_string(m) + ".png"), grey);
}

std::vector<std::string> scene(int c, int m) {
    return {"--scene", "Main", "--category", std::to_string(c), "--model", std::to_string(m)};
}

// Colours red cells (columns of the bottom row); the save runs in the frame "back" steps (kSave).
const std::string kSave = "back";
std::vector<std::string> colourAndLeave(std::initializer_list<int> redColumns) {
    std::vector<std::string> c = {"pref set int IsLearning 1", "frames 3", "tap UICanvas/palettePanel/colorButtonList/0"};
    for (int x : redColumns) c.push_back("tapworld " + std::to_string(x - 2.5) + " -1 0");
    return c;
}

struct State {
    std::string layer, preview, percent, list;
    bool operator==(const State&) const = default;
};

std::string fileText(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

State readState(const fs::path& data) {
    State s{fileText(data / "List/3/7c.png"), fileText(data / "List/3/7.png"), "", ""};
    pg::PreferenceStore store;
    store.open(data / "preferences.sqlite");
    s.percent = store.hasKey("P3-7") ? std::to_string(store.getFloat("P3-7", -1)) : "<none>";
    s.list = store.getString("Progress", "<none>");
    return s;
}

int leftovers(const fs::path& data) {
    int n = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(data, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.ends_with(".pgtmp") || name.ends_with(".pgnew")) ++n;
    }
    return n;
}

enum class Found { Old, New, Mixed, Broken };

Found classify(const State& s, const State& oldS, const State& newS) {
    if (s == oldS) return Found::Old;
    if (s == newS) return Found::New;
    const bool each = (s.layer == oldS.layer || s.layer == newS.layer) && (s.preview == oldS.preview || s.preview == newS.preview) &&
                      (s.percent == oldS.percent || s.percent == newS.percent) && (s.list == oldS.list || s.list == newS.list);
    return each ? Found::Mixed : Found::Broken;
}

struct Tally {
    int runs = 0, duringSave = 0, beforeSave = 0, afterSave = 0, old = 0, fresh = 0, mixed = 0, broken = 0, temps = 0;
    void add(Found f, int temp) {
        ++runs;
        (f == Found::Old ? old : f == Found::New ? fresh : f == Found::Mixed ? mixed : broken)++;
        temps += temp;
    }
    bool clean() const { return mixed == 0 && broken == 0 && temps == 0; }
    void print(const char* what) const {
        std::printf("%s: %d runs, %d killed during the save (%d before it, %d after it): all-old %d, all-new %d, "
                    "mixed %d, broken %d, temp files left after the next start %d\n",
                    what, runs, duringSave, beforeSave, afterSave, old, fresh, mixed, broken, temps);
    }
};

class Harness {
public:
    explicit Harness(Options o) : o_(std::move(o)), rng_(o_.seed) {
        char pattern[] = "/tmp/pg-kill-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
        work_ = pattern;
        assets_ = work_ / "assets";
        writePicture(assets_, 3, 7);
        writePicture(assets_, 3, 2);
    }
    ~Harness() {
        std::error_code ec;
        if (!std::getenv("PG_KILL_KEEP")) fs::remove_all(work_, ec);
    }

    bool prepare() {
        // The old state: picture 3-7 with three red cells, then 3-2, so the list is "3-7,3-2".
        const fs::path oldData = work_ / "old";
        if (!play(oldData, scene(3, 7), colourAndLeave({0, 1, 2}), {}) || !play(oldData, scene(3, 2), colourAndLeave({0}), {}))
            return false;
        restart(oldData);
        old_ = readState(oldData);
        // The new state: two more red cells on 3-7, which moves it to the end of the list.
        const fs::path newData = copyOld("new");
        const fs::path count = work_ / "count";
        if (!play(newData, scene(3, 7), colourAndLeave({3, 4}), shimEnv(0, count))) return false;
        restart(newData);
        new_ = readState(newData);
        boundaries_ = std::atoi(fileText(count).c_str());
        std::printf("old: %s, list %s; new: %s, list %s; %d file system calls in the save, a save frame of %.1f ms\n",
                    old_.percent.c_str(), old_.list.c_str(), new_.percent.c_str(), new_.list.c_str(), boundaries_,
                    saveFrameMs_);
        if (old_.layer == new_.layer || old_.preview == new_.preview || old_.percent == new_.percent || old_.list == new_.list ||
            (o_.boundaries && boundaries_ <= 0)) {
            std::printf("the two states do not differ in every part (or no save was seen); nothing to measure\n");
            return false;
        }
        return true;
    }

    Tally killAtBoundaries() {
        Tally t;
        for (int k = 1; k <= boundaries_; ++k) {
            const fs::path data = copyOld("run");
            const fs::path count = work_ / "count";
            fs::remove(count);
            Game g(o_, data, assets_, scene(3, 7), shimEnv(k, count));
            for (const auto& c : colourAndLeave({3, 4})) g.ask(c);
            const bool died = !g.ask(kSave).has_value() || !g.ask("frames 1").has_value();
            if (!died) g.send("quit");
            const bool killed = g.waitKilled();
            if (died && killed) ++t.duringSave;
            finish(t, data);
        }
        return t;
    }

    Tally killAtRandom(int runs) {
        Tally t;
        std::uniform_real_distribution<double> when(0.0, saveFrameMs_ * 1.3);
        for (int i = 0; i < runs; ++i) {
            const fs::path data = copyOld("run");
            const fs::path count = work_ / "count";
            fs::remove(count);
            Game g(o_, data, assets_, scene(3, 7), shimEnv(0, count));
            for (const auto& c : colourAndLeave({3, 4})) g.ask(c);
            g.send(kSave);
            // A spin, not a sleep: the save lasts about a millisecond, finer than a sleep's wake-up.
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(when(rng_));
            while (std::chrono::steady_clock::now() < until) {
            }
            g.killNow();
            // The shim notes "armed" when the save starts and the count when it is through.
            const std::string seen = fileText(count);
            if (seen == "<missing>") ++t.beforeSave;
            else if (seen.rfind("armed", 0) == 0) ++t.duringSave;
            else ++t.afterSave;
            finish(t, data);
        }
        return t;
    }

    // A folder that refuses the save's files (a folder standing where the staged file goes, which
    // holds for root too; without root the picture's folder is also made read-only).
    bool readOnlySave() {
        const fs::path data = copyOld("readonly");
        const fs::path folder = data / "List/3";
        fs::create_directories(folder / "7.png.pgnew" / "blocker");
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        Game g(o_, data, assets_, scene(3, 7), {});
        for (const auto& c : colourAndLeave({3, 4})) g.ask(c);
        g.ask(kSave);
        g.ask("seconds 1.5");
        const std::string journal = g.ask("journal 0").value_or("");
        g.send("quit");
        g.waitKilled();
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(folder / "7.png.pgnew");
        restart(data);
        const bool told = journal.find("\"kind\":\"toast\",\"text\":\"Could not save\"") != std::string::npos;
        const bool kept = readState(data) == old_;
        const int temps = leftovers(data);
        std::printf("read-only folder: old state kept %s, \"Could not save\" shown %s, temp files left %d\n", kept ? "yes" : "NO",
                    told ? "yes" : "NO", temps);
        return kept && told && temps == 0;
    }

private:
    std::vector<std::string> shimEnv(int killAt, const fs::path& count) const {
        return {"LD_PRELOAD=" + o_.shim.string(), "PG_KILL_AT=" + std::to_string(killAt), "PG_KILL_COUNT=" + count.string(),
                // A sanitizer build's runtime then does not insist on coming first.
                "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
    }
    fs::path copyOld(const std::string& name) {
        const fs::path to = work_ / name;
        fs::remove_all(to);
        fs::copy(work_ / "old", to, fs::copy_options::recursive);
        return to;
    }
    // One session to its end; the save frame's time is measured on the way.
    bool play(const fs::path& data, const std::vector<std::string>& s, const std::vector<std::string>& commands,
              const std::vector<std::string>& env) {
        Game g(o_, data, assets_, s, env);
        for (const auto& c : commands)
            if (!g.ask(c)) return false;
        const auto start = std::chrono::steady_clock::now();
        if (!g.ask(kSave) || !g.ask("frames 1")) return false;
        saveFrameMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        g.send("quit");
        return !g.waitKilled();
    }
    // The next start: its repair runs, then it quits without touching the picture.
    void restart(const fs::path& data) {
        Game g(o_, data, assets_, scene(0, 0), {});
        g.ask("frames 2");
        g.send("quit");
        g.waitKilled();
    }
    void finish(Tally& t, const fs::path& data) {
        restart(data);
        const State s = readState(data);
        const Found f = classify(s, old_, new_);
        const int temps = leftovers(data);
        if (f == Found::Mixed || f == Found::Broken || temps)
            std::printf("  run %d: %s, %d temp files; percent %s list %s\n", t.runs, f == Found::Mixed ? "MIXED" : f == Found::Broken ? "BROKEN" : "clean",
                        temps, s.percent.c_str(), s.list.c_str());
        t.add(f, temps);
    }

    Options o_;
    std::mt19937 rng_;
    fs::path work_, assets_;
    State old_, new_;
    int boundaries_ = 0;
    double saveFrameMs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--game") o.game = value();
        else if (a == "--shim") o.shim = value();
        else if (a == "--boundaries") o.boundaries = true;
        else if (a == "--random") o.random = std::atoi(value().c_str());
        else if (a == "--readonly") o.readonly = true;
        else if (a == "--seed") o.seed = static_cast<unsigned>(std::atoi(value().c_str()));
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (o.game.empty() || o.shim.empty()) {
        std::fprintf(stderr, "usage: kill_harness --game PROGRAM --shim LIBRARY [--boundaries] [--random N] [--readonly] [--seed S]\n");
        return 2;
    }
    // Storage log lines of the harness's own reads are not the game's business.
    pg::storage::setLogSink([](bool, std::string_view) {});
    ::signal(SIGPIPE, SIG_IGN);
    Harness h(o);
    if (!h.prepare()) return 1;
    bool ok = true;
    if (o.boundaries) {
        const Tally t = h.killAtBoundaries();
        t.print("every file system call of the save");
        ok = ok && t.clean() && t.duringSave == t.runs;
    }
    if (o.random > 0) {
        const Tally t = h.killAtRandom(o.random);
        t.print("random moments of the saving frame");
        ok = ok && t.clean();
    }
    if (o.readonly) ok = h.readOnlySave() && ok;
    std::printf("crashes: %d\n", Game::crashes);
    return ok && Game::crashes == 0 ? 0 : 1;
}
