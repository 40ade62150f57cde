// Scene tree objects, transforms and component lifecycle plumbing.
#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/sequence.h"

namespace pg {

// ---------------- Transform ----------------

Transform* Transform::parent() const {
    return owner_->parent_ ? &owner_->parent_->transform_ : nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent()) t = t->parent();
    return t;
}

int Transform::childCount() const { return owner_->childCount(); }

Transform* Transform::getChild(int index) const {
    GameObject* c = owner_->child(index);
    return c ? &c->transform_ : nullptr;
}

int Transform::getSiblingIndex() const { return owner_->siblingIndex(); }

void Transform::setSiblingIndex(int index) {
    auto& list = owner_->parent_ ? owner_->parent_->children_ : owner_->scene_->roots_;
    int cur = owner_->siblingIndex();
    // -1 means the list does not hold this object. Past this line it has at least one entry, so
    // the clamp range 0..n - 1 is valid.
    if (cur < 0) return;
    int n = static_cast<int>(list.size());
    index = std::clamp(index, 0, n - 1);
    if (index == cur) return;
    // Take ownership out before erasing, or erase would delete the object. The index counts in the
    // list without it: moving A to 2 in A B C D leaves B C D, then gives B C A D.
    auto mine = std::move(list[static_cast<std::size_t>(cur)]);
    list.erase(list.begin() + cur);
    list.insert(list.begin() + index, std::move(mine));
}

void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }
void Transform::setAsFirstSibling() { setSiblingIndex(0); }

// Goes down one name per pass: for "a/b" it matches a, keeps "b", then matches b below it. The
// first child in order wins among equal names, and an empty path returns this transform.
Transform* Transform::find(std::string_view path) const {
    const GameObject* cur = owner_;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        // npos + 1 wraps to 0 and would keep the whole path, so the last segment needs its own
        // case.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name_ == seg) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(&cur->transform_);
}

// Counts the transform itself as its own child, and setParent relies on that to refuse an object
// as its own parent.
bool Transform::isChildOf(const Transform& other) const {
    for (const GameObject* o = owner_; o; o = o->parent_)
        if (&o->transform_ == &other) return true;
    return false;
}

// Keeps the rule that everything below a dirty transform is dirty too. localToWorldMatrix does its
// part by cleaning the ancestors before it clears its own flag.
void Transform::markDirty() {
    // Stop at a subtree already marked: its children were marked with it.
    if (dirty_) {
        ++revision_;
        return;
    }
    dirty_ = true;
    ++revision_;
    for (auto& c : owner_->children_) c->transform_.markDirty();
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    markDirty();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    markDirty();
}

// Recomputes only what is stale: the recursion climbs until it meets a clean ancestor or the root.
// The parent matrix stands on the left, so the local placement applies first.
const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
        if (Transform* p = parent())
            world_ = p->localToWorldMatrix() * local;
        else
            world_ = local;
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    const Mat4& m = localToWorldMatrix();
    return {m.m[12], m.m[13], m.m[14]};
}

void Transform::setPosition(Vec3 p) {
    if (Transform* par = parent())
        setLocalPosition(par->inverseTransformPoint(p));
    else
        setLocalPosition(p);
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
    return q;
}

void Transform::setRotation(Quat q) {
    // With parent rotation P this stores inverse(P) * q, so that rotation() yields P * inverse(P)
    // * q = q.
    if (Transform* p = parent())
        setLocalRotation(p->rotation().inverse() * q);
    else
        setLocalRotation(q);
}

// Per-axis product up the chain: 2 under a parent of 3 gives 6. Rotations are ignored, so it is
// inexact for a rotated object under a non-uniform scale.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) s = Vec3::scale(s, p->localScale_);
    return s;
}

Vec3 Transform::inverseTransformPoint(Vec3 p) const {
    return localToWorldMatrix().inverse().multiplyPoint(p);
}

