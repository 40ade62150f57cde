// Kills the real program while it saves a picture (or, with --voxel, a voxel model), then starts it
// again and checks what a player would find: the old work or the new, never a mix, nothing half
// written left behind.
//
//   kill_harness --game build/paint-garage --shim build/tests/libpg_kill_shim.so
//                [--voxel | --background] [--boundaries] [--random N] [--readonly] [--power | --power-full]
//                [--seed S] [--coins N]
//
// --boundaries kills once before every file system call of the save (counted by the preloaded shim),
// --random N kills N times at a random moment of the frames that save, --readonly saves into a folder
// that refuses writes and expects the old state and the "Could not save" message. --power traces the
// save's file system calls and starts the program on every disk state a power cut may leave at every
// boundary (unsynced file data and unsynced folder entries each lost or kept: all lost or all kept,
// or with --power-full every combination), checking all-old or all-new, that the store opens and that
// the next save works. --background saves the picture by going to the background instead. --coins N wins a car sort level and kills the program N times at random moments
// of the win and its count-up: the next start must find the old balance or the old plus the whole
// grant; with --power, power cuts during the win instead of kills too. Prints the figures;
// exits 1 when any run found a mixed or broken state or a temp file left after the next start.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "car_sort/solver.h"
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
    bool voxel = false;
    bool power = false;      // power cuts at every boundary: the disk states a cut may leave
    bool powerFull = false;  // every combination of unsynced changes kept or lost, not only the two extremes
    bool background = false; // the picture's save on going to the background rather than on leaving
    int coins = 0;
    std::string home;  // a save from My Work: restart, delete, delete-imported, import
    unsigned seed = 1;
};

