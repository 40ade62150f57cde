// Reads JSON records into typed fields: what matches the field's type is filled, everything else is ignored.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace pg {

// Deeper nesting is refused before parsing. No record of the game comes near it, and it keeps
// hostile files from costing unbounded memory or stack in code that walks the tree.
inline constexpr int kJsonMaxDepth = 512;

// The document, or nullopt with a message in *error (when given) for malformed text or too deep nesting.
// Never throws.
std::optional<nlohmann::json> parseJson(std::string_view text, std::string* error = nullptr);

// A record type declares its fields in a fromJson found by argument-dependent lookup:
//   void fromJson(const nlohmann::json& j, Car& car) { pg::field(j, "name", car.name); ... }
// fromJson may return bool; false rejects the whole record.
template <class T>
concept JsonRecord = requires(const nlohmann::json& j, T& record) { fromJson(j, record); };

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};

template <class T>
bool runFromJson(const nlohmann::json& j, T& out) {
    if constexpr (std::is_same_v<decltype(fromJson(j, out)), bool>) {
        return fromJson(j, out);
    } else {
        fromJson(j, out);
        return true;
    }
}

// Integers take integral numbers in the target's range (3.0 counts, 3.5 does not).
template <class T>
bool assignInteger(const nlohmann::json& v, T& out) {
    using Limits = std::numeric_limits<T>;
    if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(Limits::max())) return false;
        out = static_cast<T>(n);
        return true;
    }
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (n < 0 || static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(Limits::max())) return false;
        } else {
            if (n < static_cast<std::int64_t>(Limits::min()) || n > static_cast<std::int64_t>(Limits::max())) {
                return false;
            }
        }
        out = static_cast<T>(n);
        return true;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Bounds as doubles: 2^63 is exact, so "< max + 1" is a safe upper test even for 64-bit targets.
        const double lo = static_cast<double>(Limits::min());
        const double hiExclusive = static_cast<double>(Limits::max() / 2 + 1) * 2.0;
        if (!std::isfinite(d) || d != std::trunc(d) || d < lo || d >= hiExclusive) return false;
        out = static_cast<T>(d);
        return true;
    }
    return false;
}

template <class T>
bool assign(const nlohmann::json& v, T& out) {
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        out = v;
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) return false;
        out = v.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!assignInteger(v, raw)) return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return assignInteger(v, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!v.is_number()) return false;
        const double d = v.get<double>();
        // Out of a float's range the conversion is undefined; such a value is not a usable float.
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) return false;
        out = v.get_ref<const std::string&>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        // All or nothing: a list with one element of the wrong type keeps the field's default.
        if (!v.is_array()) return false;
        T items;
        items.reserve(v.size());
        for (const auto& element : v) {
            typename T::value_type item{};
            if (!assign(element, item)) return false;
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    } else if constexpr (JsonRecord<T>) {
        if (!v.is_object()) return false;
        T record{};
        if (!runFromJson(v, record)) return false;
        out = std::move(record);
        return true;
    } else {
        static_assert(sizeof(T) == 0, "pg::field: no JSON reading for this type; give it a fromJson");
    }
}

}  // namespace json_detail

// Fills out from j[name] when j is an object holding name with a value of out's type; otherwise
// leaves out as it was. Returns whether it filled.
template <class T>
bool field(const nlohmann::json& j, std::string_view name, T& out) {
    if (!j.is_object()) return false;
    const auto found = j.find(name);
    if (found == j.end()) return false;
    return json_detail::assign(*found, out);
}

// Parses text and fills a default-constructed T through its fromJson. Any valid document gives a
// record (fields that do not match stay default); malformed text, too deep nesting, a rejecting
// fromJson or an exception inside it give nullopt and a message in *error. Never throws.
template <JsonRecord T>
std::optional<T> readJson(std::string_view text, std::string* error = nullptr) {
    auto document = parseJson(text, error);
    if (!document) return std::nullopt;
    try {
        T record{};
        if (!json_detail::runFromJson(*document, record)) {
            if (error) *error = "record rejected by its reader";
            return std::nullopt;
        }
        return record;
    } catch (const std::exception& e) {
        if (error) *error = std::string("record reader failed: ") + e.what();
    } catch (...) {
        if (error) *error = "record reader failed";
    }
    return std::nullopt;
}

}  // namespace pg
