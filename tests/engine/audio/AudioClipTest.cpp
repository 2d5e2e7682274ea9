// Clips: what makes one, and its WAVE form read back by SDL as the same sound.
#include "engine/audio/AudioClip.h"
#include "engine/core/Error.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using engine::AudioClip;

// Checks how clips are made, at once or on first use, and what their samples look like when read
// back. A clip made at once holds its samples for good, while one made later calls its maker when
// samples are first asked for and again after they were let go. The tests count the maker's calls
// to show when that happens.
TEST(AudioClip, RefusesUnusableNameOrRate) {
    struct Case {
        const char* name;
        int rate;
    };
    // 7999 and 96001 lie just outside the accepted rates, and 8000 is accepted further down.
    // Samples may be empty, but a name may not.
    for (const Case& c :
         {Case{"", 22050}, Case{"x", 0}, Case{"x", -44100}, Case{"x", 7999}, Case{"x", 96001}}) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.rate));
        EXPECT_THROW(AudioClip::Make(c.name, c.rate, {1, 2}), engine::EngineError);
    }
    EXPECT_NO_THROW(AudioClip::Make("empty is allowed", 8000, {}));
}

TEST(AudioClip, WaveFileReadsBackAsTheSameSamples) {
    // The values include both ends of the 16-bit range and small numbers of either sign, so a
    // wrong byte order or a lost sign would change them.
    const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234, -4321};
    const auto clip = AudioClip::Make("probe", 22050, samples);
    EXPECT_DOUBLE_EQ(clip->Seconds(), 7.0 / 22050);

    const std::vector<uint8_t> wave = clip->WaveFile();
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // SDL reads straight from the wave vector without copying it, so the vector must outlive this
    // call. The 1 tells SDL to close the stream itself, while the sample buffer it returns has to
    // be freed with SDL_FreeWAV.
    ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1, &spec, &data,
                             &length),
              nullptr)
        << SDL_GetError();
    EXPECT_EQ(spec.freq, 22050);
    EXPECT_EQ(spec.channels, 1);
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    // The length is in bytes, here 7 * 2 = 14. The test must stop on a mismatch, because the copy
    // below writes that many bytes into a vector of seven samples.
    ASSERT_EQ(length, samples.size() * 2);
    std::vector<int16_t> read(samples.size());
    std::memcpy(read.data(), data, length);
    SDL_FreeWAV(data);
    EXPECT_EQ(read, samples);
}

TEST(AudioClip, IdsAreUniqueAcrossClipsOfTheSameName) {
    const auto a = AudioClip::Make("same", 8000, {});
    const auto b = AudioClip::Make("same", 8000, {});
    EXPECT_NE(a->Id(), b->Id());
}

TEST(AudioClip, AClipMadeLaterIsMadeOnceOnFirstUseFromAnyThread) {
    // The maker may run on one of the player threads, so the counter is atomic.
    std::atomic<int> makes{0};
    const auto clip = AudioClip::MakeLater("later", 22050, [&makes] {
        ++makes;
        return std::vector<int16_t>(22050, 7);
    });
    EXPECT_FALSE(clip->Made());
    EXPECT_EQ(makes, 0) << "nothing is made before it is needed";
    EXPECT_EQ(clip->Name(), "later");
    EXPECT_EQ(clip->SampleRate(), 22050);
    // Several players asking at once still make it once, and all see the same samples.
    std::vector<std::thread> players;
    std::atomic<int> complete{0};
    // Each thread adds 1 if it saw the full set of samples. The sum is checked only after the
    // threads are joined.
    for (int i = 0; i < 4; ++i)
        players.emplace_back([&] { complete += clip->Samples().size() == 22050 && clip->Samples()[0] == 7; });
    for (auto& t : players)
        t.join();
    EXPECT_EQ(complete, 4);
    EXPECT_EQ(makes, 1);
    EXPECT_TRUE(clip->Made());
    EXPECT_DOUBLE_EQ(clip->Seconds(), 1.0);
    // The file is a 44-byte header and two bytes per sample: 44 + 44100 = 44144 bytes.
    EXPECT_EQ(clip->WaveFile().size(), 44u + 2 * 22050);
    EXPECT_EQ(makes, 1);
    EXPECT_TRUE(AudioClip::Make("at once", 8000, {1})->Made());
}

TEST(AudioClip, AClipMadeLaterLetsGoOfItsSamplesAndMakesThemAgainWhenAsked) {
    int makes = 0;
    const auto clip = AudioClip::MakeLater("later", 22050, [&makes] {
        ++makes;
        return std::vector<int16_t>(100, 7);
    });
    EXPECT_TRUE(clip->MadeLater());
    const auto held = clip->SharedSamples();
    EXPECT_EQ(makes, 1);
    EXPECT_TRUE(clip->Made());
    // This drops only the clip's own hold on the samples. The pointer taken above shares them and
    // keeps them in memory.
    clip->LetGo();
    EXPECT_FALSE(clip->Made());
    EXPECT_EQ(makes, 1) << "letting go makes nothing";
    ASSERT_EQ(held->size(), 100u) << "a player's pointer keeps the samples it reads";
    EXPECT_EQ(clip->Samples().size(), 100u);
    EXPECT_EQ(clip->Samples()[0], 7);
    // Samples was called twice since the clip let go, but only the first call ran the maker again.
    EXPECT_EQ(makes, 2);
    EXPECT_TRUE(clip->Made());

    const auto atOnce = AudioClip::Make("at once", 8000, {1, 2});
    EXPECT_FALSE(atOnce->MadeLater());
    atOnce->LetGo();
    EXPECT_TRUE(atOnce->Made()) << "a clip made at once cannot be made again, so it keeps them";
    EXPECT_EQ(atOnce->Samples().size(), 2u);
}
