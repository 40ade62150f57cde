// Scene tree and component lifecycle contracts the screens lean on.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/journal.h"

using namespace pg;

namespace {

// Writes one "tag:hook" entry per lifecycle call into a log it does not own, so the vector must
// outlive every component that points at it. The tag is read when a hook runs, not when the
// component is added, so a changed tag shows in later entries.
struct Recorder : Component {
    std::vector<std::string>* log;
    std::string tag;
    Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    void awake() override { log->push_back(tag + ":awake"); }
    void onEnable() override { log->push_back(tag + ":enable"); }
    void start() override { log->push_back(tag + ":start"); }
    void update() override { log->push_back(tag + ":update"); }
    void lateUpdate() override { log->push_back(tag + ":late"); }
    void onDisable() override { log->push_back(tag + ":disable"); }
    void onDestroy() override { log->push_back(tag + ":destroy"); }
};

// Direct children only, in sibling order, which lets the tests compare a whole order in one
// expectation.
std::vector<std::string> names(const GameObject& o) {
    std::vector<std::string> out;
    for (auto& c : o.children()) out.push_back(c->name());
    return out;
}

}  // namespace

TEST(Lifecycle, HooksRunInOrderAcrossFrames) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still reports
    Engine engine;
    auto* o = GameObject::create("a");
    o->addComponent<Recorder>(&log, "a");
    // On an active object outside a scene build, awake and enable run inside addComponent, before
    // any step.
    EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable"}));
    engine.step();
    engine.step();
    // Switching the object off already reports the disable, so the destroy that follows must add
    // only "a:destroy" and not a second "a:disable".
    o->setActive(false);
    destroy(o);
    engine.step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:update", "a:late", "a:update",
                                             "a:late", "a:disable", "a:destroy"}));
}

TEST(Lifecycle, AComponentWithoutFrameHooksStillStartsAndEnds) {
    struct Still : Recorder {
        using Recorder::Recorder;
        // Opts out of the per-frame calls. Start, disable and destroy must still arrive, so the
        // expected log has no "s:update" or "s:late" but every other entry for s.
        bool usesFrameHooks() const override { return false; }
    };
    std::vector<std::string> log;
    Engine engine;
    auto* o = GameObject::create("a");
    o->addComponent<Still>(&log, "s");
    o->addComponent<Recorder>(&log, "r");
    engine.step();
    destroy(o);
    engine.step();
    // Hooks go phase by phase, not object by object: both starts come before the first update, and
    // both disables before the first destroy. The second "r:update" and "r:late" are there because
    // an object queued for destruction still gets the rest of its frame.
    EXPECT_EQ(log, (std::vector<std::string>{"s:awake", "s:enable", "r:awake", "r:enable", "s:start", "r:start", "r:update",
                                             "r:late", "r:update", "r:late", "s:disable", "r:disable", "s:destroy", "r:destroy"}));
}

TEST(Lifecycle, BuildDefersWakeUntilFieldsAreSet) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still reports
    Engine engine;
    // While the scene function runs, addComponent does not wake the component. Awake comes after
    // the function returns, so it sees the new tag and logs "X:awake", with "configured" ahead of
    // it.
    engine.registerScene("S", [&](Scene&) {
        auto* o = GameObject::create("x");
        auto& r = o->addComponent<Recorder>(&log, "x");
        log.push_back("configured");
        r.tag = "X";
    });
    engine.loadScene("S");
    EXPECT_EQ(log, (std::vector<std::string>{"configured", "X:awake", "X:enable"}));
}

TEST(Lifecycle, InactiveObjectWakesOnFirstActivation) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still reports
    Engine engine;
    auto* parent = GameObject::create("p");
    parent->setActive(false);
    auto* child = GameObject::create("c", parent);
    child->addComponent<Recorder>(&log, "c");
    // The child is active itself, but its inactive parent holds back even awake.
    EXPECT_TRUE(log.empty());
    engine.step();
    EXPECT_TRUE(log.empty());
    parent->setActive(true);
    engine.step();
    EXPECT_EQ(log, (std::vector<std::string>{"c:awake", "c:enable", "c:start", "c:update", "c:late"}));
}

