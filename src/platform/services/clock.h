// The device's local date and time, behind a seam so tests and the driver can set the day and hour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pg {

// Local civil time as seconds from 1970-01-01 00:00:00, without a zone: what a wall clock reads.
using LocalSeconds = std::int64_t;

struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

LocalSeconds toLocalSeconds(const LocalDateTime& t);
LocalDateTime toDateTime(LocalSeconds s);
inline constexpr LocalSeconds kSecondsPerDay = 86400;

// Formats with the tokens yyyy, MM, dd, HH, mm and ss; every other character is copied.
std::string formatLocal(LocalSeconds s, std::string_view pattern);
// The same into out, whose memory is kept (a text written every second).
void formatLocal(LocalSeconds s, std::string_view pattern, std::string& out);
// The form dates are stored in ("2025-03-03 14:05:09") and read back from.
inline constexpr std::string_view kDefaultDateTimeForm = "yyyy-MM-dd HH:mm:ss";
std::string formatDefault(LocalSeconds s);
void formatDefault(LocalSeconds s, std::string& out);
// nullopt for anything that is not a valid date and time in the default form.
std::optional<LocalSeconds> parseDefault(std::string_view text);

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalSeconds now() const = 0;
    // The frame loop hands every frame's real time on; only a set clock moves with it.
    virtual void advance(double) {}
};

// The computer's own local time.
class SystemClock : public Clock {
public:
    LocalSeconds now() const override;
};

// A clock that reads what it was set to and then runs with the frames it is handed.
class ManualClock : public Clock {
public:
    explicit ManualClock(LocalSeconds start = 0) : seconds_(static_cast<double>(start)) {}
    void set(LocalSeconds s) { seconds_ = static_cast<double>(s); }
    void set(const LocalDateTime& t) { set(toLocalSeconds(t)); }
    LocalSeconds now() const override;
    void advance(double realSeconds) override;

private:
    double seconds_;
};

}  // namespace pg
