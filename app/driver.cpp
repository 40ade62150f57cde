// Automation driver commands: stepping, input, inspection, preferences, global state, ads, journal,
// looked up by name in one table.
#include "driver.h"

#include <charconv>
#include <cxxabi.h>
#include <typeinfo>
#include <cstdio>
#include <memory>
#include <sstream>

#include "core/global_values.h"
#include "game_app.h"
#include "monkey.h"
#include "game/loading_script.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/core/object.h"
#include "platform/services/services.h"

using nlohmann::json;

namespace {

// Inspectors live in a function-local static, built on the first call, so Driver::addInspector can
// fill the list at any point of start-up without depending on the order in which source files
// initialise their globals. Nothing here removes an entry, so whatever a callback captures has to
// stay alive as long as commands are served. The rectangle finders below are held the same way.
std::vector<Driver::Inspector>& inspectors() {
    static std::vector<Driver::Inspector> v;
    return v;
}
std::vector<Driver::RectFinder>& rectFinders() {
    static std::vector<Driver::RectFinder> v;
    return v;
}

json fail(std::string message) { return json{{"ok", false}, {"error", std::move(message)}}; }
json ok() { return json{{"ok", true}}; }
json vec(pg::Vec3 v) { return json::array({v.x, v.y, v.z}); }

// For example, `get "Main Menu/Play"` gives the two words get and Main Menu/Play. Quotes are
// dropped wherever they stand, also inside a word, so a" "b is the single word "a b". There is no
// escape for a literal quote.
std::vector<std::string> splitArgs(std::string_view line) {
    // Words split on spaces; "double quotes" keep spaces (paths of objects with spaces in names).
    std::vector<std::string> out;
    std::string cur;
    // `any` tells whether a word has begun, which cur.empty() could not: "" sets it without adding
    // a character, so an empty argument survives, while a run of spaces yields no words.
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else if (c != '\r' && c != '\n') {
            cur.push_back(c);
            any = true;
        }
    }
    // The last word has no space after it to close it. An unclosed quote also ends here, with the
    // rest of the line as one word.
    if (any) out.push_back(cur);
    return out;
}

