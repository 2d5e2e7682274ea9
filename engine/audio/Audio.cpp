// The sound device on SDL's audio: lazy opening, the clip library, channels handed out to voices,
// and the mixer that fills the device's buffers.
#include "engine/audio/Audio.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/Settings.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Sounds are mixed in software by mixer_, which SDL drives from its own thread through Fill, so
// the game's side takes DeviceLock around mixer calls while the device is open. Play opens the
// device on demand, gets samples from SamplesFor and a slot from FreeChannel, and returns a Voice
// whose ticket shows later calls whether the slot is still its own. Hold instead parks a sound in
// its slot until StartHeld. Entries of channels_ and mixer channels share their indices. After
// enough silence the device is closed with that state kept, and Wake tries to reopen it.
constexpr SDL_AudioFormat DeviceFormat = AUDIO_S16SYS;
// 23 ms at 22.05 kHz: a tap still sounds with the hit that made it (well inside what the ear takes as
// together), and the sound thread wakes 43 times a second instead of 86.
constexpr int DeviceBufferFrames = 512;

constexpr std::string_view MixerTaken =
    "Audio: the sound device belongs to another runtime; this one runs silent";
constexpr std::string_view NoSuchClip = "Audio: no clip named ";
constexpr std::string_view ClipReplaced = "Audio: clip replaced: ";
constexpr std::string_view ClipUnusable = "Audio: clip cannot be played: ";
constexpr std::string_view NoChannel = "Audio: every channel plays a looping sound; not played: ";

// One runtime at a time drives the sound device.
bool mixerInUse = false;

int MixVolume(float volume) {
    if (!(volume > 0)) return 0; // NaN too
    // Anything above 1 counts as 1, and 0.5 gives half of Mixer::MaxVolume, rounded to the nearest
    // step.
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * Mixer::MaxVolume));
}

// The device's lock while the mixer is shared with its thread; nothing to lock while it is closed.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~DeviceLock() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    // A copy would unlock the device a second time.
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

// A clip at another rate than the device's, resampled linearly (a few milliseconds for a whole song).
std::vector<int16_t> Resampled(const AudioClip& clip) {
    const std::vector<int16_t>& in = clip.Samples();
    std::vector<int16_t> out;
    if (in.empty()) return out;
    // Source samples per output frame. At twice the device's rate the step is 2, and 1001 samples
    // give ceil(500.5) = 501 frames.
    const double step = static_cast<double>(clip.SampleRate()) / Audio::FrequencyHz;
    const size_t frames = static_cast<size_t>(std::ceil(static_cast<double>(in.size()) / step));
    out.resize(frames);
    const size_t last = in.size() - 1;
    for (size_t j = 0; j < frames; ++j) {
        const double pos = static_cast<double>(j) * step;
        // Both neighbours are clamped to the last sample, so the tail repeats it. Three samples at
        // half the device's rate give 6 frames, and frame 5, at position 2.5, blends sample 2 with
        // itself.
        const size_t i = std::min(static_cast<size_t>(pos), last);
        const double frac = pos - static_cast<double>(i);
        const double value = in[i] + (in[std::min(i + 1, last)] - in[i]) * frac;
        out[j] = static_cast<int16_t>(std::lround(value));
    }
    return out;
}

// The player's settings as the current runtime's sound takes them (none: nothing to do).
void FollowSettings(const SettingsValues& values) {
    Audio* audio = Runtime::Get().FindService<Audio>();
    if (!audio) return;
    audio->SetMuted(values.muted);
    // The settings hold percentages, so 80 becomes 0.8.
    audio->SetGroupVolume(Audio::Group::Music, values.musicVolume / 100.0f);
    audio->SetGroupVolume(Audio::Group::Effects, values.effectsVolume / 100.0f);
}

} // namespace

Audio::Audio() {
    // The player's settings hold from the first sound on, and follow every change.
    Settings::SetFollower(FollowSettings);
    const SettingsValues& values = Runtime::Get().Service<Settings>().Values();
    // Storing the values is enough here: EnsureOpen applies the mute through ApplyMasterVolume,
    // and StartChannel reads the group volume for each sound it starts.
    muted_ = values.muted;
    musicVolume_ = values.musicVolume / 100.0f;
    effectsVolume_ = values.effectsVolume / 100.0f;
}

// The device has to be closed before the members go, because the sound thread reaches mixer_
// through this object.
Audio::~Audio() {
    Close();
}

