// WAV clips: PCM decoded, damaged files refused without a crash.
#include <gtest/gtest.h>

#include "platform/audio/wav.h"

using namespace pg;

namespace {
// Builds 16-bit PCM WAV files in memory and feeds them to decodeWav, first whole, then cut short
// or with a false data size. The builder writes a 44-byte header field by field, low byte first,
// and then the samples, so the damaging test can rely on fixed offsets.
std::vector<std::uint8_t> wav16(std::vector<std::int16_t> samples, int channels = 1, int rate = 22050) {
    std::vector<std::uint8_t> b;
    b.reserve(44 + samples.size() * 2);
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
    auto put16 = [&](std::uint16_t v) { b.push_back(static_cast<std::uint8_t>(v)); b.push_back(static_cast<std::uint8_t>(v >> 8)); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i])); };
    std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF"); put32(36 + data); tag("WAVE");
    tag("fmt "); put32(16); put16(1); put16(static_cast<std::uint16_t>(channels)); put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate * channels * 2)); put16(static_cast<std::uint16_t>(channels * 2)); put16(16);
    tag("data"); put32(data);
    for (auto s : samples) put16(static_cast<std::uint16_t>(s));
    return b;
}
}  // namespace

TEST(Wav, DecodesPcm16) {
    auto bytes = wav16({0, 1000, -1000, 32767}, 2, 44100);
    auto s = decodeWav(bytes);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->channels, 2);
    EXPECT_EQ(s->sampleRate, 44100);
    EXPECT_EQ(s->pcm, (std::vector<std::int16_t>{0, 1000, -1000, 32767}));
}

TEST(Wav, DamagedFilesAreRefused) {
    auto good = wav16({1, 2, 3, 4, 5, 6});
    // Six samples make 44 + 12 = 56 bytes. Cuts 0, 4 and 11 end inside the RIFF/WAVE header, 20
    // just before the fmt body, 40 just before the data size, and 55 leaves the last sample one
    // byte short.
    for (std::size_t cut : {0ul, 4ul, 11ul, 20ul, 40ul, good.size() - 1}) {
        std::vector<std::uint8_t> b(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        std::string why;
        EXPECT_FALSE(decodeWav(b, &why)) << cut;
        EXPECT_FALSE(why.empty());
    }
    auto huge = good;
    // Bytes 40 to 43 hold the data size, which now claims 4294967295 bytes where 12 follow.
    huge[40] = huge[41] = huge[42] = huge[43] = 0xFF;  // data size far past the end
    EXPECT_FALSE(decodeWav(huge));
}