// The whole text must be a number: "12x", "" and a value outside the range of int are refused, and
// so are a leading plus sign or space, which from_chars does not skip. v may already have been
// written when the answer is false, as with "12x", so callers use it only after true.
bool toInt(const std::string& s, int& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}
// strtof reports how far it read, and `end` has to reach the end of the text, so "1.5m" fails. The
// isfinite test refuses "nan" and "inf" as well as numbers too large for a float, which strtof
// returns as infinity.
bool toFloat(const std::string& s, float& v) {
    char* end = nullptr;
    v = std::strtof(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(v);
}

// GlobalValues fields reachable by name.
struct GlobalField {
    // `name` is what the global command compares with its argument. `get` is filled for each
    // entry, while an empty `set` marks a field as read-only, which global tests before calling
    // it.
    const char* name;
    std::function<json()> get;
    std::function<bool(const std::string&)> set;
};

template <class T>
GlobalField field(const char* name, T& ref) {
    // Capturing `ref` by reference binds to the variable it refers to, not to the parameter, so
    // the lambdas stay valid after field() returns as long as that variable lives. Pass only
    // objects that outlive the table, such as static members.
    GlobalField f{name, [&ref] { return json(ref); }, nullptr};
    f.set = [&ref](const std::string& s) -> bool {
        // The branches must be `if constexpr`: only the one for T is compiled, and ref.clear() or
        // T::value_type would not compile for an int. Booleans accept exactly 1, true, 0 and
        // false.
        if constexpr (std::is_same_v<T, bool>) {
            if (s == "1" || s == "true") ref = true;
            else if (s == "0" || s == "false") ref = false;
            else return false;
            return true;
        } else if constexpr (std::is_same_v<T, int>) {
            return toInt(s, ref);
        } else if constexpr (std::is_same_v<T, float>) {
            return toFloat(s, ref);
        } else if constexpr (std::is_same_v<T, std::string>) {
            ref = s;
            return true;
        } else {
            // Lists: comma-joined text.
            ref.clear();
            // getline splits at the commas, so "3,5,8" becomes three items, empty text leaves the
            // list empty, and a trailing comma adds no extra item. Items cannot contain a comma
            // themselves, and spaces around one stay part of it.
            std::stringstream ss(s);
            std::string item;
            while (std::getline(ss, item, ',')) {
                // List elements are either strings or ints. Another element type would not compile
                // here, because toInt takes an int reference.
                if constexpr (std::is_same_v<typename T::value_type, std::string>) {
                    ref.push_back(item);
                } else {
                    typename T::value_type v{};
                    if (!toInt(item, v)) return false;
                    ref.push_back(v);
                }
            }
            return true;
        }
    };
    return f;
}

const std::vector<GlobalField>& globalFields() {
    using G = GlobalValues;
    // Built once, on the first global command. Plain variables go through field(), whose setter is
    // chosen by their type. The entries at the end are written out by hand: two have no setter and
    // can only be read, and the others wrap their value in an object that is read with get() and
    // written by assignment, which field() does not handle.
    static const std::vector<GlobalField> f = {
        field("categories", G::categories),
        field("categoriesOrder", G::categoriesOrder),
        field("totalModels", G::totalModels),
        field("totalVoxelModels", G::totalVoxelModels),
        field("VoxelOffset", G::VoxelOffset),
        field("defaultText", G::defaultText),
        field("localizationDirectory", G::localizationDirectory),
        field("currentCategory", G::currentCategory),
        field("currentModel", G::currentModel),
        field("currentVoxelModel", G::currentVoxelModel),
        field("indexOfCurrentModel", G::indexOfCurrentModel),
        field("previousCategory", G::previousCategory),
        field("locked", G::locked),
        field("specialEvent", G::specialEvent),
        field("fromSpecialEvent", G::fromSpecialEvent),
        field("specialEventCategory", G::specialEventCategory),
        field("totalSpecialEventImages", G::totalSpecialEventImages),
        field("specialEventCellPerRow", G::specialEventCellPerRow),
        field("myWork", G::myWork),
        field("myWorkOption", G::myWorkOption),
        field("trackList", G::trackList),
        field("subtrackList", G::subtrackList),
        field("progressString", G::progressString),
        field("numberofCellsPerRow", G::numberofCellsPerRow),
        field("totalIcons", G::totalIcons),
        field("numberofRows", G::numberofRows),
        field("completedImages", G::completedImages),
        field("PageCurrent", G::PageCurrent),
        field("durationBetweenInterstitialAd", G::durationBetweenInterstitialAd),
        field("adAfterColoringButtonsCount", G::adAfterColoringButtonsCount),
        field("isAmazon", G::isAmazon),
        field("isAdsOn", G::isAdsOn),
        field("adsActive", G::adsActive),
        field("isDone", G::isDone),
        field("isGestureUnlock", G::isGestureUnlock),
        field("isGrayScale", G::isGrayScale),
        field("isPanelOpen", G::isPanelOpen),
        field("voxelEffectIdentifier", G::voxelEffectIdentifier),
        field("time_", G::time_),
        field("comingfromVoxelScene", G::comingfromVoxelScene),
        field("currentCategoryNumber", ListManagerStatics::currentCategoryNumber),
        {"scrollPosition", [] { return json(GlobalValues::scrollPosition); }, nullptr},
        {"myWorkScrollPosition", [] { return json(GlobalValues::myWorkScrollPosition); }, nullptr},
        {"CompletedEventImages", [] { return json(GlobalValues::CompletedEventImages.get()); },
         [](const std::string& s) { int v; if (!toInt(s, v)) return false; GlobalValues::CompletedEventImages = v; return true; }},
        {"IsLearning", [] { return json(GlobalValues::IsLearning.get()); },
         [](const std::string& s) { int v; if (!toInt(s, v)) return false; GlobalValues::IsLearning = v; return true; }},
        {"ColoredButton", [] { return json(GlobalValues::ColoredButton.get()); },
         [](const std::string& s) { int v; if (!toInt(s, v)) return false; GlobalValues::ColoredButton = v; return true; }},
        {"userContry", [] { return json(GlobalValues::userContry.get()); },
         [](const std::string& s) { GlobalValues::userContry = s; return true; }},
    };
    return f;
}

// "pg::Camera" rather than the compiler's mangled name.
std::string typeName(const std::type_info& t) {
    // __cxa_demangle returns a buffer from malloc that the caller owns, hence the free below,
    // which accepts null too. When demangling fails, the raw name is used instead.
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : t.name();
    std::free(d);
    return out;
}

// Two numbers from args[i] on: a screen point.
bool toPoint(const std::vector<std::string>& args, std::size_t i, pg::Vec2& p) {
    // The size is tested first, so args[i + 1] is not read past the end. p.x may already be
    // changed when the second number is bad.
    return args.size() > i + 1 && toFloat(args[i], p.x) && toFloat(args[i + 1], p.y);
}

// Joins the words from `from` on with single spaces, so a path or value with spaces in it works
// without quotes: `tap Main Menu` looks for "Main Menu". Two spaces in a row survive only inside
// quotes. Starting past the end gives an empty string.
std::string rest(const std::vector<std::string>& args, std::size_t from) {
    std::string s;
    for (std::size_t i = from; i < args.size(); ++i) {
        if (i > from) s += ' ';
        s += args[i];
    }
    return s;
}

}  // namespace

void Driver::addInspector(Inspector inspector) { inspectors().push_back(std::move(inspector)); }
void Driver::addRectFinder(RectFinder finder) { rectFinders().push_back(std::move(finder)); }

