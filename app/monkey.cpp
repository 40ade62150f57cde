// The monkey's event stream: weighted kinds of input drawn from one seeded generator.
#include "monkey.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <random>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of bytes handed out (its header is not shipped with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "game/loading_script.h"
#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/services/services.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/selectable.h"

namespace {

// The second number in statm is the resident set in pages, so it is scaled by the page size: with
// 4096-byte pages, 25,000 pages give 100,000 kB. A file that cannot be opened or parsed gives 0.
long residentKb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Resident memory in anonymous pages (the heap, stacks) and in mapped files (libraries, the GL
// driver's files), as the kernel counts them.
void residentSplitKb(long& anon, long& file) {
    // Zeroed first because sscanf leaves its target alone when a line does not match; a missing
    // file or field then reads as 0.
    anon = file = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "RssAnon: %ld", &anon) != 1) std::sscanf(line, "RssFile: %ld", &file);
        std::fclose(f);
    }
}

// Malloc's blocks in use, small and mmapped alike (the sanitizer's allocator answers for itself).
long heapInUseKb() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    // uordblks counts the bytes in use inside malloc's arenas and hblkhd those in blocks it mapped
    // separately, so large buffers are missed unless both are added.
    const auto m = ::mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
#endif
}

// The scenes sceneChange picks from. The order matters: when several are equally little played,
// the first one listed wins.
const char* const kScenes[] = {"Home", "Main", "Voxel", "CarSort", "CarSortTutorial"};

// Walks depth first, parents before children. An inactive object cuts off its whole subtree, while
// a button that is not interactable is only left out itself and its children are still searched.
void collectButtons(pg::GameObject& o, std::vector<pg::GameObject*>& out) {
    if (!o.activeInHierarchy()) return;
    if (auto* b = o.getComponent<pg::Button>(); b && b->interactable()) out.push_back(&o);
    for (auto& c : o.children()) collectButtons(*c, out);
}

// Each call to play draws one kind of event, feeds it to the game's input or services and steps
// the frames it needs. All the choices come from rng_ through pick, so adding, removing or
// reordering a draw changes everything a seed plays after it.
class Monkey {
public:
    // rectOf is kept by reference, so the caller's function must outlive this object.
    Monkey(GameApp& app, std::uint64_t seed, const std::function<bool(const pg::GameObject&, pg::Rect&)>& rectOf,
           std::FILE* trace)
        : app_(app), rng_(seed), rectOf_(rectOf), trace_(trace) {}

    void play(MonkeyReport& r) {
        // The scene is read before the event, which is therefore counted where it starts. A change
        // made by one event is noticed at the start of the next.
        const std::string& scene = app_.engine().activeScene().name();
        if (scene != lastScene_) arrived(r, scene);
        ++r.eventsByScene[scene.empty() ? "(none)" : scene];
        // The thresholds are running totals out of 100, so each kind's weight is the gap to the
        // one before: 22 for a tap, 18 for a button, 1 for a scene change, and the last 10 for a
        // stroke. A roll of 64 is past pinch's 59 and below 65, so it plays back.
        const int roll = pick(0, 99);
        const char* kind = "";
        if (roll < 22) kind = tapAnywhere();
        else if (roll < 40) kind = tapButton();
        else if (roll < 52) kind = drag();
        else if (roll < 59) kind = pinch();
        else if (roll < 65) kind = back();
        else if (roll < 81) kind = wait();
        else if (roll < 89) kind = adsEvent();
        else if (roll < 90) kind = sceneChange(r);
        else kind = strokeAcrossMiddle();
        // Counts what was really played: tapButton reports "tap" when it finds no button, and
        // adsEvent reports "wait" without simulated ads.
        ++r.eventsByKind[kind];
        // An ad that nobody answers would hold every later event; a player ends it sooner or later.
        if (auto* sim = pg::Services::simulatedAds(); sim && sim->showing() && pick(0, 3) == 0) sim->answer(pick(0, 1) == 1);
    }
    long frames() const { return frames_; }
    long restarts() const { return restarts_; }
    // Closes the window of 100,000 events that ends now.
    void endWindow(MonkeyReport& r) {
        // A window in which the monkey never arrived on Home stores 0. The reset lets the next
        // window find its own maximum.
        r.residentKbEvery100k.push_back(windowResidentKb_);
        r.heapKbEvery100k.push_back(windowHeapKb_);
        windowResidentKb_ = windowHeapKb_ = 0;
    }

private:
    void arrived(const MonkeyReport& r, const std::string& scene) {
        // Stored before the early return, so a scene that is not measured still counts as arrived
        // and is not reported again on the next event.
        lastScene_ = scene;
        if (scene != "Home" && !trace_) return;
        const long resident = residentKb(), heap = heapInUseKb();
        if (scene == "Home") {
            windowResidentKb_ = std::max(windowResidentKb_, resident);
            windowHeapKb_ = std::max(windowHeapKb_, heap);
        }
        if (trace_) {
            long anon = 0, file = 0;
            residentSplitKb(anon, file);
            // r.events does not yet include the event in hand, so the first arrival is written
            // with 0.
            std::fprintf(trace_, "%ld %s %ld %ld %ld %ld\n", r.events, scene.empty() ? "(none)" : scene.c_str(), resident, anon,
                         file, heap);
        }
    }

