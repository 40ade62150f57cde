// Listener lists for widget notices (clicks, value changes) and a safe reference to a component.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace pg {

using UiListenerId = std::uint64_t;

// Listeners run in the order they were added. Adding or removing inside a notice is allowed: the
// notice goes to the listeners present when it started, minus any removed on the way.
template <class... Args>
class UiEvent {
public:
    UiListenerId addListener(std::function<void(Args...)> fn) {
        if (!fn) return 0;
        listeners_.push_back({++lastId_, std::make_shared<std::function<void(Args...)>>(std::move(fn))});
        return lastId_;
    }
    void removeListener(UiListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->id == id) {
                listeners_.erase(it);
                return;
            }
    }
    void removeAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void invoke(Args... args) {
        if (listeners_.empty()) return;
        auto snapshot = listeners_;
        for (auto& l : snapshot) {
            if (!contains(l.id)) continue;
            (*l.fn)(args...);
        }
    }

private:
    struct Listener {
        UiListenerId id;
        std::shared_ptr<std::function<void(Args...)>> fn;
    };
    bool contains(UiListenerId id) const {
        for (auto& l : listeners_)
            if (l.id == id) return true;
        return false;
    }
    std::vector<Listener> listeners_;
    UiListenerId lastId_ = 0;
};

// A component held by another one: empty once the component or its object is gone, so a widget
// never touches a graphic or a content that the scene already destroyed.
template <class T>
class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(T* c) { reset(c); }  // NOLINT: implicit by design
    void reset(T* c) {
        ptr_ = c;
        object_ = c ? ObjectRef(&static_cast<const Component*>(c)->gameObject()) : ObjectRef();
    }
    T* get() const {
        if (!ptr_) return nullptr;
        GameObject* o = object_.get();
        if (!o) return nullptr;
        for (auto& c : o->components())
            if (c.get() == static_cast<const Component*>(ptr_)) return ptr_;
        return nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* ptr_ = nullptr;
    ObjectRef object_;
};

}  // namespace pg