void installRenderInspectors();
void installUiInspectors();

// The callback lists are shared by all Driver objects, so the flag keeps a second Driver from
// registering everything again and running each inspector twice per object. The order matters as
// well: screenRect takes the first finder that succeeds, so finders registered by the UI installer
// come before those of the renderer.
Driver::Driver(GameApp& app) : app_(app) {
    static bool installed = false;
    if (!installed) {
        installed = true;
        installUiInspectors();
        installRenderInspectors();
    }
}

// Turns one line into words, hands them to run() and always answers with an object holding "ok".
// Checking for an empty list here is what allows run() and the handlers to read args[0] without a
// test of their own. A failed command may have taken effect in part before it threw.
json Driver::handle(std::string_view line) {
    auto args = splitArgs(line);
    if (args.empty()) return fail("empty command");
    try {
        return run(args);
    } catch (const std::exception& e) {
        // Nothing a command does may end the session; report and go on.
        return fail(std::string("command failed: ") + e.what());
    }
}

// Runs up to `frames` frames, stopping early if the game asks to quit, and reports the engine's
// clock. With 0 it runs nothing and only reports, which settle uses. Input commands end in
// advance(1), so their answer describes the state after a frame has run with that input queued.
json Driver::advance(int frames) {
    for (int i = 0; i < frames && !app_.quitRequested(); ++i) app_.frame();
    const auto& t = app_.engine().time();
    return json{{"ok", true}, {"frame", t.frameCount}, {"time", t.time}, {"realTime", t.unscaledTime}};
}

// Finders are asked in the order they were registered and the first that returns true decides. On
// false, rect holds nothing a caller may rely on.
bool Driver::screenRect(const pg::GameObject& o, pg::Rect& rect) const {
    for (auto& f : rectFinders())
        if (f(o, rect)) return true;
    return false;
}

json Driver::describe(const pg::GameObject& o) const {
    json j{{"ok", true},
           {"name", o.name()},
           {"tag", o.tag()},
           {"path", o.path()},
           {"activeSelf", o.activeSelf()},
           {"activeInHierarchy", o.activeInHierarchy()},
           {"position", vec(o.transform().position())},
           {"localPosition", vec(o.transform().localPosition())},
           {"localScale", vec(o.transform().localScale())},
           {"localEulerAngles", vec(o.transform().localEulerAngles())}};
    json children = json::array();
    for (auto& c : o.children()) children.push_back(c->name());
    j["children"] = children;
    json comps = json::array();
    for (auto& c : o.components()) {
        // typeid on a dereferenced object gives the type the component really has, not the base
        // type the list is declared with. Naming the object first keeps the expression inside
        // typeid free of a call.
        const auto& comp = *c;
        comps.push_back(typeName(typeid(comp)));
    }
    j["components"] = comps;
    pg::Rect r;
    // The "rect" key is left out when no finder knows the object, so a client must test for it.
    // tap refuses such an object.
    if (screenRect(o, r)) j["rect"] = json::array({r.x, r.y, r.width, r.height});
    // Inspectors run last and write straight into the answer, so one that uses a key already
    // present replaces its value. On an object with both a sprite and a mesh renderer, for
    // instance, "enabled" is that of the mesh renderer.
    for (auto& ins : inspectors()) ins(o, j);
    return j;
}

// depth counts the levels still to be listed below o: 0 gives the object alone, 1 adds its
// children. A negative depth moves away from 0 at each step and so lists the whole subtree.
// "children" is absent both on a leaf and where the depth ran out.
json Driver::tree(const pg::GameObject& o, int depth) const {
    json j{{"name", o.name()}, {"active", o.activeSelf()}};
    if (depth != 0 && o.childCount() > 0) {
        json ch = json::array();
        for (auto& c : o.children()) ch.push_back(tree(*c, depth - 1));
        j["children"] = ch;
    }
    return j;
}

