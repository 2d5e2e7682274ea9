// The sound manager: the sources it takes, its registrations and the map song at start, which clip
// each notification plays on which source, the star and item selectors, the random level song, and
// what it does with too few sources, no songs or a record without its number.
#include "tests/common/TestRuntime.h"
#include "tests/engine/audio/AudioTestSupport.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "game/audio/SoundManager.h"
#include "game/core/NotificationCenter.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using engine::AudioClip;
using engine::AudioSource;
using engine::Ref;
using game::SoundManager;
using Names = std::vector<std::string>;

namespace {

// Loads a scene with one sound manager, posts notifications to it and reads back the names of the
// clips playing on its two sources. The first source carries the song and the second the effects,
// which is what Music and Effects rely on. Load builds the scene and runs one frame, so the
// manager has registered its handlers and started the map song before a test posts anything. Posts
// go through the shared notification center, with the manager itself as sender. Failures inside a
// handler are looked for in the log.
class SoundManagerTest : public testing_support::RuntimeTest {
protected:
    // A scene with the manager on an object of `sourceCount` sources, every clip a steady test clip
    // named after its field; started by one frame.
    SoundManager& Load(int sourceCount = 2, int songCount = 3) {
        for (const char* name : {"map", "button", "gameover", "balltap", "wire", "choco", "star1", "star2",
                                 "star3", "items", "bombs", "song0", "song1", "song2"})
            clips[name] = audio_testing::Level(name);
        // The running number gives each load its own scene name, so one test can load several
        // times with different counts.
        LoadScene("Sounds" + std::to_string(++loads), [this, sourceCount, songCount](engine::Scene& scene) {
            engine::GameObject& object = scene.CreateObject("SoundManager");
            // The pointers from an earlier load belong to a scene that is being replaced.
            sources.clear();
            // The sources go on before the manager, because it looks for them as it is created:
            // first the song source, then the effects source.
            for (int i = 0; i < sourceCount; ++i)
                sources.push_back(&object.AddComponent<AudioSource>());
            manager = &object.AddComponent<SoundManager>();
            // At most three songs can be asked for, as only song0 to song2 have clips.
            for (int i = 0; i < songCount; ++i)
                manager->GameMusic.push_back(Clip("song" + std::to_string(i)));
            // The clips are set after creation but before the frame that runs the start, which
            // needs MapMusic.
            manager->MapMusic = Clip("map");
            manager->Button = Clip("button");
            manager->GameOver = Clip("gameover");
            manager->BallTap = Clip("balltap");
            manager->BlockWireDestroy = Clip("wire");
            manager->BlockChocoDestroyer = Clip("choco");
            manager->Sound_Star1 = Clip("star1");
            manager->Sound_Star2 = Clip("star2");
            manager->Sound_Star3 = Clip("star3");
            manager->Sound_Items = Clip("items");
            manager->Sound_Bombs = Clip("bombs");
        });
        Frames(1);
        return *manager;
    }
    // A name without a clip throws here instead of giving an empty reference.
    Ref<AudioClip> Clip(const std::string& name) { return Ref<AudioClip>(clips.at(name)); }

    void Post(std::string_view name) {
        game::NotificationCenter::DefaultCenter().PostNotification(*manager, name);
    }
    void Post(std::string_view name, int32_t data) {
        game::NotificationCenter::DefaultCenter().PostNotification(*manager, name, data);
    }
    // Throws when the scene has no source at all; Effects likewise needs two, so tests with fewer
    // sources must not call it.
    Names Music() const { return sources.at(0)->PlayingClipNames(); }
    Names Effects() const { return sources.at(1)->PlayingClipNames(); }

