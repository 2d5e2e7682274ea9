// The sound device and the clip library of one runtime (Runtime::Service<Audio>()): SDL's audio
// device, filled by the engine's own mixer (Mixer.h).
//
// The device opens on the first sound played, not at start-up, so a program or test that never plays
// anything never touches the audio system. SDL_AUDIODRIVER picks the driver as usual ("dummy" in
// tests, "disk" for a test that listens to the output). When no device can be opened the game goes on
// silently: one line in the diagnostic log, and every later play does nothing.
//
// While nothing is audible for a moment the device is closed: SDL's sound thread would otherwise wake
// for every buffer of silence. The next sound opens it again.
//
// Sounds are played on mixer channels. A source's own clip and each of its one-shots take a channel of
// their own, so rapid one-shots overlap instead of cutting each other off; channels are added as needed
// up to MaxChannels, after which the oldest one-shot gives way.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One sound started on the device. It stays valid after the sound ends: asking about an ended voice
// answers "not playing", and stopping it does nothing to whatever plays on that channel now.
struct Voice {
    int channel = -1;
    uint64_t ticket = 0;
    bool IsSet() const { return channel >= 0; }
};

class Audio {
public:
    // The device mixes mono at this rate. A clip made mono at this rate (the game's are) is played
    // from its own samples, so each clip is held once, not once as made and again converted.
    static constexpr int FrequencyHz = 22050;
    static constexpr int DeviceChannels = 1;
    static constexpr int StartChannels = 16;
    static constexpr int MaxChannels = 64;
    static constexpr std::string_view NoDeviceLine =
        "Audio: no sound device could be opened; the game runs silent: ";

    Audio();
    ~Audio(); // stops every sound and closes the device
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // --- Clips by name ---
    // Adds a clip under its name; a clip of the same name is replaced (and logged).
    void RegisterClip(std::shared_ptr<AudioClip> clip);
    bool HasClip(std::string_view name) const;
    // The registered clip, or an unset reference (logged) when there is none of that name.
    Ref<AudioClip> FindClip(std::string_view name) const;

    // --- The device ---
    // Opens the device if it is not open; false (silent) when it cannot be opened.
    bool EnsureOpen();
    bool IsOpen() const { return open_; }
    // Stops every sound and closes the device; the next sound opens it again.
    void CloseDevice() { Close(); }
    // True once opening has failed; this runtime does not try again.
    bool OpenFailed() const { return failed_; }
    int ChannelCount() const { return static_cast<int>(channels_.size()); }
    // The channels sounding now (paused ones included).
    int PlayingChannels() const;
    // The names of the clips sounding now, by channel.
    std::vector<std::string> PlayingClipNames() const;
    // What the mixer holds, for tests: whether a channel sounds (paused ones too) or is paused, its
    // loudness (0 to Mixer::MaxVolume), the paused channels and the master loudness.
    bool ChannelPlaying(int channel) const;
    bool ChannelPaused(int channel) const;
    int ChannelVolume(int channel) const;
    int PausedChannels() const;
    int DeviceMasterVolume() const;

    // --- Silence ---
    // Closes the device when nothing has been audible for SilentSeconds (called once a frame by
    // the window); the sounds that wait (paused, or at no loudness) keep their places, and the
    // device opens again for the next sound or when one is heard again.
    static constexpr double SilentSeconds = 1.0;
    void CloseWhenSilent();
    void SetSilenceBeforeClosing(double seconds) { silentSeconds_ = seconds; }
    // The device was closed for silence (and opens again on demand).
    bool Sleeping() const { return sleeping_; }

    // --- Loudness of everything ---
    void SetMasterVolume(float volume); // 0 to 1
    float MasterVolume() const { return masterVolume_; }
    void SetMuted(bool muted);
    bool Muted() const { return muted_; }
    // Songs and effects each have a loudness of their own (the player's settings); a change reaches
    // what is sounding at once.
    enum class Group { Effects, Music };
    void SetGroupVolume(Group group, float volume); // 0 to 1
    float GroupVolume(Group group) const { return group == Group::Music ? musicVolume_ : effectsVolume_; }

