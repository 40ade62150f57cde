// Log hook of the storage layer: it cannot link the journal, so the app plugs the journal in here.
#pragma once

#include <string_view>

namespace pg::storage {

// Receives every diagnostic of the storage classes; error is false for information level.
using LogSink = void (*)(bool error, std::string_view message);

// nullptr restores the default sink, which writes to stderr.
void setLogSink(LogSink sink);
LogSink logSink();

void logInfo(std::string_view message);
void logError(std::string_view message);

}  // namespace pg::storage
