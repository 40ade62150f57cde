// The home screen under test: the real scene from its layout builder, fixture pictures served from
// memory, a private data folder, the scene loader, and helpers to tap, scroll and read cells.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/artwork_files.h"
#include "core/category_so.h"
#include "core/daily_picture.h"
#include "core/image_catalogue.h"
#include "core/preference_keys.h"
#include "game/game_fixture.h"
#include "game/loading_script.h"
#include "game/music_manager.h"
#include "home/cell_view.h"
#include "home/home_layout.h"
#include "home/list_manager.h"
#include "home/simple_demo.h"
#include "home/special_event.h"
#include "platform/image/png_codec.h"
#include "platform/render/assets.h"
#include "platform/ui/engine_systems.h"
#include "platform/ui/ui.h"

namespace hometest {

namespace fs = std::filesystem;

// Lowers ASCII names so paths can be compared without regard to case. The cast to unsigned char
// matters: std::tolower is undefined for a negative char, which a non-ASCII byte can give.
inline std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Encodes one flat colour, so equal arguments give equal bytes and a test can compare a stored
// file with a fresh call. Varying w, as in 2 + m, makes pictures tell themselves apart by texture
// width.
inline std::vector<std::uint8_t> tinyPng(int w = 3, int h = 2, pg::ColorF c = {0.8f, 0.3f, 0.2f, 1}) {
    pg::Image img(w, h, pg::PixelFormat::RGBA32);
    img.fill(c);
    return pg::encodePng(img);
}

// Pictures replaced in a later version ship only their "n" grey sprite.
struct Replaced {
    // The model is the picture number, not its position in the list: {1, 13} stands at list
    // position 12, because position i maps to picture i + 1.
    int category, model;
};
inline constexpr Replaced kReplaced[] = {{1, 13}, {5, 2}};

// Packaged files by lower-case resource path (no extension). The list file maps position i of a
// category to picture (i + 1) mod n and voxel position i to model (count - 1 - i), so a lookup that
// skips the list shows up as a wrong number.
class FixtureAssets {
public:
    // Sizes its catalogue from GlobalValues as it stands at construction. The fixture holds this
    // as a member, so it is filled before SetUp runs.
    FixtureAssets() {
        const auto png = tinyPng();
        for (int c = 0; c < 7; ++c)
            for (int m = 0; m < GlobalValues::totalModels[static_cast<std::size_t>(c)]; ++m) {
                const bool replaced = isReplaced(c, m);
                // For a replaced picture only the "n" name exists, so asking for its plain grey
                // path finds nothing. The colour path below never takes the suffix.
                add("List/" + std::to_string(c) + "/Grey/" + std::to_string(m) + (replaced ? "n" : ""), png);
                add("List/" + std::to_string(c) + "/Color/" + std::to_string(m), png);
            }
        for (int m = 0; m < 32; ++m) {
            add("List/20/Grey/" + std::to_string(m), png);
            add("List/20/Color/" + std::to_string(m), png);
        }
        for (int c = 0; c < 7; ++c)
            for (int v = 0; v < GlobalValues::totalVoxelModels[static_cast<std::size_t>(c)]; ++v)
                add("Images/" + std::to_string(c) + "/" + std::to_string(v), png);
        for (int b = 0; b < 4; ++b) add("Banner/" + std::to_string(b), png);
        for (const char* ui : {"UI/Library/Cover", "UI/Switch/MusicOff", "UI/Switch/MusicOn", "UI/Switch/SoundOff",
                               "UI/Switch/SoundOn"})
            add(ui, png);
        setText("LocalizationData/Paint GarageDefault", defaultList().dump());
    }