    // --- Voices (for AudioSource) ---
    // Starts `clip` at `volume` (0 to 1), looping for ever when `loop`. An unset voice when silent.
    Voice Play(const AudioClip& clip, float volume, bool loop, Group group = Group::Effects);
    void Stop(const Voice& voice);
    void Pause(const Voice& voice, bool paused);
    bool IsPlaying(const Voice& voice) const;
    // The name of the clip a voice plays; empty when it has ended.
    std::string ClipNameOf(const Voice& voice) const;

    // --- Start-up ---
    // While held, a sound whose clip is not made yet (a song made on first play), and any sound
    // while the device is not open yet, takes its voice at once and counts as playing, but the
    // device is opened (the mixer loaded), the clip made and the sound started only by StartHeld: a
    // window shows its first frame before tens of milliseconds go into the menu's song. Not held by
    // default.
    void HoldUnmadeClips(bool hold) { holdUnmade_ = hold; }
    // With true, a sound whose clip is not made yet is held (as above) also after StartHeld: the
    // window shows the frame that asked for it, and lets go of the pictures that frame no longer
    // shows, before the clip is made, and calls StartHeld right after (the level's song waits for the
    // level's first frame, not for the panel before it to be drawn and let go). Not held by default.
    void HoldClipsToBeMade(bool hold) { holdToBeMade_ = hold; }
    // Opens the device, makes and starts every held sound, and holds no more.
    void StartHeld();
    // Sounds waiting for StartHeld.
    int HeldCount() const;

private:
    struct Channel {
        uint64_t ticket = 0; // of the last voice started here
        std::string clip;    // its name
        bool loop = false;
        float volume = 1.0f; // as asked, before the group's loudness
        Group group = Group::Effects;
        std::shared_ptr<const AudioClip> held; // made and started by StartHeld
        bool heldPaused = false;
        uint64_t clipId = 0;
    };

    void Close();
    bool OpenDevice(std::string& why);
    void Wake();
    const std::vector<int16_t>* SamplesFor(const AudioClip& clip);
    void StartChannel(int channel, const std::vector<int16_t>& samples, bool loop, float volume, Group group);
    static void SDLCALL Fill(void* self, Uint8* stream, int bytes);
    Voice Hold(const AudioClip& clip, float volume, bool loop, Group group);
    int FreeChannel();
    bool Current(const Voice& voice) const;
    void ApplyMasterVolume();

    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
    // The samples the mixer plays for a clip: its own when made at the device's rate (the game's
    // are), else a copy resampled to it.
    struct DeviceSamples {
        std::shared_ptr<const AudioClip> clip;
        std::shared_ptr<const std::vector<int16_t>> own; // kept alive while the mixer may read them
        std::vector<int16_t> converted;
        bool song = false; // played looping
        const std::vector<int16_t>& Samples() const { return own ? *own : converted; }
    };
    // A song starting lets go of the other songs nothing plays or holds any more, when their clips can
    // be made again: a song is the largest thing a clip holds (the map's is not needed through a
    // level), and one made later costs a frame's wait to make again.
    void LetGoOfSongsBut(uint64_t clipId);
    std::map<uint64_t, DeviceSamples> chunks_; // by clip id
    std::vector<Channel> channels_;
    Mixer mixer_; // shared with the device's thread: touched under its lock
    SDL_AudioDeviceID device_ = 0;
    bool sleeping_ = false;
    double silentSeconds_ = SilentSeconds;
    uint64_t audibleAt_ = 0; // SDL ticks (ms) when something was last heard
    uint64_t nextTicket_ = 1;
    bool open_ = false;
    bool failed_ = false;
    bool ownsMixer_ = false;
    bool holdUnmade_ = false;
    bool holdToBeMade_ = false;
    float masterVolume_ = 1.0f;
    bool muted_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

} // namespace engine
