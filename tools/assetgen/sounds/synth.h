// A tiny synthesizer: oscillators with envelopes and glides, drum voices, a note sequencer, WAV output.
#pragma once

#include <cstdint>
#include <vector>

#include "common/draw.h"

namespace assetgen::synth {

inline constexpr int kRate = 22050;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
};

struct Voice {
    Wave wave = Wave::Square;
    double freq = 440, freqEnd = 0;  // freqEnd > 0: exponential glide over the note
    double duty = 0.5;
    double volume = 0.3;
    Envelope env;
    double vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
    double lowpass = 0;                      // cutoff in Hz; 0 = off
};

// A mono buffer of float samples; writes past the end wrap to the start when `loop` is set,
// so note tails carry over the loop point and the track loops without a click.
class Track {
public:
    Track(double seconds, bool loop);
    // Adds a note that is held `hold` seconds and then released.
    void note(double start, double hold, const Voice& v, Rng& noise);
    void kick(double start, double volume);
    void snare(double start, double volume, Rng& noise);
    void hat(double start, double volume, Rng& noise);
    std::vector<float>& samples() { return s_; }
    // Peak-normalised 16-bit PCM WAV bytes.
    std::vector<std::uint8_t> wav(double peak = 0.85) const;

private:
    void add(std::int64_t index, float v);
    std::vector<float> s_;
    bool loop_;
};

double midiHz(int note);

}  // namespace assetgen::synth
