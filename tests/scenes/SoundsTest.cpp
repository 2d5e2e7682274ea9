// The game's own sound: the made clips are all there, stay below full scale and end cleanly, and the
// real scenes carry a sound manager that plays the map song, a level song once a level starts, and the
// effects the screens ask for.
#include "tests/common/TestRuntime.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Error.h"
#include "game/audio/SoundManager.h"
#include "game/ui/GuiGlobal.h"
#include "game/ui/MainGui.h"
#include "scenes/Sounds.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using Names = std::vector<std::string>;
namespace sounds = scenes::sounds;

namespace {

const std::vector<std::string_view> Songs = {sounds::MapSong, sounds::LevelSong1, sounds::LevelSong2,
                                             sounds::LevelSong3};

bool IsSong(const std::string& name) {
    return std::find(Songs.begin(), Songs.end(), name) != Songs.end();
}

TEST(SoundLibrary, HoldsEveryClipOnceWithinFullScale) {
    std::set<std::string> names;
    for (const auto& clip : sounds::Library()) {
        SCOPED_TRACE(clip->Name());
        EXPECT_TRUE(names.insert(clip->Name()).second) << "made twice";
        EXPECT_EQ(clip->SampleRate(), sounds::SampleRate);
        int peak = 0;
        for (int16_t s : clip->Samples())
            peak = std::max(peak, std::abs(int{s}));
        // Loud enough to hear, with room for several effects over a song before the mixer clips.
        EXPECT_GT(peak, 32767 / 5);
        EXPECT_LT(peak, 32767 * 6 / 10);
        if (IsSong(clip->Name())) {
            EXPECT_GT(clip->Seconds(), 8.0) << "a song loop long enough not to nag";
        } else {
            EXPECT_LT(clip->Seconds(), 2.5) << "an effect is short";
            EXPECT_EQ(clip->Samples().back(), 0) << "an effect ends in silence, without a click";
        }
    }
    for (std::string_view name :
         {sounds::MapSong, sounds::LevelSong1, sounds::LevelSong2, sounds::LevelSong3, sounds::Click,
          sounds::GameOverJingle, sounds::Tap, sounds::BlockBreak, sounds::ChocoBreak, sounds::Star1,
          sounds::Star2, sounds::Star3, sounds::ItemCollect, sounds::Bomb})
        EXPECT_TRUE(names.count(std::string(name))) << name;
}

TEST(SoundLibrary, SongsLoopWithoutAJumpAtTheSeam) {
    for (const auto& clip : sounds::Library()) {
        if (!IsSong(clip->Name())) continue;
        SCOPED_TRACE(clip->Name());
        const std::vector<int16_t>& s = clip->Samples();
        // The largest step inside the song; the step from its end back to its start is no larger.
        int largest = 0;
        for (size_t i = 1; i < s.size(); ++i)
            largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largest);
        EXPECT_LT(std::abs(s.front() - s.back()), 32767 / 20);
    }
}

TEST(SoundLibrary, SongsMadeAWindowAtATimeAreTheSongMadeWhole) {
    // Windows that cut notes (a small one, one second, an odd size) and the library's own: each
    // must give the whole song's samples, the seam's wrapped note tails and the filter's start too.
    const long long whole = 1LL << 40;
    for (std::string_view name : Songs) {
        SCOPED_TRACE(std::string(name));
        const std::vector<int16_t> song = sounds::MakeSongSamples(name, whole);
        ASSERT_GT(song.size(), 0u);
        for (long long window : {4096LL, 22050LL, 77777LL})
            EXPECT_TRUE(sounds::MakeSongSamples(name, window) == song) << "window " << window;
        const auto clip = std::find_if(sounds::Library().begin(), sounds::Library().end(),
                                       [&](const auto& c) { return c->Name() == name; });
        ASSERT_NE(clip, sounds::Library().end());
        EXPECT_TRUE((*clip)->Samples() == song) << "the library's song";
    }
    EXPECT_THROW(sounds::MakeSongSamples("NoSuchSong", 4096), engine::EngineError);
}

class SceneSoundsTest : public testing_support::GameTest {
protected:
    game::SoundManager& Manager() {
        engine::GameObject* object = runtime().CurrentScene().Find(sounds::ManagerObject);
        EXPECT_TRUE(object) << "no sound manager object";
        return object->RequireComponent<game::SoundManager>();
    }
    Names Music() { return Manager().Music()->PlayingClipNames(); }
    Names Effects() { return Manager().Sfx()->PlayingClipNames(); }
};

TEST_F(SceneSoundsTest, EveryScenePlaysTheMapSongFromItsStart) {
    for (const char* scene : {"Main", "Game", "LevelCreator"}) {
        SCOPED_TRACE(scene);
        runtime().LoadSceneNow(scene);
        Frames(1);
        EXPECT_TRUE(game::SoundManager::main.Is(&Manager()));
        EXPECT_EQ(Music(), Names{std::string(sounds::MapSong)});
        EXPECT_EQ(runtime().Service<engine::Audio>().PlayingChannels(), 1) << "the last scene's song ended";
    }
}

TEST_F(SceneSoundsTest, AStartedLevelPlaysALevelSongAndTheMenuClicks) {
    runtime().LoadSceneNow("Main");
    Frames(1);
    engine::GameObject* menu = runtime().CurrentScene().Find("MainGui");
    ASSERT_TRUE(menu);
    menu->RequireComponent<game::MainGui>().PlayGame();
    EXPECT_EQ(Effects(), Names{std::string(sounds::Click)});

    Frames(2); // the game screen loads, then starts
    game::GuiGlobal::GameState->LevelSelect = 1;
    engine::GameObject* play = runtime().CurrentScene().FindAny("GAME");
    ASSERT_TRUE(play);
    play->SetActive(true);
    Frames(1);
    const Names music = Music();
    ASSERT_EQ(music.size(), 1u);
    EXPECT_NE(music[0], sounds::MapSong);
    EXPECT_TRUE(IsSong(music[0])) << music[0];
}

} // namespace