// Every command: its name, how to call it (what `help` lists) and what runs it. A command sharing a
// handler with another (frames and seconds) tells them apart by args[0].
const std::vector<Driver::Command>& Driver::commands() {
    // To add a command, declare its handler in the class and add a row here; dispatch and help
    // both read this table. On a repeated name run() would take the earlier row.
    static const std::vector<Command> table = {
        {"frames", "frames N", &Driver::step},
        {"seconds", "seconds S", &Driver::step},
        {"settle", "settle [MAX_FRAMES]", &Driver::settle},
        {"load", "load SCENE", &Driver::scene},
        {"drop", "drop FILE", &Driver::drop},
        {"change", "change SCENE", &Driver::scene},
        {"press", "press X Y", &Driver::pointer},
        {"move", "move X Y", &Driver::pointer},
        {"release", "release", &Driver::release},
        {"touch", "touch ID began|moved|ended X Y [ID began|moved|ended X Y ...]", &Driver::touch},
        {"tap", "tap PATH", &Driver::tap},
        {"tapworld", "tapworld X Y Z", &Driver::tapWorld},
        {"back", "back", &Driver::back},
        {"get", "get PATH", &Driver::get},
        {"tree", "tree [PATH [DEPTH]]", &Driver::treeCommand},
        {"find", "find NAME", &Driver::find},
        {"screen", "screen X Y Z", &Driver::screen},
        {"pref", "pref get|set int|float|string KEY VALUE, pref has KEY, pref del KEY", &Driver::pref},
        {"global", "global NAME, global set NAME VALUE", &Driver::global},
        {"ads", "ads ready rewarded|rewardedInterstitial|interstitial 0|1, ads answer 0|1, ads state", &Driver::ads},
        {"app", "app background|foreground", &Driver::appState},
        {"clock", "clock, clock set YYYY-MM-DD HH:MM:SS, clock system", &Driver::clock},
        {"seed", "seed [N]", &Driver::seed},
        {"last", "last share|gallery|url", &Driver::last},
        {"journal", "journal [FROM]", &Driver::journal},
        {"screenshot", "screenshot FILE", &Driver::screenshot},
        {"monkey", "monkey SEED EVENTS [TRACE]", &Driver::monkey},
        {"profile", "profile", &Driver::profile},
        {"help", "help", &Driver::help},
        {"quit", "quit", &Driver::quitCommand},
    };
    return table;
}

json Driver::run(const Args& args) {
    // Names must match exactly, including case. The handler is a pointer to a member function,
    // hence the call through this->*.
    for (const auto& c : commands())
        if (args[0] == c.name) return (this->*c.handler)(args);
    return fail("unknown command " + args[0]);
}

json Driver::monkey(const Args& args) {
    int seed = 0, events = 0;
    if ((args.size() != 3 && args.size() != 4) || !toInt(args[1], seed) || !toInt(args[2], events) || events < 0)
        return fail("monkey wants SEED EVENTS [TRACE]");
    // Closes the trace on every way out, including an exception from the run. While it holds null,
    // fclose is not called, and runMonkey is then given a null trace.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(nullptr, std::fclose);
    if (args.size() == 4) {
        trace.reset(std::fopen(args[3].c_str(), "w"));
        if (!trace) return fail("cannot write " + args[3]);
    }
    // A negative SEED is accepted and wraps in the cast: -1 becomes the largest 64-bit value, so
    // it still names one definite seed. The lambda lends the run the same screenRect that tap
    // uses.
    const MonkeyReport r = runMonkey(
        app_, static_cast<std::uint64_t>(seed), events,
        [this](const pg::GameObject& o, pg::Rect& rect) { return screenRect(o, rect); }, trace.get());
    json j{{"ok", true},         {"events", r.events},
           {"frames", r.frames}, {"seconds", r.seconds}, {"restarts", r.restarts},
           {"scenes", r.eventsByScene}, {"kinds", r.eventsByKind},
           {"residentKbAtEnd", r.residentKbAtEnd}, {"residentKbEvery100k", r.residentKbEvery100k},
           {"heapKbEvery100k", r.heapKbEvery100k}, {"heapKbAtEnd", r.heapKbAtEnd}};
    // The first 100,000 events fill what a run keeps (the library's images, fonts, sounds); growth
    // is the last full 100,000 against those.
    const auto& every = r.residentKbEvery100k;
    // Growth needs a first sample to compare with and a later one, and the first must not be zero
    // because it is the divisor. Samples of 200000 and 210000 KB give 5 percent. On shorter runs
    // both keys are absent.
    if (every.size() >= 2 && every.front() > 0) {
        j["residentKbAt100k"] = every.front();
        j["growthSince100kPercent"] =
            100.0 * static_cast<double>(every.back() - every.front()) / static_cast<double>(every.front());
    }
    return j;
}

json Driver::profile(const Args&) {
    const FrameCosts::Summary s = app_.frameCosts().take();
    return json{{"ok", true},
                {"frames", s.frames},
                {"medianMs", s.medianMs},
                {"p99Ms", s.p99Ms},
                {"maxMs", s.maxMs},
                {"allocationsPerFrame", s.allocationsPerFrame},
                {"maxAllocations", s.maxAllocations}};
}

json Driver::help(const Args&) {
    json list = json::array();
    for (const auto& c : commands()) list.push_back({{"name", c.name}, {"usage", c.usage}});
    return json{{"ok", true}, {"commands", list}};
}

json Driver::step(const Args& args) {
    const std::string& cmd = args[0];
    float n = 0;
    // The upper limit keeps the conversions below within an int: a million seconds is 60,000,000
    // frames.
    if (args.size() != 2 || !toFloat(args[1], n) || n < 0 || n > 1e6) return fail(cmd + " wants a count");
    // Seconds are converted at 60 frames each and rounded, so `seconds 2.5` runs 150 frames. A
    // frame count is cut to a whole number instead: `frames 2.9` runs 2.
    int frames = cmd == "frames" ? static_cast<int>(n) : static_cast<int>(std::lround(n * 60.0f));
    return advance(frames);
}

