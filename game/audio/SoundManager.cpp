// The sound manager: which clip each sound notification plays, and on which source.
#include "game/audio/SoundManager.h"

#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/core/NotificationCenter.h"
#include "game/play/PlayNames.h"

namespace game {

namespace {
// Turns notifications from the bus into clip playback on two audio sources of its own object.
// Awake has to take both sources before Start runs, because Start ends by playing the map song.
// From then on a post finds its handler through the Methods table, and the handler passes a clip
// either to PlaySong, which replaces the current song, or to PlayEffect, which leaves the song
// source alone. Two handlers also read the integer payload to choose their clip.
constexpr std::string_view NoMusicSource = "SoundManager: its object has no first audio source (the songs)";
constexpr std::string_view NoSfxSource = "SoundManager: its object has no second audio source (the effects)";
constexpr std::string_view NoGameMusic = "SoundManager: no level songs to choose from";

// Selectors carried by "SoundItemsCollect".
constexpr int32_t ItemsBombs = 1;
constexpr int32_t ItemsOther = 2;
} // namespace

engine::Ref<SoundManager> SoundManager::main;

// A new sound needs an entry here and a registration in Start: the registration tells the bus
// which object to visit, this table which method to call.
const engine::MethodTable<SoundManager> SoundManager::Methods{
    {names::SoundBallTap, &SoundManager::SoundBallTap},
    {names::SoundBlockWireDestroy, &SoundManager::SoundBlockWireDestroy},
    {names::SoundBlockChocoDestroyer, &SoundManager::SoundBlockChocoDestroyer},
    {names::SoundStar, &SoundManager::SoundStar},
    {names::SoundItemsCollect, &SoundManager::SoundItemsCollect},
    {names::RandomSong, &SoundManager::RandomSong},
    {names::SoundButton, &SoundManager::SoundButton},
    {names::SoundGameOver, &SoundManager::SoundGameOver},
};

void SoundManager::Awake() {
    main = engine::Ref<SoundManager>(*this);
    const std::vector<engine::AudioSource*> sources = gameObject().GetComponents<engine::AudioSource>();
    if (sources.empty())
        throw engine::EngineError(std::string(NoMusicSource), engine::EngineError::Kind::MissingReference);
    // Stored before the second count check, so an object with a single source still has its song
    // source when Awake throws; only `sfx` stays unset.
    music = engine::Ref<engine::AudioSource>(*sources[0]);
    if (sources.size() < 2)
        throw engine::EngineError(std::string(NoSfxSource), engine::EngineError::Kind::MissingReference);
    sfx = engine::Ref<engine::AudioSource>(*sources[1]);
}

void SoundManager::Start() {
    NotificationCenter& center = NotificationCenter::DefaultCenter();
    center.AddObserver(*this, names::SoundBallTap, nullptr);
    center.AddObserver(*this, names::SoundBlockWireDestroy, nullptr);
    center.AddObserver(*this, names::SoundBlockChocoDestroyer, nullptr);
    center.AddObserver(*this, names::SoundStar, nullptr);
    center.AddObserver(*this, names::SoundItemsCollect, nullptr);
    center.AddObserver(*this, names::RandomSong, nullptr);
    center.AddObserver(*this, names::SoundButton, nullptr);
    center.AddObserver(*this, names::SoundGameOver, nullptr);
    // Comes last, so a failure to play the map song leaves all eight registrations in place.
    MapSound();
}

void SoundManager::PlaySong(const engine::Ref<engine::AudioClip>& song) {
    engine::AudioSource& source = music.Value().Get();
    source.SetClip(song);
    source.Play();
}

void SoundManager::PlayEffect(const engine::Ref<engine::AudioClip>& clip) {
    sfx.Value().Get().PlayOneShot(clip, 1.0f);
}

void SoundManager::MapSound() {
    PlaySong(MapMusic);
}

void SoundManager::RandomSong() {
    // An empty list fails here, before the song changes: the map song plays on.
    if (GameMusic.empty()) throw engine::EngineError(std::string(NoGameMusic));
    // The upper bound has to be exclusive: with three songs the call is RangeInt(0, 3), and an
    // index of 3 would read past the end. The same song may be drawn twice running.
    const int index = engine::Random::RangeInt(0, static_cast<int>(GameMusic.size()));
    PlaySong(GameMusic[static_cast<size_t>(index)]);
}

void SoundManager::SoundBallTap() {
    PlayEffect(BallTap);
}

void SoundManager::SoundButton() {
    PlayEffect(Button);
}

void SoundManager::SoundGameOver() {
    PlayEffect(GameOver);
}

void SoundManager::SoundBlockWireDestroy() {
    PlayEffect(BlockWireDestroy);
}

void SoundManager::SoundBlockChocoDestroyer() {
    PlayEffect(BlockChocoDestroyer);
}

void SoundManager::SoundStar(const engine::Notification& notification) {
    // The payload picks the clip, 1 to 3; another value plays nothing and raises no error.
    switch (notification.IntData()) {
    case 1:
        PlayEffect(Sound_Star1);
        break;
    case 2:
        PlayEffect(Sound_Star2);
        break;
    case 3:
        PlayEffect(Sound_Star3);
        break;
    default:
        break;
    }
}

void SoundManager::SoundItemsCollect(const engine::Notification& notification) {
    const int32_t choice = notification.IntData();
    // Both codes are tested, so a payload such as 0 stays silent instead of falling into either
    // sound.
    if (choice == ItemsOther)
        PlayEffect(Sound_Items);
    else if (choice == ItemsBombs)
        PlayEffect(Sound_Bombs);
}

} // namespace game
