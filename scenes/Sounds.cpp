// The synthesizer behind the game's sound: a tiny sequencer of note patterns rendered with band-limited
// pulse waves, triangles, noise and envelopes, and the sound manager object built from the results.
#include "scenes/Sounds.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "game/audio/SoundManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace scenes::sounds {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Rate = SampleRate;

// ---------------------------------------------------------------------------------------------
// Voices

enum class Wave { Pulse50, Pulse25, Pulse12, Triangle, Sine, Noise };

// Corrects the jump of a naive pulse so that high notes do not alias into a harsh buzz.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Pulse(double phase, double duty, double dt) {
    double v = phase < duty ? 1.0 : -1.0;
    v += PolyBlep(phase, dt);
    double shifted = phase + 1.0 - duty;
    shifted -= std::floor(shifted);
    v -= PolyBlep(shifted, dt);
    // A pulse of narrow duty has a DC offset; take it out so mixed voices stay centred.
    return v - (2.0 * duty - 1.0);
}

// A small deterministic noise source: the same clip every run.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

struct Envelope {
    double attack = 0.005; // seconds to full level
    double decay = 0.08;   // seconds from full to the sustain level
    double sustain = 0.7;  // level held while the note is held
    double release = 0.05; // seconds to silence after the note ends
};

double EnvelopeAt(const Envelope& e, double t, double held) {
    auto whileHeld = [&e](double u) {
        if (u < e.attack) return u / e.attack;
        u -= e.attack;
        if (u < e.decay) return 1.0 - (1.0 - e.sustain) * (u / e.decay);
        return e.sustain;
    };
    if (t < held) return whileHeld(t);
    const double level = whileHeld(held);
    const double r = (t - held) / e.release;
    return r >= 1.0 ? 0.0 : level * (1.0 - r);
}

// A float buffer that notes are mixed into. A looping one wraps what runs past its end to its
// beginning, so a release tail at the end of a song sounds at the start of the next pass.
//
// It may hold a window of the track only, `samples` from `begin` on: notes are then mixed into the
// window alone, each sample of it getting the same sums in the same order as in the whole track.
struct Track {
    std::vector<double> samples;
    long long length = 0; // of the whole track
    long long begin = 0;  // the first sample held
    bool loops = false;

    explicit Track(double seconds)
        : samples(static_cast<size_t>(std::llround(seconds * Rate)), 0.0),
          length(static_cast<long long>(samples.size())) {}
    Track(long long wholeLength, long long first, long long count, bool loop)
        : samples(static_cast<size_t>(count), 0.0), length(wholeLength), begin(first), loops(loop) {}

    void Add(long long index, double value) {
        const long long n = length;
        if (n == 0) return;
        if (index >= n) {
            if (!loops) return;
            index %= n;
        }
        index -= begin;
        if (index < 0 || index >= static_cast<long long>(samples.size())) return;
        samples[static_cast<size_t>(index)] += value;
    }

    // How many of `count` samples from `first` must be made for the window: none when they all fall
    // outside it, all when they run past the end into a looping window.
    long long Needed(long long first, long long count) const {
        const long long end = begin + static_cast<long long>(samples.size());
        if (count <= 0) return 0;
        if (loops && first + count > length) return count; // wraps: some of it may fall anywhere
        if (first + count <= begin || first >= end) return 0;
        return std::min(count, end - first);
    }
};

struct Tone {
    Wave wave = Wave::Pulse50;
    double hz = 440;
    double endHz = 0; // a sweep to this pitch over the note; 0: steady
    double start = 0; // seconds
    double held = 0.1;
    double volume = 0.2;
    Envelope env;
    double vibrato = 0; // depth in semitones, after a short delay
    uint32_t seed = 1;
};

