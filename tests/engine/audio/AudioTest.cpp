// The sound device: opened on the first sound, silent (with one log line) when it cannot be opened,
// channels added for overlapping sounds up to a limit where the oldest effect gives way, the clip
// library by name, and the whole-game volume.
#include "tests/common/TestRuntime.h"
#include "tests/engine/audio/AudioTestSupport.h"

#include "engine/audio/Audio.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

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
    EXPECT_EQ(audio().DeviceMasterVolume(), 0);
    audio().SetMuted(false);
    EXPECT_EQ(audio().DeviceMasterVolume(), engine::Mixer::MaxVolume / 2);
    audio().SetMasterVolume(7.0f);
    EXPECT_EQ(audio().DeviceMasterVolume(), engine::Mixer::MaxVolume);
    audio().SetMasterVolume(-1.0f);
    EXPECT_EQ(audio().DeviceMasterVolume(), 0);
}

// Nothing heard for a moment closes the device (its thread would wake for every buffer of silence);
// the sounds keep their voices, and whatever is heard again opens it.
TEST_F(AudioTest, SilenceClosesTheDeviceAndTheNextSoundOpensIt) {
    const auto song = audio_testing::Level("song");
    const auto shot = audio_testing::Level("shot");
    audio().SetSilenceBeforeClosing(0);
    const Voice songVoice = audio().Play(*song, 1.0f, true);
    audio().CloseWhenSilent();
    EXPECT_FALSE(audio().Sleeping()) << "a song is heard";

    audio().SetMuted(true);
    audio().CloseWhenSilent();
    EXPECT_TRUE(audio().Sleeping());
    EXPECT_TRUE(audio().IsPlaying(songVoice)) << "muted, the song keeps its voice";
    audio().SetMuted(false);
    EXPECT_FALSE(audio().Sleeping()) << "heard again";

    audio().Pause(songVoice, true);
    audio().CloseWhenSilent();
    EXPECT_TRUE(audio().Sleeping());
    EXPECT_TRUE(audio().ChannelPaused(songVoice.channel));
    const Voice shotVoice = audio().Play(*shot, 1.0f, false);
    EXPECT_FALSE(audio().Sleeping()) << "a new sound opens the device";
    EXPECT_TRUE(audio().IsPlaying(shotVoice));
    EXPECT_TRUE(audio().IsPlaying(songVoice));
}

// A song starting lets go of the songs nothing plays any more (the map's through a level), which are
// made again when played again; a song playing or paused elsewhere, the song itself and effects stay.
TEST_F(AudioTest, ASongStartingLetsGoOfTheSongsNothingPlaysAnyMore) {
    int made = 0;
    const auto later = [&made](const std::string& name) {
        return engine::AudioClip::MakeLater(name, Audio::FrequencyHz, [&made] {
            ++made;
            return std::vector<int16_t>(Audio::FrequencyHz * 5, 100);
        });
    };
    const auto map = later("map"), level = later("level"), other = later("other");
    const auto shot = audio_testing::Level("shot", 0, 5, Audio::FrequencyHz);
    const Voice mapVoice = audio().Play(*map, 1.0f, true);
    ASSERT_TRUE(audio().ChannelPlaying(mapVoice.channel));
    audio().Stop(mapVoice);
    EXPECT_TRUE(map->Made()) << "stopped, a song is kept until another starts";

    const Voice levelVoice = audio().Play(*level, 1.0f, true);
    EXPECT_FALSE(map->Made());
    EXPECT_TRUE(audio().ChannelPlaying(levelVoice.channel));
    const Voice otherVoice = audio().Play(*other, 1.0f, true);
    EXPECT_TRUE(level->Made()) << "still playing";
    audio().Pause(otherVoice, true);
    const Voice shotVoice = audio().Play(*shot, 1.0f, false);
    audio().Stop(levelVoice);
    const Voice mapAgain = audio().Play(*map, 1.0f, true);
    EXPECT_FALSE(level->Made());
    EXPECT_TRUE(other->Made()) << "paused, not stopped";
    EXPECT_TRUE(shot->Made());
    EXPECT_EQ(made, 4) << "the map's song made again";
    EXPECT_TRUE(audio().ChannelPlaying(mapAgain.channel));
    EXPECT_TRUE(audio().ChannelPlaying(shotVoice.channel));

    // Started again, the same song is not made again.
    audio().Stop(mapAgain);
    const Voice mapOnceMore = audio().Play(*map, 1.0f, true);
    EXPECT_EQ(made, 4);
    EXPECT_TRUE(audio().ChannelPlaying(mapOnceMore.channel));
}

// Held (a window before its first frame), a sound takes its voice at once and counts as playing, but
// nothing touches the device, and no clip is made, until the held sounds are started; a held sound
// stopped before then is never made, and a paused one starts paused.
class HeldAudioTest : public AudioTest {
protected:
    std::shared_ptr<engine::AudioClip> Later(const std::string& name) {
        return engine::AudioClip::MakeLater(name, 8000, [this] {
            ++made;
            return std::vector<int16_t>(8000 * 5, 0);
        });
    }
    int made = 0;
};