void Audio::RegisterClip(std::shared_ptr<AudioClip> clip) {
    if (!clip) return;
    auto it = clips_.find(clip->Name());
    if (it != clips_.end()) {
        // Registering the very same clip again is harmless and not worth a warning.
        if (it->second == clip) return;
        Log::Warning(std::string(ClipReplaced) + clip->Name());
        // Samples in use are not affected: chunks_ goes by clip id and holds its own reference to
        // the clip.
        it->second = std::move(clip);
        return;
    }
    // The name is copied out first because the emplace moves the clip pointer away.
    std::string name = clip->Name();
    clips_.emplace(std::move(name), std::move(clip));
}

bool Audio::HasClip(std::string_view name) const {
    return clips_.find(name) != clips_.end();
}

Ref<AudioClip> Audio::FindClip(std::string_view name) const {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        Log::Warning(std::string(NoSuchClip) + std::string(name));
        return Ref<AudioClip>();
    }
    return Ref<AudioClip>(it->second);
}

// True means that sounds may take channels, not that the device is awake: when Wake fails, the
// sound still gets its place and is heard once a later try succeeds.
bool Audio::EnsureOpen() {
    if (open_) {
        if (sleeping_) Wake();
        return true;
    }
    // The failure is remembered, so later sounds give up at once without asking SDL or logging
    // again.
    if (failed_) return false;
    if (mixerInUse) {
        failed_ = true;
        Log::Warning(MixerTaken);
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failed_ = true;
        Log::Warning(std::string(NoDeviceLine) + SDL_GetError());
        return false;
    }
    if (std::string why; !OpenDevice(why)) {
        failed_ = true;
        Log::Warning(std::string(NoDeviceLine) + why);
        // SDL counts subsystem starts, so the successful one above must be given back.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mixerInUse = true;
    ownsMixer_ = true;
    // Set before ApplyMasterVolume, which does nothing while the device counts as closed.
    open_ = true;
    // Sounds held before the device opened keep their channels.
    const int wanted = std::max(StartChannels, static_cast<int>(channels_.size()));
    channels_.resize(static_cast<size_t>(wanted));
    {
        DeviceLock lock(device_);
        mixer_.SetChannelCount(wanted);
    }
    ApplyMasterVolume();
    // The silence is counted from the opening, or CloseWhenSilent could close the device before
    // its first sound.
    audibleAt_ = SDL_GetTicks64();
    return true;
}

// Exactly this form, whatever the hardware takes (SDL converts behind the mixer), so the clips are
// played from their own samples.
bool Audio::OpenDevice(std::string& why) {
    SDL_AudioSpec want{};
    want.freq = FrequencyHz;
    want.format = DeviceFormat;
    want.channels = DeviceChannels;
    want.samples = DeviceBufferFrames;
    want.callback = &Audio::Fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        why = SDL_GetError();
        return false;
    }
    // SDL opens a device paused; the callback runs only from here on.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SDLCALL Audio::Fill(void* self, Uint8* stream, int bytes) {
    // SDL already holds the device's lock while it calls this, so no DeviceLock is taken.
    static_cast<Audio*>(self)->mixer_.Mix(stream, bytes);
}

void Audio::Wake() {
    if (!sleeping_) return;
    std::string why;
    if (!OpenDevice(why)) {
        // Stays asleep: the sounds keep their places, and the next sound tries again.
        Log::Warning(std::string(NoDeviceLine) + why);
        return;
    }
    sleeping_ = false;
    audibleAt_ = SDL_GetTicks64();
}

void Audio::CloseWhenSilent() {
    if (!open_ || sleeping_) return;
    bool audible = false;
    {
        DeviceLock lock(device_);
        audible = mixer_.Audible();
    }
    // Times are in milliseconds: with silentSeconds_ at 2, the device closes once 2000 ms have
    // passed since it was last found audible.
    const uint64_t now = SDL_GetTicks64();
    if (audible) {
        audibleAt_ = now;
        return;
    }
    if (static_cast<double>(now - audibleAt_) < silentSeconds_ * 1000.0) return;
    // Only the device goes. open_, the channels, their samples and the SDL subsystem stay, so Wake
    // has nothing to rebuild, and with device_ at 0 each DeviceLock does nothing.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    sleeping_ = true;
}