    // Both ends are included, and lo must not be above hi.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    pg::Vec2 anywhere() {
        const auto& e = app_.engine();
        // A braced list is evaluated left to right, so x is drawn before y; with ordinary call
        // arguments the order would be open and a seed could play differently. The max keeps the
        // range valid for a screen of size 0.
        return {static_cast<float>(pick(0, std::max(1, e.screenWidth() - 1))),
                static_cast<float>(pick(0, std::max(1, e.screenHeight() - 1)))};
    }
    // The quit request is looked at after every single frame, so a long wait carries on with its
    // remaining frames on Home.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            app_.frame();
            ++frames_;
            // The player left the game (back on the home screen): a phone would start it again.
            if (pg::Services::app().quitRequested()) {
                // Cleared before the next frame, or the same request would be counted as another
                // restart.
                pg::Services::app().clearQuit();
                app_.engine().loadScene("Home");
                ++restarts_;
            }
        }
    }
    pg::Input& input() { return app_.engine().input(); }

    // The frame between down and up lets the game see the press and the release in separate
    // frames.
    const char* tap(pg::Vec2 p) {
        input().fingerDown(0, p);
        frame();
        input().fingerUp(0, p);
        frame();
        return "tap";
    }
    const char* tapAnywhere() { return tap(anywhere()); }
    const char* tapButton() {
        // Gathered afresh for each tap, since the frames in between may destroy objects; the
        // pointers are not used once a frame has run.
        buttons_.clear();
        for (pg::GameObject* root : app_.engine().roots()) collectButtons(*root, buttons_);
        if (buttons_.empty()) return tapAnywhere();
        pg::Rect rect;
        if (!rectOf_(*buttons_[static_cast<std::size_t>(pick(0, static_cast<int>(buttons_.size()) - 1))], rect))
            return tapAnywhere();
        tap(rect.center());
        return "button";
    }
    const char* drag() {
        pg::Vec2 p = anywhere();
        input().fingerDown(0, p);
        frame();
        for (int i = pick(2, 8); i > 0; --i) {
            // Nothing holds p inside the screen, so a drag can run over the edge and be released
            // outside.
            p += pg::Vec2{static_cast<float>(pick(-120, 120)), static_cast<float>(pick(-120, 120))};
            input().fingerMove(0, p);
            frame();
        }
        input().fingerUp(0, p);
        frame();
        return "drag";
    }
    // A held finger swept across the middle of the screen, where the picture or the model is.
    const char* strokeAcrossMiddle() {
        const auto& e = app_.engine();
        // The height is drawn from 0.35 to 0.65 of the screen. The twelve steps of 0.05 below
        // carry x from 0.2 to 0.8 of the width.
        pg::Vec2 p{e.screenWidth() * 0.2f, e.screenHeight() * (0.35f + pick(0, 30) / 100.0f)};
        input().fingerDown(0, p);
        frame(pick(1, 40));  // sometimes long enough to count as a hold
        for (int i = 0; i < 12; ++i) {
            p.x += e.screenWidth() * 0.05f;
            input().fingerMove(0, p);
            frame();
        }
        input().fingerUp(0, p);
        frame();
        return "stroke";
    }
    const char* pinch() {
        const pg::Vec2 c = anywhere();
        // spread is half the distance between the fingers. step is drawn once, so one pinch keeps
        // opening or keeps closing.
        float spread = static_cast<float>(pick(40, 300));
        const float step = static_cast<float>(pick(-40, 40));
        input().fingerDown(0, c - pg::Vec2{spread, 0});
        input().fingerDown(1, c + pg::Vec2{spread, 0});
        frame();
        for (int i = 0; i < 4; ++i) {
            // The floor keeps the fingers from crossing: a spread of 100 with a step of -40 goes
            // 60, 20, 5, 5.
            spread = std::max(5.0f, spread + step);
            input().fingerMove(0, c - pg::Vec2{spread, 0});
            input().fingerMove(1, c + pg::Vec2{spread, 0});
            frame();
        }
        input().fingerUp(0, c - pg::Vec2{spread, 0});
        input().fingerUp(1, c + pg::Vec2{spread, 0});
        frame();
        return "pinch";
    }
    const char* back() {
        input().pressBack();
        frame();
        return "back";
    }
    const char* wait() {
        // One wait in ten is long, 60 to 240 frames; the others are 1 to 20.
        frame(pick(0, 9) == 0 ? pick(60, 240) : pick(1, 20));
        return "wait";
    }
    const char* adsEvent() {
        auto* sim = pg::Services::simulatedAds();
        if (!sim) return wait();
        const pg::AdKind kinds[] = {pg::AdKind::RewardedVideo, pg::AdKind::RewardedInterstitial, pg::AdKind::Interstitial};
        // Flips one ad kind between ready and not ready, so the game meets both cases. An ad
        // already on screen is answered in the same event.
        sim->setReady(kinds[pick(0, 2)], pick(0, 1) == 1);
        if (sim->showing()) sim->answer(pick(0, 1) == 1);
        frame();
        return "ad";
    }
    // Half of the changes go to the scene played least so far, so a short run still plays them all.
    const char* sceneChange(const MonkeyReport& r) {
        const char* name = kScenes[pick(0, static_cast<int>(std::size(kScenes)) - 1)];
        if (pick(0, 1) == 0) {
            long fewest = -1;
            for (const char* s : kScenes) {
                auto it = r.eventsByScene.find(s);
                // A scene with no entry yet counts as 0 and so beats any scene already played.
                // With Home at 50, Main at 20 and the rest absent, Voxel is chosen: CarSort's 0 is
                // not below Voxel's 0.
                const long n = it == r.eventsByScene.end() ? 0 : it->second;
                if (fewest < 0 || n < fewest) {
                    fewest = n;
                    name = s;
                }
            }
        }
        if (!app_.engine().hasScene(name)) return wait();
        // The car sort board opens only once its tutorial is done; the monkey goes straight to it.
        if (std::string_view(name) == "CarSort") pg::PreferenceStore::current().setInt("isTutorialShown", 1);
        // Changes go either through the game's loading screen script or straight to the engine.
        // The draw comes before the instance test, so it is used up whether or not the script
        // exists.
        if (pick(0, 1) == 0 && LoadingScript::instance)
            LoadingScript::instance->ChangeScene(name);
        else
            app_.engine().loadScene(name);
        frame(pick(1, 90));
        return "scene";
    }

    GameApp& app_;
    std::mt19937_64 rng_;
    const std::function<bool(const pg::GameObject&, pg::Rect&)>& rectOf_;
    std::vector<pg::GameObject*> buttons_;
    long frames_ = 0;
    long restarts_ = 0;
    std::FILE* trace_;
    std::string lastScene_;
    long windowResidentKb_ = 0, windowHeapKb_ = 0;
};

}  // namespace

MonkeyReport runMonkey(GameApp& app, std::uint64_t seed, long events,
                       const std::function<bool(const pg::GameObject&, pg::Rect&)>& rectOf, std::FILE* trace) {
    MonkeyReport r;
    Monkey m(app, seed, rectOf, trace);
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < events; ++i) {
        m.play(r);
        ++r.events;
        // Only full windows are stored: a run of 250,000 events leaves two entries in each list.
        if (r.events % 100000 == 0) m.endWindow(r);
    }
    r.frames = m.frames();
    r.restarts = m.restarts();
    r.residentKbAtEnd = residentKb();
    r.heapKbAtEnd = heapInUseKb();
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}