TEST_F(HeldAudioTest, HeldSoundsWaitForTheReleaseWithoutTouchingTheDevice) {
    const auto song = Later("song");
    const auto dropped = Later("dropped");
    const auto paused = Later("paused");
    const auto shot = audio_testing::Level("shot");
    audio().HoldUnmadeClips(true);

    const Voice songVoice = audio().Play(*song, 0.5f, true);
    const Voice droppedVoice = audio().Play(*dropped, 1.0f, false);
    const Voice pausedVoice = audio().Play(*paused, 1.0f, true);
    const Voice shotVoice = audio().Play(*shot, 1.0f, false);
    EXPECT_FALSE(audio().IsOpen()) << "held sounds must not open the device";
    EXPECT_EQ(made, 0);
    ASSERT_TRUE(songVoice.IsSet());
    EXPECT_TRUE(audio().IsPlaying(songVoice));
    EXPECT_TRUE(audio().IsPlaying(shotVoice));
    EXPECT_EQ(audio().ClipNameOf(songVoice), "song");
    EXPECT_EQ(audio().HeldCount(), 4);
    EXPECT_EQ(audio().PlayingChannels(), 4);
    audio().Stop(droppedVoice);
    EXPECT_FALSE(audio().IsPlaying(droppedVoice));
    audio().Pause(pausedVoice, true);
    EXPECT_EQ(audio().HeldCount(), 3);

    audio().StartHeld();
    EXPECT_TRUE(audio().IsOpen());
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(song->Made());
    EXPECT_FALSE(dropped->Made());
    EXPECT_EQ(audio().HeldCount(), 0);
    for (const Voice& v : {songVoice, shotVoice, pausedVoice}) {
        EXPECT_TRUE(audio().IsPlaying(v));
        EXPECT_TRUE(audio().ChannelPlaying(v.channel));
    }
    EXPECT_EQ(audio().ChannelVolume(songVoice.channel),
              static_cast<int>(
                  std::lround(0.5f * audio().GroupVolume(Audio::Group::Effects) * engine::Mixer::MaxVolume)));
    EXPECT_TRUE(audio().ChannelPaused(pausedVoice.channel));

    // Released, nothing more is held: the next unmade clip is made as it is played.
    const auto next = Later("next");
    const Voice nextVoice = audio().Play(*next, 1.0f, false);
    EXPECT_TRUE(next->Made());
    EXPECT_TRUE(audio().ChannelPlaying(nextVoice.channel));
}

TEST_F(HeldAudioTest, WithTheDeviceOpenOnlyUnmadeClipsAreHeld) {
    const auto shot = audio_testing::Level("shot");
    ASSERT_TRUE(audio().EnsureOpen());
    audio().HoldUnmadeClips(true);
    const Voice shotVoice = audio().Play(*shot, 1.0f, false);
    EXPECT_TRUE(audio().ChannelPlaying(shotVoice.channel)) << "a made clip plays at once";
    const auto song = Later("song");
    const Voice songVoice = audio().Play(*song, 1.0f, true);
    EXPECT_FALSE(audio().ChannelPlaying(songVoice.channel));
    EXPECT_TRUE(audio().IsPlaying(songVoice));
    EXPECT_EQ(made, 0);
    audio().StartHeld();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(audio().ChannelPlaying(songVoice.channel));
}

TEST_F(HeldAudioTest, ClipsToBeMadeStayHeldAfterTheStartWhileMadeOnesPlayAtOnce) {
    audio().HoldUnmadeClips(true);
    audio().HoldClipsToBeMade(true);
    audio().StartHeld(); // the first frame is up
    // Made clips, on a device opened or to be opened, play at once.
    const auto shot = audio_testing::Level("shot");
    const Voice shotVoice = audio().Play(*shot, 1.0f, false);
    ASSERT_TRUE(audio().IsOpen());
    EXPECT_TRUE(audio().ChannelPlaying(shotVoice.channel));
    // A clip not made yet waits for the next StartHeld, each time.
    for (const char* name : {"level song", "next level song"}) {
        SCOPED_TRACE(name);
        const int before = made;
        const auto song = Later(name);
        const Voice songVoice = audio().Play(*song, 0.5f, true);
        EXPECT_EQ(made, before);
        EXPECT_TRUE(audio().IsPlaying(songVoice));
        EXPECT_FALSE(audio().ChannelPlaying(songVoice.channel));
        EXPECT_EQ(audio().HeldCount(), 1);
        audio().StartHeld();
        EXPECT_EQ(made, before + 1);
        EXPECT_TRUE(audio().ChannelPlaying(songVoice.channel));
        EXPECT_EQ(audio().HeldCount(), 0);
        // Made once, it plays at once the next time.
        const Voice again = audio().Play(*song, 0.5f, false);
        EXPECT_TRUE(audio().ChannelPlaying(again.channel));
    }
}

} // namespace
