// The game's sound, made in code: the level songs, the map song and the effects, synthesized when first
// played from short note patterns (pulse and triangle voices with envelopes, a bass line, a drum), and
// the sound manager object the scenes carry.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace scenes::sounds {

// Clip names, as registered in the runtime's audio.
inline constexpr std::string_view MapSong = "MapSong";
inline constexpr std::string_view LevelSong1 = "LevelSong1";
inline constexpr std::string_view LevelSong2 = "LevelSong2";
inline constexpr std::string_view LevelSong3 = "LevelSong3";
inline constexpr std::string_view Click = "Click";
inline constexpr std::string_view GameOverJingle = "GameOverJingle";
inline constexpr std::string_view Tap = "Tap";
inline constexpr std::string_view BlockBreak = "BlockBreak";
inline constexpr std::string_view ChocoBreak = "ChocoBreak";
inline constexpr std::string_view Star1 = "Star1";
inline constexpr std::string_view Star2 = "Star2";
inline constexpr std::string_view Star3 = "Star3";
inline constexpr std::string_view ItemCollect = "ItemCollect";
inline constexpr std::string_view Bomb = "Bomb";

// Frames per second of every clip made here (the device converts to its own rate).
inline constexpr int SampleRate = 22050;

// The name of the object that carries the sound manager and its two sources.
inline constexpr std::string_view ManagerObject = "SoundManager";

// Every clip above, for the process; each is synthesized when first played (a song the audio let go
// of, once another started, is made again, the same, when played again).
const std::vector<std::shared_ptr<engine::AudioClip>>& Library();

// A song of the library (by its name above) made `windowSamples` at a time, as the library makes it
// with its own window: the samples are the same for every window. Throws on another name.
std::vector<int16_t> MakeSongSamples(std::string_view name, long long windowSamples);

// Puts the library into `audio` (a no-op when it is there already).
void RegisterSounds(engine::Audio& audio);

} // namespace scenes::sounds

namespace scenes {

// Adds the sound manager object to a scene being built: a looping song source, an effects source and
// the manager with every clip. Registers the sounds in the current runtime's audio first.
engine::GameObject& AddSoundManager(engine::Scene& scene);

} // namespace scenes
