// The engine: scenes by name, the frame loop in its fixed order, time, input and registered systems.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/object.h"

namespace pg {

class Scheduler;

// Game time is scaled by timeScale (0 pauses it); real time is not.
struct Time {
    double time = 0;
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    std::uint64_t frameCount = 0;
};

// A loaded scene: its name and its root objects in order.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    GameObject* root(int i) const { return roots_[static_cast<std::size_t>(i)].get(); }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// A named factory that builds a subtree under a parent and returns its root.
struct Template {
    std::string name;
    std::function<GameObject*(GameObject* parent)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

// Build a template's subtree. Its components wake (awake, onEnable) after the whole subtree and the
// caller's field set-up in the factory are done, as if it had been loaded.
GameObject* instantiate(const Template& tmpl, GameObject* parent = nullptr);
GameObject* instantiate(const Template& tmpl, Transform* parent);

// The state of an asynchronous scene load.
class SceneLoad {
public:
    bool isDone() const { return done_; }
    const std::string& sceneName() const { return name_; }

private:
    friend class Engine;
    std::string name_;
    bool done_ = false;
    std::uint64_t requestedFrame_ = 0;
};

// Systems plug into fixed places of the frame (events, motion, drawing) and hear about destroys.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void eventStage() {}    // after input is sampled, before update hooks
    virtual void motionStage() {}   // after sequences, before after-frame hooks
    virtual void drawStage() {}     // after destroys are applied
    virtual void objectDestroyed(GameObject&) {}
    virtual void sceneLoaded(Scene&) {}
};

class Random {
public:
    static constexpr std::uint64_t kDefaultSeed = 12345;
    explicit Random(std::uint64_t seed = kDefaultSeed) : rng_(seed) {}
    void seed(std::uint64_t s) { rng_.seed(s); }
    // Integer in [lo, hi); lo when hi <= lo.
    int range(int lo, int hi);
    // Real in [lo, hi].
    float range(float lo, float hi);
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 rng_;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine in use (the one constructed last and still alive).
    static Engine& current();
    static bool exists();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Scheduler& scheduler() { return *scheduler_; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int w, int h) { screenWidth_ = w; screenHeight_ = h; }

    // --- scenes ---
    using SceneBuilder = std::function<void(Scene&)>;
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    // Load now: outside a frame it happens before returning; inside a frame, at the end of it.
    void loadScene(std::string_view name);
    // Load in a later frame; the returned state reports when the scene is loaded and shown.
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // Objects that survive scene changes; the object becomes a root of the persistent scene.
    void keepAcrossScenes(GameObject* object);

    // --- frame ---
    // One frame of realDt seconds (the headless clock passes 1/60).
    void step(float realDt = 1.0f / 60.0f);
    bool inFrame() const { return inFrame_; }
    // After a fault (an exception) cut a frame or a scene's build short: the engine is out of the
    // frame and of every build, so that the next scene can be loaded at once.
    void abandonFrame();

    // --- systems ---
    void addSystem(EngineSystem* system);
    void removeSystem(EngineSystem* system);

    // While building (scenes, templates), components wake only when the outermost build ends.
    void beginBuild() { ++building_; }
    void endBuild();

    // --- lookup ---
    // Root objects of the active scene, then of the persistent one.
    std::vector<GameObject*> roots() const;
    // Path of names from a root, "/" between; a segment "#k" is child k.
    GameObject* find(std::string_view path) const;
    GameObject* findById(std::uint64_t id) const;
    void forEachObject(const std::function<void(GameObject&)>& fn) const;

    // --- destroy ---
    void queueDestroy(GameObject* object);
    void queueDestroy(Component* component);
    void queueDestroy(GameObject* object, float delaySeconds);
    // Everything queued so far, now (the frame loop calls this after the after-frame hooks).
    void applyDestroys();

    // --- internal, used by GameObject and Component ---
    std::uint64_t nextObjectId() { return ++lastId_; }
    void registerObject(GameObject* o);
    void unregisterObject(GameObject* o);
    void componentAttached(Component* c);
    void wake(Component* c);  // awake + onEnable now or at the end of the build
    void enableChanged(Component* c, bool nowActiveAndEnabled);
    void adoptRoot(std::unique_ptr<GameObject> object, Scene* scene, int index = -1);
    std::unique_ptr<GameObject> releaseRoot(GameObject* object);
    Scene* defaultSceneFor(GameObject* parent);

private:
    void runStarts();
    void runUpdates(bool late);
    void applySceneLoads();
    void loadSceneNow(const std::string& name);
    void destroyNow(GameObject* object);
    void destroyComponentNow(Component* c);
    void freeBuried();
    void destroyAllRoots(Scene& scene);
    void compactComponents();

    Time time_;
    Input input_;
    Random random_;
    std::unique_ptr<Scheduler> scheduler_;
    int screenWidth_ = 1080;
    int screenHeight_ = 1920;

    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::shared_ptr<SceneLoad>> asyncLoads_;
    std::string pendingLoad_;

    std::vector<EngineSystem*> systems_;
    std::vector<Component*> components_;  // every live component, creation order; null = removed
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;  // the starts being run this frame
    static constexpr std::size_t kStartListRoom = 64;
    bool componentsDirty_ = false;
    int iterating_ = 0;

    int building_ = 0;
    std::vector<Component*> pendingWake_;

    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    // Subtrees destroyNow took out stay alive and linked until one sweep of the lists above forgets
    // them all, so tearing down many objects costs one pass rather than one pass per object.
    std::vector<GameObject*> sweepParents_;
    std::vector<Scene*> sweepScenes_;
    std::size_t buriedCount_ = 0;
    struct TimedDestroy {
        std::uint64_t id;
        double due;
    };
    std::vector<TimedDestroy> timedDestroys_;

    std::unordered_map<std::uint64_t, GameObject*> objects_;
    std::uint64_t lastId_ = 0;
    bool inFrame_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace pg
