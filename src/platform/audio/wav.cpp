// WAV decoding and clip loading through the resource loader.
#include "platform/audio/wav.h"

#include <cstring>

#include "platform/core/journal.h"
#include "platform/core/resources.h"

namespace pg {

namespace {
// Reads little-endian bytes one by one, so alignment and host byte order do not matter: 44 AC 00
// 00 gives 44100. The top byte is widened to unsigned first, since shifting it as an int could
// reach the sign bit.
std::uint32_t u32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}
}  // namespace

std::optional<AudioSamples> decodeWav(std::span<const std::uint8_t> b, std::string* error) {
    // The length test comes first so both comparisons stay in bounds. The size stored at offset 4
    // is not consulted; the span's own size sets the limits.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) {
        fail(error, "not a RIFF/WAVE file");
        return std::nullopt;
    }
    int channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const std::uint8_t* h = b.data() + pos;
        std::uint32_t size = u32(h + 4);
        std::size_t body = pos + 8;
        // The loop condition guarantees body <= b.size(), so the subtraction cannot wrap, whatever
        // size the chunk claims.
        if (size > b.size() - body) {
            fail(error, "chunk runs past the end of the file");
            return std::nullopt;
        }
        if (!std::memcmp(h, "fmt ", 4)) {
            if (size < 16) {
                fail(error, "format chunk too short");
                return std::nullopt;
            }
            const std::uint8_t* f = b.data() + body;
            std::uint16_t tag = u16(f);
            channels = u16(f + 2);
            rate = static_cast<int>(u32(f + 4));
            bits = u16(f + 14);
            // 0xFFFE is the extensible format tag, accepted on the same terms as plain PCM. The
            // lower rate bound also rejects values that turned negative in the cast to int.
            if ((tag != 1 && tag != 0xFFFE) || (bits != 8 && bits != 16) || channels < 1 || channels > 2 ||
                rate < 1000 || rate > 192000) {
                fail(error, "unsupported WAV format (PCM 8/16 bit, 1-2 channels only)");
                return std::nullopt;
            }
            haveFormat = true;
        } else if (!std::memcmp(h, "data", 4)) {
            // Without a format chunk channels and bits are still 0, and the frame division below
            // would divide by zero.
            if (!haveFormat) {
                fail(error, "data before format");
                return std::nullopt;
            }
            AudioSamples s;
            s.sampleRate = rate;
            s.channels = channels;
            const std::uint8_t* d = b.data() + body;
            // Integer division drops an incomplete last frame: 10 bytes of 16-bit stereo give 2
            // frames, or 4 samples.
            std::size_t frames = size / static_cast<std::size_t>(channels * (bits / 8));
            s.pcm.resize(frames * static_cast<std::size_t>(channels));
            for (std::size_t i = 0; i < s.pcm.size(); ++i) {
                // 8-bit WAV samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0
                // and 255 becomes 32512.
                if (bits == 16)
                    s.pcm[i] = static_cast<std::int16_t>(u16(d + 2 * i));
                else
                    s.pcm[i] = static_cast<std::int16_t>((static_cast<int>(d[i]) - 128) << 8);
            }
            return s;
        }
        // Chunks are padded to even length: a 5-byte body advances by 6. Unknown chunks are
        // skipped this way too.
        pos = body + size + (size & 1);
    }
    fail(error, "no data chunk");
    return std::nullopt;
}

AudioClip loadClip(std::string_view resourcePath) {
    AudioClip clip;
    auto slash = resourcePath.rfind('/');
    clip.name = std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1));
    clip.path = std::string(resourcePath);
    // Name and path are already set, so on failure the clip still counts as non-empty for
    // AudioPlayer::play(), with length 0.
    auto bytes = Resources::instance().loadBytes(resourcePath, {".wav"});
    if (!bytes) {
        log::error("sound not found: " + std::string(resourcePath));
        return clip;
    }
    std::string why;
    auto samples = decodeWav(*bytes, &why);
    if (!samples) {
        log::error("sound " + std::string(resourcePath) + " unreadable: " + why);
        return clip;
    }
    // Samples divided by channels are frames: 88200 stereo samples at 44100 Hz last 1 s. This must
    // precede the move below, which empties the vector.
    clip.length = samples->pcm.empty() ? 0
                                       : static_cast<double>(samples->pcm.size() / static_cast<std::size_t>(samples->channels)) /
                                             samples->sampleRate;
    clip.samples = std::make_shared<AudioSamples>(std::move(*samples));
    return clip;
}

}  // namespace pg
