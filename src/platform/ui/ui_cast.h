// Component kind tests for the interface's every-frame walks: dynamic_cast answers remembered per type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "platform/core/object.h"

namespace pg::ui_detail {

// One remembered answer: for components of this dynamic type, where the T inside is (or that there is none).
struct CastEntry {
    const std::type_info* type;
    std::ptrdiff_t offset;
    bool is;
};

constexpr std::size_t kCastSlots = 128;  // a power of two
constexpr std::size_t kCastProbes = 8;

inline std::size_t castSlot(const std::type_info* type) {
    return (reinterpret_cast<std::uintptr_t>(type) >> 4) & (kCastSlots - 1);
}

template <class T>
struct CastTable {
    static thread_local CastEntry slots[kCastSlots];
};
template <class T>
thread_local CastEntry CastTable<T>::slots[kCastSlots];

template <class T>
[[gnu::noinline]] T* componentAsSlow(Component* c, const std::type_info* type) {
    CastEntry* table = CastTable<T>::slots;
    std::size_t h = castSlot(type);
    for (std::size_t probe = 0; probe < kCastProbes; ++probe, h = (h + 1) & (kCastSlots - 1)) {
        CastEntry& e = table[h];
        if (e.type == type)
            return e.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
        if (!e.type) {
            T* t = dynamic_cast<T*>(c);
            e.offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0;
            e.is = t != nullptr;
            e.type = type;
            return t;
        }
    }
    return dynamic_cast<T*>(c);  // table crowded: ask the slow way
}

// dynamic_cast<T*>(c), remembered per dynamic type. A component has exactly one Component base (the
// one addComponent converted through), so the answer and the pointer offset depend on its type
// alone; after the first ask it is a table probe instead of a walk of the class hierarchy, which is
// what the hit test and the draw walk ask of every component every frame.
template <class T>
inline T* componentAs(Component* c) {
    if (!c) return nullptr;
    const std::type_info* type = &typeid(*c);
    const CastEntry& e = CastTable<T>::slots[castSlot(type)];
    if (e.type == type) return e.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
    return componentAsSlow<T>(c, type);
}

template <class T>
inline const T* componentAs(const Component* c) {
    return componentAs<T>(const_cast<Component*>(c));
}

}  // namespace pg::ui_detail
