// Journalled analytics front, the JSON-lines desktop sink and the recording double.
#include "platform/services/analytics.h"

#include "platform/core/journal.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <system_error>

namespace pg {

namespace {

// Turns game events into journal lines and hands them to a sink. The public calls fill an
// AnalyticsEvent and pass it to dispatch(), which journals it before calling the virtual send(),
// so the journal has the event even if the sink drops it. JsonLinesAnalytics opens its file on the
// first event and appends one line per event. After a failed open or write it drops later events
// for the rest of its life.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

std::string_view progressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "start";
}

std::string AnalyticsEvent::journalText() const {
    switch (type) {
        case Type::Initialise: return "initialise";
        case Type::Design: {
            std::string text = "design " + name;
            // number() keeps six significant digits, so 1234567 is journalled as 1.23457e+06. The
            // JSON line does not go through it.
            if (value) text += " value=" + number(*value);
            return text;
        }
        case Type::Progression: {
            std::string text = "progression " + std::string(progressionStatusName(status)) + " ";
            for (std::size_t i = 0; i < progression.size(); ++i) {
                // The colon goes between names only: World1 and Level2 give "progression start
                // World1:Level2".
                if (i) text += ':';
                text += progression[i];
            }
            if (score) text += " score=" + std::to_string(*score);
            return text;
        }
    }
    return {};
}

// ---- AnalyticsService ----

void AnalyticsService::dispatch(AnalyticsEvent event) {
    Journal::instance().record(JournalKind::Analytics, event.journalText());
    send(event);
}

void AnalyticsService::initialise() {
    // Set before dispatch, so send() already sees it. It does not gate anything: events sent
    // earlier go out too, and a second call sends a second event.
    initialised_ = true;
    AnalyticsEvent e;
    e.type = AnalyticsEvent::Type::Initialise;
    dispatch(std::move(e));
}

void AnalyticsService::designEvent(std::string_view name) {
    AnalyticsEvent e;
    e.type = AnalyticsEvent::Type::Design;
    e.name = name;
    dispatch(std::move(e));
}

void AnalyticsService::designEvent(std::string_view name, float value) {
    AnalyticsEvent e;
    e.type = AnalyticsEvent::Type::Design;
    e.name = name;
    // A value of 0 is still a value and is journalled as "value=0", unlike the overload without
    // one.
    e.value = value;
    dispatch(std::move(e));
}

void AnalyticsService::progressionEvent(ProgressionStatus status, std::string_view progression01,
                                        std::string_view progression02,
                                        std::string_view progression03) {
    AnalyticsEvent e;
    e.type = AnalyticsEvent::Type::Progression;
    e.status = status;
    e.progression.emplace_back(progression01);
    // Empty names leave no gap: "World1", "", "Boss" is stored as two names, and Boss moves up to
    // second place.
    if (!progression02.empty()) e.progression.emplace_back(progression02);
    if (!progression03.empty()) e.progression.emplace_back(progression03);
    dispatch(std::move(e));
}

void AnalyticsService::progressionEvent(ProgressionStatus status, std::string_view progression01,
                                        int score) {
    AnalyticsEvent e;
    e.type = AnalyticsEvent::Type::Progression;
    e.status = status;
    e.progression.emplace_back(progression01);
    e.score = score;
    dispatch(std::move(e));
}

// ---- JsonLinesAnalytics ----

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file) : path_(std::move(file)) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    // Null when no event opened the file, or when a failed write already closed it.
    if (out_) std::fclose(out_);
}

// The time is passed in, so equal arguments give an equal line. A missing value or score leaves
// its key out. Compact output escapes line breaks inside names, so a record stays on one line.
std::string JsonLinesAnalytics::jsonLine(const AnalyticsEvent& event, long long unixMillis) {
    nlohmann::json j;
    j["time"] = unixMillis;
    switch (event.type) {
        case AnalyticsEvent::Type::Initialise:
            j["type"] = "initialise";
            break;
        case AnalyticsEvent::Type::Design:
            j["type"] = "design";
            j["name"] = event.name;
            // JSON has no NaN or infinity; such a value is dropped rather than corrupting the line.
            if (event.value && std::isfinite(*event.value)) j["value"] = *event.value;
            break;
        case AnalyticsEvent::Type::Progression:
            j["type"] = "progression";
            j["status"] = progressionStatusName(event.status);
            j["progression"] = event.progression;
            if (event.score) j["score"] = *event.score;
            break;
    }
    // Names come from catalogue data; bytes that are not UTF-8 are replaced, never thrown on.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool JsonLinesAnalytics::open() {
    if (out_) return true;
    // An earlier failure is final, which keeps the error to one log entry. An empty path is a
    // choice, not a failure, and is not logged.
    if (failed_ || path_.empty()) return false;
    std::error_code ec;
    // The error code is ignored on purpose: if the directory is missing, the open below fails and
    // reports it.
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    // Append mode keeps the lines of earlier runs.
    out_ = std::fopen(path_.c_str(), "ab");
    if (!out_) {
        failed_ = true;
        log::error("analytics: cannot open " + path_.string() + "; events are not written");
        return false;
    }
    return true;
}

void JsonLinesAnalytics::send(const AnalyticsEvent& event) {
    if (!open()) return;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::string line = jsonLine(event, static_cast<long long>(now));
    line += '\n';
    // The flush is checked as well, because fwrite may only fill a buffer and a disk error then
    // shows up first in fflush.
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fflush(out_) != 0) {
        // A full disk: stop writing rather than log every event.
        log::error("analytics: write to " + path_.string() + " failed; events are not written");
        std::fclose(out_);
        // Cleared so the destructor does not close the file again. failed_ then keeps open() from
        // reopening it.
        out_ = nullptr;
        failed_ = true;
    }
}

// ---- RecordingAnalytics ----

std::vector<std::string> RecordingAnalytics::designNames() const {
    std::vector<std::string> names;
    for (const auto& e : events_) {
        // Repeated names are kept, so the result also shows how often each event was sent.
        if (e.type == AnalyticsEvent::Type::Design) names.push_back(e.name);
    }
    return names;
}

}  // namespace pg