void Render(Track& track, const Tone& tone) {
    const double length = tone.held + tone.env.release;
    const long long first = std::llround(tone.start * Rate);
    const long long count = std::llround(length * Rate);
    const long long made = track.Needed(first, count);
    if (made == 0) return;
    Noise noise(tone.seed);
    // A sweep is a constant pitch ratio per sample; the vibrato is slow, so it is worked out only
    // every few samples. Both keep the per-sample work to a few multiplications.
    const double sweep =
        tone.endHz > 0 && count > 0 ? std::pow(tone.endHz / tone.hz, 1.0 / static_cast<double>(count)) : 1.0;
    constexpr long long VibratoEvery = 32;
    double baseHz = tone.hz;
    double wobble = 1.0;
    double phase = 0;
    double held = 0;
    for (long long i = 0; i < made; ++i) {
        const double t = static_cast<double>(i) / Rate;
        if (tone.vibrato > 0 && i % VibratoEvery == 0)
            wobble = t > 0.12 ? std::exp2(tone.vibrato * std::sin(2 * Pi * 5.5 * t) / 12.0) : 1.0;
        const double hz = baseHz * wobble;
        baseHz *= sweep;
        const double dt = hz / Rate;
        double v = 0;
        switch (tone.wave) {
        case Wave::Pulse50:
            v = Pulse(phase, 0.5, dt);
            break;
        case Wave::Pulse25:
            v = Pulse(phase, 0.25, dt);
            break;
        case Wave::Pulse12:
            v = Pulse(phase, 0.125, dt);
            break;
        case Wave::Triangle:
            v = 4.0 * std::abs(phase - 0.5) - 1.0;
            break;
        case Wave::Sine:
            v = std::sin(2 * Pi * phase);
            break;
        case Wave::Noise:
            // Sample-and-hold noise: its "pitch" is how often it picks a new value.
            if (phase + dt >= 1.0 || i == 0) held = noise.Next();
            v = held;
            break;
        }
        phase += dt;
        if (phase >= 1.0) phase -= std::floor(phase);
        track.Add(first + i, v * tone.volume * EnvelopeAt(tone.env, t, tone.held));
    }
}

// ---------------------------------------------------------------------------------------------
// Notes and patterns

double MidiHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// "C5", "F#4", "Bb3" to a MIDI number; throws on anything else (the patterns are ours, so a typo
// should stop the build of the sounds loudly rather than play a wrong note).
int ParseNote(const std::string& text) {
    static const std::array<int, 7> base = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') throw engine::EngineError("bad note " + text);
    int semis = base[static_cast<size_t>(text[0] - 'A')];
    size_t pos = 1;
    if (text[pos] == '#') {
        ++semis;
        ++pos;
    } else if (text[pos] == 'b') {
        --semis;
        ++pos;
    }
    if (pos + 1 != text.size() || text[pos] < '0' || text[pos] > '8')
        throw engine::EngineError("bad note " + text);
    return 12 * (text[pos] - '0' + 1) + semis;
}

struct Step {
    int midi = -1; // -1: rest
    double steps = 1;
};

// "E5:2 A5 -:1 C6" : notes (or "-" for a rest) with an optional length in steps (default 1).
std::vector<Step> ParsePattern(const std::string& pattern) {
    std::vector<Step> out;
    std::istringstream in(pattern);
    std::string token;
    while (in >> token) {
        Step s;
        const size_t colon = token.find(':');
        const std::string note = token.substr(0, colon);
        if (colon != std::string::npos) s.steps = std::stod(token.substr(colon + 1));
        if (note != "-") s.midi = ParseNote(note);
        out.push_back(s);
    }
    return out;
}

struct Voice {
    Wave wave;
    double volume;
    Envelope env;
    double gate = 0.85; // share of each step the note is held
    double vibrato = 0;
};

// Plays a pattern from `start` with steps of `stepSeconds`; returns the time after it.
double PlayPattern(Track& track, const std::string& pattern, const Voice& voice, double start,
                   double stepSeconds, int transpose = 0) {
    double t = start;
    for (const Step& s : ParsePattern(pattern)) {
        const double length = s.steps * stepSeconds;
        if (s.midi >= 0) {
            Tone tone;
            tone.wave = voice.wave;
            tone.hz = MidiHz(s.midi + transpose);
            tone.start = t;
            tone.held = length * voice.gate;
            tone.volume = voice.volume;
            tone.env = voice.env;
            tone.vibrato = voice.vibrato;
            Render(track, tone);
        }
        t += length;
    }
    return t;
}

// ---------------------------------------------------------------------------------------------
// Drums

void Kick(Track& track, double at, double volume) {
    Tone body;
    body.wave = Wave::Sine;
    body.hz = 150;
    body.endHz = 42;
    body.start = at;
    body.held = 0.02;
    body.volume = volume;
    body.env = {0.001, 0.02, 0.8, 0.16};
    Render(track, body);
}