// The program on its driver, killed or not.
class Game {
public:
    Game(const Options& o, const fs::path& data, const fs::path& assets, const std::vector<std::string>& scene,
         const std::vector<std::string>& env)
        : assets_(assets.string()), p_(arguments(data, assets, scene), o.game.string(), env) {}
    void send(const std::string& line) { p_.send(expand(line, assets_)); }
    std::optional<std::string> ask(const std::string& line) { return p_.askLine(expand(line, assets_)); }
    std::optional<std::string> answer() { return p_.answerLine(); }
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
    // "$ASSETS" in a command or argument names the run's own assets folder (a file to import, say).
    static std::string expand(std::string s, const std::string& assets) {
        for (std::size_t at; (at = s.find("$ASSETS")) != std::string::npos;) s.replace(at, 7, assets);
        return s;
    }
    static std::vector<std::string> arguments(const fs::path& data, const fs::path& assets, const std::vector<std::string>& scene) {
        std::vector<std::string> a = {"--headless", "--drive", "--data-dir", data.string(), "--assets", assets.string()};
        for (const auto& v : scene) a.push_back(expand(v, assets.string()));
        return a;
    }
    std::string assets_;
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

std::vector<std::string> scene(const char* name, int c, int m) {
    return {"--scene", name, "--category", std::to_string(c), "--model", std::to_string(m)};
}

std::string fileText(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The parts of one piece of work a save writes: its files, then its records, then the list.
struct State {
    std::vector<std::string> parts;
    bool operator==(const State&) const = default;
};

std::string record(const pg::PreferenceStore& store, const std::string& key, bool isFloat) {
    if (!store.hasKey(key)) return "<none>";
    return isFloat ? std::to_string(store.getFloat(key, -1)) : store.getString(key, "<none>");
}

// What is saved and how: the piece of work measured (first) and another one (second), which puts
// the first one at the end of the list when it is saved again.
struct Subject {
    std::vector<std::string> first, second;                 // program arguments opening each
    std::vector<std::string> colourOld, colourOther, colourNew;  // driver commands before leaving
    // More colour on the old state, and on the new one where that differs: the next save.
    std::vector<std::string> colourNext, colourNextOnNew;
    std::vector<std::string> save;                          // the commands whose frames save
    // The session the save runs in, when it is not the first piece's (My Work on the home screen).
    std::vector<std::string> saveScene;
    // How the first piece's own session saves it, when that is not the save measured: the old
    // state and the next save are made by it.
    std::vector<std::string> leave;
    // A session that adds to the old state before the rest (an imported picture, say).
    std::vector<std::string> oldExtra;
    // Saves that leave some parts alone (an import keeps every picture's record): only the two
    // states as a whole must differ.
    bool somePartsKept = false;
    // A save that stages no file: the power cuts start where its commands do.
    bool armAtSave = false;
    std::vector<std::string> files;                         // data-relative, in State order
    std::vector<std::pair<std::string, bool>> records;      // key, is a float; the percent last
    std::function<void(const fs::path& assets, const fs::path& data)> lay;  // what the program finds
    // Random kills counted from the start of the save rather than from the first save command: for
    // a save that is a small part of its frames.
    bool randomFromSaveStart = false;
    const std::vector<std::string>& leaveSave() const { return leave.empty() ? save : leave; }
    const std::vector<std::string>& saveSession() const { return saveScene.empty() ? first : saveScene; }

    State read(const fs::path& data) const {
        State s;
        for (const auto& f : files) s.parts.push_back(fileText(data / f));
        pg::PreferenceStore store;
        store.open(data / "preferences.sqlite");
        for (const auto& [key, isFloat] : records) s.parts.push_back(record(store, key, isFloat));
        s.parts.push_back(store.getString("Progress", "<none>"));
        return s;
    }
    std::string percent(const State& s) const { return s.parts[files.size() + records.size() - 1]; }
    std::string list(const State& s) const { return s.parts.back(); }
};

// Red cells by column of the bottom row; the save begins in the frame "back" steps.
std::vector<std::string> colourCells(std::initializer_list<int> redColumns) {
    std::vector<std::string> c = {"pref set int IsLearning 1", "frames 3", "tap UICanvas/palettePanel/colorButtonList/0"};
    for (int x : redColumns) c.push_back("tapworld " + std::to_string(x - 2.5) + " -1 0");
    return c;
}

// background: the save the game makes going to the background, staying on the picture.
Subject picture(bool background = false) {
    Subject s;
    s.first = scene("Main", 3, 7);
    s.second = scene("Main", 3, 2);
    s.colourOld = colourCells({0, 1, 2});
    s.colourOther = colourCells({0});
    s.colourNew = colourCells({3, 4});
    // A blue cell (blue is palette 1, met second in the scan), uncoloured in both states.
    s.colourNext = {"pref set int IsLearning 1", "frames 3", "tap UICanvas/palettePanel/colorButtonList/1", "tapworld 1.5 0 0"};
    // The save is written over a few frames; the scene changes once it is stored.
    s.save = {"back", "settle"};
    if (background) s.save = {"app background", "frames 3"};
    s.files = {"List/3/7c.png", "List/3/7.png"};
    s.records = {{"P3-7", true}};
    s.lay = [](const fs::path& assets, const fs::path&) {
        writePicture(assets, 3, 7);
        writePicture(assets, 3, 2);
    };
    return s;
}

// A small photo of three colours to import.
void writePhoto(const fs::path& file) {
    pg::Image photo(8, 8, pg::PixelFormat::RGBA32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            photo.setPixel32(x, y, y < 3 ? pg::Color32{200, 30, 30, 255} : x < 4 ? pg::Color32{30, 30, 200, 255} : pg::Color32{30, 180, 30, 255});
    pg::savePngFile(file, photo);
}

// Saves made from My Work on the home screen: restart or delete of the picture in its first cell,
// or (import) a photo dropped onto the home screen. The next save is the picture's own leave.
enum class HomeSave { Restart, Delete, DeleteImported, Import };

Subject fromHome(HomeSave what) {
    Subject s = picture();
    s.leave = s.save;
    s.saveScene = {"--scene", "Home"};
    const auto lay = s.lay;
    s.lay = [lay](const fs::path& assets, const fs::path& data) {
        lay(assets, data);
        writePhoto(assets / "photo.png");
    };
    // My Work shows the latest first: the first picture is in the second cell, an imported one in the first.
    const std::string cell = what == HomeSave::DeleteImported ? "#0" : "#1";
    s.colourNew = {"frames 10", "tap Canvas/modeBar/myWorkObject", "frames 5", "tap Canvas/gridArea/simpleDemo/Content/0/" + cell,
                   "seconds 0.5"};
    const char* button = what == HomeSave::Restart ? "restartColoring" : "deleteImage";
    s.save = {std::string("tap Canvas/resumePanelBackdrop/resumePanel/") + button, "seconds 1.5"};
    s.armAtSave = true;
    if (what == HomeSave::DeleteImported || what == HomeSave::Import) {
        // The imported picture's two files and its place in My Work; the other pictures' records
        // stay as they were (the first one's record measures the next save).
        s.files = {"Import/Color/0.png", "Import/Grey/0.png"};
        s.somePartsKept = true;
    }
    if (what == HomeSave::DeleteImported) s.oldExtra = {"--import", "$ASSETS/photo.png"};
    if (what == HomeSave::Import) {
        s.colourNew = {"frames 10"};
        s.save = {"drop $ASSETS/photo.png", "seconds 1.5"};
    }
    return s;
}

// Three red blocks in a row and two blue ones above, all in view of the starting camera; the
// first colour is chosen when the screen opens.
const char* const kModel =
    R"({"info":[{"Positions":"-2.5,-1,12|0,-1,12|2.5,-1,12","Rotation":"0,0,0","Color":"0.8,0.1,0.1"},)"
    R"({"Positions":"-1.25,1.5,12|1.25,1.5,12","Rotation":"0,0,0","Color":"0.1,0.3,0.9"}],)"
    R"("Boundries":"3,0,0|-3,0,0|0,3,0|0,-3,0","ParentValues":"1,1,1|0,0,0|0,0,0"})";

std::vector<std::string> colourBlocks(std::initializer_list<const char*> positions) {
    std::vector<std::string> c = {"frames 3"};
    for (const char* p : positions) c.push_back(std::string("tapworld ") + p);
    return c;
}

Subject voxelModel() {
    Subject s;
    s.first = scene("Voxel", 1, 0);
    s.second = scene("Voxel", 1, 1);
    s.colourOld = colourBlocks({"-2.5 -1 12"});
    s.colourOther = colourBlocks({"0 -1 12"});
    s.colourNew = colourBlocks({"0 -1 12", "2.5 -1 12"});
    // A blue block, uncoloured in both states; with the red ones done (the new state) blue is
    // already selected, and tapping its button would put it down.
    s.colourNext = {"frames 3", "tap UICanvas/palette/buttonList/1", "tapworld -1.25 1.5 12"};
    s.colourNextOnNew = {"frames 3", "tapworld -1.25 1.5 12"};
    // The thumbnail is taken at the end of a frame, and the files written, just after the back key.
    s.save = {"back", "frames 2"};
    s.files = {"List/1/Voxel/0.png"};
    s.records = {{"S1-0", false}, {"V1-0", true}};
    // The screen copy and the scene change take most of those frames; the files take about a millisecond.
    s.randomFromSaveStart = true;
    s.lay = [](const fs::path&, const fs::path& data) {
        // Installed model files, as the first start leaves them.
        fs::create_directories(data / "Json File/1");
        for (const char* m : {"0", "1"}) std::ofstream(data / "Json File/1" / (std::string(m) + ".json")) << kModel;
    };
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
    bool each = s.parts.size() == oldS.parts.size() && s.parts.size() == newS.parts.size();
    for (std::size_t i = 0; each && i < s.parts.size(); ++i) each = s.parts[i] == oldS.parts[i] || s.parts[i] == newS.parts[i];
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


// ---- power cuts ----
// What a disk may hold after a power cut, rebuilt from the file system calls the shim traced: file
// data survives once its file was synced, a name created, renamed or removed once its folder was;
// whatever was not synced may be lost or kept. Each file's unsynced data and each folder's unsynced
// names are one unit, kept or lost together.
struct TraceOp {
    char kind = 0;
    int fd = -1;
    long long a = 0, b = 0;
    std::string path, path2, bytes;
};

std::vector<TraceOp> readTrace(const fs::path& file, std::size_t& armedAt, std::size_t& doneAt) {
    std::vector<TraceOp> ops;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    armedAt = doneAt = SIZE_MAX;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        TraceOp op;
        op.kind = line[0];
        std::istringstream fields(line.substr(1));
        switch (op.kind) {
            case 'A': if (armedAt == SIZE_MAX) armedAt = ops.size(); continue;
            case 'D': doneAt = ops.size(); continue;
            case 'O': {
                fields >> op.fd >> op.a;
                std::getline(fields >> std::ws, op.path);
                break;
            }
            case 'W': {
                fields >> op.fd >> op.a >> op.b;
                op.bytes.resize(static_cast<std::size_t>(op.b));
                in.read(op.bytes.data(), op.b);
                break;
            }
            case 'S': case 'C': fields >> op.fd; break;
            case 'T': fields >> op.fd >> op.a; break;
            case 'R': case 'L': fields >> op.path >> op.path2; break;
            case 'U': case 'M': std::getline(fields >> std::ws, op.path); break;
            default: continue;
        }
        ops.push_back(std::move(op));
    }
    return ops;
}

class DiskModel {
public:
    // snapshot: what the disk held when the traced program started, at the traced root.
    DiskModel(const fs::path& snapshot, const fs::path& tracedRoot) : root_(tracedRoot) {
        nodes_.push_back(folderNode(true));
        load(0, snapshot);
    }
    void apply(const TraceOp& op) {
        switch (op.kind) {
            case 'O': {
                int id = lookup(op.path);
                if (id < 0) id = create(op.path, false);
                if (id < 0) return;
                if (op.a && !nodes_[id].dir) nodes_[id].data.clear();
                fds_[op.fd] = id;
                break;
            }
            case 'W': {
                const int id = fdNode(op.fd);
                if (id < 0) return;
                std::string& d = nodes_[id].data;
                const std::size_t at = static_cast<std::size_t>(op.a);
                if (d.size() < at + op.bytes.size()) d.resize(at + op.bytes.size());
                d.replace(at, op.bytes.size(), op.bytes);
                break;
            }
            case 'T': {
                const int id = fdNode(op.fd);
                if (id >= 0) nodes_[id].data.resize(static_cast<std::size_t>(op.a));
                break;
            }
            case 'S': {
                const int id = fdNode(op.fd);
                if (id < 0) return;
                Node& n = nodes_[id];
                if (n.dir) n.syncedEntries = n.entries;
                else n.syncedData = n.data;
                break;
            }
            case 'C': fds_.erase(op.fd); break;
            case 'R': case 'L': {
                const int id = lookup(op.path);
                if (id < 0) return;
                if (op.kind == 'R') unlinkName(op.path);
                link(op.path2, id);
                break;
            }
            case 'U': unlinkName(op.path); break;
            case 'M': create(op.path, true); break;
        }
    }
    // The units with unsynced changes now.
    std::vector<int> unsynced() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            const Node& n = nodes_[i];
            if (n.dir ? n.entries != n.syncedEntries : n.data != n.syncedData) out.push_back(static_cast<int>(i));
        }
        return out;
    }
    // The disk after a cut that kept the unsynced changes of the units in kept: path -> bytes ("/"
    // ending a folder). The WAL's shared memory is never kept: it is a cache rebuilt from the log.
    std::map<std::string, std::string> cut(const std::vector<int>& kept) const {
        std::map<std::string, std::string> files;
        std::vector<bool> keep(nodes_.size());
        for (int k : kept) keep[static_cast<std::size_t>(k)] = true;
        build(0, "", keep, files, 0);
        return files;
    }

private:
    struct Node {
        bool dir = false;
        std::string data, syncedData;
        std::map<std::string, int> entries, syncedEntries;
    };
    static Node folderNode(bool dir) {
        Node n;
        n.dir = dir;
        return n;
    }
    void load(int id, const fs::path& dir) {
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            const int child = static_cast<int>(nodes_.size());
            nodes_.push_back(folderNode(e.is_directory()));
            if (e.is_directory()) load(child, e.path());
            else nodes_[static_cast<std::size_t>(child)].data = nodes_[static_cast<std::size_t>(child)].syncedData = fileText(e.path());
            nodes_[static_cast<std::size_t>(id)].entries[name] = child;
        }
        nodes_[static_cast<std::size_t>(id)].syncedEntries = nodes_[static_cast<std::size_t>(id)].entries;
    }
    std::vector<std::string> parts(const std::string& path) const {
        std::vector<std::string> out;
        const fs::path rel = fs::path(path).lexically_relative(root_);
        for (const auto& p : rel) out.push_back(p.string());
        if (!out.empty() && out.front() == ".") out.erase(out.begin());
        return out;
    }
    int lookup(const std::string& path) const {
        int id = 0;
        for (const auto& p : parts(path)) {
            const auto& entries = nodes_[static_cast<std::size_t>(id)].entries;
            const auto it = entries.find(p);
            if (it == entries.end()) return -1;
            id = it->second;
        }
        return id;
    }
    int parentOf(const std::string& path, std::string& name) const {
        auto p = parts(path);
        if (p.empty()) return -1;
        name = p.back();
        p.pop_back();
        int id = 0;
        for (const auto& s : p) {
            const auto& entries = nodes_[static_cast<std::size_t>(id)].entries;
            const auto it = entries.find(s);
            if (it == entries.end()) return -1;
            id = it->second;
        }
        return id;
    }
    int create(const std::string& path, bool dir) {
        std::string name;
        const int parent = parentOf(path, name);
        if (parent < 0) return -1;
        const int id = static_cast<int>(nodes_.size());
        nodes_.push_back(folderNode(dir));
        nodes_[static_cast<std::size_t>(parent)].entries[name] = id;
        return id;
    }
    void link(const std::string& path, int id) {
        std::string name;
        const int parent = parentOf(path, name);
        if (parent >= 0) nodes_[static_cast<std::size_t>(parent)].entries[name] = id;
    }
    void unlinkName(const std::string& path) {
        std::string name;
        const int parent = parentOf(path, name);
        if (parent >= 0) nodes_[static_cast<std::size_t>(parent)].entries.erase(name);
    }
    int fdNode(int fd) const {
        const auto it = fds_.find(fd);
        return it == fds_.end() ? -1 : it->second;
    }
    void build(int id, const std::string& prefix, const std::vector<bool>& keep, std::map<std::string, std::string>& out,
               int depth) const {
        const Node& n = nodes_[static_cast<std::size_t>(id)];
        if (depth > 32) return;
        for (const auto& [name, child] : keep[static_cast<std::size_t>(id)] ? n.entries : n.syncedEntries) {
            const Node& c = nodes_[static_cast<std::size_t>(child)];
            const std::string path = prefix + name;
            if (c.dir) {
                out[path + "/"] = "";
                build(child, path + "/", keep, out, depth + 1);
            } else if (!name.ends_with("-shm")) {
                out[path] = keep[static_cast<std::size_t>(child)] ? c.data : c.syncedData;
            }
        }
    }
    fs::path root_;
    std::vector<Node> nodes_;
    std::map<int, int> fds_;
};