    // Holds shared ownership of the test clips. A further load replaces the entries, so a clip
    // should be compared with the current entry.
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    std::vector<AudioSource*> sources;
    SoundManager* manager = nullptr;
    int loads = 0;
};

TEST_F(SoundManagerTest, CreationTakesTheFirstTwoSourcesAndBecomesMain) {
    // The third source is there to show that a surplus one is ignored.
    SoundManager& first = Load(3);
    EXPECT_TRUE(SoundManager::main.Is(&first));
    EXPECT_TRUE(first.Music().Is(sources[0]));
    EXPECT_TRUE(first.Sfx().Is(sources[1]));

    SoundManager& second = Load();
    EXPECT_TRUE(SoundManager::main.Is(&second)) << "each new scene's manager replaces the last";
}

TEST_F(SoundManagerTest, StartRegistersEveryNameAndPlaysTheMapSong) {
    Load();
    for (std::string_view name :
         {"SoundBallTap", "SoundBlockWireDestroy", "SoundBlockChocoDestroyer", "SoundStar",
          "SoundItemsCollect", "RandomSong", "SoundButton", "SoundGameOver"})
        EXPECT_EQ(game::NotificationCenter::DefaultCenter().ObserverCount(name), 1) << name;
    EXPECT_EQ(Music(), Names{"map"});
    EXPECT_TRUE(sources[0]->clip.Is(clips["map"].get()));
    EXPECT_EQ(Effects(), Names{});
}

TEST_F(SoundManagerTest, EachEffectPlaysItsClipOnceOnTheEffectsSource) {
    Load();
    const std::vector<std::pair<std::string_view, std::string>> cases = {
        {"SoundBallTap", "balltap"},           {"SoundButton", "button"},
        {"SoundGameOver", "gameover"},         {"SoundBlockWireDestroy", "wire"},
        {"SoundBlockChocoDestroyer", "choco"},
    };
    for (const auto& [name, clip] : cases) {
        SCOPED_TRACE(std::string(name));
        // Effects overlap, so without the stop the clip of the previous case would still be listed
        // beside the new one.
        sources[1]->Stop();
        Post(name);
        EXPECT_EQ(Effects(), Names{clip});
        EXPECT_FALSE(sources[1]->clip.IsSet()) << "a one-shot does not become the source's clip";
        EXPECT_EQ(Music(), Names{"map"}) << "the song plays on";
    }
}

TEST_F(SoundManagerTest, StarAndItemNumbersChooseTheirClip) {
    Load();
    struct Case {
        std::string_view name;
        int32_t data;
        Names expected;
    };
    // Stars map 1, 2 and 3 to their clips in order, while for items 1 means bombs and 2 means
    // items. Numbers just outside the ranges, and a negative one, play nothing.
    const std::vector<Case> cases = {
        {"SoundStar", 1, {"star1"}},
        {"SoundStar", 2, {"star2"}},
        {"SoundStar", 3, {"star3"}},
        {"SoundStar", 0, {}},
        {"SoundStar", 4, {}},
        {"SoundStar", -1, {}},
        {"SoundItemsCollect", 1, {"bombs"}},
        {"SoundItemsCollect", 2, {"items"}},
        {"SoundItemsCollect", 3, {}},
        {"SoundItemsCollect", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.data));
        sources[1]->Stop();
        Post(c.name, c.data);
        EXPECT_EQ(Effects(), c.expected);
    }
}

TEST_F(SoundManagerTest, AStarOrItemWithoutItsNumberPlaysNothingAndIsLogged) {
    Load();
    for (std::string_view name : {"SoundStar", "SoundItemsCollect"}) {
        // Posted without data, so the handler fails when it reads the integer, before any clip is
        // played.
        Post(name);
        EXPECT_TRUE(log.Contains(std::string("\"") + std::string(name) + "\" carries no integer")) << name;
    }
    EXPECT_EQ(Effects(), Names{});
}

TEST_F(SoundManagerTest, RapidEffectsOverlap) {
    Load();
    // No frame passes between the posts, so all six effects must sound together, with the repeated
    // clip listed once for each tap.
    for (int i = 0; i < 5; ++i)
        Post("SoundBallTap");
    Post("SoundBlockWireDestroy");
    EXPECT_EQ(Effects(), (Names{"balltap", "balltap", "balltap", "balltap", "balltap", "wire"}));
}

