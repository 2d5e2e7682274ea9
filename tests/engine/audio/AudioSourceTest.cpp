// Sound sources: the own clip from its beginning, switching it, one-shots layered over it, stopping,
// the failures of an unset clip, and what removal, deactivation and the background do to the sound.
// The last test listens to the mixed output through SDL's "disk" driver.
#include "tests/common/TestRuntime.h"
#include "tests/engine/audio/AudioTestSupport.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Error.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using engine::AudioClip;
using engine::AudioSource;
using engine::Ref;
using Names = std::vector<std::string>;

namespace {

// Plays clips through an AudioSource and checks which ones sound, by asking the source and the
// audio service and, in the last test, by reading the mixed output from a file. The fixture builds
// a scene with one source and keeps the clips alive for the length of the test. A source has one
// own clip, which Play restarts, and any number of one-shots layered over it. The output test
// redirects SDL's sound before the device opens and closes the device before reading the file.
class AudioSourceTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        MakeSpeaker();
    }
    // A scene of one object with one source.
    void MakeSpeaker() {
        // The scene is registered once but may be loaded many times. The last test calls
        // MakeSpeaker again for each case.
        if (!runtime().HasScene("Sound")) {
            runtime().RegisterScene("Sound", [this](engine::Scene& scene) {
                object = &scene.CreateObject("Speaker");
                source = &object->AddComponent<AudioSource>();
            });
        }
        // Loading runs the builder above again, which points object and source at the new scene's
        // instances. Earlier copies of these pointers are then stale.
        runtime().LoadSceneNow("Sound");
        Frames(1);
    }
    engine::Audio& audio() { return runtime().Service<engine::Audio>(); }

    engine::GameObject* object = nullptr;
    AudioSource* source = nullptr;
    // The fixture owns the clips because a Ref does not keep its clip alive.
    std::shared_ptr<AudioClip> song = audio_testing::Level("song");
    std::shared_ptr<AudioClip> other = audio_testing::Level("other");
    std::shared_ptr<AudioClip> shot = audio_testing::Level("shot");
};

TEST_F(AudioSourceTest, PlayStartsTheOwnClipOnceAndAgainFromTheBeginning) {
    source->SetClip(Ref<AudioClip>(song));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    source->Play();
    source->Play();
    EXPECT_EQ(source->PlayingClipNames(), Names{"song"}) << "a replay must not layer the clip over itself";
    EXPECT_EQ(audio().PlayingChannels(), 1);
}

TEST_F(AudioSourceTest, SwitchingTheClipStopsTheOneThatPlayed) {
    source->SetClip(Ref<AudioClip>(song));
    source->Play();
    // Setting another clip silences the old one but does not start the new one, so Play has to be
    // called again.
    source->SetClip(Ref<AudioClip>(other));
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(audio().PlayingChannels(), 0);
    source->Play();
    EXPECT_EQ(source->PlayingClipNames(), Names{"other"});
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheOwnClipAndOverEachOther) {
    source->SetClip(Ref<AudioClip>(song));
    source->Play();
    for (int i = 0; i < 4; ++i)
        source->PlayOneShot(Ref<AudioClip>(shot), 1.0f);
    // The own clip is listed first and each one-shot adds an entry, even when the same clip is
    // already sounding.
    EXPECT_EQ(source->PlayingClipNames(), (Names{"song", "shot", "shot", "shot", "shot"}));
    EXPECT_EQ(source->PlayingOneShots(), 4);
    EXPECT_TRUE(source->clip.Is(song.get())) << "a one-shot does not become the own clip";

    // Stop ends the one-shots too, not just the own clip.
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->PlayingOneShots(), 0);
    EXPECT_EQ(audio().PlayingChannels(), 0);
}

TEST_F(AudioSourceTest, AnUnsetOrRemovedClipFailsAsAMissingReference) {
    // Gives true only for an engine error of the missing reference kind. A step that throws
    // nothing, or an engine error of another kind, gives false.
    auto missingKind = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const engine::EngineError& e) {
            return e.GetKind() == engine::EngineError::Kind::MissingReference;
        }
        return false;
    };
    EXPECT_TRUE(missingKind([&] { source->Play(); }));
    EXPECT_TRUE(missingKind([&] { source->PlayOneShot(Ref<AudioClip>(), 1.0f); }));
    Ref<AudioClip> gone;
    {
        // This is the clip's only owner, so the clip is gone when the block ends and the reference
        // is left pointing at nothing.
        auto temporary = audio_testing::Level("temporary");
        gone = Ref<AudioClip>(temporary);
    }
    EXPECT_TRUE(missingKind([&] { source->PlayOneShot(gone, 1.0f); }));
    EXPECT_EQ(audio().PlayingChannels(), 0);
}

TEST_F(AudioSourceTest, DeactivationSilencesTheSourceAndRemovalEndsItsOwnClip) {
    source->SetClip(Ref<AudioClip>(song));
    source->Play();
    source->PlayOneShot(Ref<AudioClip>(shot), 1.0f);
    object->SetActive(false);
    EXPECT_EQ(audio().PlayingChannels(), 0);

    object->SetActive(true);
    source->Play();
    source->PlayOneShot(Ref<AudioClip>(shot), 1.0f);
    // Two channels mean that the one-shot silenced by the deactivation did not come back, as it
    // would have made three.
    ASSERT_EQ(audio().PlayingChannels(), 2);
    // The new scene removes the speaker, so object and source must not be used from here on. That
    // is why the last check asks the audio service for the names.
    LoadScene("Empty", [](engine::Scene&) {});
    EXPECT_EQ(audio().PlayingClipNames(), Names{"shot"})
        << "the scene's song ends with it; a click that loaded the next scene rings to its end";
}

