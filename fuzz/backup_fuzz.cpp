// The backup reader on any bytes: it never crashes, and what it accepts holds only names the game itself writes.
#include <cstdint>
#include <span>
#include <string>

#include "core/backup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = backup::read(std::span(data, size));
    if (read.contents) {
        for (const auto& [name, bytes] : read.contents->files)
            if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos || bytes.size() > backup::kMaxEntryBytes)
                __builtin_trap();
    } else if (read.message != backup::kRefused && read.message != backup::kNewer) {
        __builtin_trap();
    }
    return 0;
}
