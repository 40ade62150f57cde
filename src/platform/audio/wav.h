// Reading clips from packaged WAV files (PCM, 8 or 16 bit, mono or stereo).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/audio/audio.h"

namespace pg {

// Decodes a RIFF/WAVE PCM file; nullopt with a reason for anything else or damaged data.
std::optional<AudioSamples> decodeWav(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// A clip from a resource path ("Sounds/click"), named after its last segment. A missing or
// damaged file gives a clip with the name and no samples (it plays silently) and a log line.
AudioClip loadClip(std::string_view resourcePath);

}  // namespace pg
