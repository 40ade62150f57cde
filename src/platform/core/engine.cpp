// The frame loop, scene loading, component lifecycle dispatch and deferred destroys.
#include "platform/core/engine.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "platform/core/journal.h"
#include "platform/core/sequence.h"

namespace pg {

namespace {
// Runs the game frame by frame and decides when objects are woken, started, updated and destroyed.
// step() calls the stages in a fixed order, with registered systems between them. New components
// pass through wake(), which holds them back while a build is open; endBuild() releases them, and
// their start() waits for runStarts(). Destruction is staged as well: queueDestroy() marks,
// applyDestroys() runs the hooks, and freeBuried() then unlinks and frees whole subtrees together.
// gEngine points to the engine that hooks and instantiate() reach through Engine::current().
Engine* gEngine = nullptr;
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // The distribution includes both ends, so hi - 1 keeps hi out: range(0, 6) gives 0 to 5.
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(rng_);
}

float Random::range(float lo, float hi) {
    if (hi <= lo) return lo;
    // This distribution leaves out its upper end, so the bound is moved one float up to make hi
    // reachable; the min below caps the result at hi.
    std::uniform_real_distribution<float> d(lo, std::nextafter(hi, hi + 1.0f));
    return std::min(d(rng_), hi);
}

Engine::Engine()
    : scheduler_(std::make_unique<Scheduler>()),
      active_(std::make_unique<Scene>("")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    // Engines nest: the destructor puts the previous one back, so they must be destroyed in
    // reverse order of construction.
    previous_ = gEngine;
    gEngine = this;
    // Both start lists hold room from the outset, so the first component woken mid-frame does not allocate.
    pendingStart_.reserve(kStartListRoom);
    startBatch_.reserve(kStartListRoom);
}

Engine::~Engine() {
    ++building_;  // nothing wakes while we tear down
    destroyAllRoots(*active_);
    destroyAllRoots(*persistent_);
    // The scheduler has to outlive both teardowns, because destroyNow() stops sequences and
    // cancels invokes through it. gEngine is restored last, so hooks run by the teardown still
    // find this engine.
    scheduler_.reset();
    gEngine = previous_;
}

// Needs a living engine; exists() tells whether there is one.
Engine& Engine::current() { return *gEngine; }
bool Engine::exists() { return gEngine != nullptr; }

// ---------------- scenes ----------------

void Engine::registerScene(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }

bool Engine::hasScene(std::string_view name) const { return builders_.find(name) != builders_.end(); }

void Engine::loadScene(std::string_view name) {
    // Only one name is held, so the last call made within a frame wins.
    if (inFrame_)
        pendingLoad_ = std::string(name);
    else
        loadSceneNow(std::string(name));
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<SceneLoad>();
    op->name_ = std::string(name);
    op->requestedFrame_ = time_.frameCount;
    asyncLoads_.push_back(op);
    return op;
}

void Engine::loadSceneNow(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        log::error("no scene named \"" + name + "\"");
        return;
    }
    Journal::instance().record(JournalKind::Scene, name);
    // Wakes asked for while the old scene is torn down are only queued. The plain decrement
    // afterwards does not release them as endBuild() would; they wait until the new scene is
    // built.
    ++building_;
    destroyAllRoots(*active_);
    --building_;
    active_ = std::make_unique<Scene>(name);
    beginBuild();
    it->second(*active_);
    endBuild();
    // Systems hear of the scene after its components have woken, but before their start() has run.
    for (auto* s : systems_) s->sceneLoaded(*active_);
}

void Engine::applySceneLoads() {
    if (!pendingLoad_.empty()) {
        std::string name = std::move(pendingLoad_);
        // The request is cleared before loading, so a loadScene() made by the new scene's hooks is
        // kept for the end of the next frame.
        pendingLoad_.clear();
        loadSceneNow(name);
    }
    // At most one asynchronous load is taken per frame, and never in the frame that asked: a
    // request from frame 10 loads at the end of frame 11 at the earliest, a second one at the end
    // of frame 12.
    if (!asyncLoads_.empty() && time_.frameCount > asyncLoads_.front()->requestedFrame_) {
        auto op = asyncLoads_.front();
        asyncLoads_.erase(asyncLoads_.begin());
        loadSceneNow(op->name_);
        op->done_ = true;
    }
}

