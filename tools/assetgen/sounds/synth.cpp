// Oscillators, envelopes, drums and the WAV writer of the tiny synthesizer.
#include "sounds/synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen::synth {
namespace {

// Mixes notes and drum hits into one float buffer and turns the result into a WAV file held in
// memory. Each voice runs a per-sample loop that advances a phase, shapes the sound and hands it
// to add, which sums it into the buffer, so voices may overlap in time. The mix has no limit while
// it builds up; wav scales it at the end and leaves the buffer unchanged. Random values come from
// the caller's Rng, so the order of the noisy calls affects the output.
constexpr double kTau = 6.283185307179586;

// Times are seconds from the note's start. A zero attack or decay is never divided by, because its
// branch then can't be taken.
double envelope(const Envelope& e, double t, double hold) {
    if (t < 0) return 0;
    double level;
    if (t < e.attack) level = t / e.attack;
    else if (t < e.attack + e.decay) level = 1 - (1 - e.sustain) * (t - e.attack) / e.decay;
    else level = e.sustain;
    // The inner call has t equal to its own hold minus one, so it skips this branch and the
    // recursion stops after one step.
    if (t > hold) {
        // release from wherever the level was when the note let go
        const double atHold = envelope(e, hold, hold + 1);
        // The floor keeps a zero release from dividing by zero. The fall is squared: halfway
        // through the release a quarter of the held level is left.
        const double r = (t - hold) / std::max(e.release, 1e-4);
        return r >= 1 ? 0 : atHold * (1 - r) * (1 - r);
    }
    return level;
}

double oscillator(Wave w, double phase, double duty, Rng& noise) {
    const double f = phase - std::floor(phase);
    switch (w) {
    case Wave::Sine: return std::sin(kTau * f);
    case Wave::Square: return f < duty ? 1.0 : -1.0;
    case Wave::Triangle: return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
    case Wave::Saw: return 2 * f - 1;
    case Wave::Noise: return noise.real(-1, 1);
    }
    return 0;
}

// Appends the lowest `bytes` bytes of v, least significant first, as WAV requires; 4-byte fields
// go through here too.
void put16(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

}  // namespace

// Twelve steps double the frequency: note 69 gives 440 Hz and note 81 gives 880 Hz.
double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

Track::Track(double seconds, bool loop) : s_(static_cast<std::size_t>(seconds * kRate), 0.0f), loop_(loop) {}

void Track::add(std::int64_t i, float v) {
    const auto n = static_cast<std::int64_t>(s_.size());
    // C++ keeps the sign of the remainder, hence the second step: with n = 100, index -1 becomes
    // 99.
    if (loop_) i = ((i % n) + n) % n;
    if (i >= 0 && i < n) s_[static_cast<std::size_t>(i)] += v;
}

void Track::note(double start, double hold, const Voice& v, Rng& noise) {
    const double length = hold + v.env.release;
    const auto first = static_cast<std::int64_t>(start * kRate);
    const auto count = static_cast<std::int64_t>(length * kRate);
    double phase = 0, lp = 0;
    // One-pole filter coefficient; 1 makes lp follow the input exactly, which turns the filter
    // off.
    const double alpha = v.lowpass > 0 ? 1 - std::exp(-kTau * v.lowpass / kRate) : 1;
    // noise voices hold each random value for a while: a pitched, gritty noise
    double held = 0;
    for (std::int64_t k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        double f = v.freq;
        // Halfway through the hold, a glide from 440 to 880 Hz is at about 622 Hz. The cap keeps
        // the end pitch during the release.
        if (v.freqEnd > 0) f = v.freq * std::pow(v.freqEnd / v.freq, std::min(1.0, t / std::max(hold, 1e-3)));
        // Vibrato fades in over the first 0.15 s.
        if (v.vibratoHz > 0) f *= std::pow(2.0, v.vibratoDepth / 12.0 * std::sin(kTau * v.vibratoHz * t) * std::min(1.0, t / 0.15));
        const double prev = phase;
        // Summing the phase, rather than multiplying f by t, keeps the wave continuous while the
        // pitch moves.
        phase += f / kRate;
        double x;
        if (v.wave == Wave::Noise) {
            // A new value is drawn once per cycle: at 441 Hz each lasts 50 samples.
            if (std::floor(phase) != std::floor(prev) || k == 0) held = noise.real(-1, 1);
            x = held;
        } else {
            x = oscillator(v.wave, phase, v.duty, noise);
        }
        lp += alpha * (x - lp);
        add(first + k, static_cast<float>(lp * envelope(v.env, t, hold) * v.volume));
    }
}

void Track::kick(double start, double volume) {
    const auto first = static_cast<std::int64_t>(start * kRate);
    double phase = 0;
    for (int k = 0; k < kRate * 0.18; ++k) {
        const double t = static_cast<double>(k) / kRate;
        // The pitch drops quickly from 160 Hz towards 50 Hz.
        phase += (50 + 110 * std::exp(-t * 30)) / kRate;
        add(first + k, static_cast<float>(std::sin(kTau * phase) * std::exp(-t * 18) * volume));
    }
}

void Track::snare(double start, double volume, Rng& noise) {
    const auto first = static_cast<std::int64_t>(start * kRate);
    double lp = 0, phase = 0;
    for (int k = 0; k < kRate * 0.16; ++k) {
        const double t = static_cast<double>(k) / kRate;
        const double n = noise.real(-1, 1);
        lp += 0.5 * (n - lp);
        phase += 185.0 / kRate;
        const double body = std::sin(kTau * phase) * std::exp(-t * 40) * 0.5;
        // Subtracting the low-passed noise leaves its bright part. The body takes both decays, so
        // the tone dies before the rattle.
        add(first + k, static_cast<float>(((n - lp) * 0.9 + body) * std::exp(-t * 22) * volume));
    }
}

void Track::hat(double start, double volume, Rng& noise) {
    const auto first = static_cast<std::int64_t>(start * kRate);
    double prev = 0;
    for (int k = 0; k < kRate * 0.04; ++k) {
        const double t = static_cast<double>(k) / kRate;
        const double n = noise.real(-1, 1);
        add(first + k, static_cast<float>((n - prev) * 0.5 * std::exp(-t * 90) * volume));  // high-passed
        prev = n;
    }
}

std::vector<std::uint8_t> Track::wav(double peak) const {
    // The tiny floor avoids a division by zero for a silent track.
    float top = 1e-6f;
    for (float v : s_) top = std::max(top, std::fabs(v));
    const double gain = peak / top;
    std::vector<std::uint8_t> b;
    const auto dataBytes = static_cast<std::uint32_t>(s_.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The 36 counts the header bytes after this field: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header.
    put16(b, 36 + dataBytes, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put16(b, 16, 4);
    put16(b, 1, 2);  // PCM
    put16(b, 1, 2);  // mono
    put16(b, kRate, 4);
    put16(b, kRate * 2, 4);
    put16(b, 2, 2);
    put16(b, 16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put16(b, dataBytes, 4);
    for (float v : s_) {
        // Clamping before rounding keeps the value within 16 bits; the unsigned cast below
        // preserves the bit pattern of negative samples.
        const auto q = static_cast<std::int16_t>(std::lround(std::clamp(v * gain, -1.0, 1.0) * 32767.0));
        put16(b, static_cast<std::uint16_t>(q), 2);
    }
    return b;
}

}  // namespace assetgen::synth