// Frames until nothing holds the scene loader (a save being written, a picture being built): the
// end of a spread-out save or build, and no frame more.
json Driver::settle(const Args& args) {
    int most = 600;
    if (args.size() > 2 || (args.size() == 2 && (!toInt(args[1], most) || most < 0))) return fail("settle wants a frame count");
    int frames = 0;
    // The cap, 600 frames unless given, ends the wait when a hold is never released. If nothing is
    // held at the start, no frame runs at all.
    while (LoadingScript::holds() > 0 && frames < most && !app_.quitRequested()) {
        app_.frame();
        ++frames;
    }
    // advance(0) adds the clock without another frame. In the answer "frames" is how many this
    // command ran, while "frame" is the engine's running count. "settled" is false if the cap or a
    // quit ended the loop while something was still held.
    json j = advance(0);
    j["frames"] = frames;
    j["settled"] = LoadingScript::holds() == 0;
    return j;
}

json Driver::drop(const Args& args) {
    if (args.size() != 2) return fail("drop wants a file");
    // As the window hands it over: taken at the start of the next frame.
    app_.engine().input().dropFile(args[1]);
    return advance(1);
}

json Driver::scene(const Args& args) {
    const std::string& cmd = args[0];
    pg::Engine& e = app_.engine();
    if (args.size() != 2) return fail(cmd + " wants a scene name");
    // Checked for both commands, so an unknown name is reported here and does not reach the engine
    // or the loader.
    if (!e.hasScene(args[1])) return fail("no scene named " + args[1]);
    // `load` calls the engine directly, while `change` goes through the game's own scene loader
    // and needs its instance to exist. Neither runs a frame, unlike the input commands, so a
    // client steps or settles afterwards.
    if (cmd == "load") {
        e.loadScene(args[1]);
        return ok();
    }
    if (!LoadingScript::instance) return fail("the scene loader is not running");
    LoadingScript::instance->ChangeScene(args[1]);
    return ok();
}

// press and move act on finger 0, the same finger that release, tap and `touch 0` use, so mixing
// these commands affects one shared contact.
json Driver::pointer(const Args& args) {
    pg::Vec2 p;
    if (!toPoint(args, 1, p)) return fail(args[0] + " wants X Y");
    if (args[0] == "press")
        app_.engine().input().fingerDown(0, p);
    else
        app_.engine().input().fingerMove(0, p);
    return advance(1);
}

json Driver::release(const Args&) {
    app_.engine().input().fingerUp(0);
    return advance(1);
}

json Driver::touch(const Args& args) {
    // Several fingers may move in the same frame, as in a pinch: "touch 0 moved X Y 1 moved X Y".
    pg::Input& in = app_.engine().input();
    // Each finger takes four words after the command name. "touch 0 moved 10 20 1 moved 30 40" has
    // 9 words, and 8 divides by 4. An ended finger needs its X and Y too.
    if (args.size() < 5 || (args.size() - 1) % 4 != 0) return fail("touch wants ID began|moved|ended X Y [ID ...]");
    // This first pass only checks. All fingers are validated before any is applied, so a mistake
    // in the second group cannot leave the first finger down after an error answer.
    for (std::size_t k = 1; k < args.size(); k += 4) {
        int id = 0;
        pg::Vec2 p;
        if (!toInt(args[k], id) || id < 0 || id > 9 || !toPoint(args, k + 2, p))
            return fail("touch wants ID began|moved|ended X Y [ID ...]");
        const std::string& phase = args[k + 1];
        if (phase != "began" && phase != "moved" && phase != "ended") return fail("touch phase is began, moved or ended");
    }
    // The second pass applies the input. The results of toInt and toPoint are ignored because the
    // same words passed the same checks above. All fingers are queued before the single frame at
    // the end, which makes them change together.
    for (std::size_t k = 1; k < args.size(); k += 4) {
        int id = 0;
        pg::Vec2 p;
        toInt(args[k], id);
        toPoint(args, k + 2, p);
        if (args[k + 1] == "began") in.fingerDown(id, p);
        else if (args[k + 1] == "moved") in.fingerMove(id, p);
        else in.fingerUp(id, p);
    }
    return advance(1);
}

json Driver::tapAt(pg::Vec2 c) {
    pg::Input& in = app_.engine().input();
    // Press and release are separated by a frame, so the game gets a frame with the finger down
    // before it sees it lifted. The answer comes from the frame after the release, with the tapped
    // point added as "at".
    in.fingerDown(0, c);
    advance(1);
    in.fingerUp(0, c);
    json j = advance(1);
    j["at"] = json::array({c.x, c.y});
    return j;
}

