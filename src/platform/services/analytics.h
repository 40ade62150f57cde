// Analytics: design events and progression events the game sends, and where they go.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pg {

enum class ProgressionStatus { Start, Complete, Fail };
std::string_view progressionStatusName(ProgressionStatus status);

struct AnalyticsEvent {
    enum class Type { Initialise, Design, Progression };
    Type type = Type::Design;
    std::string name;                   // design event name
    std::optional<float> value;         // design event value, when given
    ProgressionStatus status = ProgressionStatus::Start;
    std::vector<std::string> progression;  // one to three names, outermost first
    std::optional<int> score;           // progression score, when given

    // The journal line of this event, e.g. "design Paint Garage:1.0:Social:Rate us".
    std::string journalText() const;
};

// Public calls journal the event (kind Analytics) and hand it to the implementation.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    void initialise();
    bool initialised() const { return initialised_; }
    void designEvent(std::string_view name);
    void designEvent(std::string_view name, float value);
    // Empty names after the first are left out; at most three names are kept.
    void progressionEvent(ProgressionStatus status, std::string_view progression01,
                          std::string_view progression02 = {}, std::string_view progression03 = {});
    void progressionEvent(ProgressionStatus status, std::string_view progression01, int score);

protected:
    virtual void send(const AnalyticsEvent& event) = 0;

private:
    void dispatch(AnalyticsEvent event);
    bool initialised_ = false;
};

// Desktop analytics: one JSON object per line appended to a local file, flushed per line so a
// crash loses nothing. An empty path keeps events in the journal only. A file that cannot be
// opened is logged once and the game goes on.
class JsonLinesAnalytics : public AnalyticsService {
public:
    explicit JsonLinesAnalytics(std::filesystem::path file);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    const std::filesystem::path& file() const { return path_; }
    // The JSON object written for an event (no trailing newline).
    static std::string jsonLine(const AnalyticsEvent& event, long long unixMillis);

protected:
    void send(const AnalyticsEvent& event) override;

private:
    bool open();
    std::filesystem::path path_;
    std::FILE* out_ = nullptr;
    bool failed_ = false;
};

// Test double: keeps every event.
class RecordingAnalytics : public AnalyticsService {
public:
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    // Names of the design events, in order.
    std::vector<std::string> designNames() const;
    void clear() { events_.clear(); }

protected:
    void send(const AnalyticsEvent& event) override { events_.push_back(event); }

private:
    std::vector<AnalyticsEvent> events_;
};

}  // namespace pg