void writeDisk(const fs::path& to, const std::map<std::string, std::string>& files) {
    fs::remove_all(to);
    fs::create_directories(to);
    for (const auto& [path, bytes] : files) {
        if (path.ends_with("/")) {
            fs::create_directories(to / path);
        } else {
            fs::create_directories((to / path).parent_path());
            std::ofstream(to / path, std::ios::binary) << bytes;
        }
    }
}

struct PowerTally {
    int boundaries = 0, statesBuilt = 0, distinct = 0, old = 0, fresh = 0, lost = 0, storeFailed = 0, nextSaveFailed = 0, temps = 0;
    bool clean() const { return lost == 0 && storeFailed == 0 && nextSaveFailed == 0 && temps == 0; }
    void print(const char* what) const {
        std::printf("%s: %d boundaries, %d disk states built, %d distinct started on: all-old %d, all-new %d, "
                    "lost or mixed %d, store not opened %d, next save failed %d, temp files left %d\n",
                    what, boundaries, statesBuilt, distinct, old, fresh, lost, storeFailed, nextSaveFailed, temps);
    }
};

// Every disk state a cut may leave at every boundary from armedAt on (the unsynced units all lost or
// all kept, or with full every combination of up to 12 of them), each distinct one handed to check.
void enumerateCuts(const std::vector<TraceOp>& ops, std::size_t armedAt, const fs::path& snapshot, const fs::path& root, bool full,
                   PowerTally& t, const std::function<void(const std::map<std::string, std::string>&, std::size_t)>& check) {
    DiskModel disk(snapshot, root);
    std::set<std::map<std::string, std::string>> seen;
    for (std::size_t i = 0; i <= ops.size(); ++i) {
        if (i >= armedAt) {
            ++t.boundaries;
            const auto units = disk.unsynced();
            std::vector<std::vector<int>> choices = {{}, units};
            if (full && units.size() <= 12) {
                choices.clear();
                for (std::size_t mask = 0; mask < (std::size_t{1} << units.size()); ++mask) {
                    std::vector<int> kept;
                    for (std::size_t u = 0; u < units.size(); ++u)
                        if (mask & (std::size_t{1} << u)) kept.push_back(units[u]);
                    choices.push_back(std::move(kept));
                }
            }
            for (const auto& kept : choices) {
                ++t.statesBuilt;
                auto files = disk.cut(kept);
                if (!seen.insert(files).second) continue;
                ++t.distinct;
                check(files, i);
            }
        }
        if (i < ops.size()) disk.apply(ops[i]);
    }
}