json Driver::tap(const Args& args) {
    if (args.size() < 2) return fail("tap wants a path");
    pg::GameObject* o = app_.engine().find(rest(args, 1));
    if (!o) return fail("no object at " + rest(args, 1));
    pg::Rect r;
    if (!screenRect(*o, r)) return fail("object has no screen rectangle: " + rest(args, 1));
    // The tap goes to the centre of the rectangle as a real touch, not to the object itself, so
    // something drawn over that point may receive it.
    return tapAt(r.center());
}

// A tap on a world point (a cell of a picture) without a round trip through `screen`.
json Driver::tapWorld(const Args& args) {
    pg::Vec3 w, s;
    if (args.size() != 4 || !toFloat(args[1], w.x) || !toFloat(args[2], w.y) || !toFloat(args[3], w.z))
        return fail("tapworld wants X Y Z");
    // Two separate cases share this answer: no hook has been installed, or the hook found no main
    // camera.
    if (!worldToScreenHook || !worldToScreenHook(w, s)) return fail("no main camera");
    return tapAt({s.x, s.y});
}

json Driver::back(const Args&) {
    app_.engine().input().pressBack();
    return advance(1);
}

json Driver::get(const Args& args) {
    if (args.size() < 2) return fail("get wants a path");
    pg::GameObject* o = app_.engine().find(rest(args, 1));
    if (!o) return fail("no object at " + rest(args, 1));
    return describe(*o);
}

json Driver::treeCommand(const Args& args) {
    pg::Engine& e = app_.engine();
    int depth = -1;
    json roots = json::array();
    if (args.size() >= 2) {
        // The path is a single word here because the next word is the depth, so a path with spaces
        // needs quotes, unlike in get and tap.
        std::string path = args[1];
        if (args.size() >= 3 && !toInt(args[2], depth)) return fail("tree depth is a number");
        pg::GameObject* o = e.find(path);
        if (!o) return fail("no object at " + path);
        roots.push_back(tree(*o, depth));
    } else {
        for (pg::GameObject* r : e.roots()) roots.push_back(tree(*r, depth));
    }
    return json{{"ok", true}, {"tree", roots}};
}

json Driver::find(const Args& args) {
    pg::Engine& e = app_.engine();
    if (args.size() < 2) return fail("find wants a name");
    std::string name = rest(args, 1);
    json paths = json::array();
    e.forEachObject([&](pg::GameObject& o) {
        // The whole name must match, including case. No match is not an error: the answer is an
        // empty list.
        if (o.name() != name) return;
        // Build a path that selects this very object: "#k" where siblings share a name.
        std::vector<std::string> segs;
        for (const pg::GameObject* cur = &o; cur; cur = cur->parent()) {
            // Counts the siblings with this name, the object itself included, so more than 1 means
            // that the name alone would be ambiguous.
            int same = 0;
            if (cur->parent()) {
                for (auto& s : cur->parent()->children())
                    if (s->name() == cur->name()) ++same;
            } else {
                for (auto* s : e.roots())
                    if (s->name() == cur->name()) ++same;
            }
            // The index counts among all siblings, not just those of the same name. Roots have no
            // parent to ask, so their place is looked up in the engine's list: with roots Light,
            // Cell and Cell, the last one becomes "#2".
            int idx = cur->parent() ? cur->siblingIndex() : -1;
            if (!cur->parent()) {
                auto roots = e.roots();
                for (std::size_t i = 0; i < roots.size(); ++i)
                    if (roots[i] == cur) idx = static_cast<int>(i);
            }
            segs.push_back(same > 1 ? "#" + std::to_string(idx) : cur->name());
        }
        std::string p;
        // The climb collected the segments from the object up to its root, so they are joined in
        // reverse to read from the root down.
        for (auto it = segs.rbegin(); it != segs.rend(); ++it) p += (p.empty() ? "" : "/") + *it;
        paths.push_back(p);
    });
    return json{{"ok", true}, {"paths", paths}};
}

json Driver::screen(const Args& args) {
    if (!worldToScreenHook) return fail("no main camera");
    float x, y, z;
    if (args.size() != 4 || !toFloat(args[1], x) || !toFloat(args[2], y) || !toFloat(args[3], z))
        return fail("screen wants X Y Z");
    // All three numbers are returned. The third tells whether the point is in view depth: the
    // rectangle code for world objects treats a negative one as behind the camera.
    pg::Vec3 s;
    if (!worldToScreenHook({x, y, z}, s)) return fail("no main camera");
    return json{{"ok", true}, {"screen", vec(s)}};
}