// Turns both the offset from point and the object's own orientation. At (3, 0, 0), half a turn
// about y around (1, 0, 0) takes the offset (2, 0, 0) to (-2, 0, 0) and the position to (-1, 0,
// 0).
void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::angleAxis(degrees, axis);
    Vec3 pos = position();
    setPosition(point + q * (pos - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 f = (target - position()).normalized();
    if (f.length() < 1e-6f) return;
    Vec3 r = Vec3::cross(worldUp, f).normalized();
    // Looking straight along worldUp makes the cross product zero. With the default up, the x axis
    // is still perpendicular to f, so u comes out at unit length.
    if (r.length() < 1e-6f) r = {1, 0, 0};
    Vec3 u = Vec3::cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    float m00 = r.x, m11 = u.y, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // Each branch takes one component from the diagonal and divides the rest by s, four times that
    // component; picking a large one keeps s away from zero. Facing -z gives r = (-1, 0, 0), u =
    // (0, 1, 0) and trace -1, so the m11 branch runs with s = 4 and q = (0, 1, 0, 0), half a turn
    // about y.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    setRotation(q.normalized());
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    GameObject* np = newParent ? &newParent->gameObject() : nullptr;
    if (np == owner_->parent_) return;
    if (np && newParent->isChildOf(*this)) return;  // would make a cycle
    // World placement must be read before setParentRaw changes the parent chain it is computed
    // from.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    owner_->setParentRaw(np, -1);
    if (worldPositionStays) {
        if (newParent) {
            localPosition_ = newParent->inverseTransformPoint(wp);
            localRotation_ = (newParent->rotation().inverse() * wr).normalized();
            Vec3 ps = newParent->lossyScale();
            // Division cannot undo a parent axis scaled to zero, so the world scale is kept there;
            // otherwise 6 under a parent of 2 becomes 3.
            auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
            localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    dirty_ = false;  // force a full re-mark below
    markDirty();
}

// ---------------- Component ----------------

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored in any case; propagateActive brings the engine in once an inactive object
    // becomes active.
    if (!owner_ || !owner_->activeInHierarchy() || destroyQueued_) return;
    Engine::current().enableChanged(this, enabled);
}

// ---------------- GameObject ----------------

GameObject::GameObject(std::string name, std::uint64_t id) : name_(std::move(name)), id_(id), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::create(std::string name, GameObject* parent) {
    Engine& e = Engine::current();
    std::unique_ptr<GameObject> o(new GameObject(std::move(name), e.nextObjectId()));
    GameObject* raw = o.get();
    e.registerObject(raw);
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        parent->children_.push_back(std::move(o));
    } else {
        e.adoptRoot(std::move(o), e.defaultSceneFor(nullptr));
    }
    return raw;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (active_ == active) return;
    // Under an inactive ancestor the own flag has no effect, so the state is compared before and
    // after and propagation runs only on a real change.
    bool wasInHierarchy = activeInHierarchy();
    active_ = active;
    bool nowInHierarchy = activeInHierarchy();
    if (wasInHierarchy != nowInHierarchy) propagateActive(nowInHierarchy);
}

void GameObject::propagateActive(bool becameActive) {
    // This object and every descendant whose own flag is on changes state.
    Engine& e = Engine::current();
    // The size is read again on each pass, so a hook that adds a component cannot leave a stale
    // iterator behind.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyQueued_) continue;
        if (becameActive) {
            e.wake(c);
        } else if (c->enabled_) {
            e.enableChanged(c, false);
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        GameObject* ch = children_[i].get();
        if (ch->active_) ch->propagateActive(becameActive);
    }
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Otherwise a remembered miss for this type would hide the new component.
    forgetComponentLookups();
    Engine& e = Engine::current();
    e.componentAttached(raw);
    if (activeInHierarchy()) e.wake(raw);
}

// Moves the owning pointer from one list to another; in between, self is the sole owner. An index
// of -1 or out of range appends.
void GameObject::setParentRaw(GameObject* newParent, int index) {
    Engine& e = Engine::current();
    std::unique_ptr<GameObject> self;
    bool wasActive = activeInHierarchy();
    if (parent_) {
        auto& list = parent_->children_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
        self = std::move(*it);
        list.erase(it);
    } else {
        self = e.releaseRoot(this);
    }
    if (newParent) {
        parent_ = newParent;
        auto& list = newParent->children_;
        if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
        list.insert(list.begin() + index, std::move(self));
        // Objects follow their parent's scene; a whole subtree shares one, so a move within a scene
        // (a car to another lane) has nothing to walk.
        std::vector<GameObject*> stack;
        if (scene_ != newParent->scene_) stack.push_back(this);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            o->scene_ = newParent->scene_;
            for (auto& ch : o->children_) stack.push_back(ch.get());
        }
    } else {
        parent_ = nullptr;
        e.adoptRoot(std::move(self), scene_ ? scene_ : e.defaultSceneFor(nullptr), index);
    }
    bool nowActive = activeInHierarchy();
    // Runs last, when parent, scene and order are settled, so hooks see the new place. Moving an
    // active object under an inactive parent disables its components here.
    if (wasActive != nowActive) propagateActive(nowActive);
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

// ---------------- destroy and refs ----------------

void destroy(GameObject* object) {
    if (object) Engine::current().queueDestroy(object);
}
void destroy(Component* component) {
    if (component) Engine::current().queueDestroy(component);
}
void destroy(GameObject* object, float delaySeconds) {
    if (object) Engine::current().queueDestroy(object, delaySeconds);
}

GameObject* ObjectRef::get() const {
    // An id of 0 means no object, and the engine may be gone before the reference is.
    if (id_ == 0 || !Engine::exists()) return nullptr;
    GameObject* o = Engine::current().findById(id_);
    // An object queued for destruction already counts as gone, though it has not been deleted yet.
    return (o && !o->destroyQueued()) ? o : nullptr;
}

}  // namespace pg