class Harness {
public:
    Harness(Options o, Subject subject) : o_(std::move(o)), s_(std::move(subject)), rng_(o_.seed) {
        char pattern[] = "/tmp/pg-kill-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
        work_ = pattern;
        assets_ = work_ / "assets";
        fs::create_directories(assets_);
        s_.lay(assets_, work_ / "old");
    }
    ~Harness() {
        std::error_code ec;
        if (!std::getenv("PG_KILL_KEEP")) fs::remove_all(work_, ec);
    }

    bool prepare() {
        // The old state: the first piece coloured a little, then the second, so the first leads the list.
        const fs::path oldData = work_ / "old";
        if (!play(oldData, s_.first, s_.colourOld, {}) || !play(oldData, s_.second, s_.colourOther, {})) return false;
        if (!s_.oldExtra.empty()) {
            Game g(o_, oldData, assets_, s_.oldExtra, {});
            if (!g.ask("seconds 1.5")) return false;
            g.send("quit");
            g.waitKilled();
        }
        restart(oldData);
        old_ = s_.read(oldData);
        // The new state: more colour on the first, which moves it to the end of the list.
        const fs::path newData = copyOld("new");
        const fs::path count = work_ / "count";
        if (!playWatched(newData, count)) return false;
        restart(newData);
        new_ = s_.read(newData);
        boundaries_ = std::atoi(fileText(count).c_str());
        std::printf("old: %s, list %s; new: %s, list %s; %d file system calls in the save, a save step of %.1f ms, "
                    "%.2f ms from the save's first file to the step's end\n",
                    s_.percent(old_).c_str(), s_.list(old_).c_str(), s_.percent(new_).c_str(), s_.list(new_).c_str(),
                    boundaries_, saveStepMs_, saveMs_);
        bool eachDiffers = old_.parts.size() == new_.parts.size();
        for (std::size_t i = 0; eachDiffers && i < old_.parts.size(); ++i) eachDiffers = old_.parts[i] != new_.parts[i];
        if (s_.somePartsKept) eachDiffers = old_ != new_;
        if (!eachDiffers || (o_.boundaries && boundaries_ <= 0)) {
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
            Game g(o_, data, assets_, s_.saveSession(), shimEnv(k, count));
            for (const auto& c : s_.colourNew) g.ask(c);
            bool died = false;
            for (const auto& c : s_.save) died = died || !g.ask(c).has_value();
            if (!died) g.send("quit");
            const bool killed = g.waitKilled();
            if (died && killed) ++t.duringSave;
            finish(t, data);
        }
        return t;
    }