json Driver::pref(const Args& args) {
    auto& p = app_.prefs();
    auto argc = args.size();
    if (argc >= 2 && args[1] == "has" && argc == 3) return json{{"ok", true}, {"value", p.hasKey(args[2])}};
    if (argc >= 2 && args[1] == "del" && argc == 3) {
        p.deleteKey(args[2]);
        return ok();
    }
    // VALUE is required for get as well, where it is passed along with the key and must parse as
    // the given kind. String values may contain spaces, and "" stores an empty one. An argument
    // count that fits no form falls through to the usage text at the end.
    if (argc >= 5 && (args[1] == "get" || args[1] == "set")) {
        const std::string& kind = args[2];
        const std::string& key = args[3];
        std::string value = rest(args, 4);
        bool get = args[1] == "get";
        if (kind == "int") {
            int v;
            if (!toInt(value, v)) return fail("not an int: " + value);
            if (get) return json{{"ok", true}, {"value", p.getInt(key, v)}};
            return p.setInt(key, v) ? ok() : fail("could not store " + key);
        }
        if (kind == "float") {
            float v;
            if (!toFloat(value, v)) return fail("not a float: " + value);
            if (get) return json{{"ok", true}, {"value", p.getFloat(key, v)}};
            return p.setFloat(key, v) ? ok() : fail("could not store " + key);
        }
        if (kind == "string") {
            if (get) return json{{"ok", true}, {"value", p.getString(key, value)}};
            return p.setString(key, value) ? ok() : fail("could not store " + key);
        }
        return fail("pref kind is int, float or string");
    }
    return fail("pref get|set int|float|string KEY VALUE, pref has KEY, pref del KEY");
}

json Driver::global(const Args& args) {
    auto argc = args.size();
    if (argc < 2) return fail("global wants a field name");
    bool set = args[1] == "set";
    // A bare `global set` has no third word, so "set" itself is looked up as a name and reported
    // as an unknown field.
    const std::string& name = set ? (argc >= 3 ? args[2] : args[1]) : args[1];
    for (const auto& f : globalFields()) {
        if (name != f.name) continue;
        if (!set) return json{{"ok", true}, {"value", f.get()}};
        if (argc < 4) return fail("global set NAME VALUE");
        if (!f.set) return fail(name + " cannot be set");
        if (!f.set(rest(args, 3))) return fail("bad value for " + name);
        // The value is read back after setting, so the answer shows what the field now holds, not
        // the text that was sent.
        return json{{"ok", true}, {"value", f.get()}};
    }
    return fail("no global field " + name);
}

json Driver::ads(const Args& args) {
    auto argc = args.size();
    // Every form of this command works on the simulated mediator, so it is looked up before the
    // arguments are examined, and without one even a malformed command gets this answer.
    pg::SimulatedAds* sim = pg::Services::simulatedAds();
    if (!sim) return fail("the simulated ad mediator is not installed");
    if (argc == 4 && args[1] == "ready") {
        pg::AdKind kind;
        if (args[2] == "rewarded") kind = pg::AdKind::RewardedVideo;
        else if (args[2] == "rewardedInterstitial") kind = pg::AdKind::RewardedInterstitial;
        else if (args[2] == "interstitial") kind = pg::AdKind::Interstitial;
        else return fail("ad kind is rewarded, rewardedInterstitial or interstitial");
        if (args[3] != "0" && args[3] != "1") return fail("ads ready KIND 0|1");
        sim->setReady(kind, args[3] == "1");
        return ok();
    }
    if (argc == 3 && args[1] == "answer") {
        if (args[2] != "0" && args[2] != "1") return fail("ads answer 0|1");
        // The answer is refused when no ad is showing. Otherwise one frame runs before the reply,
        // while `ads ready` just sets the flag and runs none.
        if (!sim->answer(args[2] == "1")) return fail("no ad is being shown");
        return advance(1);
    }
    if (argc == 2 && args[1] == "state") {
        json j{{"ok", true}, {"showing", sim->showing()}, {"secondsLeft", sim->secondsLeft()},
               {"banner", sim->bannerVisible()}};
        // "kind" appears only while showingKind() has a value.
        if (auto k = sim->showingKind()) j["kind"] = std::string(pg::adKindName(*k));
        return j;
    }
    return fail("ads ready KIND 0|1, ads answer 0|1, ads state");
}

// The application-state notice, as the platform sends it when the game leaves the screen and comes back.
json Driver::appState(const Args& args) {
    if (args.size() != 2 || (args[1] != "background" && args[1] != "foreground"))
        return fail("app background|foreground");
    pg::Services::ads().notifyAppState(args[1] == "background" ? pg::AppState::Background : pg::AppState::Foreground);
    return advance(1);
}

// The device's local date and time; a set clock runs on with the frames from the time it was given.
json Driver::seed(const Args& args) {
    if (args.size() == 2) {
        int n = 0;
        // Negative numbers are refused here, as the cast below would turn them into huge seeds.
        // Without N the command changes nothing and just reports the current seed.
        if (!toInt(args[1], n) || n < 0) return fail("seed wants a number of 0 or more");
        app_.reseed(static_cast<std::uint64_t>(n));
    } else if (args.size() != 1) {
        return fail("seed wants [N]");
    }
    return json{{"ok", true}, {"seed", app_.seed()}};
}

