// Audio clips, the players game components own, and the backend that makes them heard.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pg {

// Decoded sound, shared by every clip and voice that uses it.
struct AudioSamples {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> pcm;  // interleaved frames
};

struct AudioClip {
    std::string name;                            // journal and asset name, e.g. "click"
    std::string path;                            // asset path a backend may load when no samples
    std::shared_ptr<const AudioSamples> samples;  // decoded data, when already loaded
    double length = 0;                           // seconds at pitch 1

    bool empty() const { return name.empty() && path.empty() && !samples; }
};

struct VoiceSettings {
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool muted = false;
};

using VoiceId = std::uint64_t;  // 0 never names a voice

// What a player needs from the sound system. A muted voice keeps playing silently, so that
// unmuting the music resumes it in place.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts a voice; 0 when the clip cannot be played.
    virtual VoiceId play(const AudioClip& clip, const VoiceSettings& settings) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    // Volume, pitch, loop or mute changed while the voice plays.
    virtual void update(VoiceId voice, const VoiceSettings& settings) = 0;
};

// The journal text of an audible start: "play click", "play horn pitch=1.23",
// "play music volume=0.50 loop". Other backends use it to journal the same way. Written into
// out, whose memory a backend keeps from play to play.
void audioPlayText(std::string& out, const AudioClip& clip, const VoiceSettings& settings);

// Headless backend: nothing is heard, every audible event is journalled as kind Sound.
//   - a play that is not muted records audioPlayText(); a muted play records nothing;
//   - unmuting a voice that is still playing records "unmute <clip>", muting one "mute <clip>".
// Voices end after length / pitch seconds of advance() unless they loop.
class RecordingAudioBackend : public AudioBackend {
public:
    struct Play {
        std::string clip;
        VoiceSettings settings;
    };

    VoiceId play(const AudioClip& clip, const VoiceSettings& settings) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void update(VoiceId voice, const VoiceSettings& settings) override;

    // Once per frame with real time.
    void advance(double seconds);
    // The plays asked for, muted ones included: the latest kKeptPlays at least, so a long headless
    // run does not grow without end; playCount() counts them all.
    static constexpr std::size_t kKeptPlays = 1024;
    const std::vector<Play>& plays() const { return plays_; }
    std::size_t playCount() const { return playCount_; }
    std::size_t voices() const { return voices_.size(); }

private:
    struct Voice {
        std::string clip;
        double length = 0;
        double played = 0;
        VoiceSettings settings;
    };
    // A few voices at a time: a flat list keeps a play from allocating.
    std::vector<std::pair<VoiceId, Voice>> voices_;
    std::vector<Play> plays_;
    std::string line_;
    std::size_t playCount_ = 0;
    VoiceId next_ = 1;
};

// The process-wide backend players use when they start a voice. Default: RecordingAudioBackend.
class Audio {
public:
    static AudioBackend& backend();
    static std::shared_ptr<AudioBackend> backendPtr();
    // nullptr goes back to the default. Voices already playing stay with the backend that
    // started them.
    static void setBackend(std::shared_ptr<AudioBackend> backend);
    // The default backend when it is the one installed, else nullptr.
    static RecordingAudioBackend* recordingBackend();
};

// A sound source a game component owns: one clip, one voice at a time. Playing again restarts.
// Plain object, main thread only; destroying it stops its voice.
class AudioPlayer {
public:
    AudioPlayer() = default;
    explicit AudioPlayer(AudioClip clip);
    ~AudioPlayer();
    AudioPlayer(AudioPlayer&& other) noexcept;
    AudioPlayer& operator=(AudioPlayer&& other) noexcept;
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    const AudioClip& clip() const { return clip_; }
    // A different clip stops what is playing; the same clip (by name and path) leaves it alone.
    void setClip(AudioClip clip);

    void play();  // without a clip: nothing
    void stop();
    bool isPlaying() const;

    bool mute() const { return settings_.muted; }
    void setMute(bool muted);
    float volume() const { return settings_.volume; }
    void setVolume(float volume);  // clamped to [0, 1]
    float pitch() const { return settings_.pitch; }
    void setPitch(float pitch);  // clamped to [0.05, 3]; not a number means 1
    bool loop() const { return settings_.loop; }
    void setLoop(bool loop);

private:
    void pushSettings();

    AudioClip clip_;
    VoiceSettings settings_;
    std::shared_ptr<AudioBackend> backend_;  // the backend the current voice belongs to
    VoiceId voice_ = 0;
};

}  // namespace pg
