// The automation driver: one command per line in, one JSON object per line out.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"

namespace pg {
class GameObject;
}
class GameApp;

class Driver {
public:
    explicit Driver(GameApp& app);

    // Runs one command line; the answer is {"ok":true,...} or {"ok":false,"error":"..."}.
    nlohmann::json handle(std::string_view line);
    bool quit() const { return quit_; }

    // Modules that know a kind of component add what it shows to "get" (text, colour, fill...).
    using Inspector = std::function<void(const pg::GameObject&, nlohmann::json&)>;
    static void addInspector(Inspector inspector);
    // The screen rectangle of an object (UI rect or projected bounds), if it has one.
    using RectFinder = std::function<bool(const pg::GameObject&, pg::Rect&)>;
    static void addRectFinder(RectFinder finder);

    // Installed with the rendering model's inspectors.
    static inline std::function<bool(pg::Vec3 world, pg::Vec3& screen)> worldToScreenHook;

private:
    using Args = std::vector<std::string>;
    struct Command {
        const char* name;
        const char* usage;
        nlohmann::json (Driver::*handler)(const Args& args);
    };
    static const std::vector<Command>& commands();

    nlohmann::json run(const Args& args);
    nlohmann::json step(const Args& args);
    nlohmann::json settle(const Args& args);
    nlohmann::json scene(const Args& args);
    nlohmann::json pointer(const Args& args);
    nlohmann::json release(const Args& args);
    nlohmann::json touch(const Args& args);
    nlohmann::json tap(const Args& args);
    nlohmann::json tapWorld(const Args& args);
    nlohmann::json back(const Args& args);
    nlohmann::json drop(const Args& args);
    nlohmann::json get(const Args& args);
    nlohmann::json treeCommand(const Args& args);
    nlohmann::json find(const Args& args);
    nlohmann::json screen(const Args& args);
    nlohmann::json pref(const Args& args);
    nlohmann::json global(const Args& args);
    nlohmann::json ads(const Args& args);
    nlohmann::json appState(const Args& args);
    nlohmann::json clock(const Args& args);
    nlohmann::json seed(const Args& args);
    nlohmann::json last(const Args& args);
    nlohmann::json journal(const Args& args);
    nlohmann::json screenshot(const Args& args);
    nlohmann::json help(const Args& args);
    nlohmann::json monkey(const Args& args);
    nlohmann::json profile(const Args& args);
    nlohmann::json quitCommand(const Args& args);

    nlohmann::json tapAt(pg::Vec2 screenPoint);
    nlohmann::json advance(int frames);
    nlohmann::json describe(const pg::GameObject& o) const;
    nlohmann::json tree(const pg::GameObject& o, int depth) const;
    bool screenRect(const pg::GameObject& o, pg::Rect& rect) const;

    GameApp& app_;
    bool quit_ = false;
};

// Reads commands from in until "quit" or end of input, answering on out.
int runDriver(GameApp& app, std::FILE* in, std::FILE* out);