TEST_F(SoundManagerTest, RandomSongDrawsEachPickFromTheSeededRange) {
    Load();
    // The expected songs are drawn first with the same seed and the same call. The upper bound 3
    // is exclusive, giving indexes 0 to 2. The manager must make exactly one draw for each pick,
    // as an additional draw would shift the rest of the sequence.
    engine::Random::Seed(2024);
    Names expected;
    std::map<int, int> picks;
    for (int i = 0; i < 40; ++i) {
        const int index = engine::Random::RangeInt(0, 3);
        ++picks[index];
        expected.push_back("song" + std::to_string(index));
    }
    // If a song were missing from the draws, equal sequences would say nothing about it.
    ASSERT_EQ(picks.size(), 3u) << "the seed should reach every song";

    engine::Random::Seed(2024);
    Names played;
    for (int i = 0; i < 40; ++i) {
        Post("RandomSong");
        const Names music = Music();
        ASSERT_EQ(music.size(), 1u) << "one song at a time";
        played.push_back(music[0]);
    }
    EXPECT_EQ(played, expected);
    EXPECT_EQ(runtime().Service<engine::Audio>().PlayingChannels(), 1) << "the map song stopped";
}

TEST_F(SoundManagerTest, TheSameSongTwiceStartsAgainRatherThanDoubling) {
    // With one song both draws give index 0, so the second post picks the song that is already
    // playing.
    Load(2, 1);
    Post("RandomSong");
    Post("RandomSong");
    EXPECT_EQ(Music(), Names{"song0"});
    EXPECT_EQ(runtime().Service<engine::Audio>().PlayingChannels(), 1);
}

TEST_F(SoundManagerTest, WithoutLevelSongsTheMapSongPlaysOn) {
    Load(2, 0);
    // There is no range to draw from here; the handler logs this and leaves the song source alone.
    Post("RandomSong");
    EXPECT_TRUE(log.Contains("no level songs"));
    EXPECT_EQ(Music(), Names{"map"});
}

TEST_F(SoundManagerTest, TooFewSourcesFailAtTheFirstMissingOne) {
    {
        SCOPED_TRACE("no source");
        // Creation fails at the first source, so the second is not taken either.
        SoundManager& m = Load(0);
        EXPECT_FALSE(m.Music().IsSet());
        EXPECT_FALSE(m.Sfx().IsSet());
        EXPECT_TRUE(log.Contains("no first audio source"));
        EXPECT_TRUE(SoundManager::main.Is(&m)) << "main is set before the sources are taken";
    }
    {
        SCOPED_TRACE("one source");
        SoundManager& m = Load(1);
        EXPECT_TRUE(m.Music().Is(sources[0]));
        EXPECT_FALSE(m.Sfx().IsSet());
        EXPECT_TRUE(log.Contains("no second audio source"));
        EXPECT_EQ(Music(), Names{"map"}) << "the song source it has still plays the map song";
        // The log already holds the lines from loading, so the post is judged by whether it adds
        // to them.
        const size_t before = log.Lines().size();
        Post("SoundButton");
        EXPECT_GT(log.Lines().size(), before) << "an effect without its source fails in the log";
    }
}

TEST_F(SoundManagerTest, ANewSceneEndsTheOldSongAndStartsTheMapSongAgain) {
    Load();
    Post("RandomSong");
    Post("SoundBallTap");
    // From here on sources points into the new scene, so Music reads the new manager's source,
    // while the service's list below still covers sounds from the old scene.
    Load();
    EXPECT_EQ(Music(), Names{"map"});
    // The tap of the old scene may ring on; its level song may not.
    Names sounding = runtime().Service<engine::Audio>().PlayingClipNames();
    // Sorted because the order of the playing channels is not what is being tested.
    std::sort(sounding.begin(), sounding.end());
    EXPECT_EQ(sounding, (Names{"balltap", "map"}));
}

} // namespace
