// The scene tree: objects with names, tags, an active flag, ordered children, a transform and components.
#pragma once

#include <array>
#include <cstdint>
#include <typeinfo>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace pg {

class Engine;
class GameObject;
class Component;
class Scene;

// Placement of an object relative to its parent. The hierarchy itself lives in GameObject; the
// transform is its spatial view (world placement is computed on demand and cached).
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;
    // Re-parent. With worldPositionStays the world placement is kept; otherwise the local values are.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();

    int childCount() const;
    Transform* getChild(int index) const;
    int getSiblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();
    // Child by name path "a/b/c" below this transform (active or not); nullptr if none.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
    Vec3 lossyScale() const;

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vec3 transformPoint(Vec3 p) const { return localToWorldMatrix().multiplyPoint(p); }
    Vec3 inverseTransformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 transformVector(Vec3 v) const { return localToWorldMatrix().multiplyVector(v); }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }

    void translate(Vec3 delta) { setLocalPosition(localPosition_ + delta); }
    void rotate(Vec3 eulerDeg) { setLocalRotation(localRotation_ * Quat::euler(eulerDeg)); }
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 target, Vec3 worldUp = {0, 1, 0});

    // Bumped whenever this transform or an ancestor moves; renderers use it to skip unchanged work.
    std::uint64_t revision() const { return revision_; }

private:
    friend class GameObject;
    void markDirty();

    GameObject* owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{};
    mutable bool dirty_ = true;
    std::uint64_t revision_ = 0;
};

// Behaviour attached to an object. Hooks run in this order: awake (when created and its object is
// active), onEnable, start (before its first frame), update and lateUpdate every frame, onDisable,
// onDestroy. Sequences and delayed calls started by a component die with it.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Sequence and delayed-call helpers (implemented in sequence.cpp).
    std::uint64_t startSequence(class Sequence sequence);
    void stopSequence(std::uint64_t handle);
    void stopAllSequences();
    // Run fn after delaySeconds of game time, under a name that cancelInvoke can refer to.
    void invoke(std::string_view name, float delaySeconds, std::function<void()> fn);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // False for a component with neither update nor lateUpdate: the engine then leaves it out of
    // its every-frame walk, so thousands of such components (the blocks of a model) cost a frame
    // nothing. Asked once, when the component is attached.
    virtual bool usesFrameHooks() const { return true; }

    // Pointer hooks for objects with a collider: down on it, every frame the pointer is over it,
    // up after a down on it, and entering it.
    virtual void pointerDown() {}
    virtual void pointerOver() {}
    virtual void pointerUp() {}
    virtual void pointerEnter() {}
    virtual void pointerExit() {}

    template <class T>
    T* getComponent() const;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran and onDisable has not
    bool destroyQueued_ = false;
    bool registered_ = false;
    bool buried_ = false;  // destroyed, freed once the engine has swept its lists
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    // New object under parent (or a root of the engine's active scene).
    static GameObject* create(std::string name, GameObject* parent = nullptr);
    static GameObject* create(std::string name, Transform* parent) {
        return create(std::move(name), parent ? &parent->gameObject() : nullptr);
    }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    std::uint64_t id() const { return id_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    GameObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int index) const;
    int siblingIndex() const;
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    Scene* scene() const { return scene_; }

    // Destroy is queued and applied at the end of the frame.
    bool destroyQueued() const { return destroyQueued_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    // Lookups are remembered per type (hits and misses) until the object's components change:
    // the interface asks the same few questions of the same objects every frame.
    template <class T>
    T* getComponent() const {
        const std::type_info* key = &typeid(T);
        for (const auto& e : lookupCache_)
            if (e.type == key) return static_cast<T*>(e.found);
        T* found = nullptr;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) {
                found = t;
                break;
            }
        auto& slot = lookupCache_[lookupNext_];
        lookupNext_ = static_cast<std::uint8_t>((lookupNext_ + 1) % kLookupCache);
        slot.type = key;
        slot.found = found;  // a T*, kept untyped: T may be an interface beside Component
        return found;
    }
    void forgetComponentLookups() const {
        for (auto& e : lookupCache_) e = {};
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) out.push_back(t);
        for (auto& ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Path from the root, names joined by "/".
    std::string path() const;

private:
    friend class Transform;
    friend class Engine;
    friend class Scene;
    GameObject(std::string name, std::uint64_t id);
    void attach(std::unique_ptr<Component> c);
    void setParentRaw(GameObject* newParent, int index);
    void propagateActive(bool becameActive);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    std::uint64_t id_;
    bool active_ = true;
    bool destroyQueued_ = false;
    bool buried_ = false;  // destroyed, freed once the engine has swept its lists
    bool sweepQueued_ = false;  // holds buried children the engine's next sweep unlinks
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
    struct Lookup {
        const std::type_info* type = nullptr;
        void* found = nullptr;
    };
    static constexpr std::size_t kLookupCache = 8;
    mutable std::array<Lookup, kLookupCache> lookupCache_{};
    mutable std::uint8_t lookupNext_ = 0;
};

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

// Destroy an object (with its subtree) or a component at the end of the frame.
void destroy(GameObject* object);
void destroy(Component* component);
// Same, after a delay in game seconds.
void destroy(GameObject* object, float delaySeconds);

// Weak reference to an object: tells whether it is still alive, without owning it.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const GameObject* o) : id_(o ? o->id() : 0) {}  // NOLINT: implicit by design
    GameObject* get() const;
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const { return get(); }
    std::uint64_t id() const { return id_; }

private:
    std::uint64_t id_ = 0;
};

}  // namespace pg
