// The sound device on SDL2_mixer: lazy opening, the clip library, channels handed out to voices.
#include "engine/audio/Audio.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/Settings.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#define TAVRUNE_MIXER_CALLS(X)                                                                               \
    X(OpenAudioDevice)                                                                                       \
    X(CloseAudio)                                                                                            \
    X(AllocateChannels)                                                                                      \
    X(QuerySpec)                                                                                             \
    X(QuickLoad_RAW)                                                                                         \
    X(LoadWAV_RW)                                                                                            \
    X(FreeChunk)                                                                                             \
    X(PlayChannelTimed)                                                                                      \
    X(HaltChannel)                                                                                           \
    X(Playing)                                                                                               \
    X(Pause)                                                                                                 \
    X(Resume)                                                                                                \
    X(Volume)                                                                                                \
    X(MasterVolume)

namespace engine {

namespace {

constexpr int DeviceFormat = AUDIO_S16SYS;
// 23 ms at 22.05 kHz: a tap still sounds with the hit that made it (well inside what the ear takes as
// together), and the sound thread wakes 43 times a second instead of 86.
constexpr int DeviceBufferFrames = 512;

constexpr std::string_view MixerTaken =
    "Audio: the sound device belongs to another runtime; this one runs silent";
constexpr std::string_view NoSuchClip = "Audio: no clip named ";
constexpr std::string_view ClipReplaced = "Audio: clip replaced: ";
constexpr std::string_view ClipUnusable = "Audio: clip cannot be played: ";
constexpr std::string_view NoChannel = "Audio: every channel plays a looping sound; not played: ";

// SDL2_mixer's calls the device makes. On the desktop the library is loaded when the first sound
// plays: with the decoders and the synthesiser it links (some thirty libraries) it cost about 10 ms
// of loading before the window could open. The browser build links it.
struct MixerCalls {
// NOLINTNEXTLINE(bugprone-macro-parentheses): `name` is a member's name, which takes no parentheses
#define TAVRUNE_MIXER_CALL(name) decltype(&::Mix_##name) name = nullptr;
    TAVRUNE_MIXER_CALLS(TAVRUNE_MIXER_CALL)
#undef TAVRUNE_MIXER_CALL
};

MixerCalls& Mixer() {
    static MixerCalls calls;
    return calls;
}

// Fills Mixer() once; false (with the reason) when the library cannot be had.
bool LoadMixer(std::string& error) {
    static bool loaded = false;
    static std::string failure;
    if (loaded) return true;
    if (!failure.empty()) {
        error = failure;
        return false;
    }
#if defined(__EMSCRIPTEN__)
#define TAVRUNE_MIXER_CALL(name) Mixer().name = &::Mix_##name;
    TAVRUNE_MIXER_CALLS(TAVRUNE_MIXER_CALL)
#undef TAVRUNE_MIXER_CALL
#else
    void* library = nullptr;
    for (const char* soname : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"})
        if ((library = dlopen(soname, RTLD_NOW | RTLD_LOCAL))) break;
    if (!library) {
        const char* why = dlerror();
        failure = std::string("SDL_mixer could not be loaded: ") + (why ? why : "not found");
        error = failure;
        return false;
    }
    MixerCalls calls;
    bool complete = true;
#define TAVRUNE_MIXER_CALL(name)                                                                             \
    calls.name = reinterpret_cast<decltype(calls.name)>(dlsym(library, "Mix_" #name));                       \
    complete = complete && calls.name;
    TAVRUNE_MIXER_CALLS(TAVRUNE_MIXER_CALL)
#undef TAVRUNE_MIXER_CALL
    if (!complete) {
        failure = "SDL_mixer lacks a call the game makes";
        error = failure;
        return false;
    }
    Mixer() = calls;
#endif
    loaded = true;
    return true;
}

// SDL_mixer is one per process: only one runtime at a time drives it.
bool mixerInUse = false;

int MixVolume(float volume) {
    if (!(volume > 0)) return 0; // NaN too
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

Audio::Audio() {
    // The player's settings hold from the first sound on.
    Runtime::Get().Service<Settings>();
    const SettingsValues& values = Runtime::Get().Service<Settings>().Values();
    muted_ = values.muted;
    musicVolume_ = values.musicVolume / 100.0f;
    effectsVolume_ = values.effectsVolume / 100.0f;
}

Audio::~Audio() {
    Close();
}

void Audio::RegisterClip(std::shared_ptr<AudioClip> clip) {
    if (!clip) return;
    auto it = clips_.find(clip->Name());
    if (it != clips_.end()) {
        if (it->second == clip) return;
        Log::Warning(std::string(ClipReplaced) + clip->Name());
        it->second = std::move(clip);
        return;
    }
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

bool Audio::EnsureOpen() {
    if (open_) return true;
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
    // Exactly this form, whatever the hardware takes (SDL converts behind the mixer), so the clips
    // can be played from their own samples.
    if (std::string why; !LoadMixer(why)) {
        failed_ = true;
        Log::Warning(std::string(NoDeviceLine) + why);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (Mixer().OpenAudioDevice(FrequencyHz, DeviceFormat, DeviceChannels, DeviceBufferFrames, nullptr, 0) !=
        0) {
        failed_ = true;
        Log::Warning(std::string(NoDeviceLine) + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mixerInUse = true;
    ownsMixer_ = true;
    open_ = true;
    // Sounds held before the device opened keep their channels.
    std::vector<Channel> waiting = std::move(channels_);
    const int wanted = std::max(StartChannels, static_cast<int>(waiting.size()));
    channels_.assign(static_cast<size_t>(Mixer().AllocateChannels(wanted)), Channel{});
    for (size_t i = 0; i < std::min(waiting.size(), channels_.size()); ++i)
        channels_[i] = std::move(waiting[i]);
    ApplyMasterVolume();
    return true;
}

void Audio::Close() {
    if (!open_) return;
    Mixer().HaltChannel(-1);
    for (auto& [id, entry] : chunks_)
        Mixer().FreeChunk(entry.chunk);
    chunks_.clear();
    channels_.clear();
    Mixer().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
    if (ownsMixer_) mixerInUse = false;
    ownsMixer_ = false;
}

int Audio::PlayingChannels() const {
    return (open_ ? Mixer().Playing(-1) : 0) + HeldCount();
}

std::vector<std::string> Audio::PlayingClipNames() const {
    std::vector<std::string> names;
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].held || (open_ && Mixer().Playing(static_cast<int>(i))))
            names.push_back(channels_[i].clip);
    return names;
}

void Audio::SetMasterVolume(float volume) {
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
    if (!open_) return;
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].group == group && Mixer().Playing(static_cast<int>(i)))
            Mixer().Volume(static_cast<int>(i), MixVolume(channels_[i].volume * v));
}

void Audio::ApplyMasterVolume() const {
    if (open_) Mixer().MasterVolume(muted_ ? 0 : MixVolume(masterVolume_));
}

namespace {

// The clip in the device's own form when the device takes native 16-bit samples (the usual case):
// a linear resampling and a copy per device channel, a few milliseconds for a whole song, where SDL's
// general converter takes tens (a visible hitch when a level's song first plays). Null otherwise.
Mix_Chunk* ConvertDirect(const AudioClip& clip) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!Mixer().QuerySpec(&freq, &format, &channels) || format != AUDIO_S16SYS || freq <= 0 || channels <= 0)
        return nullptr;
    const std::vector<int16_t>& in = clip.Samples();
    if (in.empty()) return nullptr;
    const double step = static_cast<double>(clip.SampleRate()) / freq;
    const size_t frames = static_cast<size_t>(std::ceil(static_cast<double>(in.size()) / step));
    const size_t bytes = frames * static_cast<size_t>(channels) * sizeof(int16_t);
    if (bytes > 0x7fffffffu) return nullptr;
    auto* out = static_cast<int16_t*>(SDL_malloc(bytes));
    if (!out) return nullptr;
    const size_t last = in.size() - 1;
    for (size_t j = 0; j < frames; ++j) {
        const double pos = static_cast<double>(j) * step;
        const size_t i = std::min(static_cast<size_t>(pos), last);
        const double frac = pos - static_cast<double>(i);
        const double value = in[i] + (in[std::min(i + 1, last)] - in[i]) * frac;
        const auto sample = static_cast<int16_t>(std::lround(value));
        for (int c = 0; c < channels; ++c)
            out[j * static_cast<size_t>(channels) + static_cast<size_t>(c)] = sample;
    }
    Mix_Chunk* chunk = Mixer().QuickLoad_RAW(reinterpret_cast<Uint8*>(out), static_cast<Uint32>(bytes));
    if (!chunk) {
        SDL_free(out);
        return nullptr;
    }
    chunk->allocated = 1; // Mix_FreeChunk then frees the samples with SDL_free
    return chunk;
}

} // namespace

Mix_Chunk* Audio::ChunkFor(const AudioClip& clip) {
    auto it = chunks_.find(clip.Id());
    if (it != chunks_.end()) return it->second.chunk;
    // A clip already in the device's form is played from its own samples; the entry keeps the clip
    // alive for as long as the device may read them.
    int freq = 0, channels = 0;
    Uint16 format = 0;
    const std::vector<int16_t>& samples = clip.Samples();
    if (Mixer().QuerySpec(&freq, &format, &channels) && format == AUDIO_S16SYS && channels == 1 &&
        freq == clip.SampleRate() && !samples.empty() && samples.size() * sizeof(int16_t) <= 0x7fffffffu) {
        Mix_Chunk* borrowed =
            Mixer().QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples.data())),
                                  static_cast<Uint32>(samples.size() * sizeof(int16_t)));
        if (borrowed) {
            borrowed->allocated = 0; // the samples are the clip's
            chunks_.emplace(clip.Id(), DeviceChunk{borrowed, clip.shared_from_this()});
            return borrowed;
        }
    }
    Mix_Chunk* chunk = ConvertDirect(clip);
    if (!chunk) {
        // Any other device form: loading the WAVE form lets SDL convert to whatever the device took.
        const std::vector<uint8_t> wave = clip.WaveFile();
        SDL_RWops* rw = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
        chunk = rw ? Mixer().LoadWAV_RW(rw, 1) : nullptr;
    }
    if (!chunk) {
        Log::Warning(std::string(ClipUnusable) + clip.Name() + " (" + Mix_GetError() + ")");
        return nullptr;
    }
    chunks_.emplace(clip.Id(), DeviceChunk{chunk, nullptr});
    return chunk;
}

int Audio::FreeChannel() {
    for (size_t i = 0; i < channels_.size(); ++i)
        if (!Mixer().Playing(static_cast<int>(i)) && !channels_[i].held) return static_cast<int>(i);
    if (channels_.size() < static_cast<size_t>(MaxChannels)) {
        const size_t wanted = std::min(channels_.size() * 2, static_cast<size_t>(MaxChannels));
        const int first = static_cast<int>(channels_.size());
        channels_.resize(static_cast<size_t>(Mixer().AllocateChannels(static_cast<int>(wanted))));
        if (static_cast<int>(channels_.size()) > first) return first;
    }
    // All busy: the oldest one-shot gives way; a looping sound (a song) is never cut for an effect.
    int oldest = -1;
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].loop) continue;
        if (oldest < 0 || channels_[i].ticket < channels_[static_cast<size_t>(oldest)].ticket)
            oldest = static_cast<int>(i);
    }
    if (oldest >= 0) {
        channels_[static_cast<size_t>(oldest)].held.reset();
        Mixer().HaltChannel(oldest);
    }
    return oldest;
}