void Audio::Close() {
    if (!open_) return;
    // Closing the device ends the callbacks, so the channels and samples below can be freed
    // without the sound thread reading them.
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    sleeping_ = false;
    mixer_.Halt(-1);
    mixer_.SetChannelCount(0);
    chunks_.clear();
    channels_.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
    // A runtime that was refused the mixer must not release it for the one that has it.
    if (ownsMixer_) mixerInUse = false;
    ownsMixer_ = false;
}

int Audio::PlayingChannels() const {
    if (!open_) return HeldCount();
    DeviceLock lock(device_);
    // Held sounds are not in the mixer yet, so they are counted separately.
    return mixer_.PlayingCount() + HeldCount();
}

std::vector<std::string> Audio::PlayingClipNames() const {
    std::vector<std::string> names;
    DeviceLock lock(open_ ? device_ : 0);
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].held || (open_ && mixer_.Playing(static_cast<int>(i))))
            names.push_back(channels_[i].clip);
    return names;
}

bool Audio::ChannelPlaying(int channel) const {
    DeviceLock lock(device_);
    return open_ && mixer_.Playing(channel);
}

bool Audio::ChannelPaused(int channel) const {
    DeviceLock lock(device_);
    return open_ && mixer_.Paused(channel);
}

int Audio::ChannelVolume(int channel) const {
    DeviceLock lock(device_);
    return mixer_.Volume(channel);
}

int Audio::PausedChannels() const {
    DeviceLock lock(device_);
    return open_ ? mixer_.PausedCount() : 0;
}

int Audio::DeviceMasterVolume() const {
    DeviceLock lock(device_);
    return mixer_.MasterVolume();
}

void Audio::SetMasterVolume(float volume) {
    // Infinity becomes silence as well; the clamp alone would make it full volume.
    masterVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    ApplyMasterVolume();
}

void Audio::SetMuted(bool muted) {
    muted_ = muted;
    ApplyMasterVolume();
}

void Audio::SetGroupVolume(Group group, float volume) {
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    (group == Group::Music ? musicVolume_ : effectsVolume_) = v;
    // While closed, storing the volume is enough, as StartChannel reads it when a sound starts.
    if (!open_) return;
    {
        DeviceLock lock(device_);
        // Each volume is worked out afresh from the sound's own, so repeated changes do not pile
        // up: a sound at 0.5 in a group at 0.4 plays at 0.2, and returns to 0.5 when the group
        // goes back to 1.
        for (size_t i = 0; i < channels_.size(); ++i)
            if (channels_[i].group == group && mixer_.Playing(static_cast<int>(i)))
                mixer_.SetVolume(static_cast<int>(i), MixVolume(channels_[i].volume * v));
    }
    if (sleeping_ && v > 0) Wake();
}

void Audio::ApplyMasterVolume() {
    if (!open_) return;
    {
        DeviceLock lock(device_);
        mixer_.SetMasterVolume(muted_ ? 0 : MixVolume(masterVolume_));
    }
    // Unmuting or turning up may make a sound audible again, so a sleeping device is reopened; a
    // mute or a zero volume leaves it closed.
    if (sleeping_ && !muted_ && masterVolume_ > 0) Wake();
}

// Samples are prepared once per clip id and reused by later plays. The pointer returned leads into
// the entry in chunks_, so that entry must outlive every channel playing it; LetGoOfSongsBut
// checks for this before it erases one.
const std::vector<int16_t>* Audio::SamplesFor(const AudioClip& clip) {
    auto it = chunks_.find(clip.Id());
    if (it == chunks_.end()) {
        // A clip made at the device's rate is played from its own samples; the entry keeps the clip
        // alive for as long as the device may read them.
        DeviceSamples entry{clip.shared_from_this(), {}, {}};
        if (clip.SampleRate() == FrequencyHz)
            entry.own = clip.SharedSamples();
        else
            entry.converted = Resampled(clip);
        it = chunks_.emplace(clip.Id(), std::move(entry)).first;
    }
    const std::vector<int16_t>& samples = it->second.Samples();
    if (samples.empty()) {
        Log::Warning(std::string(ClipUnusable) + clip.Name() + " (no samples)");
        return nullptr;
    }
    return &samples;
}