    static bool isReplaced(int c, int m) {
        for (auto r : kReplaced)
            if (r.category == c && r.model == m) return true;
        return false;
    }
    static nlohmann::json defaultList(const std::string& country = "Default") {
        nlohmann::json cats = nlohmann::json::array();
        for (int c = 0; c < 8; ++c) {
            const int n = GlobalValues::totalModels[static_cast<std::size_t>(c)];
            const int nv = GlobalValues::totalVoxelModels[static_cast<std::size_t>(c)];
            nlohmann::json images = nlohmann::json::array(), voxels = nlohmann::json::array();
            // With 52 pictures, position 12 gives 13 and the last position, 51, wraps to 0. An
            // empty category skips the loop, so the modulo by zero is never reached.
            for (int i = 0; i < n; ++i) images.push_back((i + 1) % n);
            // Runs backwards: with 36 voxel models, position 0 gives 35 and position 1 gives 34.
            for (int i = 0; i < nv; ++i) voxels.push_back(nv - 1 - i);
            cats.push_back({{"categoryName", GlobalValues::categories[static_cast<std::size_t>(c)]},
                            {"imagesList", images},
                            {"voxelsList", voxels}});
        }
        return {{"countryName", country}, {"categories", cats}};
    }

    // Adding a path again, in whatever case, replaces the earlier bytes.
    void add(const std::string& path, std::vector<std::uint8_t> bytes) { files_[lower(path)] = std::move(bytes); }
    void setText(const std::string& path, const std::string& text) {
        files_[lower(path)] = std::vector<std::uint8_t>(text.begin(), text.end());
    }
    void remove(const std::string& path) { files_.erase(lower(path)); }

    // Has the shape of a resource file loader, but ignores the list of extensions because the
    // stored paths carry none. A missing path gives nullopt, and the caller gets a copy of the
    // bytes.
    std::optional<std::vector<std::uint8_t>> load(std::string_view path, const std::vector<std::string>&) {
        asked.push_back(std::string(path));
        auto it = files_.find(lower(std::string(path)));
        if (it == files_.end()) return std::nullopt;
        return it->second;
    }

