// Ordered lists of live components with O(1) removal, so registries of thousands stay cheap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pg {

template <class T>
class LiveList;

// Base of anything kept in a LiveList: remembers its slot so removal needs no search.
class LiveEntry {
public:
    bool listed() const { return slot_ != kNone; }

protected:
    LiveEntry() = default;
    LiveEntry(const LiveEntry&) = delete;
    LiveEntry& operator=(const LiveEntry&) = delete;
    ~LiveEntry() = default;

private:
    template <class>
    friend class LiveList;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t slot_ = kNone;
};

// Keeps insertion order. Removal leaves a hole that the next read closes, so removing every
// entry of a scene costs O(n) in all, not O(n^2).
template <class T>
class LiveList {
public:
    void add(T* item) {
        LiveEntry& e = *item;
        if (e.slot_ != LiveEntry::kNone) return;
        e.slot_ = items_.size();
        items_.push_back(item);
        ++revision_;
    }
    void remove(T* item) {
        LiveEntry& e = *item;
        if (e.slot_ == LiveEntry::kNone) return;
        items_[e.slot_] = nullptr;
        e.slot_ = LiveEntry::kNone;
        ++holes_;
        ++revision_;
    }
    // The live entries in the order they were added. Do not add or remove while iterating.
    const std::vector<T*>& items() {
        if (holes_ > 0) compact();
        return items_;
    }
    std::size_t size() const { return items_.size() - holes_; }
    // Bumped by every add and remove, so a reader can tell the list changed.
    std::uint64_t revision() const { return revision_; }

private:
    void compact() {
        std::size_t out = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            T* item = items_[i];
            if (!item) continue;
            static_cast<LiveEntry&>(*item).slot_ = out;
            items_[out++] = item;
        }
        items_.resize(out);
        holes_ = 0;
    }

    std::vector<T*> items_;
    std::size_t holes_ = 0;
    std::uint64_t revision_ = 0;
};

}  // namespace pg
