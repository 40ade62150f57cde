// SDL2_mixer voices: device start-up with the dummy fallback, resampling at pitch, mute and volume, journal lines.
#include "backends/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/core/journal.h"

namespace pg {

// The mixer's chunk points straight into pcm without copying it, so pcm must not be resized or
// freed while chunk exists. The destructor body runs before the members go, so the mixer lets go
// of the samples first.
struct SdlMixerAudio::Chunk {
    std::vector<std::int16_t> pcm;
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

namespace {

std::string labelOf(const AudioClip& clip) { return clip.name.empty() ? clip.path : clip.name; }

void journal(std::string_view text) { Journal::instance().record(JournalKind::Sound, text); }

// Linear resampling from the clip's rate, sped up by pitch, to the device's rate and channels.
std::vector<std::int16_t> resample(const AudioSamples& s, float pitch, int rate, int channels) {
    std::vector<std::int16_t> out;
    const int inCh = std::max(1, s.channels);
    const std::size_t inFrames = s.pcm.size() / static_cast<std::size_t>(inCh);
    if (inFrames == 0 || s.sampleRate <= 0 || rate <= 0) return out;
    // Source frames advanced per output frame: a 22050 Hz clip at pitch 2 on a 44100 Hz device
    // gives 1.0, at pitch 1 it gives 0.5.
    const double step = static_cast<double>(s.sampleRate) * pitch / rate;
    // Counts the positions from 0 up to the last source frame: 100 frames at step 0.5 give
    // floor(99 / 0.5) + 1 = 199.
    const auto outFrames = static_cast<std::size_t>(std::floor(static_cast<double>(inFrames - 1) / step)) + 1;
    out.resize(outFrames * static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < outFrames; ++f) {
        const double pos = static_cast<double>(f) * step;
        const auto i0 = static_cast<std::size_t>(pos);
        // The last source frame has no successor, so it is blended with itself rather than read
        // past the end.
        const std::size_t i1 = std::min(i0 + 1, inFrames - 1);
        const double t = pos - static_cast<double>(i0);
        for (int c = 0; c < channels; ++c) {
            // A mono clip feeds each output channel from its one channel; source channels beyond
            // the device's are dropped.
            const int src = std::min(c, inCh - 1);
            const double a = s.pcm[i0 * static_cast<std::size_t>(inCh) + static_cast<std::size_t>(src)];
            const double b = s.pcm[i1 * static_cast<std::size_t>(inCh) + static_cast<std::size_t>(src)];
            out[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                static_cast<std::int16_t>(std::lround(a + (b - a) * t));
        }
    }
    return out;
}

}  // namespace

SdlMixerAudio::SdlMixerAudio() {
    if (!openDevice()) {
        // No sound card (a server, CI): the dummy driver keeps time and hears nothing.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!openDevice()) log::error(std::string("sound is off: ") + SDL_GetError());
    }
}

SdlMixerAudio::~SdlMixerAudio() {
    // Channels stop before the voices and the cache release the samples they read, and the chunks
    // are freed while the mixer is still open.
    if (open_) Mix_HaltChannel(-1);
    voices_.clear();
    cache_.clear();
    if (open_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// Each failure undoes the steps before it, so the constructor can call this again with another
// driver.
bool SdlMixerAudio::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate_, &format, &channels_) == 0 || format != AUDIO_S16SYS) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mixChannels_ = Mix_AllocateChannels(32);
    // Owner 0 means nobody: voice ids start at 1.
    channelOwner_.assign(static_cast<std::size_t>(mixChannels_), 0);
    const char* d = SDL_GetCurrentAudioDriver();
    driver_ = d ? d : "";
    open_ = true;
    return true;
}

// Returns the clip resampled at this pitch, from the cache if possible, or null when there is
// nothing to play, which leaves the voice timed only. Pitch is keyed in hundredths, so 1.004 and
// 1.0 share one entry.
std::shared_ptr<SdlMixerAudio::Chunk> SdlMixerAudio::chunkFor(const AudioClip& clip, float pitch) {
    if (!open_ || !clip.samples || clip.samples->pcm.empty()) return nullptr;
    const int cents = static_cast<int>(std::lround(pitch * 100.0f));
    const auto key = std::make_pair(clip.samples.get(), cents);
    auto it = cache_.find(key);
    // The key holds a bare address, which a new clip may reuse after the old one is freed; the
    // weak pointer tells the two apart.
    if (it != cache_.end() && it->second.first.lock() == clip.samples) return it->second.second;
    auto c = std::make_shared<Chunk>();
    c->pcm = resample(*clip.samples, static_cast<float>(cents) / 100.0f, rate_, channels_);
    if (c->pcm.empty()) return nullptr;
    c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->pcm.data()),
                                 static_cast<Uint32>(c->pcm.size() * sizeof(std::int16_t)));
    if (!c->chunk) return nullptr;
    // Old entries whose samples are gone and that nothing plays any more.
    for (auto e = cache_.begin(); e != cache_.end();)
        e = (e->second.first.expired() && e->second.second.use_count() == 1) ? cache_.erase(e) : std::next(e);
    // This may replace a stale entry under the same key; a voice still playing the old chunk holds
    // its own reference.
    cache_[key] = {clip.samples, c};
    return c;
}