void Engine::keepAcrossScenes(GameObject* object) {
    if (!object) return;
    // releaseRoot() searches only the scene's root list, so a child must become a root first.
    if (object->parent_) object->transform_.setParent(nullptr, true);
    if (object->scene_ == persistent_.get()) return;
    auto self = releaseRoot(object);
    if (self) adoptRoot(std::move(self), persistent_.get());
}

void Engine::adoptRoot(std::unique_ptr<GameObject> object, Scene* scene, int index) {
    // Every object stores its scene, so the whole subtree is walked, not just the root.
    std::vector<GameObject*> stack{object.get()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = scene;
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    auto& list = scene->roots_;
    // An index of -1 or one past the end appends.
    if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
    list.insert(list.begin() + index, std::move(object));
}

std::unique_ptr<GameObject> Engine::releaseRoot(GameObject* object) {
    Scene* s = object->scene_;
    if (!s) return nullptr;
    auto& list = s->roots_;
    // The search runs from the back. A reverse iterator's base() lies one past its element, so
    // std::next(it).base() is the forward position of the element found.
    auto it = std::find_if(list.rbegin(), list.rend(), [&](auto& p) { return p.get() == object; });
    if (it == list.rend()) return nullptr;
    auto self = std::move(*it);
    list.erase(std::next(it).base());
    return self;
}

Scene* Engine::defaultSceneFor(GameObject*) { return active_.get(); }

// ---------------- lifecycle ----------------

void Engine::registerObject(GameObject* o) { objects_[o->id()] = o; }
void Engine::unregisterObject(GameObject* o) { objects_.erase(o->id()); }

void Engine::componentAttached(Component* c) {
    c->registered_ = true;
    // Components without frame hooks stay off the update list, yet wake() still queues their
    // start().
    if (c->usesFrameHooks()) components_.push_back(c);
}

void Engine::wake(Component* c) {
    // While a build is open the component is only noted, so that no hook sees a half-built
    // subtree.
    if (building_ > 0) {
        pendingWake_.push_back(c);
        return;
    }
    if (c->destroyQueued_ || !c->owner_->activeInHierarchy()) return;
    if (!c->awoken_) {
        // The flag is set before the hook, so a wake() made from inside awake() does not run it
        // twice.
        c->awoken_ = true;
        c->awake();
    }
    // The conditions are tested again because awake() may have disabled the component or queued
    // its destruction.
    if (c->enabled_ && !c->enabledCalled_ && !c->destroyQueued_ && c->owner_->activeInHierarchy()) {
        c->enabledCalled_ = true;
        c->onEnable();
        // A component switched off and on before its first start is listed twice; runStarts()
        // skips the second entry through started_.
        if (!c->started_) pendingStart_.push_back(c);
    }
}

void Engine::enableChanged(Component* c, bool now) {
    if (now) {
        wake(c);
        return;
    }
    // enabledCalled_ pairs the hooks: onDisable() runs only after an onEnable(), and a component
    // that never woke gets neither.
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        scheduler_->stopAll(c);
        c->onDisable();
    }
}

void Engine::endBuild() {
    if (--building_ > 0) return;
    while (!pendingWake_.empty()) {
        std::vector<Component*> batch;
        // Swapping the list out keeps the loop valid when a hook opens a build of its own and
        // queues more wakes.
        batch.swap(pendingWake_);
        for (Component* c : batch) wake(c);
    }
}

void Engine::runStarts() {
    if (pendingStart_.empty()) return;
    // The two lists trade places and both keep their capacity, so components woken mid-frame (a
    // stroke waking its brush) never make a frame allocate. Starts woken by a start wait for the next frame.
    startBatch_.swap(pendingStart_);
    // A scene's first frame may start hundreds; the list that fills next keeps the same room.
    if (pendingStart_.capacity() < startBatch_.capacity()) pendingStart_.reserve(startBatch_.capacity());
    for (std::size_t i = 0; i < startBatch_.size(); ++i) {
        Component* c = startBatch_[i];
        // Entries turn null when a component is destroyed while it waits here.
        if (!c || c->started_ || c->destroyQueued_) continue;
        if (!c->isActiveAndEnabled()) continue;  // starts when it is next enabled
        c->started_ = true;
        c->start();
    }
    startBatch_.clear();
}

