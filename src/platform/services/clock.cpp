// Civil-date arithmetic, the date-time text forms and the two clocks.
#include "platform/services/clock.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace pg {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March here, which puts the leap day at the end of a year; January and
    // February belong to the year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first: y = -1 gives -400 / 400
    // = -1, and yoe becomes 399 rather than negative.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // March is month 0 in this formula. For April 1 it gives (153 * 1 + 2) / 5 = 31, the length of
    // March. The -3 wraps as unsigned, but the sum wraps back to the right value.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01 the first two terms are 584388 + 135080
    // = 719468, so the result is 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// m indexes the table, so it must be 1 to 12; parseDefault() tests the month before it calls this.
int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// The sign is not counted in width: -5 at width 4 becomes "-0005". Longer numbers are written in
// full.
void put(std::string& out, int value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out += '-';
    for (int i = static_cast<int>(digits.size()); i < width; ++i) out += '0';
    out += digits;
}

// A non-digit leaves at and out part-way through the number, so a caller has to give up on false,
// as parseDefault() does.
bool readNumber(std::string_view text, std::size_t& at, int digits, int& out) {
    if (at + static_cast<std::size_t>(digits) > text.size()) return false;
    out = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = text[at++];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

}  // namespace

LocalSeconds toLocalSeconds(const LocalDateTime& t) {
    return daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * kSecondsPerDay +
           t.hour * 3600 + t.minute * 60 + t.second;
}

LocalDateTime toDateTime(LocalSeconds s) {
    std::int64_t days = s / kSecondsPerDay;
    std::int64_t rest = s % kSecondsPerDay;
    // Times before 1970 leave a negative remainder: s = -1 gives day 0 and rest -1, corrected to
    // day -1 and 86399, which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    // civil_from_days
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections remove leap days before dividing. Day 1460 is the leap day closing year 3:
    // 1459 / 365 = 3, where 1460 / 365 would already give 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula of daysFromCivil(): doy 30 gives 152 / 153 = 0, March, and doy 31
    // gives 157 / 153 = 1, April.
    const unsigned mp = (5 * doy + 2) / 153;
    LocalDateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (t.month <= 2));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::string formatLocal(LocalSeconds s, std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size() + 4);
    formatLocal(s, pattern, out);
    return out;
}

void formatLocal(LocalSeconds s, std::string_view pattern, std::string& out) {
    const LocalDateTime t = toDateTime(s);
    // pattern must not be a view into out, because out is emptied before pattern is read.
    out.clear();
    for (std::size_t i = 0; i < pattern.size();) {
        const std::string_view rest = pattern.substr(i);
        if (rest.starts_with("yyyy")) { put(out, t.year, 4); i += 4; }
        else if (rest.starts_with("MM")) { put(out, t.month, 2); i += 2; }
        else if (rest.starts_with("dd")) { put(out, t.day, 2); i += 2; }
        else if (rest.starts_with("HH")) { put(out, t.hour, 2); i += 2; }
        else if (rest.starts_with("mm")) { put(out, t.minute, 2); i += 2; }
        else if (rest.starts_with("ss")) { put(out, t.second, 2); i += 2; }
        else out += pattern[i++];
    }
}

std::string formatDefault(LocalSeconds s) { return formatLocal(s, kDefaultDateTimeForm); }
void formatDefault(LocalSeconds s, std::string& out) { formatLocal(s, kDefaultDateTimeForm, out); }

std::optional<LocalSeconds> parseDefault(std::string_view text) {
    // The exact length rules out trailing text and lets sep() index text without a bounds check of
    // its own.
    if (text.size() != kDefaultDateTimeForm.size()) return std::nullopt;
    LocalDateTime t;
    std::size_t at = 0;
    auto sep = [&](char c) { return text[at++] == c; };
    if (!readNumber(text, at, 4, t.year) || !sep('-') || !readNumber(text, at, 2, t.month) || !sep('-') ||
        !readNumber(text, at, 2, t.day) || !sep(' ') || !readNumber(text, at, 2, t.hour) || !sep(':') ||
        !readNumber(text, at, 2, t.minute) || !sep(':') || !readNumber(text, at, 2, t.second))
        return std::nullopt;
    // No test for negative values is needed, since readNumber() accepts digits only.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return std::nullopt;
    return toLocalSeconds(t);
}

LocalSeconds SystemClock::now() const {
    const std::time_t raw = std::time(nullptr);
    std::tm local{};
    localtime_r(&raw, &local);
    // tm_year counts from 1900 and tm_mon from 0. A leap second, reported as 60, is held at 59 so
    // that it does not roll into the next minute.
    return toLocalSeconds({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           std::min(local.tm_sec, 59)});
}

// Floor keeps times before 1970 in the right second: -0.5 reads as -1, where the cast alone would
// give 0.
LocalSeconds ManualClock::now() const { return static_cast<LocalSeconds>(std::floor(seconds_)); }

void ManualClock::advance(double realSeconds) {
    // Negative, NaN and infinite steps are ignored, so only set() can move this clock back.
    if (realSeconds > 0 && std::isfinite(realSeconds)) seconds_ += realSeconds;
}

}  // namespace pg
