// The mixing behind the sound device: channels of 16-bit mono samples, each at a loudness of 0 to
// MaxVolume, summed into every buffer the device asks for in channel order, each sum clipped to the
// 16-bit range, under one master loudness. The rules are those of SDL2_mixer's channels (the
// game's sounds were tuned on it, and a test holds this mixer to its output sample for sample):
// a channel's loudness is master * volume / MaxVolume, a sample is scaled and added as SDL's own
// mixing call does it, and a looping sound wraps within the buffer.
//
// Not thread-safe: the device's lock guards a mixer shared with its callback.
#pragma once

#include <SDL_audio.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Mixer {
public:
    static constexpr int MaxVolume = 128;

    // Channels kept; a channel dropped stops.
    void SetChannelCount(int count);
    int ChannelCount() const { return static_cast<int>(channels_.size()); }

    // Starts `count` samples (held by the caller until the channel ends or is halted) on `channel`
    // from their beginning, looping for ever when `loop`; unpauses the channel.
    void Start(int channel, const int16_t* samples, size_t count, bool loop);
    void Halt(int channel); // -1: every channel
    // Pausing keeps a sound's place; a channel that does not play is not paused.
    void Pause(int channel, bool paused);
    bool Playing(int channel) const; // paused ones too
    bool Paused(int channel) const;
    int PlayingCount() const;
    int PausedCount() const;
    // Loudness of a channel, 0 to MaxVolume (clamped).
    void SetVolume(int channel, int volume);
    int Volume(int channel) const;
    void SetMasterVolume(int volume);
    int MasterVolume() const { return master_; }
    // A channel plays, unpaused, at a loudness above 0 under a master above 0.
    bool Audible() const;

    // Fills a buffer of `bytes` bytes of AUDIO_S16SYS mono.
    void Mix(uint8_t* stream, int bytes);

private:
    struct Channel {
        const int16_t* start = nullptr;
        size_t length = 0; // samples
        size_t at = 0;     // the next sample
        bool loop = false;
        bool playing = false;
        bool paused = false;
        int volume = MaxVolume;
    };
    bool Valid(int channel) const { return channel >= 0 && channel < ChannelCount(); }

    std::vector<Channel> channels_;
    int master_ = MaxVolume;
};

} // namespace engine
