// The sound manager: the songs and the effects of the game, each played in answer to the notification
// of the same name. Its object carries two audio sources: the first plays the songs, the second the
// effects.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"

#include <string_view>
#include <vector>

namespace game {

class SoundManager : public engine::ComponentT<SoundManager> {
public:
    static constexpr std::string_view ClassName = "SoundManager";

    // The sound manager created last; never cleared. Nothing reads it: requests come over the bus.
    static engine::Ref<SoundManager> main;

private:
    engine::Fresh<engine::Ref<engine::AudioSource>> music; // first source of the own object: the songs
    engine::Fresh<engine::Ref<engine::AudioSource>> sfx;   // second source: the effects

public:
    std::vector<engine::Ref<engine::AudioClip>> GameMusic; // songs for levels in play
    engine::Ref<engine::AudioClip> MapMusic;               // song of the level map
    engine::Ref<engine::AudioClip> Button;                 // button press
    engine::Ref<engine::AudioClip> GameOver;               // lives run out
    engine::Ref<engine::AudioClip> BallTap;                // a tap, or a hit that does not break a block
    engine::Ref<engine::AudioClip> BlockWireDestroy;       // a wire, solid or undes block breaks
    engine::Ref<engine::AudioClip> BlockChocoDestroyer;    // a choco block breaks
    engine::Ref<engine::AudioClip> Sound_Star1;
    engine::Ref<engine::AudioClip> Sound_Star2;
    engine::Ref<engine::AudioClip> Sound_Star3;
    engine::Ref<engine::AudioClip> Sound_Items; // an item other than the life-loss item caught
    engine::Ref<engine::AudioClip> Sound_Bombs; // the life-loss item caught

    // Created: becomes `main`, then takes the first and second audio sources of its object.
    void Awake() override;
    // Started: registers for its eight notifications, then starts the map song.
    void Start() override;

    void MapSound();
    void RandomSong();
    void SoundBallTap();
    void SoundButton();
    void SoundGameOver();
    void SoundBlockWireDestroy();
    void SoundBlockChocoDestroyer();
    void SoundStar(const engine::Notification& notification);
    void SoundItemsCollect(const engine::Notification& notification);

    // For tests: the sources it took (unset until created, or when its object has too few).
    const engine::Ref<engine::AudioSource>& Music() const { return music.Value(); }
    const engine::Ref<engine::AudioSource>& Sfx() const { return sfx.Value(); }

    static const engine::MethodTable<SoundManager> Methods;

private:
    // A one-shot at full volume on the effects source.
    void PlayEffect(const engine::Ref<engine::AudioClip>& clip);
    // Switches the song source to `song` and plays it from its beginning.
    void PlaySong(const engine::Ref<engine::AudioClip>& song);
};

} // namespace game
