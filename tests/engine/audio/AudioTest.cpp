// The sound device: opened on the first sound, silent (with one log line) when it cannot be opened,
// channels added for overlapping sounds up to a limit where the oldest effect gives way, the clip
// library by name, and the whole-game volume.
#include "tests/common/TestRuntime.h"
#include "tests/engine/audio/AudioTestSupport.h"

#include "engine/audio/Audio.h"

#include <SDL_mixer.h>

#include <cstdlib>
#include <string>

using engine::Audio;
using engine::Voice;

namespace {

class AudioTest : public testing_support::RuntimeTest {
protected:
    Audio& audio() { return runtime().Service<Audio>(); }
};

// Chooses a sound driver for one test and puts back the one the test program runs with.
class DriverOverride {
public:
    explicit DriverOverride(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~DriverOverride() {
        if (old_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    }

private:
    std::string old_;
};

TEST_F(AudioTest, DeviceOpensOnTheFirstSoundOnly) {
    const auto clip = audio_testing::Level("probe");
    EXPECT_FALSE(audio().IsOpen());
    audio().RegisterClip(clip);
    EXPECT_FALSE(audio().IsOpen()) << "registering a clip must not touch the device";

    const Voice voice = audio().Play(*clip, 1.0f, false);
    EXPECT_TRUE(audio().IsOpen());
    EXPECT_TRUE(audio().IsPlaying(voice));
    EXPECT_EQ(audio().ClipNameOf(voice), "probe");

    audio().Stop(voice);
    EXPECT_FALSE(audio().IsPlaying(voice));
    EXPECT_EQ(audio().ClipNameOf(voice), "");
}

TEST_F(AudioTest, WithoutADeviceTheGameRunsSilentWithOneLogLine) {
    DriverOverride driver("no-such-driver");
    const auto clip = audio_testing::Level("probe");
    for (int i = 0; i < 3; ++i) {
        const Voice voice = audio().Play(*clip, 1.0f, false);
        EXPECT_FALSE(voice.IsSet());
        EXPECT_FALSE(audio().IsPlaying(voice));
        audio().Stop(voice); // harmless
    }
    EXPECT_TRUE(audio().OpenFailed());
    EXPECT_FALSE(audio().IsOpen());
    int lines = 0;
    for (const std::string& line : log.Lines())
        lines += line.find(Audio::NoDeviceLine) != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(AudioTest, OverlappingSoundsGetChannelsOfTheirOwn) {
    const auto clip = audio_testing::Level("shot");
    std::vector<Voice> voices;
    const int count = Audio::StartChannels + 5;
    for (int i = 0; i < count; ++i)
        voices.push_back(audio().Play(*clip, 1.0f, false));
    EXPECT_GE(audio().ChannelCount(), count);
    EXPECT_EQ(audio().PlayingChannels(), count);
    for (const Voice& v : voices)
        EXPECT_TRUE(audio().IsPlaying(v));
}

TEST_F(AudioTest, AtTheLimitTheOldestEffectGivesWayButNeverASong) {
    const auto song = audio_testing::Level("song");
    const auto shot = audio_testing::Level("shot");
    const Voice songVoice = audio().Play(*song, 1.0f, true);
    std::vector<Voice> shots;
    for (int i = 0; i < Audio::MaxChannels + 3; ++i)
        shots.push_back(audio().Play(*shot, 1.0f, false));

    EXPECT_EQ(audio().ChannelCount(), Audio::MaxChannels);
    EXPECT_EQ(audio().PlayingChannels(), Audio::MaxChannels);
    EXPECT_TRUE(audio().IsPlaying(songVoice));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(audio().IsPlaying(shots[static_cast<size_t>(i)])) << "shot " << i;
    for (size_t i = 4; i < shots.size(); ++i)
        EXPECT_TRUE(audio().IsPlaying(shots[i])) << "shot " << i;
    // Stopping an old voice whose channel now plays another sound leaves that sound alone.
    audio().Stop(shots[0]);
    EXPECT_EQ(audio().PlayingChannels(), Audio::MaxChannels);
}

TEST_F(AudioTest, ClipsAreFoundByNameAndAMissingOneIsLogged) {
    const auto first = audio_testing::Level("tap");
    audio().RegisterClip(first);
    EXPECT_TRUE(audio().HasClip("tap"));
    EXPECT_TRUE(audio().FindClip("tap").Is(first.get()));

    const auto second = audio_testing::Level("tap");
    audio().RegisterClip(second);
    EXPECT_TRUE(audio().FindClip("tap").Is(second.get()));
    EXPECT_TRUE(log.Contains("clip replaced: tap"));

    const engine::Ref<engine::AudioClip> missing = audio().FindClip("nothing");
    EXPECT_FALSE(missing.IsSet());
    EXPECT_TRUE(log.Contains("no clip named nothing"));
}

TEST_F(AudioTest, MuteAndMasterVolumeReachTheMixer) {
    const auto clip = audio_testing::Level("probe");
    audio().SetMasterVolume(0.5f);
    audio().SetMuted(true);
    audio().Play(*clip, 1.0f, false); // the settings made before the device opened apply when it opens
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    audio().SetMuted(false);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
    audio().SetMasterVolume(7.0f);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
    audio().SetMasterVolume(-1.0f);
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
}

} // namespace