// Tries an idle channel, then more channels, then the eviction of a one-shot. Returns -1 when
// every slot belongs to a looping sound, and the callers then drop the new one.
int Audio::FreeChannel() {
    {
        DeviceLock lock(device_);
        for (size_t i = 0; i < channels_.size(); ++i)
            if (!mixer_.Playing(static_cast<int>(i)) && !channels_[i].held) return static_cast<int>(i);
    }
    if (channels_.size() < static_cast<size_t>(MaxChannels)) {
        // The count doubles up to the limit: with a limit of 32, 8 becomes 16, but 20 becomes 32
        // and not 40. The first added channel is the old count, which is the index returned.
        const size_t wanted = std::min(channels_.size() * 2, static_cast<size_t>(MaxChannels));
        const int first = static_cast<int>(channels_.size());
        channels_.resize(wanted);
        DeviceLock lock(device_);
        mixer_.SetChannelCount(static_cast<int>(wanted));
        if (static_cast<int>(channels_.size()) > first) return first;
    }
    // All busy: the oldest one-shot gives way; a looping sound (a song) is never cut for an effect.
    int oldest = -1;
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].loop) continue;
        // Tickets rise with each sound, so the lowest one belongs to the sound that began, or was
        // held, first.
        if (oldest < 0 || channels_[i].ticket < channels_[static_cast<size_t>(oldest)].ticket)
            oldest = static_cast<int>(i);
    }
    if (oldest >= 0) {
        // The victim may be a waiting sound, which lives only in its slot; without this StartHeld
        // would still start it.
        channels_[static_cast<size_t>(oldest)].held.reset();
        DeviceLock lock(device_);
        mixer_.Halt(oldest);
    }
    return oldest;
}

void Audio::StartChannel(int channel, const std::vector<int16_t>& samples, bool loop, float volume,
                         Group group) {
    // One lock covers both calls, so the sound thread cannot mix the new sound at the previous
    // one's volume.
    DeviceLock lock(device_);
    mixer_.SetVolume(channel, MixVolume(volume * GroupVolume(group)));
    mixer_.Start(channel, samples.data(), samples.size(), loop);
}

Voice Audio::Play(const AudioClip& clip, float volume, bool loop, Group group) {
    // A new looping sound is the moment to free the samples of earlier songs that no channel uses
    // any more.
    if (loop) LetGoOfSongsBut(clip.Id());
    // Held, a sound waits for StartHeld when the device is not open yet or its clip is not made yet.
    const bool unmade = !clip.Made() && chunks_.find(clip.Id()) == chunks_.end();
    // holdUnmade_ holds every sound until the device is open, and after that only unmade clips;
    // holdToBeMade_ holds unmade clips alone. Once opening has failed nothing is held, because
    // nothing would start it.
    if (!failed_ && ((holdUnmade_ && (!open_ || unmade)) || (holdToBeMade_ && unmade)))
        return Hold(clip, volume, loop, group);
    if (!EnsureOpen()) return {};
    const std::vector<int16_t>* samples = SamplesFor(clip);
    if (!samples) return {};
    const int channel = FreeChannel();
    if (channel < 0) {
        Log::Warning(std::string(NoChannel) + clip.Name());
        return {};
    }
    StartChannel(channel, *samples, loop, volume, group);
    // Marks the samples as a song's, which lets LetGoOfSongsBut consider them later; one-shot
    // samples stay cached.
    if (loop) chunks_[clip.Id()].song = true;
    Channel& slot = channels_[static_cast<size_t>(channel)];
    // The new ticket makes older voices of this channel stale: after ticket 12 takes channel 3, a
    // Voice with channel 3 and ticket 7 no longer passes Current and cannot stop the new sound.
    slot.ticket = nextTicket_++;
    slot.clip = clip.Name();
    slot.clipId = clip.Id();
    slot.loop = loop;
    slot.volume = volume;
    slot.group = group;
    slot.held.reset();
    return Voice{channel, slot.ticket};
}

Voice Audio::Hold(const AudioClip& clip, float volume, bool loop, Group group) {
    int channel = -1;
    if (open_) {
        channel = FreeChannel();
    } else {
        // Before the device opens the slots are bookkeeping only; they keep their places when it does.
        for (size_t i = 0; i < channels_.size() && channel < 0; ++i)
            if (!channels_[i].held) channel = static_cast<int>(i);
        if (channel < 0 && channels_.size() < static_cast<size_t>(MaxChannels)) {
            channels_.emplace_back();
            channel = static_cast<int>(channels_.size()) - 1;
        }
    }
    if (channel < 0) {
        Log::Warning(std::string(NoChannel) + clip.Name());
        return {};
    }
    Channel& slot = channels_[static_cast<size_t>(channel)];
    // The reference in held keeps the clip alive and also marks the slot as taken. The clip must
    // be owned by a shared_ptr for shared_from_this to work.
    slot =
        Channel{nextTicket_++, clip.Name(), loop, volume, group, clip.shared_from_this(), false, clip.Id()};
    return Voice{channel, slot.ticket};
}

