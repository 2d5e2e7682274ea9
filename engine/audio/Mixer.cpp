// Channel mixing for the sound device.
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Sample by sample as SDL's mixing call (SDL_MixAudioFormat, 16-bit) does it: scaled with the
// product truncated toward zero, added, clipped (a channel at no loudness adds nothing: Mix skips
// it). A loop of our own so the compiler can take many samples at a time (SDL's goes one by one,
// behind a call per channel).
void MixInto(int16_t* to, const int16_t* from, size_t count, int volume) {
    for (size_t i = 0; i < count; ++i) {
        const int sum = to[i] + from[i] * volume / Mixer::MaxVolume;
        to[i] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
    }
}

// The same into silence: the scaled sample itself (it always fits in 16 bits), so no pass clears
// the buffer first.
void ScaleInto(int16_t* to, const int16_t* from, size_t count, int volume) {
    for (size_t i = 0; i < count; ++i)
        to[i] = static_cast<int16_t>(from[i] * volume / Mixer::MaxVolume);
}

} // namespace

void Mixer::SetChannelCount(int count) {
    channels_.resize(static_cast<size_t>(std::max(count, 0)));
}

void Mixer::Start(int channel, const int16_t* samples, size_t count, bool loop) {
    if (!Valid(channel)) return;
    Channel& c = channels_[static_cast<size_t>(channel)];
    c.start = samples;
    c.length = samples ? count : 0;
    c.at = 0;
    c.loop = loop && c.length > 0;
    c.playing = c.length > 0;
    c.paused = false;
}

void Mixer::Halt(int channel) {
    if (channel < 0) {
        for (Channel& c : channels_)
            c.playing = false;
        return;
    }
    if (Valid(channel)) channels_[static_cast<size_t>(channel)].playing = false;
}

void Mixer::Pause(int channel, bool paused) {
    if (!Valid(channel)) return;
    Channel& c = channels_[static_cast<size_t>(channel)];
    if (c.playing) c.paused = paused;
}

bool Mixer::Playing(int channel) const {
    return Valid(channel) && channels_[static_cast<size_t>(channel)].playing;
}

bool Mixer::Paused(int channel) const {
    return Playing(channel) && channels_[static_cast<size_t>(channel)].paused;
}

int Mixer::PlayingCount() const {
    return static_cast<int>(
        std::count_if(channels_.begin(), channels_.end(), [](const Channel& c) { return c.playing; }));
}

int Mixer::PausedCount() const {
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(),
                                          [](const Channel& c) { return c.playing && c.paused; }));
}

void Mixer::SetVolume(int channel, int volume) {
    if (Valid(channel)) channels_[static_cast<size_t>(channel)].volume = std::clamp(volume, 0, MaxVolume);
}

int Mixer::Volume(int channel) const {
    return Valid(channel) ? channels_[static_cast<size_t>(channel)].volume : 0;
}

void Mixer::SetMasterVolume(int volume) {
    master_ = std::clamp(volume, 0, MaxVolume);
}

bool Mixer::Audible() const {
    if (master_ == 0) return false;
    return std::any_of(channels_.begin(), channels_.end(),
                       [](const Channel& c) { return c.playing && !c.paused && c.volume > 0; });
}

void Mixer::Mix(uint8_t* stream, int bytes) {
    const size_t size = static_cast<size_t>(std::max(bytes, 0));
    const size_t total = size / sizeof(int16_t);
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    // out[0, written) holds the sum so far; the rest is silence not yet written. A channel covers the
    // buffer from its start, so what it adds past `written` lands on silence.
    size_t written = 0;
    for (Channel& c : channels_) {
        if (!c.playing || c.paused) continue;
        const int volume = master_ * c.volume / MaxVolume;
        auto add = [&](size_t to, const int16_t* from, size_t count) {
            if (volume == 0) return;
            const size_t onto = std::min(count, written > to ? written - to : 0);
            if (onto > 0) MixInto(out + to, from, onto, volume);
            if (count > onto) ScaleInto(out + to + onto, from + onto, count - onto, volume);
            written = std::max(written, to + count);
        };
        size_t done = std::min(c.length - c.at, total);
        add(0, c.start + c.at, done);
        c.at += done;
        // A looping sound goes on from its beginning within the same buffer.
        while (c.loop && done < total) {
            const size_t part = std::min(c.length, total - done);
            add(done, c.start, part);
            c.at = part;
            done += part;
        }
        if (c.at >= c.length) {
            if (c.loop)
                c.at = 0;
            else
                c.playing = false;
        }
    }
    // Most buffers are covered whole (a song): no call at all then, not even an empty one, since a
    // callback after a sleep meets cold caches and each distinct page of code it runs costs.
    if (const size_t silent = written * sizeof(int16_t); silent < size)
        std::memset(stream + silent, 0, size - silent);
}

} // namespace engine
