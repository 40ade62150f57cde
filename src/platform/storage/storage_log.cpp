// Default stderr sink and the switch the app uses to route storage diagnostics to the journal.
#include "platform/storage/storage_log.h"

#include <cstdio>

namespace pg::storage {

namespace {

void stderrSink(bool error, std::string_view message) {
    std::fprintf(stderr, "[storage %s] %.*s\n", error ? "error" : "info", static_cast<int>(message.size()),
                 message.data());
}

LogSink gSink = &stderrSink;

}  // namespace

void setLogSink(LogSink sink) { gSink = sink ? sink : &stderrSink; }

LogSink logSink() { return gSink; }

void logInfo(std::string_view message) { gSink(false, message); }

void logError(std::string_view message) { gSink(true, message); }

}  // namespace pg::storage