void Audio::StartHeld() {
    // Cleared even when nothing waits, so sounds played from now on are no longer held for this
    // reason.
    holdUnmade_ = false;
    if (HeldCount() == 0) return;
    if (!EnsureOpen()) {
        // Silent: the waiting sounds go with the device that could not be had.
        for (Channel& slot : channels_)
            slot.held.reset();
        return;
    }
    for (size_t i = 0; i < channels_.size(); ++i) {
        Channel& slot = channels_[i];
        if (!slot.held) continue;
        // The local reference keeps the clip alive after the slot lets go of it, until SamplesFor
        // has put it in chunks_.
        const std::shared_ptr<const AudioClip> clip = std::move(slot.held);
        slot.held.reset();
        const int channel = static_cast<int>(i);
        const std::vector<int16_t>* samples = SamplesFor(*clip);
        if (!samples) continue;
        // The slot keeps its index and ticket, so the Voice handed out by Hold now controls the
        // playing sound.
        StartChannel(channel, *samples, slot.loop, slot.volume, slot.group);
        if (slot.loop) chunks_[clip->Id()].song = true;
        // A pause asked for while the sound waited was only noted in the slot, and reaches the
        // mixer here.
        if (slot.heldPaused) {
            DeviceLock lock(device_);
            mixer_.Pause(channel, true);
        }
    }
}

void Audio::LetGoOfSongsBut(uint64_t clipId) {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        const DeviceSamples& entry = it->second;
        // Kept without looking at the channels: the clip about to play, samples that never looped,
        // and clips that are not made later. Other songs stay only while a channel holds or plays
        // them.
        bool inUse = it->first == clipId || !entry.song || !entry.clip->MadeLater();
        for (size_t i = 0; i < channels_.size() && !inUse; ++i) {
            if (channels_[i].clipId != it->first) continue;
            DeviceLock lock(open_ ? device_ : 0);
            inUse = channels_[i].held || (open_ && mixer_.Playing(static_cast<int>(i)));
        }
        if (inUse) {
            ++it;
            continue;
        }
        // The clip is told before the erase, which destroys the entry that refers to it.
        entry.clip->LetGo();
        it = chunks_.erase(it);
    }
}

int Audio::HeldCount() const {
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(),
                                          [](const Channel& c) { return c.held != nullptr; }));
}

bool Audio::Current(const Voice& voice) const {
    // This also turns away voices from before Close, which empties channels_.
    if (voice.channel < 0 || voice.channel >= static_cast<int>(channels_.size())) return false;
    const Channel& slot = channels_[static_cast<size_t>(voice.channel)];
    // While the device is closed, only a held sound can be current.
    return slot.ticket == voice.ticket && (open_ || slot.held);
}

void Audio::Stop(const Voice& voice) {
    if (!Current(voice)) return;
    // For a waiting sound this is the whole stop, since StartHeld skips slots that hold nothing.
    channels_[static_cast<size_t>(voice.channel)].held.reset();
    if (!open_) return;
    DeviceLock lock(device_);
    mixer_.Halt(voice.channel);
}

void Audio::Pause(const Voice& voice, bool paused) {
    if (!Current(voice)) return;
    if (Channel& slot = channels_[static_cast<size_t>(voice.channel)]; slot.held) {
        slot.heldPaused = paused;
        return;
    }
    {
        DeviceLock lock(device_);
        mixer_.Pause(voice.channel, paused);
    }
    // The device may have gone to sleep during the pause, so resuming has to reopen it.
    if (!paused && sleeping_) Wake();
}

bool Audio::IsPlaying(const Voice& voice) const {
    if (!Current(voice)) return false;
    // A waiting sound counts as playing, even when it is to start paused, so callers do not take
    // it for finished.
    if (channels_[static_cast<size_t>(voice.channel)].held) return true;
    DeviceLock lock(device_);
    return mixer_.Playing(voice.channel);
}

std::string Audio::ClipNameOf(const Voice& voice) const {
    return IsPlaying(voice) ? channels_[static_cast<size_t>(voice.channel)].clip : std::string();
}

} // namespace engine
