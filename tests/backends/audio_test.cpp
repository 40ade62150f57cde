// SDL2_mixer sound on SDL's dummy driver: the same journal as the headless backend, voices that end, loop, mute and stop.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

#include "backends/sdl/sdl_audio.h"
#include "platform/core/journal.h"

using namespace pg;

namespace {

// A clip of `seconds` of a quiet tone.
AudioClip tone(const char* name, double seconds, int rate = 22050) {
    auto s = std::make_shared<AudioSamples>();
    s->sampleRate = rate;
    s->channels = 1;
    // Truncates: 0.05 s at 22050 Hz is 1102 samples.
    const int n = static_cast<int>(seconds * rate);
    // The amplitude is 3000 of a possible 32767, and at the default rate the step of 0.05 radians
    // gives about 175 Hz.
    for (int i = 0; i < n; ++i) s->pcm.push_back(static_cast<std::int16_t>(3000 * std::sin(i * 0.05)));
    AudioClip c;
    c.name = name;
    c.samples = s;
    c.length = seconds;
    return c;
}

// The journal is shared by the whole process, so callers note nextIndex() before acting and read
// only what came after. Entries of other kinds are left out.
std::vector<std::string> soundsSince(std::size_t from) {
    std::vector<std::string> out;
    for (const auto& e : Journal::instance().since(from))
        if (e.kind == JournalKind::Sound) out.push_back(e.text);
    return out;
}

// Waits up to `limit` seconds for the condition.
template <class F>
bool within(double limit, F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look after the deadline, so a condition that came true during the final sleep still
    // counts.
    return done();
}

class DummySound : public ::testing::Test {
protected:
    void SetUp() override {
        // No sound card is needed, and none is disturbed.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Must follow setenv, because SDL reads the driver's name when it opens audio.
        audio = std::make_unique<SdlMixerAudio>();
        if (!audio->deviceOpen()) GTEST_SKIP() << "SDL could not open even its dummy audio driver";
    }
    void TearDown() override { audio.reset(); }
    std::unique_ptr<SdlMixerAudio> audio;
};

}  // namespace

TEST_F(DummySound, JournalsPlaysAsTheHeadlessBackendDoes) {
    EXPECT_EQ(audio->driver(), "dummy");
    const VoiceSettings cases[] = {
        {1, 1, false, false}, {1, 1.23f, false, false}, {0.5f, 1, true, false}, {1, 1, false, true} /* muted: silent */};
    for (const VoiceSettings& s : cases) {
        const AudioClip clip = tone("horn", 0.05);
        RecordingAudioBackend recording;
        // Both backends write to the same journal, so the index is taken afresh before each play;
        // otherwise the second list would contain the first play too.
        std::size_t from = Journal::instance().nextIndex();
        recording.play(clip, s);
        const auto expected = soundsSince(from);
        from = Journal::instance().nextIndex();
        const VoiceId v = audio->play(clip, s);
        EXPECT_NE(v, 0u);
        EXPECT_EQ(soundsSince(from), expected);
        audio->stop(v);
    }
}

TEST_F(DummySound, VoicesEndLoopMuteAndStop) {
    const VoiceId once = audio->play(tone("click", 0.1), {});
    EXPECT_TRUE(audio->isPlaying(once));
    EXPECT_TRUE(within(3, [&] { return !audio->isPlaying(once); })) << "a short clip ends by itself";

    const VoiceId music = audio->play(tone("music", 0.05), {1, 1, true, false});
    // Four times the clip's 50 ms, so only a looping voice can still be playing.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(audio->isPlaying(music)) << "a looping voice outlasts its clip";

    const std::size_t from = Journal::instance().nextIndex();
    audio->update(music, {1, 1, true, true});
    EXPECT_TRUE(audio->isPlaying(music)) << "muted voices keep playing silently";
    audio->update(music, {1, 1, true, false});
    // Exactly two entries: each change of the mute flag is journalled once.
    EXPECT_EQ(soundsSince(from), (std::vector<std::string>{"mute music", "unmute music"}));
    audio->stop(music);
    EXPECT_FALSE(audio->isPlaying(music));
    // Updating a stopped voice is allowed. The count still being 2 also shows that stop itself
    // added no sound entry.
    audio->update(music, {1, 1, true, true});
    EXPECT_EQ(soundsSince(from).size(), 2u) << "a stopped voice journals nothing more";
}

TEST_F(DummySound, SilentClipsKeepTheirTime) {
    AudioClip damaged;  // a file that did not decode: a name and a length, no samples
    damaged.name = "colour";
    damaged.length = 0.15;
    const std::size_t from = Journal::instance().nextIndex();
    const VoiceId v = audio->play(damaged, {});
    EXPECT_EQ(soundsSince(from), (std::vector<std::string>{"play colour"}));
    // Without samples, the clip's length alone decides how long the voice counts as playing.
    EXPECT_TRUE(audio->isPlaying(v));
    EXPECT_TRUE(within(2, [&] { return !audio->isPlaying(v); }));
    AudioClip empty;
    empty.name = "nothing";
    // Neither samples nor a length are set, so the voice is over as soon as it starts.
    EXPECT_FALSE(audio->isPlaying(audio->play(empty, {})));
}

TEST_F(DummySound, ManyVoicesAtOnceAllPlay) {
    std::vector<VoiceId> voices;
    // Far more than the 8 channels SDL_mixer opens by default. The clips last about a second so
    // that the first is still playing when the last has started, and i % 5 varies the second
    // setting from 1.00 to 1.04.
    for (int i = 0; i < 80; ++i) voices.push_back(audio->play(tone("colour", 1.0), {0.1f, 1.0f + 0.01f * (i % 5), false, false}));
    int playing = 0;
    for (VoiceId v : voices) playing += audio->isPlaying(v);
    EXPECT_EQ(playing, 80) << "channels are added rather than sounds dropped";
    for (VoiceId v : voices) audio->stop(v);
    // Stopping must also remove the voices from the backend's count.
    EXPECT_EQ(audio->voices(), 0u);
}
