// The engine's mixer sounds like SDL2_mixer, on whose channels the game's sounds were tuned: one
// schedule of starts, loudness changes, pauses, halts and master loudness is played through both,
// buffer by buffer, and the buffers must be equal sample for sample. SDL2_mixer runs on SDL's "disk"
// driver without delay (its output file thrown away); its buffers are taken after each mix, and the
// schedule's steps are taken there too, so each one falls on the same buffer as in the engine's mixer.
#include "engine/audio/Mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 22050;
constexpr int BufferFrames = 512;
constexpr int Buffers = 120;

struct Step {
    int at; // the first buffer it sounds in
    enum Kind { Start, Volume, Pause, Resume, Halt, Master } kind;
    int channel;
    int clip = 0;
    bool loop = false;
    int value = 0;
};

std::vector<std::vector<int16_t>> Clips() {
    std::vector<std::vector<int16_t>> clips(4);
    // A loud low tone (sums with it clip), a bright one, a loop shorter than a buffer, and noise.
    for (int i = 0; i < Rate; ++i)
        clips[0].push_back(static_cast<int16_t>(std::lround(30000 * std::sin(i * 2 * M_PI * 110 / Rate))));
    for (int i = 0; i < Rate / 3; ++i)
        clips[1].push_back(static_cast<int16_t>(std::lround(-24000 * std::sin(i * 2 * M_PI * 880 / Rate))));
    for (int i = 0; i < 301; ++i)
        clips[2].push_back(static_cast<int16_t>((i * 217) % 20000 - 10000));
    uint32_t seed = 12345;
    for (int i = 0; i < Rate / 2; ++i) {
        seed = seed * 1664525u + 1013904223u;
        clips[3].push_back(static_cast<int16_t>(static_cast<int32_t>(seed >> 16) - 32768));
    }
    return clips;
}

const std::vector<Step>& Schedule() {
    static const std::vector<Step> steps{
        {0, Step::Start, 0, 0, true, 128},
        {0, Step::Start, 1, 2, true, 77},
        {3, Step::Start, 2, 1, false, 128},
        {5, Step::Start, 3, 3, false, 100},
        {9, Step::Volume, 0, 0, false, 31},
        {12, Step::Pause, 1},
        {14, Step::Master, 0, 0, false, 64},
        {20, Step::Resume, 1},
        {22, Step::Start, 2, 0, false, 5},
        {30, Step::Master, 0, 0, false, 127},
        {31, Step::Halt, 0},
        {33, Step::Start, 4, 1, false, 128},
        {33, Step::Start, 5, 1, false, 128},
        {40, Step::Master, 0, 0, false, 0},
        {44, Step::Master, 0, 0, false, 128},
        {50, Step::Start, 0, 3, true, 128},
        {70, Step::Halt, -1},
        {72, Step::Start, 7, 2, true, 1},
        {80, Step::Volume, 7, 0, false, 128},
        {90, Step::Start, 6, 0, false, 90},
    };
    return steps;
}

std::vector<int16_t> ThroughEngine(const std::vector<std::vector<int16_t>>& clips) {
    engine::Mixer mixer;
    mixer.SetChannelCount(8);
    std::vector<int16_t> out;
    std::vector<int16_t> buffer(BufferFrames);
    for (int b = 0; b < Buffers; ++b) {
        for (const Step& s : Schedule()) {
            if (s.at != b) continue;
            switch (s.kind) {
            case Step::Start:
                mixer.SetVolume(s.channel, s.value);
                mixer.Start(s.channel, clips[static_cast<size_t>(s.clip)].data(),
                            clips[static_cast<size_t>(s.clip)].size(), s.loop);
                break;
            case Step::Volume:
                mixer.SetVolume(s.channel, s.value);
                break;
            case Step::Pause:
                mixer.Pause(s.channel, true);
                break;
            case Step::Resume:
                mixer.Pause(s.channel, false);
                break;
            case Step::Halt:
                mixer.Halt(s.channel);
                break;
            case Step::Master:
                mixer.SetMasterVolume(s.value);
                break;
            }
        }
        mixer.Mix(reinterpret_cast<uint8_t*>(buffer.data()), BufferFrames * 2);
        out.insert(out.end(), buffer.begin(), buffer.end());
    }
    return out;
}