void SdlMixerAudio::applyVolume(const Voice& v) const {
    if (v.channel < 0) return;
    // Volume 0.5 becomes 64 of the mixer's 128. A muted voice plays on at 0, so unmuting resumes
    // where the sound would be by then.
    const int vol = v.settings.muted ? 0 : static_cast<int>(std::lround(std::clamp(v.settings.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    Mix_Volume(v.channel, vol);
}

// Runs only when a new voice starts, so finished voices stay in the list, and hold their chunks,
// until then.
void SdlMixerAudio::forgetFinished() {
    for (auto it = voices_.begin(); it != voices_.end();) it = isPlaying(it->first) ? std::next(it) : voices_.erase(it);
}

VoiceId SdlMixerAudio::play(const AudioClip& clip, const VoiceSettings& settings) {
    forgetFinished();
    if (!settings.muted) {
        audioPlayText(line_, clip, settings);
        journal(line_);
    }
    const VoiceId id = next_++;
    Voice v;
    v.label = labelOf(clip);
    v.settings = settings;
    v.length = std::max(0.0, clip.length);
    v.startedMs = SDL_GetTicks64();
    v.chunk = chunkFor(clip, settings.pitch);
    if (v.chunk) {
        int ch = Mix_PlayChannel(-1, v.chunk->chunk, settings.loop ? -1 : 0);
        if (ch < 0) {
            // Every channel busy: make room rather than drop the sound.
            mixChannels_ = Mix_AllocateChannels(mixChannels_ * 2);
            channelOwner_.resize(static_cast<std::size_t>(mixChannels_), 0);
            ch = Mix_PlayChannel(-1, v.chunk->chunk, settings.loop ? -1 : 0);
        }
        if (ch >= 0) {
            v.channel = ch;
            channelOwner_[static_cast<std::size_t>(ch)] = id;
            // A mixer channel keeps the volume of its previous sound, so it is set anew for each
            // voice.
            applyVolume(v);
        } else {
            // With no channel even after doubling, the voice is kept and timed by the clock.
            v.chunk.reset();
        }
    }
    voices_.emplace_back(id, std::move(v));
    return id;
}

void SdlMixerAudio::stop(VoiceId voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const auto& e) { return e.first == voice; });
    if (it == voices_.end()) return;
    const int ch = it->second.channel;
    // Channels are reused: if voice 5 ended and voice 9 took its channel, stopping 5 must not
    // silence 9.
    if (ch >= 0 && channelOwner_[static_cast<std::size_t>(ch)] == voice) {
        Mix_HaltChannel(ch);
        channelOwner_[static_cast<std::size_t>(ch)] = 0;
    }
    voices_.erase(it);
}

bool SdlMixerAudio::isPlaying(VoiceId voice) const {
    auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const auto& e) { return e.first == voice; });
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    if (v.channel >= 0) return channelOwner_[static_cast<std::size_t>(v.channel)] == voice && Mix_Playing(v.channel) != 0;
    // Silent voices keep the time the clip would take, like the recording backend.
    if (v.settings.loop) return true;
    // Clip seconds consumed so far: a 2 s clip at pitch 2 is over after 1 s of real time.
    const double played = static_cast<double>(SDL_GetTicks64() - v.startedMs) / 1000.0 * v.settings.pitch;
    return played < v.length;
}

void SdlMixerAudio::update(VoiceId voice, const VoiceSettings& settings) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const auto& e) { return e.first == voice; });
    if (it == voices_.end() || !isPlaying(voice)) return;
    Voice& v = it->second;
    // Compared before the new settings are stored, so only a real change of mute writes a journal
    // line.
    if (v.settings.muted != settings.muted) journal((settings.muted ? "mute " : "unmute ") + v.label);
    v.settings.muted = settings.muted;
    v.settings.volume = settings.volume;
    applyVolume(v);
}

}  // namespace pg
