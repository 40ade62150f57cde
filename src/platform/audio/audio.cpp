// Audio players, the journalling headless backend and the process-wide backend slot.
#include "platform/audio/audio.h"

#include "platform/core/journal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace pg {

namespace {

// Gives game components voices to play and routes them to the process-wide backend, by default one
// that only writes audible events to the journal. AudioPlayer::play takes the backend from the
// slot and keeps it beside the voice id, so later stops and setting changes reach the backend that
// issued the id. Setters store the value in the player first and pass it on only while the voice
// plays. In the journalling backend time moves only through advance(), which ends voices that do
// not loop.
void appendSetting(std::string& out, const char* name, float v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, " %s=%.2f", name, static_cast<double>(v));
    out += buf;
}

const std::string& clipLabel(const AudioClip& clip) { return clip.name.empty() ? clip.path : clip.name; }

void sound(std::string_view text) { Journal::instance().record(JournalKind::Sound, text); }

std::shared_ptr<AudioBackend>& slot() {
    static std::shared_ptr<AudioBackend> backend;
    return backend;
}

}  // namespace

void audioPlayText(std::string& out, const AudioClip& clip, const VoiceSettings& settings) {
    out = "play ";
    out += clipLabel(clip);
    // The threshold matches the two printed decimals: 1.004 would print as "1.00" and is left out,
    // 1.23 gives " pitch=1.23".
    if (std::fabs(settings.pitch - 1.0f) >= 0.005f) appendSetting(out, "pitch", settings.pitch);
    if (std::fabs(settings.volume - 1.0f) >= 0.005f) appendSetting(out, "volume", settings.volume);
    if (settings.loop) out += " loop";
}

// ---- RecordingAudioBackend ----

VoiceId RecordingAudioBackend::play(const AudioClip& clip, const VoiceSettings& settings) {
    // At 2048 entries the oldest 1024 go in one erase, so the shifting is paid once per 1024
    // plays.
    if (plays_.size() >= 2 * kKeptPlays) plays_.erase(plays_.begin(), plays_.begin() + static_cast<std::ptrdiff_t>(kKeptPlays));
    plays_.push_back(Play{clipLabel(clip), settings});
    ++playCount_;
    if (!settings.muted) {
        audioPlayText(line_, clip, settings);
        sound(line_);
    }
    const VoiceId id = next_++;
    // A negative length becomes 0, so such a voice ends at the first advance() unless it loops.
    voices_.emplace_back(id, Voice{clipLabel(clip), std::max(0.0, clip.length), 0.0, settings});
    return id;
}

namespace {
template <typename Voices>
auto findVoice(Voices& voices, VoiceId id) {
    return std::find_if(voices.begin(), voices.end(), [id](const auto& v) { return v.first == id; });
}
}  // namespace

void RecordingAudioBackend::stop(VoiceId voice) {
    if (auto it = findVoice(voices_, voice); it != voices_.end()) voices_.erase(it);
}

bool RecordingAudioBackend::isPlaying(VoiceId voice) const { return findVoice(voices_, voice) != voices_.end(); }

void RecordingAudioBackend::update(VoiceId voice, const VoiceSettings& settings) {
    auto it = findVoice(voices_, voice);
    if (it == voices_.end()) return;
    if (it->second.settings.muted != settings.muted) {
        sound((settings.muted ? "mute " : "unmute ") + it->second.clip);
    }
    it->second.settings = settings;
}

void RecordingAudioBackend::advance(double seconds) {
    // Written as a negation so that NaN returns here too, along with zero and negative times.
    if (!(seconds > 0)) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (v.settings.loop) {
            ++it;
            continue;
        }
        // Pitch scales the clip time used up: a 3 second clip at pitch 2 ends after 1.5 seconds.
        v.played += seconds * static_cast<double>(v.settings.pitch);
        if (v.played >= v.length) {
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- Audio ----

std::shared_ptr<AudioBackend> Audio::backendPtr() {
    auto& s = slot();
    // Also runs after setBackend(nullptr), giving a new default backend with no recorded plays.
    if (!s) s = std::make_shared<RecordingAudioBackend>();
    return s;
}

AudioBackend& Audio::backend() { return *backendPtr(); }

void Audio::setBackend(std::shared_ptr<AudioBackend> backend) { slot() = std::move(backend); }

RecordingAudioBackend* Audio::recordingBackend() {
    return dynamic_cast<RecordingAudioBackend*>(&backend());
}

// ---- AudioPlayer ----

AudioPlayer::AudioPlayer(AudioClip clip) : clip_(std::move(clip)) {}

AudioPlayer::~AudioPlayer() { stop(); }

AudioPlayer::AudioPlayer(AudioPlayer&& other) noexcept
    : clip_(std::move(other.clip_)),
      settings_(other.settings_),
      backend_(std::move(other.backend_)),
      voice_(std::exchange(other.voice_, 0)) {}

AudioPlayer& AudioPlayer::operator=(AudioPlayer&& other) noexcept {
    if (this != &other) {
        // Must come before backend_ and voice_ are overwritten, or the old voice would play on
        // with no player able to stop it.
        stop();
        clip_ = std::move(other.clip_);
        settings_ = other.settings_;
        backend_ = std::move(other.backend_);
        voice_ = std::exchange(other.voice_, 0);
    }
    return *this;
}

void AudioPlayer::setClip(AudioClip clip) {
    // Samples and length are not compared; new ones under the same name and path are used from the
    // next play().
    if (clip.name != clip_.name || clip.path != clip_.path) stop();
    clip_ = std::move(clip);
}

void AudioPlayer::play() {
    stop();
    if (clip_.empty()) return;
    backend_ = Audio::backendPtr();
    voice_ = backend_->play(clip_, settings_);
    // A refused clip leaves the player as stop() does: no voice and no hold on the backend.
    if (voice_ == 0) backend_.reset();
}

void AudioPlayer::stop() {
    if (voice_ != 0 && backend_) backend_->stop(voice_);
    voice_ = 0;
    backend_.reset();
}

bool AudioPlayer::isPlaying() const { return voice_ != 0 && backend_ && backend_->isPlaying(voice_); }

void AudioPlayer::pushSettings() {
    if (isPlaying()) backend_->update(voice_, settings_);
}

void AudioPlayer::setMute(bool muted) {
    if (settings_.muted == muted) return;
    settings_.muted = muted;
    pushSettings();
}

void AudioPlayer::setVolume(float volume) {
    settings_.volume = std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f);
    pushSettings();
}

void AudioPlayer::setPitch(float pitch) {
    // std::clamp would let NaN through, hence the test before it. The lower bound keeps advance()
    // moving, so a voice that does not loop still ends.
    settings_.pitch = std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.05f, 3.0f);
    pushSettings();
}

void AudioPlayer::setLoop(bool loop) {
    settings_.loop = loop;
    pushSettings();
}

}  // namespace pg
