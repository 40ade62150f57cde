// Sound through SDL2_mixer: clips resampled to the device at their pitch, voices on mixer channels, the same journal as headless.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace pg {

// Plays what AudioPlayer asks for and journals it exactly as RecordingAudioBackend does, so a
// session's journal reads the same with or without speakers. Without a sound card it opens SDL's
// dummy driver (time passes, nothing is heard); if even that fails, voices only keep time.
// Volume and mute change a playing voice at once; pitch and looping are taken when a voice starts.
class SdlMixerAudio : public AudioBackend {
public:
    SdlMixerAudio();
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    VoiceId play(const AudioClip& clip, const VoiceSettings& settings) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void update(VoiceId voice, const VoiceSettings& settings) override;

    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy"), or empty when sound is off.
    const std::string& driver() const { return driver_; }
    bool deviceOpen() const { return open_; }
    int deviceRate() const { return rate_; }
    // Voices started and not yet found finished or stopped.
    std::size_t voices() const { return voices_.size(); }

    struct Chunk;

private:
    struct Voice {
        std::string label;
        int channel = -1;  // -1: timed only (silent clip or no device)
        std::shared_ptr<Chunk> chunk;
        VoiceSettings settings;
        std::uint64_t startedMs = 0;
        double length = 0;  // seconds at pitch 1
    };
    bool openDevice();
    std::shared_ptr<Chunk> chunkFor(const AudioClip& clip, float pitch);
    void applyVolume(const Voice& v) const;
    void forgetFinished();

    bool open_ = false;
    std::string driver_;
    int rate_ = 44100;
    int channels_ = 2;
    int mixChannels_ = 0;
    std::vector<std::pair<VoiceId, Voice>> voices_;  // flat: a play allocates no node
    std::string line_;  // the journal line, its memory kept from play to play
    std::vector<VoiceId> channelOwner_;
    std::map<std::pair<const AudioSamples*, int>, std::pair<std::weak_ptr<const AudioSamples>, std::shared_ptr<Chunk>>> cache_;
    VoiceId next_ = 1;
};

}  // namespace pg