// All accepted forms end by reporting the current time, so a plain `clock` only reads it. Date and
// time have to be two separate words: quoted together they make three words in all, which matches
// no form.
json Driver::clock(const Args& args) {
    if (args.size() == 2 && args[1] == "system") {
        pg::Services::setClock(nullptr);
    } else if (args.size() == 4 && args[1] == "set") {
        auto when = pg::parseDefault(args[2] + " " + args[3]);
        if (!when) return fail("clock set wants YYYY-MM-DD HH:MM:SS");
        // A manual clock that is already installed is set in place. Only when another kind is
        // active does a new one replace it.
        auto* manual = dynamic_cast<pg::ManualClock*>(&pg::Services::clock());
        if (manual)
            manual->set(*when);
        else
            pg::Services::setClock(std::make_shared<pg::ManualClock>(*when));
    } else if (args.size() != 1) {
        return fail("clock, clock set YYYY-MM-DD HH:MM:SS, clock system");
    }
    return json{{"ok", true}, {"now", pg::formatDefault(pg::Services::clock().now())}};
}

// The latest share, gallery save or opened address, and where a desktop service put its file.
json Driver::last(const Args& args) {
    pg::JournalKind kind;
    if (args.size() != 2) return fail("last share|gallery|url");
    if (args[1] == "share") kind = pg::JournalKind::Share;
    else if (args[1] == "gallery") kind = pg::JournalKind::Gallery;
    else if (args[1] == "url") kind = pg::JournalKind::Url;
    else return fail("last share|gallery|url");
    json j{{"ok", true}, {"text", nullptr}};
    // Walks the whole journal and overwrites "text" at each match, so the last entry of the kind
    // remains. Without one it stays null, and the command still answers ok.
    for (const auto& en : pg::Journal::instance().since(0))
        if (en.kind == kind) j["text"] = en.text;
    std::filesystem::path file;
    // Only the folder-based services know a file. With any other service the cast gives null, the
    // path stays empty and "file" is left out.
    if (kind == pg::JournalKind::Share)
        if (auto* sheet = dynamic_cast<pg::FolderShareSheet*>(&pg::Services::share())) file = sheet->lastFile();
    if (kind == pg::JournalKind::Gallery)
        if (auto* gallery = dynamic_cast<pg::FolderGallery*>(&pg::Services::gallery())) file = gallery->lastFile();
    if (!file.empty()) j["file"] = file.string();
    return j;
}

json Driver::journal(const Args& args) {
    int from = 0;
    if (args.size() >= 2 && (!toInt(args[1], from) || from < 0)) return fail("journal wants an index");
    json entries = json::array();
    for (const auto& en : pg::Journal::instance().since(static_cast<std::size_t>(from)))
        entries.push_back({{"index", en.index}, {"kind", std::string(pg::journalKindName(en.kind))}, {"text", en.text}});
    // "next" lets a client poll: passing it as FROM in the following call asks for entries from
    // that index on. Without FROM the listing starts at 0.
    return json{{"ok", true}, {"entries", entries}, {"next", pg::Journal::instance().nextIndex()}};
}

json Driver::screenshot(const Args& args) {
    if (args.size() < 2) return fail("screenshot wants a file");
    std::string err;
    if (!app_.screenshot(rest(args, 1), err)) return fail(err);
    return ok();
}

json Driver::quitCommand(const Args&) {
    // Only sets a flag. runDriver tests it before reading the next line, so this command's own
    // answer is still written.
    quit_ = true;
    return ok();
}

// Strictly one answer per command line, in order, until quit, the end of input or the game's own
// request to quit. A quit request raised during a command ends the loop after that command's
// answer is sent. The streams belong to the caller and are not closed here.
int runDriver(GameApp& app, std::FILE* in, std::FILE* out) {
    Driver d(app);
    std::string line;
    int ch;
    while (!d.quit() && !app.quitRequested()) {
        line.clear();
        while ((ch = std::fgetc(in)) != EOF && ch != '\n') line.push_back(static_cast<char>(ch));
        // A last line without a newline still runs, because the loop ends only when nothing was
        // read before the end of input.
        if (ch == EOF && line.empty()) break;
        // Blank lines get no answer at all, so a client must not wait for one.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        json answer = d.handle(line);
        // The replace handler puts a substitute character where a string is not valid UTF-8. The
        // default would throw, and this call is outside the try block in handle(). An indent of -1
        // keeps the object on one line, which the protocol relies on.
        std::string text = answer.dump(-1, ' ', false, json::error_handler_t::replace);
        std::fprintf(out, "%s\n", text.c_str());
        // Without the flush an answer could sit in the buffer of a pipe while the client waits for
        // it before sending its next command.
        std::fflush(out);
    }
    return 0;
}