TEST_F(AudioSourceTest, TheBackgroundPausesEverythingTheSourcePlays) {
    source->SetClip(Ref<AudioClip>(song));
    source->Play();
    source->PlayOneShot(Ref<AudioClip>(shot), 1.0f);
    runtime().BroadcastApplicationPause(true);
    // Both the own clip and the one-shot are held, and each keeps its channel while paused.
    EXPECT_EQ(runtime().Service<engine::Audio>().PausedChannels(), 2);
    EXPECT_EQ(source->PlayingClipNames(), (Names{"song", "shot"})) << "paused, not stopped";
    runtime().BroadcastApplicationPause(false);
    EXPECT_EQ(runtime().Service<engine::Audio>().PausedChannels(), 0);
}

// Reads the raw output of SDL's disk driver: 16-bit samples in the device's form.
class DiskOutput {
public:
    // SDL reads these settings when it starts its sound, so this object must be made before the
    // device opens.
    explicit DiskOutput(std::string path) : path_(std::move(path)) {
        Keep("SDL_AUDIODRIVER", "disk");
        Keep("SDL_DISKAUDIOFILE", path_.c_str());
        // A short pause per buffer: the driver writes about ten times faster than real time.
        Keep("SDL_DISKAUDIODELAY", "2");
    }
    // Puts the environment back as it was, in reverse order. A variable that was not set before is
    // removed, since an empty value would not be the same to SDL.
    ~DiskOutput() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    // Waits (bounded) until the driver has written `seconds` of sound.
    bool WaitFor(double seconds) const {
        // A sample takes two bytes and each channel has its own. At 48000 Hz in stereo, for
        // example, one second would be 192000 bytes.
        const auto bytes = static_cast<std::uintmax_t>(seconds * engine::Audio::FrequencyHz * 2 *
                                                       engine::Audio::DeviceChannels);
        // 2000 rounds of 5 ms limit the wait to about ten seconds, so a driver that writes nothing
        // fails the test instead of hanging it.
        for (int i = 0; i < 2000; ++i) {
            std::error_code ec;
            // While the file does not exist yet, file_size reports an error and returns the
            // largest possible value, which would pass the comparison. The check of ec after it
            // rejects that case.
            if (std::filesystem::file_size(path_, ec) >= bytes && !ec) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    int Peak() const {
        int peak = 0;
        // Widening to int first lets the absolute value of -32768 be held.
        for (int16_t sample : Samples())
            peak = std::max(peak, std::abs(int{sample}));
        return peak;
    }
    // Samples that are not silent, over both channels.
    int Sounding() const {
        // Channels are counted separately, so a sound present on both adds two for each moment it
        // lasts.
        int count = 0;
        for (int16_t sample : Samples())
            count += sample != 0;
        return count;
    }

private:
    std::vector<int16_t> Samples() const {
        std::ifstream in(path_, std::ios::binary);
        std::vector<int16_t> samples;
        int16_t sample = 0;
        // A read that gets only half a sample fails, so an odd byte at the end of the file is left
        // out.
        while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
            samples.push_back(sample);
        return samples;
    }
    void Keep(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid afterwards.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value, 1);
    }
    std::string path_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(AudioSourceTest, TheOutputCarriesOneShotsMixedTogetherAtTheirLength) {
    // Steady levels pass the mixer unchanged, so the loudest output sample tells how many sounded at
    // once and the count of sounding samples how long they lasted, whatever the clip's own rate.
    constexpr int16_t Level = 6000;
    constexpr double Seconds = 0.25;
    constexpr int DeviceChannels = engine::Audio::DeviceChannels;
    struct Case {
        int shots;
        int rate;
        int expectedPeak;
    };
    // Three shots at 6000 add up to 18000, well below the 16-bit limit of 32767, so the sum is not
    // cut off. The cases with lower rates must keep both the level and the length after conversion
    // to the device's rate.
    for (const Case c :
         {Case{1, engine::Audio::FrequencyHz, Level}, Case{3, engine::Audio::FrequencyHz, 3 * Level},
          Case{1, 22050, Level}, Case{1, 8000, Level}}) {
        SCOPED_TRACE(std::to_string(c.shots) + " one-shots at " + std::to_string(c.rate) + " Hz");
        const std::string path =
            dataDir + "/out" + std::to_string(c.shots) + "-" + std::to_string(c.rate) + ".raw";
        // Each case writes to its own file. The object ends with the loop body, which restores the
        // environment before the next case sets it again.
        DiskOutput output(path);
        MakeSpeaker();
        const auto steady = audio_testing::Level("steady", Level, Seconds, c.rate);
        for (int i = 0; i < c.shots; ++i)
            source->PlayOneShot(Ref<AudioClip>(steady), 1.0f);
        // One second of output is four times the clip's length, so the whole sound has been
        // written along with silence after it.
        ASSERT_TRUE(output.WaitFor(1.0)) << "the disk driver wrote nothing";
        // Closing the device ends the driver's writing before the file is read.
        audio().CloseDevice();
        EXPECT_NEAR(output.Peak(), c.expectedPeak, 2);
        if (c.shots == 1) {
            // A quarter of a second at the device's rate, counted over its channels. At 44100 Hz
            // in stereo, for example, that would be 11025 * 2 = 22050 samples.
            const int expected = static_cast<int>(Seconds * engine::Audio::FrequencyHz) * DeviceChannels;
            // The margin is four samples per channel, which leaves room for rounding at the ends
            // of a converted clip.
            EXPECT_NEAR(output.Sounding(), expected, 4 * DeviceChannels);
        }
    }
}

} // namespace