void Engine::runUpdates(bool late) {
    ++iterating_;
    // The count is fixed up front, so components attached by a hook are not visited in this pass.
    // Indexing stays valid if the list grows, and iterating_ keeps compactComponents() from
    // shifting slots under the loop.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || !c->started_ || c->destroyQueued_ || !c->enabledCalled_) continue;
        if (late)
            c->lateUpdate();
        else
            c->update();
    }
    --iterating_;
}

void Engine::compactComponents() {
    if (!componentsDirty_ || iterating_ > 0) return;
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    componentsDirty_ = false;
}

// ---------------- frame ----------------

void Engine::step(float realDt) {
    inFrame_ = true;
    time_.frameCount += 1;
    time_.unscaledDeltaTime = realDt;
    time_.unscaledTime += realDt;
    // With realDt 0.02 and timeScale 0.5, game time moves 0.01; at timeScale 0 it stands still
    // while unscaledTime goes on.
    time_.deltaTime = realDt * time_.timeScale;
    time_.time += time_.deltaTime;

    input_.sample();
    // Indexed loops let a system add another system during its stage.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->eventStage();
    runStarts();
    runUpdates(false);
    scheduler_->resumeFrame();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->motionStage();
    runUpdates(true);
    // Destroys and loads are done before drawing, so drawStage() sees the scene that results from
    // them.
    applyDestroys();
    applySceneLoads();
    compactComponents();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->drawStage();
    scheduler_->resumeEndOfFrame();
    // Takes what drawStage() and the end-of-frame sequences queued. Scene loads are not repeated
    // here, so one requested that late waits for the end of the next frame.
    applyDestroys();
    inFrame_ = false;
}

void Engine::abandonFrame() {
    inFrame_ = false;
    // An exception skips the matching endBuild(); a count left above zero would make wake() queue
    // components without ever waking them.
    building_ = 0;
    pendingWake_.clear();
    pendingLoad_.clear();
}

void Engine::addSystem(EngineSystem* system) {
    // Adding a system twice has no effect. The list does not own its systems, so each must be
    // removed before it is destroyed.
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Engine::removeSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ---------------- lookup ----------------

std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> out;
    for (auto& r : active_->roots_) out.push_back(r.get());
    for (auto& r : persistent_->roots_) out.push_back(r.get());
    return out;
}

namespace {
// Accepts "#12" as 12; "#" alone and "#1a" are refused and are then looked up as names. "#-1"
// parses, which is why find() checks the range for roots.
bool childIndexSegment(std::string_view seg, int& index) {
    if (seg.size() < 2 || seg[0] != '#') return false;
    auto [p, ec] = std::from_chars(seg.data() + 1, seg.data() + seg.size(), index);
    return ec == std::errc() && p == seg.data() + seg.size();
}
}  // namespace

// Takes one segment at a time and keeps the first match, without going back to try a later object
// of the same name. For "HUD/#2/icon" it finds the root HUD, takes its child 2, then that child's
// first child named icon.
GameObject* Engine::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    auto slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    auto all = roots();
    GameObject* cur = nullptr;
    int idx = 0;
    if (childIndexSegment(seg, idx)) {
        if (idx >= 0 && idx < static_cast<int>(all.size())) cur = all[static_cast<std::size_t>(idx)];
    } else {
        for (GameObject* r : all)
            if (r->name() == seg) {
                cur = r;
                break;
            }
    }
    while (cur && !rest.empty()) {
        slash = rest.find('/');
        seg = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        GameObject* next = nullptr;
        if (childIndexSegment(seg, idx)) {
            next = cur->child(idx);
        } else {
            for (auto& c : cur->children())
                if (c->name() == seg) {
                    next = c.get();
                    break;
                }
        }
        cur = next;
    }
    return cur;
}

GameObject* Engine::findById(std::uint64_t id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second;
}