Voice Audio::Play(const AudioClip& clip, float volume, bool loop, Group group) {
    // Held, a sound waits for StartHeld when the device is not open yet (opening it loads the mixer
    // and its libraries) or its clip is not made yet.
    if (holdUnmade_ && !failed_ && (!open_ || (!clip.Made() && chunks_.find(clip.Id()) == chunks_.end())))
        return Hold(clip, volume, loop, group);
    if (!EnsureOpen()) return {};
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return {};
    const int channel = FreeChannel();
    if (channel < 0) {
        Log::Warning(std::string(NoChannel) + clip.Name());
        return {};
    }
    Mixer().Volume(channel, MixVolume(volume * GroupVolume(group)));
    if (Mixer().PlayChannelTimed(channel, chunk, loop ? -1 : 0, -1) < 0) {
        Log::Warning(std::string(ClipUnusable) + clip.Name() + " (" + Mix_GetError() + ")");
        return {};
    }
    Channel& slot = channels_[static_cast<size_t>(channel)];
    slot.ticket = nextTicket_++;
    slot.clip = clip.Name();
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
    slot = Channel{nextTicket_++, clip.Name(), loop, volume, group, clip.shared_from_this(), false};
    return Voice{channel, slot.ticket};
}

void Audio::StartHeld() {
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
        const std::shared_ptr<const AudioClip> clip = std::move(slot.held);
        slot.held.reset();
        const int channel = static_cast<int>(i);
        Mix_Chunk* chunk = ChunkFor(*clip);
        if (!chunk) continue;
        Mixer().Volume(channel, MixVolume(slot.volume * GroupVolume(slot.group)));
        if (Mixer().PlayChannelTimed(channel, chunk, slot.loop ? -1 : 0, -1) < 0) {
            Log::Warning(std::string(ClipUnusable) + clip->Name() + " (" + Mix_GetError() + ")");
            continue;
        }
        if (slot.heldPaused) Mixer().Pause(channel);
    }
}

