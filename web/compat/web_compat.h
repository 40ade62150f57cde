// Included first in every C++ file of the browser build: fills in what its older C++ library lacks.
#pragma once

#ifdef __cplusplus
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

// The C library has only the older mallinfo (its fields are wide enough for a page's heap).
#include <malloc.h>
inline struct mallinfo mallinfo2() { return mallinfo(); }

#if !defined(__cpp_lib_to_chars)
// Decimal floating-point from_chars: [-]digits[.digits][e[+-]digits], the exponent only when the
// format allows it. No locale, no leading '+' or spaces, as the standard one.
namespace pg_web {
template <class T>
std::from_chars_result fromCharsFloat(const char* first, const char* last, T& value, std::chars_format fmt) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const char* digits = p;
    while (p != last && *p >= '0' && *p <= '9') ++p;
    bool any = p != digits;
    if (p != last && *p == '.') {
        const char* frac = ++p;
        while (p != last && *p >= '0' && *p <= '9') ++p;
        any = any || p != frac;
    }
    if (!any) return {first, std::errc::invalid_argument};
    if ((static_cast<int>(fmt) & static_cast<int>(std::chars_format::scientific)) && p != last && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        if (e != last && (*e == '+' || *e == '-')) ++e;
        const char* expDigits = e;
        while (e != last && *e >= '0' && *e <= '9') ++e;
        if (e != expDigits) p = e;
    }
    const std::string text(first, p);
    errno = 0;
    char* end = nullptr;
    const T v = std::is_same_v<T, float> ? std::strtof(text.c_str(), &end) : std::strtod(text.c_str(), &end);
    if (errno == ERANGE) return {p, std::errc::result_out_of_range};
    value = v;
    return {p, std::errc()};
}
}  // namespace pg_web

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return pg_web::fromCharsFloat(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return pg_web::fromCharsFloat(first, last, value, fmt);
}
}  // namespace std
#endif
#endif