    Tally killAtRandom(int runs) {
        Tally t;
        std::uniform_real_distribution<double> when(0.0, (s_.randomFromSaveStart ? saveMs_ : saveStepMs_) * 1.3);
        for (int i = 0; i < runs; ++i) {
            const fs::path data = copyOld("run");
            const fs::path count = work_ / "count";
            fs::remove(count);
            Game g(o_, data, assets_, s_.saveSession(), shimEnv(0, count));
            for (const auto& c : s_.colourNew) g.ask(c);
            for (const auto& c : s_.save) g.send(c);
            if (s_.randomFromSaveStart) waitUntilArmed(count);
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
        const fs::path staged = data / (s_.files.back() + ".pgnew");
        const fs::path folder = staged.parent_path();
        fs::create_directories(staged / "blocker");
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        Game g(o_, data, assets_, s_.saveSession(), {});
        for (const auto& c : s_.colourNew) g.ask(c);
        for (const auto& c : s_.save) g.ask(c);
        g.ask("seconds 1.5");
        const std::string journal = g.ask("journal 0").value_or("");
        g.send("quit");
        g.waitKilled();
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(staged);
        restart(data);
        const bool told = journal.find("\"kind\":\"toast\",\"text\":\"Could not save\"") != std::string::npos;
        const bool kept = s_.read(data) == old_;
        const int temps = leftovers(data);
        std::printf("read-only folder: old state kept %s, \"Could not save\" shown %s, temp files left %d\n", kept ? "yes" : "NO",
                    told ? "yes" : "NO", temps);
        return kept && told && temps == 0;
    }


    // Power cuts: the save recorded once from the program's start, then every disk state a cut may
    // leave at every boundary from the save's first staged file to the program's end, each started on.
    PowerTally powerCuts(bool full) {
        PowerTally t;
        const fs::path data = copyOld("power-record");
        const fs::path trace = work_ / "trace";
        const fs::path count = work_ / "count";
        fs::remove(trace);
        fs::remove(count);
        std::vector<std::string> env = shimEnv(0, count);
        env.push_back("PG_TRACE=" + trace.string());
        env.push_back("PG_TRACE_ROOT=" + data.string());
        {
            Game g(o_, data, assets_, s_.saveSession(), env);
            for (const auto& c : s_.colourNew) g.ask(c);
            // The game is idle between answers, so the mark lands just before the save's first call.
            if (s_.armAtSave) std::ofstream(trace, std::ios::app) << "A\n";
            for (const auto& c : s_.save) g.ask(c);
            g.send("quit");
            g.waitKilled();
        }
        std::size_t armedAt = 0, doneAt = 0;
        const auto ops = readTrace(trace, armedAt, doneAt);
        if (armedAt == SIZE_MAX) {
            std::printf("power cuts: the save was not seen in the trace\n");
            ++t.lost;
            return t;
        }
        enumerateCuts(ops, armedAt, work_ / "old", data, full, t,
                      [&](const std::map<std::string, std::string>& files, std::size_t at) { checkPowerState(t, files, at); });
        return t;
    }

    void checkPowerState(PowerTally& t, const std::map<std::string, std::string>& files, std::size_t at) {
        const fs::path data = work_ / "power-run";
        writeDisk(data, files);
        restart(data);
        const State s = s_.read(data);
        const Found f = classify(s, old_, new_);
        const bool storeOpened = !fs::exists(data / "preferences.sqlite.corrupt");
        const int temps = leftovers(data);
        (f == Found::Old ? t.old : f == Found::New ? t.fresh : t.lost)++;
        if (!storeOpened) ++t.storeFailed;
        t.temps += temps;
        // The next save works on whatever the cut left.
        bool saved = false;
        {
            Game g(o_, data, assets_, s_.first, {});
            const bool onNew = f == Found::New && !s_.colourNextOnNew.empty();
            for (const auto& c : onNew ? s_.colourNextOnNew : s_.colourNext) g.ask(c);
            for (const auto& c : s_.leaveSave()) g.ask(c);
            const std::string journal = g.ask("journal 0").value_or("");
            g.send("quit");
            g.waitKilled();
            saved = journal.find("Could not save") == std::string::npos;
        }
        restart(data);
        const State after = s_.read(data);
        saved = saved && std::atof(s_.percent(after).c_str()) > std::atof(s_.percent(s).c_str()) && leftovers(data) == 0;
        if (!saved) ++t.nextSaveFailed;
        if (f == Found::Mixed || f == Found::Broken || !storeOpened || temps || !saved) {
            std::printf("  cut before call %zu: %s, store %s, %d temp files, next save %s; percent %s list %s\n", at,
                        f == Found::Mixed ? "MIXED" : f == Found::Broken ? "BROKEN" : "clean", storeOpened ? "opened" : "NOT OPENED",
                        temps, saved ? "worked" : "FAILED", s_.percent(s).c_str(), s_.list(s).c_str());
            if (std::getenv("PG_KILL_KEEP"))
                fs::copy(data, work_ / ("failed-" + std::to_string(t.distinct)), fs::copy_options::recursive);
        }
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
    // One session to its end; the save step's time is measured on the way.
    bool play(const fs::path& data, const std::vector<std::string>& s, const std::vector<std::string>& commands,
              const std::vector<std::string>& env) {
        Game g(o_, data, assets_, s, env);
        for (const auto& c : commands)
            if (!g.ask(c)) return false;
        const auto start = std::chrono::steady_clock::now();
        for (const auto& c : s_.leaveSave())
            if (!g.ask(c)) return false;
        saveStepMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        g.send("quit");
        return !g.waitKilled();
    }
    // The save with the shim counting, its times measured from the shim's notes.
    bool playWatched(const fs::path& data, const fs::path& count) {
        Game g(o_, data, assets_, s_.saveSession(), shimEnv(0, count));
        for (const auto& c : s_.colourNew)
            if (!g.ask(c)) return false;
        const auto start = std::chrono::steady_clock::now();
        for (const auto& c : s_.save) g.send(c);
        // A save that stages nothing never arms the shim: its time runs from its first command.
        const auto armed = s_.armAtSave ? start : waitUntilArmed(count);
        for (std::size_t i = 0; i < s_.save.size(); ++i)
            if (!g.answer()) return false;
        const auto end = std::chrono::steady_clock::now();
        saveStepMs_ = std::chrono::duration<double, std::milli>(end - start).count();
        saveMs_ = std::chrono::duration<double, std::milli>(end - armed).count();
        g.send("quit");
        return !g.waitKilled();
    }
    // The shim notes "armed" when the save opens its first staged file; a few seconds at most.
    static std::chrono::steady_clock::time_point waitUntilArmed(const fs::path& count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::error_code ec;
        while (!fs::exists(count, ec) && std::chrono::steady_clock::now() < deadline) {
        }
        return std::chrono::steady_clock::now();
    }
    // The next start: its repair runs, then it quits without touching the picture.
    void restart(const fs::path& data) {
        Game g(o_, data, assets_, scene("Main", 0, 0), {});
        g.ask("frames 2");
        g.send("quit");
        g.waitKilled();
    }
    void finish(Tally& t, const fs::path& data) {
        restart(data);
        const State s = s_.read(data);
        const Found f = classify(s, old_, new_);
        const int temps = leftovers(data);
        if (f == Found::Mixed || f == Found::Broken || temps)
            std::printf("  run %d: %s, %d temp files; percent %s list %s\n", t.runs, f == Found::Mixed ? "MIXED" : f == Found::Broken ? "BROKEN" : "clean",
                        temps, s_.percent(s).c_str(), s_.list(s).c_str());
        t.add(f, temps);
    }

    Options o_;
    Subject s_;
    std::mt19937 rng_;
    fs::path work_, assets_;
    State old_, new_;
    int boundaries_ = 0;
    double saveStepMs_ = 0, saveMs_ = 0;
};


// ---- coins during a car sort win ----

// The level-1 board on screen, read from the driver: the layout's name and its lanes by car name.
bool readBoard(Game& g, std::string& layout, CarSort::Board& board) {
    const auto found = g.ask("find Lane0");
    if (!found) return false;
    const auto paths = nlohmann::json::parse(*found).value("paths", nlohmann::json::array());
    if (paths.empty()) return false;
    layout = paths[0].get<std::string>();
    layout = layout.substr(0, layout.find('/'));
    const auto tree = g.ask("tree " + layout + " 2");
    if (!tree) return false;
    board.clear();
    for (const auto& lane : nlohmann::json::parse(*tree)["tree"][0].value("children", nlohmann::json::array())) {
        CarSort::Lane l;
        for (const auto& car : lane.value("children", nlohmann::json::array()))
            if (car.value("name", "") != "Cone") l.push_back(std::atoi(car.value("name", "").c_str()));
        board.push_back(l);
    }
    return !board.empty();
}

class CoinsHarness {
public:
    explicit CoinsHarness(Options o) : o_(std::move(o)), rng_(o_.seed) {
        char pattern[] = "/tmp/pg-kill-coins-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
        work_ = pattern;
        assets_ = fs::path(PG_BINARY_DIR) / "assets";
    }
    ~CoinsHarness() {
        std::error_code ec;
        if (!std::getenv("PG_KILL_KEEP")) fs::remove_all(work_, ec);
    }

    // The old state (a balance, past the tutorial) and one undisturbed win, timed.
    bool prepare() {
        {
            Game g(o_, work_ / "old", assets_, {"--seed", "7"}, {});
            for (const char* c : {"pref set int isTutorialShown 1", "pref set int Level 1", "pref set int Coins 100"}) g.ask(c);
            g.send("quit");
            g.waitKilled();
        }
        const fs::path data = copyOld("prep");
        Game g(o_, data, assets_, kArgs, {});
        if (!playToTheLastTap(g, true)) return false;
        const auto t0 = std::chrono::steady_clock::now();
        g.ask(kWin);
        winMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        g.send("quit");
        g.waitKilled();
        grantedTo_ = coins(data);
        std::printf("coins: old 100, after an undisturbed win %d; %zu moves; the win and its count take %.0f ms\n", grantedTo_,
                    moves_.size(), winMs_);
        return grantedTo_ > 100;
    }

    bool killDuringWins(int runs) {
        int old = 0, whole = 0, between = 0;
        // Spread evenly over the win and its count, each moment jittered within its share.
        std::uniform_real_distribution<double> jitter(0.0, 1.0);
        for (int i = 0; i < runs; ++i) {
            const fs::path data = copyOld("run");
            Game g(o_, data, assets_, kArgs, {});
            if (!playToTheLastTap(g, false)) return false;
            g.send(kWin);
            const double at = (i + jitter(rng_)) / runs * winMs_ * 1.2;
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(at);
            while (std::chrono::steady_clock::now() < until) {
            }
            g.killNow();
            g.waitKilled();
            const int c = coins(data);
            if (c == 100) ++old;
            else if (c == grantedTo_) ++whole;
            else {
                ++between;
                std::printf("  run %d: balance %d\n", i, c);
            }
        }
        std::printf("kills during a win: %d runs: old balance %d, old plus the whole grant %d, between %d\n", runs, old, whole, between);
        return between == 0;
    }

    // Power cuts during the win, its count-up and the player's continue: the balance is the old one
    // or the old plus the whole grant (the level moved on only with the grant), the store opens, and
    // winning the level found grants again.
    bool powerCuts(bool full) {
        PowerTally t;
        const fs::path data = copyOld("power-record");
        const fs::path trace = work_ / "trace";
        fs::remove(trace);
        {
            Game g(o_, data, assets_, kArgs, {"LD_PRELOAD=" + o_.shim.string(), "PG_TRACE=" + trace.string(), "PG_TRACE_ROOT=" + data.string(),
                                              "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"});
            if (!playToTheLastTap(g, false, false)) return false;
            // The game is idle between answers: the mark lands just before the last tap's calls.
            std::ofstream(trace, std::ios::app) << "A\n";
            g.ask("tap " + layout_ + "/Lane" + std::to_string(moves_.back().to));
            g.ask(kWin);
            // The player continues: the level moves on.
            const auto found = g.ask("find TapToContinue");
            const auto paths = found ? nlohmann::json::parse(*found).value("paths", nlohmann::json::array()) : nlohmann::json::array();
            if (paths.empty()) return false;
            g.ask("tap " + paths[0].get<std::string>());
            g.ask("seconds 2");
            g.send("quit");
            g.waitKilled();
        }
        std::size_t armedAt = 0, doneAt = 0;
        const auto ops = readTrace(trace, armedAt, doneAt);
        const int oldLevel = level(work_ / "old");
        int nextLevel = 0;
        enumerateCuts(ops, armedAt, work_ / "old", data, full, t, [&](const std::map<std::string, std::string>& files, std::size_t at) {
            const fs::path run = work_ / "power-run";
            writeDisk(run, files);
            {
                Game g(o_, run, assets_, {"--seed", "7"}, {});
                g.ask("frames 2");
                g.send("quit");
                g.waitKilled();
            }
            // The grant first, the level once the player continues: never the next level without the grant.
            const int c = coins(run), l = level(run);
            const bool isOld = c == 100 && l == oldLevel, isNew = c == grantedTo_ && (l == oldLevel || l == oldLevel + 1);
            (isOld ? t.old : isNew ? t.fresh : t.lost)++;
            if (l == oldLevel + 1) ++nextLevel;
            const bool storeOpened = !fs::exists(run / "preferences.sqlite.corrupt");
            if (!storeOpened) ++t.storeFailed;
            // The next save: the level found won (solved afresh, as it may be the next one) grants again.
            bool saved = false;
            {
                const auto moves = moves_;
                const auto layout = layout_;
                Game g(o_, run, assets_, kArgs, {});
                saved = playToTheLastTap(g, true) && g.ask(kWin).has_value();
                g.send("quit");
                g.waitKilled();
                moves_ = moves;
                layout_ = layout;
            }
            saved = saved && coins(run) > c;
            if (!saved) ++t.nextSaveFailed;
            if ((!isOld && !isNew) || !storeOpened || !saved)
                std::printf("  cut before call %zu: balance %d, level %d, store %s, next win %s\n", at, c, l, storeOpened ? "opened" : "NOT OPENED",
                            saved ? "granted" : "FAILED");
        });
        t.print(full ? "power cuts during a win, every combination of unsynced changes" : "power cuts during a win, unsynced changes all lost or all kept");
        std::printf("  of them on the next level (with the grant): %d\n", nextLevel);
        return armedAt != SIZE_MAX && t.clean();
    }

private:
    static inline const std::vector<std::string> kArgs = {"--scene", "CarSort", "--seed", "7"};
    // Game time for the last cars to drive in, the panel to open and the whole count-up to run.
    static constexpr const char* kWin = "seconds 30";

    // withLastTap: the winning move's second tap too.
    bool playToTheLastTap(Game& g, bool solveIt, bool withLastTap = true) {
        g.ask("frames 120");
        std::string layout;
        CarSort::Board board;
        if (!readBoard(g, layout, board)) return false;
        if (solveIt) {
            const auto s = CarSort::solve(board);
            if (s.result != CarSort::SolveResult::Solvable || s.moves.empty()) return false;
            moves_ = s.moves;
            layout_ = layout;
        } else if (layout != layout_) {
            std::printf("the seeded deal differs between runs\n");
            return false;
        }
        for (std::size_t k = 0; k < moves_.size(); ++k) {
            g.ask("tap " + layout_ + "/Lane" + std::to_string(moves_[k].from));
            if (k + 1 < moves_.size() || withLastTap) g.ask("tap " + layout_ + "/Lane" + std::to_string(moves_[k].to));
            if (k + 1 < moves_.size()) g.ask("seconds 3");
        }
        return true;
    }
    int coins(const fs::path& data) const {
        pg::PreferenceStore store;
        store.open(data / "preferences.sqlite");
        return store.getInt("Coins", -1);
    }
    int level(const fs::path& data) const {
        pg::PreferenceStore store;
        store.open(data / "preferences.sqlite");
        return store.getInt("Level", -1);
    }
    fs::path copyOld(const std::string& name) {
        const fs::path to = work_ / name;
        fs::remove_all(to);
        fs::copy(work_ / "old", to, fs::copy_options::recursive);
        return to;
    }

    Options o_;
    std::mt19937 rng_;
    fs::path work_, assets_;
    std::vector<CarSort::SolverMove> moves_;
    std::string layout_;
    double winMs_ = 0;
    int grantedTo_ = 0;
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
        else if (a == "--voxel") o.voxel = true;
        else if (a == "--power") o.power = true;
        else if (a == "--background") o.background = true;
        else if (a == "--power-full") o.power = o.powerFull = true;
        else if (a == "--home") o.home = value();
        else if (a == "--coins") o.coins = std::atoi(value().c_str());
        else if (a == "--seed") o.seed = static_cast<unsigned>(std::atoi(value().c_str()));
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (o.game.empty() || o.shim.empty()) {
        std::fprintf(stderr, "usage: kill_harness --game PROGRAM --shim LIBRARY [--voxel] [--boundaries] [--random N] [--readonly] [--power | --power-full] [--background] [--home restart|delete|delete-imported|import] [--seed S] [--coins N]\n");
        return 2;
    }
    // Storage log lines of the harness's own reads are not the game's business.
    pg::storage::setLogSink([](bool, std::string_view) {});
    ::signal(SIGPIPE, SIG_IGN);
    if (o.coins > 0) {
        CoinsHarness c(o);
        bool ok = c.prepare() && c.killDuringWins(o.coins);
        if (o.power) ok = c.powerCuts(o.powerFull) && ok;
        std::printf("crashes: %d\n", Game::crashes);
        return ok && Game::crashes == 0 ? 0 : 1;
    }
    const std::map<std::string, HomeSave> homeSaves = {{"restart", HomeSave::Restart}, {"delete", HomeSave::Delete},
                                                       {"delete-imported", HomeSave::DeleteImported}, {"import", HomeSave::Import}};
    if (!o.home.empty() && !homeSaves.contains(o.home)) {
        std::fprintf(stderr, "--home takes restart, delete, delete-imported or import\n");
        return 2;
    }
    Harness h(o, !o.home.empty() ? fromHome(homeSaves.at(o.home)) : o.voxel ? voxelModel() : picture(o.background));
    if (!h.prepare()) return 1;
    bool ok = true;
    if (o.boundaries) {
        const Tally t = h.killAtBoundaries();
        t.print("every file system call of the save");
        ok = ok && t.clean() && t.duringSave == t.runs;
    }
    if (o.random > 0) {
        const Tally t = h.killAtRandom(o.random);
        t.print("random moments of the saving frames");
        ok = ok && t.clean();
    }
    if (o.readonly) ok = h.readOnlySave() && ok;
    if (o.power) {
        const PowerTally t = h.powerCuts(o.powerFull);
        t.print(o.powerFull ? "power cuts, every combination of unsynced changes" : "power cuts, unsynced changes all lost or all kept");
        ok = ok && t.clean();
    }
    std::printf("crashes: %d\n", Game::crashes);
    return ok && Game::crashes == 0 ? 0 : 1;
}