void Engine::forEachObject(const std::function<void(GameObject&)>& fn) const {
    std::vector<GameObject*> stack;
    auto all = roots();
    // Pushing in reverse makes the stack give parents before children and siblings in order.
    for (auto it = all.rbegin(); it != all.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Children are read after the callback, so those it adds to this object are visited too.
        // The callback may queue destroys but must not apply them, since the stack holds plain
        // pointers.
        fn(*o);
        for (int i = o->childCount() - 1; i >= 0; --i) stack.push_back(o->child(i));
    }
}

// ---------------- destroy ----------------

void Engine::queueDestroy(GameObject* object) {
    if (!object || object->destroyQueued_) return;
    // The mark makes repeated calls harmless. The components get their onDisable() later, in
    // destroyNow().
    object->destroyQueued_ = true;
    destroyQueue_.push_back(object);
}

void Engine::queueDestroy(Component* c) {
    if (!c || c->destroyQueued_) return;
    // Hooks stop at once; the component is removed at the end of the frame.
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        scheduler_->stopAll(c);
        c->onDisable();
    }
    // From here wake() refuses the component, so it cannot be enabled again before it is removed.
    c->destroyQueued_ = true;
    c->owner_->forgetComponentLookups();
    componentDestroyQueue_.push_back(c);
}

void Engine::queueDestroy(GameObject* object, float delaySeconds) {
    if (!object) return;
    if (delaySeconds <= 0) {
        queueDestroy(object);
        return;
    }
    // The id is kept instead of the pointer because the object may be gone by then. The delay runs
    // on game time: 2 seconds at timeScale 0.5 take 4 real ones.
    timedDestroys_.push_back({object->id(), time_.time + delaySeconds});
}

void Engine::applyDestroys() {
    if (!timedDestroys_.empty()) {
        for (auto& t : timedDestroys_) {
            // The small tolerance absorbs rounding in the summed frame times. Id 0 marks a
            // finished entry; real ids start at 1.
            if (t.id != 0 && time_.time + 1e-6 >= t.due) {
                if (GameObject* o = findById(t.id)) queueDestroy(o);
                t.id = 0;
            }
        }
        timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(),
                                            [](const TimedDestroy& t) { return t.id == 0; }),
                             timedDestroys_.end());
    }
    // Repeats until the queue is empty, so component destroys queued by these hooks are done in
    // the same call.
    while (!componentDestroyQueue_.empty()) {
        std::vector<Component*> batch;
        batch.swap(componentDestroyQueue_);
        for (Component* c : batch) destroyComponentNow(c);
    }
    while (!destroyQueue_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(destroyQueue_);
        // Ids guard against objects already gone with a destroyed parent.
        std::vector<std::uint64_t> ids;
        ids.reserve(batch.size());
        for (GameObject* o : batch) ids.push_back(o->id());
        for (std::uint64_t id : ids)
            if (GameObject* o = findById(id)) destroyNow(o);
    }
    freeBuried();
}

void Engine::destroyComponentNow(Component* c) {
    GameObject* o = c->owner_;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        scheduler_->stopAll(c);
        c->onDisable();
    }
    if (c->awoken_) c->onDestroy();
    // Repeated because onDisable() or onDestroy() may have started new sequences.
    scheduler_->stopAll(c);
    scheduler_->cancelInvoke(c, {});
    // Slots are nulled, not erased, so loops running over these lists keep their positions.
    std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
    std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
    std::replace(startBatch_.begin(), startBatch_.end(), c, static_cast<Component*>(nullptr));
    std::replace(pendingWake_.begin(), pendingWake_.end(), c, static_cast<Component*>(nullptr));
    componentsDirty_ = true;
    auto& list = o->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    // This frees the component, so c must not be used afterwards; the owner was saved at the top
    // for the last call.
    if (it != list.end()) list.erase(it);
    o->forgetComponentLookups();
}