int Audio::HeldCount() const {
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(),
                                          [](const Channel& c) { return c.held != nullptr; }));
}

bool Audio::Current(const Voice& voice) const {
    if (voice.channel < 0 || voice.channel >= static_cast<int>(channels_.size())) return false;
    const Channel& slot = channels_[static_cast<size_t>(voice.channel)];
    return slot.ticket == voice.ticket && (open_ || slot.held);
}

void Audio::Stop(const Voice& voice) {
    if (!Current(voice)) return;
    channels_[static_cast<size_t>(voice.channel)].held.reset();
    if (open_) Mixer().HaltChannel(voice.channel);
}

void Audio::Pause(const Voice& voice, bool paused) {
    if (!Current(voice)) return;
    if (Channel& slot = channels_[static_cast<size_t>(voice.channel)]; slot.held) {
        slot.heldPaused = paused;
        return;
    }
    if (paused)
        Mixer().Pause(voice.channel);
    else
        Mixer().Resume(voice.channel);
}

bool Audio::IsPlaying(const Voice& voice) const {
    return Current(voice) &&
           (channels_[static_cast<size_t>(voice.channel)].held || Mixer().Playing(voice.channel) != 0);
}

std::string Audio::ClipNameOf(const Voice& voice) const {
    return IsPlaying(voice) ? channels_[static_cast<size_t>(voice.channel)].clip : std::string();
}

} // namespace engine