void Snare(Track& track, double at, double volume, uint32_t seed) {
    Tone rattle;
    rattle.wave = Wave::Noise;
    rattle.hz = 9000;
    rattle.start = at;
    rattle.held = 0.01;
    rattle.volume = volume;
    rattle.env = {0.001, 0.01, 0.6, 0.13};
    rattle.seed = seed;
    Render(track, rattle);
    Tone body;
    body.wave = Wave::Triangle;
    body.hz = 200;
    body.endHz = 150;
    body.start = at;
    body.held = 0.01;
    body.volume = volume * 0.7;
    body.env = {0.001, 0.01, 0.7, 0.07};
    Render(track, body);
}

void Hat(Track& track, double at, double volume, uint32_t seed) {
    Tone hat;
    hat.wave = Wave::Noise;
    hat.hz = 20000;
    hat.start = at;
    hat.held = 0.004;
    hat.volume = volume;
    hat.env = {0.001, 0.003, 0.5, 0.03};
    hat.seed = seed;
    Render(track, hat);
}

// One bar of sixteenths per 16 characters: K kick, S snare, h hat, '.' nothing.
void PlayDrums(Track& track, const std::string& bars, double start, double sixteenth, double volume) {
    uint32_t seed = 7;
    for (size_t i = 0; i < bars.size(); ++i) {
        const double at = start + static_cast<double>(i) * sixteenth;
        switch (bars[i]) {
        case 'K':
            Kick(track, at, volume);
            break;
        case 'S':
            Snare(track, at, volume * 0.55, seed += 31);
            break;
        case 'h':
            Hat(track, at, volume * 0.22, seed += 17);
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Chords, bass and arpeggios from a list of chord names, one per bar: "Am F C G".

struct Chord {
    int root; // MIDI, octave 2
    bool minor;
};

std::vector<Chord> ParseChords(const std::string& list) {
    std::vector<Chord> out;
    std::istringstream in(list);
    std::string name;
    while (in >> name) {
        const bool minor = name.size() > 1 && name.back() == 'm';
        const std::string root = minor ? name.substr(0, name.size() - 1) : name;
        out.push_back({ParseNote(root + "2"), minor});
    }
    return out;
}

std::string NoteName(int midi) {
    static const std::array<const char*, 12> names = {"C",  "C#", "D",  "D#", "E",  "F",
                                                      "F#", "G",  "G#", "A",  "A#", "B"};
    return std::string(names[static_cast<size_t>(midi % 12)]) + std::to_string(midi / 12 - 1);
}

// Root, root, octave, root, fifth, root, octave, fifth: a driving eighth-note bass.
std::string BassLine(const std::vector<Chord>& chords, bool calm) {
    std::string out;
    for (const Chord& c : chords) {
        const int r = c.root + 12, o = c.root + 24, f = c.root + 19;
        if (calm) {
            out += NoteName(r) + ":4 " + NoteName(f) + ":2 " + NoteName(o) + ":2 ";
        } else {
            for (int n : {r, r, o, r, f, r, o, f})
                out += NoteName(n) + " ";
        }
    }
    return out;
}

// The chord's tones going up and down in eighths, an octave below the lead.
std::string Arpeggio(const std::vector<Chord>& chords) {
    std::string out;
    for (const Chord& c : chords) {
        const int r = c.root + 24, third = r + (c.minor ? 3 : 4), fifth = r + 7;
        for (int n : {r, third, fifth, third + 12, fifth, third, r, third})
            out += NoteName(n) + " ";
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Finishing: soften, scale to a safe peak, quantize.

double LowPassStep(double lowPassHz) {
    return 1.0 - std::exp(-2 * Pi * lowPassHz / Rate);
}

// One sample through the low-pass filter whose state is `y`.
inline double Filter(double& y, double sample, double step) {
    return y += step * (sample - y);
}

inline int16_t Quantized(double sample, double gain) {
    return static_cast<int16_t>(std::lround(std::clamp(sample * gain, -1.0, 1.0) * 32767.0));
}

// An effect, made whole (a song is finished a window at a time, see SongSamples).
std::vector<int16_t> Finish(std::vector<double> samples, double peak, double lowPassHz) {
    if (lowPassHz > 0) {
        const double a = LowPassStep(lowPassHz);
        double y = 0.0;
        for (double& s : samples)
            s = Filter(y, s, a);
    }
    double maxAbs = 0;
    for (double s : samples)
        maxAbs = std::max(maxAbs, std::abs(s));
    const double gain = maxAbs > 0 ? peak / maxAbs : 0.0;
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = Quantized(samples[i], gain);
    // Effects end in silence, so a clip cut off by its end never clicks.
    const size_t fade = std::min<size_t>(out.size(), static_cast<size_t>(Rate * 0.004));
    for (size_t i = 0; i < fade; ++i) {
        int16_t& s = out[out.size() - 1 - i];
        s = static_cast<int16_t>(s * static_cast<double>(i) / static_cast<double>(fade));
    }
    return out;
}

std::vector<int16_t> Finished(Track&& track, double peak, double lowPassHz = 0) {
    return Finish(std::move(track.samples), peak, lowPassHz);
}

// ---------------------------------------------------------------------------------------------
// Songs

constexpr double SongPeak = 0.5; // room for the effects on top
constexpr double EffectPeak = 0.55;

struct SongSheet {
    std::string_view name;
    double bpm;
    std::string chords; // one per bar
    std::string lead;   // eighth-note steps
    std::string drums;  // sixteenths
    Wave leadWave;
    bool calm;
};

// The song's notes mixed into `track`: the whole song or a window of it.
void PlaySong(Track& track, const SongSheet& sheet, const std::vector<Chord>& chords, double eighth) {
    Voice lead{sheet.leadWave, 0.16, {0.006, 0.09, 0.65, 0.06}, 0.88, sheet.calm ? 0.15 : 0.1};
    if (sheet.calm) lead = {Wave::Triangle, 0.3, {0.02, 0.2, 0.7, 0.15}, 0.92, 0.18};
    PlayPattern(track, sheet.lead, lead, 0, eighth);

    const Voice bass{
        Wave::Triangle, sheet.calm ? 0.28 : 0.32, {0.004, 0.06, 0.8, 0.04}, sheet.calm ? 0.95 : 0.8};
    PlayPattern(track, BassLine(chords, sheet.calm), bass, 0, eighth);

    const Voice arp{Wave::Pulse12, sheet.calm ? 0.045 : 0.055, {0.003, 0.05, 0.4, 0.05}, 0.6};
    PlayPattern(track, Arpeggio(chords), arp, 0, eighth);

    // The drum pattern is one or more bars; it repeats for the length of the song.
    std::string drums;
    while (drums.size() < chords.size() * 16)
        drums += sheet.drums;
    drums.resize(chords.size() * 16);
    PlayDrums(track, drums, 0, eighth / 2, sheet.calm ? 0.35 : 0.5);
}

constexpr double SongLowPassHz = 7000;
// The window a song is made in: 1.5 s, 256 KiB of samples in full precision, where the whole song
// would take 2.4 to 3.4 MiB.
constexpr long long SongWindow = 32768;

// A song made a window at a time: the notes of each window are mixed again for each pass of the
// finishing (the filter's way through the song from its last sample, the filter's way again from
// where the first pass ended, and the loudest sample), so that only a window is held in full
// precision, never the whole song. The samples are those of the song mixed whole and finished.
std::vector<int16_t> SongSamples(const SongSheet& sheet, long long window) {
    const std::vector<Chord> chords = ParseChords(sheet.chords);
    const double eighth = 30.0 / sheet.bpm;
    const double seconds = static_cast<double>(chords.size()) * 8 * eighth;
    const long long length = std::llround(seconds * Rate);
    std::vector<int16_t> out(static_cast<size_t>(std::max(length, 0LL)));
    if (length <= 0) return out;
    window = std::clamp(window, 1LL, length);
    // The window from `first`, kept while the next one asked for is the same (a song in one window
    // is mixed once).
    std::optional<Track> held;
    const auto windowAt = [&](long long first) -> const std::vector<double>& {
        if (!held || held->begin != first) {
            held.reset();
            held.emplace(length, first, std::min(window, length - first), true);
            PlaySong(*held, sheet, chords, eighth);
        }
        return held->samples;
    };
    const double a = LowPassStep(SongLowPassHz);
    // The low-pass filter starts from the last sample and a first pass runs it through the song, so
    // that the second pass starts from the state the end leaves and the seam has no step. On the way:
    // the loudest sample past the first window and the filter's state at the end of that window.
    double y = windowAt((length - 1) / window * window).back();
    double loudestAfterFirst = 0, stateAfterFirst = 0;
    for (long long first = 0; first < length; first += window) {
        const std::vector<double>& samples = windowAt(first);
        for (size_t i = 0; i < samples.size(); ++i) {
            const double filtered = Filter(y, samples[i], a);
            if (first > 0) loudestAfterFirst = std::max(loudestAfterFirst, std::abs(filtered));
        }
        if (first == 0) stateAfterFirst = y;
    }
    // The second pass starts from where the first ended. Once its state is the first pass's at the
    // same sample, the two passes give the same samples from there on: the first pass's loudest
    // sample past that point stands. Otherwise the rest is filtered once more to find it.
    windowAt(0);
    std::vector<double> opening = std::move(held->samples);
    held.reset();
    double loudest = 0;
    for (double& s : opening) {
        s = Filter(y, s, a);
        loudest = std::max(loudest, std::abs(s));
    }
    const double stateAtSecondWindow = y;
    if (y == stateAfterFirst) {
        loudest = std::max(loudest, loudestAfterFirst);
    } else {
        for (long long first = window; first < length; first += window)
            for (double s : windowAt(first))
                loudest = std::max(loudest, std::abs(Filter(y, s, a)));
    }
    const double gain = loudest > 0 ? SongPeak / loudest : 0.0;
    for (size_t i = 0; i < opening.size(); ++i)
        out[i] = Quantized(opening[i], gain);
    y = stateAtSecondWindow;
    for (long long first = window; first < length; first += window) {
        const std::vector<double>& samples = windowAt(first);
        for (size_t i = 0; i < samples.size(); ++i)
            out[static_cast<size_t>(first) + i] = Quantized(Filter(y, samples[i], a), gain);
    }
    return out;
}

std::vector<SongSheet> Songs() {
    return {
        {LevelSong1, 140, "Am F C G Am F C G",
         "E5:2 A5 C6 B5:2 A5 G5 "
         "A5:3 F5 C5:2 F5:2 "
         "G5:2 E5 G5 C6:2 B5 C6 "
         "D6:3 B5 G5:2 -:2 "
         "E5 E5 A5:2 C6 B5 A5 E5 "
         "F5:2 A5:2 C6:2 A5:2 "
         "G5 A5 G5 E5 C5:2 E5:2 "
         "D5:2 G5:2 B5:3 -",
         "K...S...K...S..."
         "K...S...K.K.S..h",
         Wave::Pulse50, false},
        {LevelSong2, 150, "C Am F G C Am F G",
         "C5 E5 G5 C6:2 G5 E5 G5 "
         "A5:2 E5 A5 C6:2 B5 A5 "
         "F5 A5 C6 F6:2 E6 D6 C6 "
         "B5:2 G5 B5 D6:3 - "
         "E6 D6 C6 G5 E5:2 G5:2 "
         "A5 B5 C6 E6 D6:2 C6:2 "
         "A5:2 C6 A5 F5:2 A5 C6 "
         "D6 C6 B5 A5 G5:2 -:2",
         "K.h.S.h.K.h.S.hh"
         "K.h.S.h.KKh.S.hS",
         Wave::Pulse25, false},
        {LevelSong3, 128, "Dm Bb C A Dm Bb C A",
         "D5:2 F5:2 A5:3 G5 "
         "F5:2 D5 F5 Bb5:2 A5 G5 "
         "E5:2 G5:2 C6:3 Bb5 "
         "A5:2 C#6:2 E6:2 -:2 "
         "D6 C6 A5 F5 D5:2 F5:2 "
         "D5 F5 Bb5 D6 C6:2 Bb5:2 "
         "C6 Bb5 G5 E5 G5:2 C6:2 "
         "C#6:2 E6 C#6 A5:3 -",
         "K.h.S.h.K.hKS.h."
         "K.h.S.h.K.hKS.SS",
         Wave::Pulse50, false},
        {MapSong, 96, "F Dm Bb C F Dm Bb C",
         "A5:3 G5 F5:2 C5:2 "
         "D5:3 F5 A5:4 "
         "Bb5:3 A5 G5:2 F5:2 "
         "G5:4 E5:2 C5:2 "
         "F5:2 A5:2 C6:3 Bb5 "
         "A5:2 F5:2 D5:4 "
         "D5:2 F5:2 Bb5:2 A5:2 "
         "G5:3 E5 C5:2 -:2",
         "K.....h.K.....h.", Wave::Triangle, true},
    };
}

// ---------------------------------------------------------------------------------------------
// Effects

std::vector<int16_t> MakeClick() {
    Track t(0.07);
    Tone blip;
    blip.wave = Wave::Pulse25;
    blip.hz = 1320;
    blip.endHz = 990;
    blip.held = 0.025;
    blip.volume = 0.5;
    blip.env = {0.001, 0.015, 0.5, 0.03};
    Render(t, blip);
    return Finished(std::move(t), 0.35, 9000);
}

std::vector<int16_t> MakeTap() {
    Track t(0.09);
    Tone tok;
    tok.wave = Wave::Triangle;
    tok.hz = 880;
    tok.endHz = 620;
    tok.held = 0.01;
    tok.volume = 0.6;
    tok.env = {0.001, 0.01, 0.7, 0.07};
    Render(t, tok);
    Tone click;
    click.wave = Wave::Noise;
    click.hz = 12000;
    click.held = 0.003;
    click.volume = 0.2;
    click.env = {0.0005, 0.002, 0.4, 0.01};
    click.seed = 11;
    Render(t, click);
    return Finished(std::move(t), 0.3);
}

std::vector<int16_t> MakeBreak(double startHz, double endHz, double noiseHz, double seconds, uint32_t seed,
                               double lowPass) {
    Track t(seconds + 0.02);
    Tone crack;
    crack.wave = Wave::Noise;
    crack.hz = noiseHz;
    crack.endHz = noiseHz / 3;
    crack.held = 0.02;
    crack.volume = 0.5;
    crack.env = {0.001, 0.03, 0.5, seconds - 0.02};
    crack.seed = seed;
    Render(t, crack);
    Tone drop;
    drop.wave = Wave::Pulse50;
    drop.hz = startHz;
    drop.endHz = endHz;
    drop.held = seconds * 0.3;
    drop.volume = 0.35;
    drop.env = {0.002, 0.05, 0.5, seconds * 0.6};
    Render(t, drop);
    return Finished(std::move(t), EffectPeak * 0.8, lowPass);
}

// A short run of notes, each a little after the one before, ringing on together.
std::vector<int16_t> MakeChime(const std::vector<std::string>& notes, double spacing, double ring, Wave wave,
                               double peak) {
    Track t(spacing * static_cast<double>(notes.size()) + ring + 0.05);
    double at = 0;
    for (const std::string& n : notes) {
        Tone tone;
        tone.wave = wave;
        tone.hz = MidiHz(ParseNote(n));
        tone.start = at;
        tone.held = spacing * 0.9;
        tone.volume = 0.3;
        tone.env = {0.002, 0.06, 0.55, ring};
        Render(t, tone);
        // A quiet octave above gives the sparkle.
        tone.hz *= 2;
        tone.wave = Wave::Triangle;
        tone.volume = 0.12;
        Render(t, tone);
        at += spacing;
    }
    return Finished(std::move(t), peak, 10000);
}

std::vector<int16_t> MakeGameOver() {
    const double step = 0.2;
    Track t(step * 8 + 0.5);
    const Voice lead{Wave::Pulse50, 0.25, {0.005, 0.08, 0.7, 0.12}, 0.9, 0.25};
    PlayPattern(t, "G4 F#4 F4 E4:2 -:1 C4:4", lead, 0, step);
    const Voice bass{Wave::Triangle, 0.35, {0.005, 0.1, 0.8, 0.2}, 0.95};
    PlayPattern(t, "G3:2 F3:2 -:1 C3:4", bass, 0, step);
    return Finished(std::move(t), EffectPeak, 6000);
}

std::vector<int16_t> MakeBomb() {
    Track t(0.6);
    Tone boom;
    boom.wave = Wave::Sine;
    boom.hz = 110;
    boom.endHz = 35;
    boom.held = 0.05;
    boom.volume = 0.8;
    boom.env = {0.002, 0.05, 0.8, 0.5};
    Render(t, boom);
    Tone rumble;
    rumble.wave = Wave::Noise;
    rumble.hz = 2500;
    rumble.endHz = 400;
    rumble.held = 0.05;
    rumble.volume = 0.5;
    rumble.env = {0.002, 0.08, 0.6, 0.45};
    rumble.seed = 99;
    Render(t, rumble);
    return Finished(std::move(t), EffectPeak, 2500);
}

// A clip of the library, made when first played: the menu needs only its own song and a click, and
// the three level songs (most of the making time and of the memory) wait for a level.
std::shared_ptr<engine::AudioClip> Later(std::string_view name, std::function<std::vector<int16_t>()> make) {
    return engine::AudioClip::MakeLater(std::string(name), SampleRate, std::move(make));
}

// Made in the device's own form, each clip is played from its samples without a converted copy.
static_assert(SampleRate == engine::Audio::FrequencyHz, "the clips are made at the device's rate");

std::vector<std::shared_ptr<engine::AudioClip>> MakeLibrary() {
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    for (const SongSheet& sheet : Songs())
        clips.push_back(Later(sheet.name, [sheet] { return SongSamples(sheet, SongWindow); }));
    clips.push_back(Later(Click, [] { return MakeClick(); }));
    clips.push_back(Later(GameOverJingle, [] { return MakeGameOver(); }));
    clips.push_back(Later(Tap, [] { return MakeTap(); }));
    clips.push_back(Later(BlockBreak, [] { return MakeBreak(700, 180, 9000, 0.2, 23, 8000); }));
    clips.push_back(Later(ChocoBreak, [] { return MakeBreak(380, 110, 3500, 0.24, 41, 3500); }));
    // The three stars climb: each higher and longer than the last.
    clips.push_back(Later(Star1, [] {
        return MakeChime({"E5", "G5", "C6"}, 0.07, 0.25, Wave::Pulse25, 0.4);
    }));
    clips.push_back(Later(Star2, [] {
        return MakeChime({"G5", "B5", "D6", "G6"}, 0.07, 0.3, Wave::Pulse25, 0.42);
    }));
    clips.push_back(Later(Star3, [] {
        return MakeChime({"C6", "E6", "G6", "C7", "E7"}, 0.07, 0.4, Wave::Pulse25, 0.44);
    }));
    clips.push_back(Later(ItemCollect, [] {
        return MakeChime({"B5", "E6"}, 0.06, 0.2, Wave::Pulse50, 0.4);
    }));
    clips.push_back(Later(Bomb, [] { return MakeBomb(); }));
    return clips;
}

} // namespace

std::vector<int16_t> MakeSongSamples(std::string_view name, long long windowSamples) {
    for (const SongSheet& sheet : Songs())
        if (sheet.name == name) return SongSamples(sheet, windowSamples);
    throw engine::EngineError("no song named " + std::string(name));
}

const std::vector<std::shared_ptr<engine::AudioClip>>& Library() {
    // Clips never change once made; one set serves every runtime of the process. Each is made on
    // its first play (see Later).
    static const std::vector<std::shared_ptr<engine::AudioClip>> library = MakeLibrary();
    return library;
}

void RegisterSounds(engine::Audio& audio) {
    for (const auto& clip : Library())
        if (!audio.HasClip(clip->Name())) audio.RegisterClip(clip);
}

} // namespace scenes::sounds

namespace scenes {

engine::GameObject& AddSoundManager(engine::Scene& scene) {
    engine::Audio& audio = engine::Runtime::Get().Service<engine::Audio>();
    sounds::RegisterSounds(audio);

    engine::GameObject& object = scene.CreateObject(std::string(sounds::ManagerObject));
    // The first source plays the songs, the second the effects (the manager takes them in this order).
    auto& music = object.AddComponent<engine::AudioSource>();
    music.loop = true;
    music.music = true; // the music loudness of the settings
    music.volume = 0.45f;
    auto& sfx = object.AddComponent<engine::AudioSource>();
    sfx.volume = 0.8f;

    auto& manager = object.AddComponent<game::SoundManager>();
    manager.GameMusic = {audio.FindClip(sounds::LevelSong1), audio.FindClip(sounds::LevelSong2),
                         audio.FindClip(sounds::LevelSong3)};
    manager.MapMusic = audio.FindClip(sounds::MapSong);
    manager.Button = audio.FindClip(sounds::Click);
    manager.GameOver = audio.FindClip(sounds::GameOverJingle);
    manager.BallTap = audio.FindClip(sounds::Tap);
    manager.BlockWireDestroy = audio.FindClip(sounds::BlockBreak);
    manager.BlockChocoDestroyer = audio.FindClip(sounds::ChocoBreak);
    manager.Sound_Star1 = audio.FindClip(sounds::Star1);
    manager.Sound_Star2 = audio.FindClip(sounds::Star2);
    manager.Sound_Star3 = audio.FindClip(sounds::Star3);
    manager.Sound_Items = audio.FindClip(sounds::ItemCollect);
    manager.Sound_Bombs = audio.FindClip(sounds::Bomb);
    return object;
}

} // namespace scenes