TEST(SceneTree, DestroyIsDeferredToTheEndOfTheFrame) {
    Engine engine;
    // Destroys its victim from inside update, then reads the victim's name to show that the object
    // is still alive at that point. The pointer is cleared afterwards, so a later update cannot
    // touch an object that is gone.
    struct Killer : Component {
        GameObject* victim = nullptr;
        bool sawVictimAfterDestroy = false;
        void update() override {
            if (!victim) return;
            destroy(victim);
            sawVictimAfterDestroy = victim->name() == "victim";  // still readable this frame
            victim = nullptr;
        }
    };
    auto* victim = GameObject::create("victim");
    GameObject::create("child", victim);
    // Tracks whether the object is still alive: it tests true until the destroy is applied and
    // false after it. The raw victim pointer gives no such sign and must not be followed after the
    // step.
    ObjectRef ref(victim);
    auto& k = GameObject::create("k")->addComponent<Killer>();
    k.victim = victim;
    EXPECT_TRUE(ref);
    engine.step();  // destroy queued in update, applied at the end of the frame
    EXPECT_TRUE(k.sawVictimAfterDestroy);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.find("victim"), nullptr);
    // The child was never queued itself; it goes with its parent.
    EXPECT_EQ(engine.find("victim/child"), nullptr);
}

// One frame's destroys taken out together: siblings in creation order, a child queued before its
// parent, scene roots, and a destroy queued from a dying object's hook.
TEST(SceneTree, ManyDestroysInOneFrameEachEndOnceAndTheRestKeepTheirOrder) {
    // Queues another object from its own onDestroy, so a new destroy arrives while the queue is
    // already being worked through.
    struct Chain : Recorder {
        using Recorder::Recorder;
        GameObject* next = nullptr;
        void onDestroy() override {
            Recorder::onDestroy();
            if (next) destroy(next);
        }
    };
    std::vector<std::string> log;
    Engine engine;
    auto* root = GameObject::create("root");
    std::vector<GameObject*> kids;
    for (const char* n : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
        kids.push_back(GameObject::create(n, root));
        kids.back()->addComponent<Recorder>(&log, n);
    }
    // f1 sits under f and both are queued below, child first. It could end through its own request
    // or through its parent's, yet must report only one destroy.
    auto* fChild = GameObject::create("f1", kids[5]);
    fChild->addComponent<Recorder>(&log, "f1");
    auto* lone = GameObject::create("lone");
    // h is never queued directly; it goes only because lone's onDestroy asks for it.
    lone->addComponent<Chain>(&log, "lone").next = kids[7];
    auto* other = GameObject::create("other");
    other->addComponent<Recorder>(&log, "other");
    log.clear();
    // Nothing has started yet: the destroyed never start, the rest do.
    for (GameObject* o : {kids[1], kids[3], fChild, kids[5], lone}) destroy(o);
    // Applied by hand before the first step, so the doomed objects are gone before starts run.
    // This has to include h, which joins the queue only during this call, or it would log a start
    // in the step below.
    engine.applyDestroys();
    engine.step();
    EXPECT_EQ(names(*root), (std::vector<std::string>{"a", "c", "e", "g"}));
    EXPECT_EQ(engine.find("lone"), nullptr);
    EXPECT_NE(engine.find("other"), nullptr);
    auto count = [&](const std::string& entry) { return std::count(log.begin(), log.end(), entry); };
    for (const char* gone : {"b", "d", "f", "f1", "lone", "h"}) {
        EXPECT_EQ(count(std::string(gone) + ":destroy"), 1) << gone;
        EXPECT_EQ(count(std::string(gone) + ":start"), 0) << gone;
    }
    for (const char* kept : {"a", "c", "e", "g", "other"}) {
        EXPECT_EQ(count(std::string(kept) + ":start"), 1) << kept;
        EXPECT_EQ(count(std::string(kept) + ":destroy"), 0) << kept;
    }
    engine.step();
    // Two steps in total, so a survivor has exactly two updates: removing its siblings made it
    // neither skip one nor run twice.
    EXPECT_EQ(count("a:update"), 2);
}