struct Reference {
    std::vector<Mix_Chunk*> chunks;
    std::vector<int16_t> out;
    int calls = 0;
    std::atomic<bool> done{false};
};

void Apply(Reference& ref, int buffer) {
    for (const Step& s : Schedule()) {
        if (s.at != buffer) continue;
        switch (s.kind) {
        case Step::Start:
            Mix_Volume(s.channel, s.value);
            Mix_PlayChannel(s.channel, ref.chunks[static_cast<size_t>(s.clip)], s.loop ? -1 : 0);
            break;
        case Step::Volume:
            Mix_Volume(s.channel, s.value);
            break;
        case Step::Pause:
            Mix_Pause(s.channel);
            break;
        case Step::Resume:
            Mix_Resume(s.channel);
            break;
        case Step::Halt:
            Mix_HaltChannel(s.channel);
            break;
        case Step::Master:
            Mix_MasterVolume(s.value);
            break;
        }
    }
}

// After each of SDL2_mixer's mixes: keep the buffer (the first one is before the schedule), then take
// the steps that start with the next one.
void SDLCALL AfterMix(void* self, Uint8* stream, int bytes) {
    auto& ref = *static_cast<Reference*>(self);
    if (ref.done) return;
    const int buffer = ref.calls++;
    if (buffer > 0) {
        const auto* samples = reinterpret_cast<const int16_t*>(stream);
        ref.out.insert(ref.out.end(), samples, samples + bytes / 2);
    }
    if (buffer >= Buffers) {
        ref.done = true;
        return;
    }
    Apply(ref, buffer);
}

class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~EnvOverride() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

TEST(MixerMatchTest, EverySampleAsSdlMixerMixesIt) {
    const std::vector<std::vector<int16_t>> clips = Clips();
    EnvOverride driver("SDL_AUDIODRIVER", "disk");
    EnvOverride file("SDL_DISKAUDIOFILE", "/dev/null");
    EnvOverride delay("SDL_DISKAUDIODELAY", "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // SDL2_mixer marks a paused channel with the tick count of the mix, so a pause taken at tick 0
    // pauses nothing; the disk driver mixes the whole schedule in well under a millisecond.
    while (SDL_GetTicks() < 5)
        SDL_Delay(1);
    ASSERT_EQ(Mix_OpenAudioDevice(Rate, AUDIO_S16SYS, 1, BufferFrames, nullptr, 0), 0) << Mix_GetError();
    Reference ref;
    Mix_AllocateChannels(8);
    for (const auto& clip : clips)
        ref.chunks.push_back(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip.data())),
                                               static_cast<Uint32>(clip.size() * 2)));
    Mix_SetPostMix(&AfterMix, &ref);
    for (int i = 0; i < 2000 && !ref.done; ++i)
        SDL_Delay(5);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : ref.chunks)
        Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ASSERT_TRUE(ref.done) << "SDL2_mixer did not mix the schedule";

    const std::vector<int16_t> ours = ThroughEngine(clips);
    ASSERT_EQ(ours.size(), ref.out.size());
    size_t differ = 0, first = ours.size();
    for (size_t i = 0; i < ours.size(); ++i)
        if (ours[i] != ref.out[i]) {
            ++differ;
            first = std::min(first, i);
        }
    EXPECT_EQ(differ, 0u) << "first at sample " << first << " (buffer " << first / BufferFrames << "): ours "
                          << ours[std::min(first, ours.size() - 1)] << ", SDL2_mixer "
                          << ref.out[std::min(first, ours.size() - 1)];
    // The schedule is heard: not silence throughout.
    EXPECT_NE(std::count(ours.begin(), ours.end(), int16_t{0}), static_cast<std::ptrdiff_t>(ours.size()));
}

} // namespace
