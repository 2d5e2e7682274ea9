// The texts the play field lives by, each written once: the notification names its components post
// and observe, the tags they compare, the input names they read and the template paths they spawn.
#pragma once

#include <string_view>

namespace game::names {

// Notifications (the handler of each has exactly this name).
inline constexpr std::string_view ActiEfectSplash = "ActiEfectSplash";
inline constexpr std::string_view AddBallForce = "AddBallForce";
inline constexpr std::string_view AddLife = "AddLife";
inline constexpr std::string_view AddScore = "AddScore";
inline constexpr std::string_view ContinueGame = "ContinueGame";
inline constexpr std::string_view DeleteDupli = "DeleteDupli";
inline constexpr std::string_view DupliBallPlayer = "DupliBallPlayer";
inline constexpr std::string_view EndGame = "EndGame";
inline constexpr std::string_view GameOver = "GameOver";
inline constexpr std::string_view PauseGame = "PauseGame";
inline constexpr std::string_view RandomSong = "RandomSong";
inline constexpr std::string_view ResetBall = "ResetBall";
inline constexpr std::string_view ResetPlayer = "ResetPlayer";
inline constexpr std::string_view ResLife = "ResLife";
inline constexpr std::string_view SelectStar = "SelectStar";
inline constexpr std::string_view SoundBallTap = "SoundBallTap";
inline constexpr std::string_view SoundBlockChocoDestroyer = "SoundBlockChocoDestroyer";
inline constexpr std::string_view SoundBlockWireDestroy = "SoundBlockWireDestroy";
inline constexpr std::string_view SoundButton = "SoundButton";
inline constexpr std::string_view SoundGameOver = "SoundGameOver";
inline constexpr std::string_view SoundItemsCollect = "SoundItemsCollect";
inline constexpr std::string_view SoundStar = "SoundStar";

// The delayed call of the item generator.
inline constexpr std::string_view Generar = "Generar";

// Tags.
inline constexpr std::string_view TagPlayer = "Player";
inline constexpr std::string_view TagDestroyer = "Destroyer";
inline constexpr std::string_view TagBall = "Ball";

// Input.
inline constexpr std::string_view Jump = "Jump";
inline constexpr std::string_view Horizontal = "Horizontal";

// Where level texts are found: this folder followed by the level number.
inline constexpr std::string_view LevelsFolder = "Levels/";

// Templates spawned by the play field.
inline constexpr std::string_view PrefabSplash = "Prefabs/Splash";
inline constexpr std::string_view PrefabFirework = "Prefabs/Firework";
inline constexpr std::string_view PrefabParticleWire = "Prefabs/ParticleWire";
inline constexpr std::string_view PrefabParticleChoco = "Prefabs/ParticleChoco";
inline constexpr std::string_view PrefabParticleSolid = "Prefabs/ParticleSolid";
inline constexpr std::string_view PrefabParticleUndes = "Prefabs/ParticleUndes";
inline constexpr std::string_view Efect1Coin = "Efect/1Coin";
inline constexpr std::string_view Efect2Coin = "Efect/2Coin";
inline constexpr std::string_view Efect3Coin = "Efect/3Coin";
inline constexpr std::string_view Efect1Life = "Efect/1Life";
inline constexpr std::string_view EfectRestLife = "Efect/RestLife";
inline constexpr std::string_view EfectNewBall = "Efect/NewBall";
inline constexpr std::string_view EfectSpeed = "Efect/Speed";

} // namespace game::names
