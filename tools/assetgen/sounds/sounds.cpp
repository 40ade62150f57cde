// "sounds": the game's sound effects and its three looping chiptune background tracks.
#include <array>
#include <cmath>
#include <string>

#include "common/generator.h"
#include "sounds/sound_paths.h"
#include "sounds/synth.h"

namespace assetgen::synth {
namespace {

using namespace content::sounds;

// Synthesises the sound effects and looping music and writes them as WAV files. An effect
// allocates a track of fixed length in seconds and layers short notes, noise and drums on it; this
// helper then renders it to a given peak level and stores it under its resource path. The effects
// share one random stream in the order they are generated, so reordering them can change their
// noise. Songs are composed from their own seeds: a four-bar tune is made first, then played twice
// with bass, arpeggio and drums.
void save(AssetWriter& out, std::string_view path, const Track& t, double peak = 0.85) {
    out.writeBytes(std::string(path) + ".wav", t.wav(peak));
}

// ---------------------------------------------------------------- effects

Track click(Rng& n) {
    // Two very short layers make the click: a burst of noise for the attack and a sine falling
    // from 2400 to 1800 for the body.
    Track t(0.06, false);
    t.note(0, 0.004, {Wave::Noise, 9000, 0, 0.5, 0.4, {0.0005, 0.003, 0.2, 0.005}}, n);
    t.note(0, 0.01, {Wave::Sine, 2400, 1800, 0.5, 0.6, {0.001, 0.01, 0.3, 0.03}}, n);
    return t;
}

Track colourPop(Rng& n) {
    Track t(0.16, false);
    t.note(0, 0.05, {Wave::Sine, 380, 1100, 0.5, 0.8, {0.002, 0.04, 0.5, 0.08}}, n);
    // The same upward sweep one octave higher and much quieter, which brightens the pop without
    // being heard as a second note.
    t.note(0, 0.04, {Wave::Triangle, 760, 2200, 0.5, 0.15, {0.002, 0.03, 0.3, 0.05}}, n);
    return t;
}

Track colourButton(Rng& n) {
    Track t(0.12, false);
    t.note(0, 0.03, {Wave::Triangle, 660, 0, 0.5, 0.6, {0.002, 0.02, 0.5, 0.06}}, n);
    // Starts just after the first note's 0.03 s hold and is 1.5 times its pitch, a rising fifth.
    t.note(0.035, 0.03, {Wave::Triangle, 990, 0, 0.5, 0.5, {0.002, 0.02, 0.5, 0.05}}, n);
    return t;
}

// A bell: a sine with an inharmonic partial, ringing out.
void bell(Track& t, double start, double hz, double vol, Rng& n) {
    // The note is held for a mere 0.01 s, so what is heard is mostly the long release. Higher
    // partials are quieter and die sooner, as in struck metal: for E6, about 1319 Hz, they lie
    // near 3639 and 7120 Hz. The track needs room after the start for the 0.7 s tail.
    t.note(start, 0.01, {Wave::Sine, hz, 0, 0.5, vol, {0.002, 0.05, 0.8, 0.7}}, n);
    t.note(start, 0.01, {Wave::Sine, hz * 2.76, 0, 0.5, vol * 0.25, {0.002, 0.05, 0.6, 0.35}}, n);
    t.note(start, 0.01, {Wave::Sine, hz * 5.4, 0, 0.5, vol * 0.08, {0.001, 0.03, 0.5, 0.15}}, n);
}

Track completion(Rng& n) {
    Track t(0.95, false);
    bell(t, 0.0, midiHz(88), 0.5, n);   // E6
    bell(t, 0.07, midiHz(91), 0.5, n);  // G6
    bell(t, 0.14, midiHz(96), 0.55, n); // C7
    return t;
}

Track success(Rng& n) {
    Track t(1.9, false);
    const Voice brass{Wave::Square, 0, 0, 0.25, 0.28, {0.01, 0.06, 0.75, 0.08}, 5.5, 0.15, 3200};
    const int rise[] = {67, 72, 76};  // G4 C5 E5
    for (int k = 0; k < 3; ++k) {
        // A fresh copy per note leaves the shared brass settings unchanged for the chord below.
        Voice v = brass;
        v.freq = midiHz(rise[k]);
        t.note(k * 0.13, 0.1, v, n);
    }
    for (int note : {72, 76, 79, 84}) {  // the held C major chord
        Voice v = brass;
        v.freq = midiHz(note);
        // The top note is louder, so the ear follows the rising line G, C, E up to the high C.
        v.volume = note == 84 ? 0.26 : 0.16;
        v.env.release = 0.4;
        // The chord enters at 0.42 s, slightly later than the 0.39 s the rising notes would lead
        // to. With 1.0 s held and 0.4 s release it ends at 1.82 s, inside the 1.9 s track.
        t.note(0.42, 1.0, v, n);
    }
    Voice bass{Wave::Triangle, midiHz(48), 0, 0.5, 0.45, {0.01, 0.1, 0.8, 0.3}};
    t.note(0.42, 1.0, bass, n);
    t.snare(0.0, 0.15, n);
    t.snare(0.13, 0.15, n);
    t.snare(0.26, 0.2, n);
    t.kick(0.42, 0.6);
    bell(t, 0.42, midiHz(96), 0.12, n);
    return t;
}

Track horn(Rng& n) {
    Track t(0.55, false);
    // two detuned reed tones a major third apart, like a car's dual horn
    for (double hz : {415.0, 523.0}) {
        t.note(0, 0.42, {Wave::Square, hz, 0, 0.45, 0.3, {0.015, 0.05, 0.85, 0.06}, 0, 0, 1800}, n);
        // The saw is 0.4 percent sharp, 416.7 against 415 Hz, so the two waves drift slowly
        // against each other and sound rougher than one.
        t.note(0, 0.42, {Wave::Saw, hz * 1.004, 0, 0.5, 0.12, {0.015, 0.05, 0.85, 0.06}, 0, 0, 2600}, n);
    }
    return t;
}

Track starting(Rng& n) {
    Track t(2.3, false);
    // starter motor: a whining crank, pulsing with each compression
    for (int k = 0; k < 6; ++k) {
        // Six pulses 0.11 s apart; the last starts at 0.55 s and is over before the engine catches
        // at 0.66 s.
        const double s = k * 0.11;
        t.note(s, 0.06, {Wave::Saw, 85, 70, 0.5, 0.35, {0.005, 0.03, 0.6, 0.03}, 0, 0, 900}, n);
        t.note(s, 0.05, {Wave::Noise, 1800, 0, 0.5, 0.12, {0.003, 0.02, 0.4, 0.02}, 0, 0, 2500}, n);
    }
    // the engine catches, revs and settles to idle
    t.note(0.66, 0.06, {Wave::Noise, 600, 0, 0.5, 0.5, {0.001, 0.04, 0.3, 0.05}, 0, 0, 1500}, n);
    t.note(0.68, 0.45, {Wave::Saw, 38, 95, 0.5, 0.55, {0.01, 0.1, 0.9, 0.05}, 0, 0, 700}, n);
    // Begins at the 95 Hz the rev before it climbed to, so the fall to idle sounds like the same
    // engine.
    t.note(1.16, 0.95, {Wave::Saw, 95, 42, 0.5, 0.5, {0.005, 0.2, 0.8, 0.2}, 9, 0.35, 600}, n);
    // A low rumble beneath both the rev and the idle hides the join between them. It ends at 21
    // Hz, an octave below the idle's 42.
    t.note(0.68, 1.4, {Wave::Square, 19, 21, 0.3, 0.18, {0.02, 0.2, 0.7, 0.2}, 0, 0, 260}, n);
    return t;
}

// ---------------------------------------------------------------- music

struct Song {
    const char* name;
    int key;             // MIDI note of the tonic for the melody's octave (C5 = 72)
    double bpm;
    std::array<int, 4> chords;  // scale degrees (0 = I) of the progression, one chord per bar
    Wave lead;
    double leadDuty;
    double arpVolume;
    // Sixteen arpeggio notes per bar when true, eight when false.
    bool arpSixteenths;
    // Fixes the tune and the drum noise, so a song comes out the same on each run.
    std::uint64_t seed;
};

constexpr int kScale[] = {0, 2, 4, 5, 7, 9, 11};

// Converts a major-scale degree to a MIDI note, with 7 degrees to the octave. Negative degrees
// need rounding down, which plain division does not do: degree -1 gives octave -1 and scale index
// 6, one semitone below the tonic. With key 72, degree 9 is 72 + 12 + 4 = 88.
int degreeMidi(int key, int degree) {
    const int oct = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    return key + 12 * oct + kScale[((degree % 7) + 7) % 7];
}

Track song(const Song& sg) {
    const double beat = 60.0 / sg.bpm, eighth = beat / 2;
    const int bars = 8;
    // The length is exactly eight bars of four beats, 16 s at 120 bpm, so the loop point falls on
    // a bar line.
    Track t(bars * 4 * beat, true);
    // Separate streams keep the melody independent of how much noise the instruments draw.
    Rng rng(sg.seed), noise(sg.seed ^ 0x4E4F495345ull);
    static const int kRhythms[][8] = {
        {1, 0, 1, 0, 1, 1, 1, 0}, {1, 1, 1, 0, 1, 0, 1, 0}, {1, 0, 0, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 0, 0, 0}, {1, 0, 1, 0, 1, 0, 1, 1},
    };
    // phrase A over bars 0-3, answered by a variation over bars 4-7 that comes home to the tonic
    std::array<std::array<int, 8>, 4> degrees{}, rhythm{};
    int d = 7 + 2;  // start on the third above the tonic
    for (int b = 0; b < 4; ++b) {
        // Each of the patterns has an onset on steps 0 and 4. The final bar relies on this when it
        // reads the first degree of its bar.
        const int* rh = kRhythms[rng.range(0, 5)];
        const int root = sg.chords[static_cast<std::size_t>(b)];
        for (int s = 0; s < 8; ++s) {
            rhythm[static_cast<std::size_t>(b)][static_cast<std::size_t>(s)] = rh[s];
            // A rest leaves its degree at 0, which is not read later because playback checks the
            // rhythm first.
            if (!rh[s]) continue;
            if (s % 4 == 0) {
                // strong beats land on a chord tone near where the tune is
                int best = d, bestDist = 99;
                for (int o = 0; o < 3; ++o)
                    for (int c : {root, root + 2, root + 4}) {
                        const int cand = c + 7 * o;
                        // Degrees 5 to 14 keep the tune within about an octave and a half. With
                        // root 0 and d = 8, both 7 and 9 are one step away; the strict comparison
                        // below keeps the first found, 7.
                        if (cand < 5 || cand > 14) continue;
                        const int dist = std::abs(cand - d);
                        if (dist < bestDist) bestDist = dist, best = cand;
                    }
                d = best;
            } else {
                // Single steps are twice as likely as leaps of two. There is no zero, so a note
                // repeats here only when the clamp stops it at the edge of the range.
                static const int steps[] = {-2, -1, -1, 1, 1, 2};
                d = std::clamp(d + steps[rng.range(0, 6)], 5, 14);
            }
            degrees[static_cast<std::size_t>(b)][static_cast<std::size_t>(s)] = d;
        }
    }
    Voice lead{sg.lead, 0, 0, sg.leadDuty, 0.22, {0.008, 0.08, 0.6, 0.06}, 5.0, 0.12, 0};
    Voice bass{Wave::Triangle, 0, 0, 0.5, 0.42, {0.005, 0.08, 0.7, 0.04}};
    Voice arp{Wave::Square, 0, 0, 0.125, sg.arpVolume, {0.003, 0.05, 0.4, 0.03}, 0, 0, 4000};
    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * 4 * beat;
        const int chord = sg.chords[static_cast<std::size_t>(bar % 4)];
        const auto& rh = rhythm[static_cast<std::size_t>(bar % 4)];
        const auto& dg = degrees[static_cast<std::size_t>(bar % 4)];
        // melody: each onset holds until the next one
        if (bar == bars - 1) {
            // The last bar drops the stored rhythm: its first note, then the tonic an octave up
            // from beat 2. That note ends 0.2 beats before the loop restarts.
            lead.freq = midiHz(degreeMidi(sg.key, dg[0]));
            t.note(t0, 1.5 * beat, lead, noise);
            lead.freq = midiHz(degreeMidi(sg.key, 7));
            t.note(t0 + 2 * beat, 1.8 * beat, lead, noise);
        } else {
            for (int s = 0; s < 8; ++s) {
                if (!rh[static_cast<std::size_t>(s)]) continue;
                // Counts this onset and the rests after it: a pattern starting 1, 0, 0, 1 makes
                // the first note three eighths long, of which 85 percent sounds.
                int len = 1;
                while (s + len < 8 && !rh[static_cast<std::size_t>(s + len)]) ++len;
                int deg = dg[static_cast<std::size_t>(s)];
                // Works on a local copy, so the stored phrase stays as it was. A bar whose rhythm
                // has no onset on step 6 repeats unchanged.
                if (bar >= 4 && bar != 7 && s == 6) deg += 1;  // the answer bends a little
                lead.freq = midiHz(degreeMidi(sg.key, deg));
                t.note(t0 + s * eighth, len * eighth * 0.85, lead, noise);
            }
        }
        // bass: root and octave bouncing, the fifth on the way back
        const int root = degreeMidi(sg.key - 36, chord);
        const int pattern[] = {0, 12, 7, 12, 0, 12, 7, 12};
        for (int s = 0; s < 8; ++s) {
            bass.freq = midiHz(root + pattern[s]);
            t.note(t0 + s * eighth, eighth * 0.7, bass, noise);
        }
        // arpeggio over the chord
        const int steps = sg.arpSixteenths ? 16 : 8;
        for (int s = 0; s < steps; ++s) {
            // Cycles root, third and fifth by taking every other scale degree. Groups of three
            // against 8 or 16 steps shift the accents, and the cycle restarts with each bar.
            const int tone = chord + 2 * (s % 3);
            arp.freq = midiHz(degreeMidi(sg.key - 12, tone));
            t.note(t0 + s * 4 * beat / steps, 4 * beat / steps * 0.6, arp, noise);
        }
        // drums
        for (int b = 0; b < 4; ++b) {
            if (b % 2 == 0) t.kick(t0 + b * beat, 0.55);
            else t.snare(t0 + b * beat, 0.22, noise);
            t.hat(t0 + b * beat + eighth, 0.09, noise);
            t.hat(t0 + b * beat, 0.04, noise);
        }
        // An extra kick on the last offbeat of every second bar leads into the next one.
        if (bar % 2 == 1) t.kick(t0 + 3.5 * beat, 0.4);
    }
    return t;
}

// The order must match kTracks, because songs and output paths are paired by index. Chords are
// zero-based degrees, so {0, 4, 5, 3} is I, V, vi, IV.
const Song kSongs[kTrackCount] = {
    {"Sunny Drive", 72, 120, {0, 4, 5, 3}, Wave::Square, 0.25, 0.07, false, 0x53554E4Eull},
    {"Garage Groove", 65 + 12, 104, {5, 3, 0, 4}, Wave::Square, 0.5, 0.06, true, 0x47415241ull},
    {"Night Paint", 67, 92, {0, 5, 1, 4}, Wave::Triangle, 0.5, 0.08, true, 0x4E494748ull},
};

void generateSounds(AssetWriter& out) {
    // One stream serves the effects in turn; the songs do not use it, so changing an effect leaves
    // the music as it was.
    Rng n(seedOf(0x534F554Eull));
    save(out, kClick, click(n));
    save(out, kColor, colourPop(n), 0.7);
    save(out, kColorButton, colourButton(n), 0.7);
    save(out, kCompletion, completion(n));
    save(out, kSuccess, success(n));
    save(out, kHorn, horn(n));
    save(out, kStarting, starting(n));
    for (int i = 0; i < kTrackCount; ++i) save(out, kTracks[i], song(kSongs[i]), 0.7);
}

}  // namespace

ASSETGEN_REGISTER("sounds", generateSounds);

}  // namespace assetgen::synth