void Engine::destroyNow(GameObject* object) {
    // Collect the subtree, then run hooks before anything is freed.
    std::vector<GameObject*> all;
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyQueued_ = true;
        all.push_back(o);
        for (auto& ch : o->children_)
            if (!ch->buried_) stack.push_back(ch.get());
    }
    // All onDisable() hooks of the subtree run before the first onDestroy(), while every object in
    // it still exists.
    for (GameObject* o : all) {
        o->forgetComponentLookups();
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            c->destroyQueued_ = true;
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                scheduler_->stopAll(c);
                c->onDisable();
            }
        }
    }
    for (GameObject* o : all) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_) {
                // Cleared first, so onDestroy() runs once per component.
                c->awoken_ = false;
                c->onDestroy();
            }
            scheduler_->stopAll(c);
            scheduler_->cancelInvoke(c, {});
        }
    }
    // Systems are told while the objects are still registered and linked, so they can still look
    // them up.
    for (std::size_t i = 0; i < systems_.size(); ++i)
        for (GameObject* o : all) systems_[i]->objectDestroyed(*o);
    for (GameObject* o : all) {
        unregisterObject(o);
        o->buried_ = true;
        for (auto& c : o->components_) c->buried_ = true;
    }
    // The subtree stays linked until freeBuried unlinks and frees everything destroyed in one sweep.
    if (GameObject* p = object->parent_) {
        if (!p->sweepQueued_) sweepParents_.push_back(p);
        p->sweepQueued_ = true;
    } else if (Scene* sc = object->scene_) {
        if (std::find(sweepScenes_.begin(), sweepScenes_.end(), sc) == sweepScenes_.end()) sweepScenes_.push_back(sc);
    }
    ++buriedCount_;
}

void Engine::destroyAllRoots(Scene& scene) {
    auto& roots = scene.roots_;
    // Hooks may create new roots during the teardown, so passes repeat until the scene is empty.
    // Each pass goes from the last root to the first and checks the index again, since the list
    // can change under it.
    while (!roots.empty()) {
        for (std::size_t i = roots.size(); i-- > 0;)
            if (i < roots.size() && !roots[i]->buried_) destroyNow(roots[i].get());
        freeBuried();
    }
}

void Engine::freeBuried() {
    // Pointers to buried components and objects are dropped from the lists below before the memory
    // goes.
    if (buriedCount_ == 0) return;
    buriedCount_ = 0;
    auto forget = [](std::vector<Component*>& list) {
        for (auto& c : list)
            if (c && c->buried_) c = nullptr;
    };
    forget(pendingStart_);
    forget(startBatch_);
    forget(pendingWake_);
    for (auto& slot : components_)
        if (slot && slot->buried_) {
            slot = nullptr;
            componentsDirty_ = true;
        }
    componentDestroyQueue_.erase(std::remove_if(componentDestroyQueue_.begin(), componentDestroyQueue_.end(),
                                                [](Component* c) { return !c || c->buried_; }),
                                 componentDestroyQueue_.end());
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [](GameObject* g) { return g->buried_; }),
                        destroyQueue_.end());
    // Holds ownership until every list is swept: a parent in sweepParents_ may itself be buried,
    // and must live until its own children are unlinked.
    std::vector<std::unique_ptr<GameObject>> gone;
    auto unlink = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        // The stable partition keeps the surviving siblings in order, on which "#k" paths depend.
        auto keep = std::stable_partition(list.begin(), list.end(), [](auto& p) { return !p->buried_; });
        for (auto it = keep; it != list.end(); ++it) gone.push_back(std::move(*it));
        list.erase(keep, list.end());
    };
    for (GameObject* p : sweepParents_) {
        p->sweepQueued_ = false;
        unlink(p->children_);
    }
    for (Scene* sc : sweepScenes_) unlink(sc->roots_);
    sweepParents_.clear();
    sweepScenes_.clear();
    gone.clear();
    compactComponents();
}

GameObject* instantiate(const Template& tmpl, GameObject* parent) {
    if (!tmpl.build) return nullptr;
    Engine& e = Engine::current();
    e.beginBuild();
    GameObject* root = tmpl.build(parent);
    // Outside any other build, awake() and onEnable() have run by the time this returns. Inside
    // one, the components wait for the outermost endBuild().
    e.endBuild();
    return root;
}

GameObject* instantiate(const Template& tmpl, Transform* parent) {
    return instantiate(tmpl, parent ? &parent->gameObject() : nullptr);
}

}  // namespace pg