TEST(SceneTree, SiblingOrder) {
    Engine engine;
    auto* root = GameObject::create("root");
    for (const char* n : {"a", "b", "c", "d"}) GameObject::create(n, root);
    // Each move works on the order left by the one before: a goes from first to last, then from
    // index 3 to 1, then c from index 2 to the front.
    root->child(0)->transform().setAsLastSibling();
    EXPECT_EQ(names(*root), (std::vector<std::string>{"b", "c", "d", "a"}));
    root->child(3)->transform().setSiblingIndex(1);
    EXPECT_EQ(names(*root), (std::vector<std::string>{"b", "a", "c", "d"}));
    root->child(2)->transform().setAsFirstSibling();
    EXPECT_EQ(names(*root), (std::vector<std::string>{"c", "b", "a", "d"}));
    // "#2" picks a child by zero-based position: in c, b, a, d that is a.
    EXPECT_EQ(engine.find("root/#2")->name(), "a");
    EXPECT_EQ(root->child(3)->siblingIndex(), 3);
}

TEST(SceneTree, ReparentKeepsWorldPlacementOrLocalValues) {
    Engine engine;
    auto* a = GameObject::create("a");
    a->transform().setLocalPosition({10, 0, 0});
    a->transform().setLocalScale({2, 2, 2});
    a->transform().setLocalEulerAngles({0, 0, 90});
    auto* b = GameObject::create("b");
    b->transform().setLocalPosition({1, 1, 0});

    // With true the world placement stays and the local values are recomputed: b remains at (1, 1)
    // with world scale 1 although its new parent is moved, turned and scaled by 2.
    b->transform().setParent(&a->transform(), true);
    Vec3 p = b->transform().position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 1, 1e-4);
    EXPECT_NEAR(b->transform().lossyScale().x, 1, 1e-4);
    EXPECT_EQ(b->parent(), a);

    auto* c = GameObject::create("c");
    c->transform().setLocalPosition({1, 0, 0});
    // With false the local values stay as they are, so the object moves in the world along with
    // its new parent.
    c->transform().setParent(&a->transform(), false);
    EXPECT_EQ(c->transform().localPosition(), (Vec3{1, 0, 0}));
    // Rotated 90 degrees about z and scaled 2: local x=1 lands 2 units up from the parent.
    p = c->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);

    // No cycles.
    a->transform().setParent(&c->transform());
    // c is already a child of a, so putting a under c would close a loop. The request has no
    // effect and a stays a root.
    EXPECT_EQ(a->parent(), nullptr);
}

TEST(SceneTree, PersistentObjectsSurviveSceneChanges) {
    Engine engine;
    engine.registerScene("One", [](Scene&) { GameObject::create("inOne"); });
    engine.registerScene("Two", [](Scene&) { GameObject::create("inTwo"); });
    engine.loadScene("One");
    auto* keeper = GameObject::create("keeper");
    // Made after "One" was loaded, keeper would otherwise belong to the scene being replaced. The
    // pointer comparison below shows that the same object survives, not a copy with the same name.
    engine.keepAcrossScenes(keeper);
    engine.loadScene("Two");
    EXPECT_EQ(engine.find("inOne"), nullptr);
    EXPECT_NE(engine.find("inTwo"), nullptr);
    EXPECT_EQ(engine.find("keeper"), keeper);
    EXPECT_EQ(engine.activeScene().name(), "Two");
}

TEST(SceneTree, AsyncLoadCompletesInALaterFrame) {
    Engine engine;
    engine.registerScene("Later", [](Scene&) { GameObject::create("here"); });
    auto op = engine.loadSceneAsync("Later");
    // The call only queues the load: the scene function has not run yet, so "here" does not exist
    // until the next step.
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.find("here"), nullptr);
    engine.step();
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(engine.find("here"), nullptr);
}