    // Every path requested, in order and in its original case, misses included. It is not cleared
    // between scene loads.
    std::vector<std::string> asked;

private:
    // Keys must be lower case: each method that touches the map passes its path through lower()
    // first, and a mixed-case key would never be found.
    std::map<std::string, std::vector<std::uint8_t>> files_;
};

class HomeTest : public GameFixture {
public:
    void SetUp() override {
        GameFixture::SetUp();
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for tests within one process.
        static int serial = 0;
        dataDir = fs::temp_directory_path() / ("pg-home-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::remove_all(dataDir);
        data = std::make_unique<pg::DataFolder>(dataDir);
        // The global gets a plain pointer while the fixture keeps ownership, so TearDown has to
        // clear it before this object goes.
        setDataFolder(data.get());
        pg::Assets::clear();
        // The lambda captures this, so the loader must not outlive the fixture; TearDown unsets
        // it. The wrapper stands in front of the fixture pictures, which hold nothing under
        // List/31.
        pg::Resources::instance().setFileLoader(daily::servingDaily(
            [this](std::string_view p, const std::vector<std::string>& e) { return assets.load(p, e); }));
        systems = std::make_unique<pg::EngineSystems>(*engine);
        engine->registerScene("Home", buildHomeScene);
        for (const char* n : {"Main", "Voxel", "CarSort"})
            engine->registerScene(n, [n](pg::Scene&) { pg::GameObject::create(std::string(n) + "Root"); });
        createLoadingOverlay();
    }
    void TearDown() override {
        // The systems were built on the engine, so they go before the base class tears down. The
        // hooks and pointers cleared after that are global and would otherwise reach into the next
        // test.
        systems.reset();
        GameFixture::TearDown();
        LoadingScript::openEventPanel = nullptr;
        artwork::onSpecialEventImageChanged = nullptr;
        setDataFolder(nullptr);
        pg::Resources::instance().setFileLoader(nullptr);
        pg::Assets::clear();
        std::error_code ec;
        // With the error code, a folder that can't be removed does not throw out of TearDown.
        fs::remove_all(dataDir, ec);
    }

    // Loads the home screen and runs its start-up to the end (the tab strip's slide included).
    ListManager& startHome() {
        engine->loadScene("Home");
        frames(30);
        return *ListManager::instance;
    }
    // Through the scene loader, as the colouring screens leave; waits until it hands input back.
    void changeScene(const std::string& name) {
        LoadingScript::instance->ChangeScene(name);
        // The limit of 600 frames keeps a stuck loader from hanging the run. Running out is not
        // reported here, so the test's own checks have to notice it.
        for (int i = 0; i < 600 && LoadingScript::sceneLoading; ++i) frames(1);
        frames(1);
    }

    pg::GameObject* find(const std::string& path) const { return engine->find(path); }
    pg::ListView& grid() const { return *ListManager::instance->simpleDemo->scroller; }

    void tapAt(pg::Vec2 p) {
        // Press and release fall in separate frames, so the interface sees the finger down before
        // it sees it lifted.
        engine->input().fingerDown(0, p);
        frames(1);
        engine->input().fingerUp(0, p);
        frames(1);
    }
    void tap(pg::GameObject* o) {
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_NE(o, nullptr);
        tapAt(pg::RectTransform::of(*o).screenRect().center());
    }
    void tap(const std::string& path) { tap(find(path)); }

    // Cell g of the grid, scrolled into view.
    pg::GameObject* cellAt(int g) {
        // With three cells to a row, g = 7 is row 2, child 1.
        const int row = g / GlobalValues::numberofCellsPerRow;
        if (!grid().viewForRow(row) || !fullyVisible(row)) grid().scrollToRow(row);
        // Looked up again because scrolling can give the row a different view. A row without a
        // view gives a null cell.
        pg::GameObject* view = grid().viewForRow(row);
        return view ? view->child(g % GlobalValues::numberofCellsPerRow) : nullptr;
    }
    bool fullyVisible(int row) const {
        // Distance from the top of the viewport to the top of the row. A row at offset 900 with
        // the grid scrolled to 1000 gives -100, so it is cut off and counts as not fully visible.
        const float top = grid().rowOffset(row) - grid().scrollPosition();
        return top >= 0 && top + SimpleDemo::kRowHeight <= grid().viewportHeight();
    }
    static pg::UiImage* pictureOf(pg::GameObject* cell) {
        return cell && cell->childCount() > 0 ? cell->child(0)->getComponent<pg::UiImage>() : nullptr;
    }
    static std::string spriteOf(pg::GameObject* cell) {
        auto* img = pictureOf(cell);
        // An empty string covers a missing cell, a missing image and a tile still without a
        // sprite, so tests read it as "blank".
        return img && img->sprite() ? img->sprite()->name() : "";
    }
    // Reads the child's own flag, whatever its parents' state. The library tests use child 2 for
    // the replaced-picture badge, 3 for the voxel mark and 5 for "Today". The cell must exist and
    // have that child.
    static bool shown(pg::GameObject* cell, int child) { return cell->child(child)->activeSelf(); }

    // The sprite name expected of a picture loaded from the data folder, as opposed to a packaged
    // one.
    std::string url(const std::string& relative) const { return "file://" + dataDir.string() + "/" + relative; }
    void writeFile(const std::string& relative, const std::vector<std::uint8_t>& bytes = tinyPng()) {
        ASSERT_TRUE(data->writeFileAtomic(relative, bytes));
    }
    // Every file under the data folder, relative, sorted.
    // The player's files (the picture of the day's cache, made by every home screen, left out).
    std::set<std::string> files() const {
        std::set<std::string> out;
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(dataDir, ec))
            if (e.is_regular_file() && !fs::relative(e.path(), dataDir).string().starts_with("Daily/"))
                out.insert(fs::relative(e.path(), dataDir).string());
        return out;
    }
    bool played(const std::string& clip, std::size_t from) const {
        // Matches the start of the entry only, so a clip name that begins another clip's name
        // matches both.
        for (auto& t : journal(pg::JournalKind::Sound, from))
            if (t.rfind("play " + clip, 0) == 0) return true;
        return false;
    }
    std::vector<std::string> scenes(std::size_t from = 0) const { return journal(pg::JournalKind::Scene, from); }
    std::string ver() const { return pg::Services::app().version(); }

    fs::path dataDir;
    std::unique_ptr<pg::DataFolder> data;
    FixtureAssets assets;
    std::unique_ptr<pg::EngineSystems> systems;
};

}  // namespace hometest
