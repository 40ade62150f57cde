// Reading the car sort keys with their sound ranges.
#include "car_sort/car_sort_globals.h"

#include <algorithm>
#include <limits>

#include "platform/core/journal.h"
#include "platform/storage/preference_store.h"

namespace CarSort {

namespace {

// A value outside lo to hi is overwritten in the store, so the next read finds it sound and logs
// nothing. The fallback has to lie inside the range itself, or a default read would be logged and
// replaced too.
int clampedKey(const char* key, int fallback, int lo, int hi, int replacement) {
    auto& p = pg::PreferenceStore::current();
    const int v = p.getInt(key, fallback);
    if (v >= lo && v <= hi) return v;
    pg::log::error(std::string("car sort: stored \"") + key + "\" " + std::to_string(v) + " is out of range; using " +
                   std::to_string(replacement));
    p.setInt(key, replacement);
    return replacement;
}

}  // namespace

int storedLevel() {
    auto& p = pg::PreferenceStore::current();
    const int v = p.getInt(keys::Level, 1);
    // The replacement depends on the side missed: a stored 2000000 becomes 1000000, while 0 or -5
    // becomes 1.
    return clampedKey(keys::Level, 1, 1, kMaxLevel, v > kMaxLevel ? kMaxLevel : 1);
}
int storedMaterial() { return clampedKey(keys::Material, 0, 0, 3, 0); }
int storedDefaultPack() { return clampedKey(keys::DefaultPack, 0, -1, kPackCount - 1, 0); }

int saturatingAdd(int a, int b) {
    // One operand is widened before the addition, so the largest int plus 20 is summed exactly and
    // then clamped.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int addToCounter(const char* key, int delta, int defaultValue) {
    auto& p = pg::PreferenceStore::current();
    const int v = saturatingAdd(p.getInt(key, defaultValue), delta);
    p.setInt(key, v);
    return v;
}

}  // namespace CarSort
