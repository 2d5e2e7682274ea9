// Names of the game's pictures and looks. The art (scenes/Art.cpp) paints one picture per name; the
// scenes and templates refer to them by these constants.
#pragma once

#include <string_view>

namespace art {

// Block looks (renderer materials): untouched, then after each hit.
inline constexpr std::string_view Wire = "Wire";
inline constexpr std::string_view Choco = "Choco";
inline constexpr std::string_view Choco2 = "Choco2";
inline constexpr std::string_view Solid = "Solid";
inline constexpr std::string_view Solid2 = "Solid2";
inline constexpr std::string_view Solid3 = "Solid3";
inline constexpr std::string_view Undes = "Undes";
inline constexpr std::string_view Undes2 = "Undes2";
inline constexpr std::string_view Undes3 = "Undes3";
inline constexpr std::string_view Undes4 = "Undes4";
inline constexpr std::string_view StarBlock1 = "StarBlock1";
inline constexpr std::string_view StarBlock2 = "StarBlock2";
inline constexpr std::string_view StarBlock3 = "StarBlock3";

// Play field.
inline constexpr std::string_view Ball = "Ball";
inline constexpr std::string_view Paddle = "Paddle";
inline constexpr std::string_view Wall = "Wall";
inline constexpr std::string_view Background = "Background";

// Items, by what they do.
inline constexpr std::string_view ItemLoseLife = "ItemLoseLife";
inline constexpr std::string_view ItemLife = "ItemLife";
inline constexpr std::string_view ItemBall = "ItemBall";
inline constexpr std::string_view ItemCoin = "ItemCoin";
inline constexpr std::string_view ItemSpeed = "ItemSpeed";

// Effects.
inline constexpr std::string_view Splash = "Splash";
inline constexpr std::string_view Spark = "Spark";       // a particle, tinted per block kind
inline constexpr std::string_view Firework = "Firework"; // the burst at a broken block (a bright core)

// Floating texts (world-space labels that rise and fade), one picture per text.
inline constexpr std::string_view Float1Coin = "Float1Coin";       // "+1"
inline constexpr std::string_view Float2Coin = "Float2Coin";       // "+2"
inline constexpr std::string_view Float3Coin = "Float3Coin";       // "+3"
inline constexpr std::string_view Float1Life = "Float1Life";       // "+1" with a heart
inline constexpr std::string_view FloatRestLife = "FloatRestLife"; // "-1" with a broken heart
inline constexpr std::string_view FloatNewBall = "FloatNewBall";   // "+Ball"
inline constexpr std::string_view FloatSpeed = "FloatSpeed";       // "Speed!"

// Interface pictures (image widgets and button faces).
inline constexpr std::string_view StarEmpty = "StarEmpty";
inline constexpr std::string_view StarEarned1 = "StarEarned1";
inline constexpr std::string_view StarEarned2 = "StarEarned2";
inline constexpr std::string_view StarEarned3 = "StarEarned3";
inline constexpr std::string_view Lock = "Lock";
inline constexpr std::string_view Panel = "Panel";
inline constexpr std::string_view ButtonFace = "ButtonFace";
inline constexpr std::string_view ButtonRound = "ButtonRound";
inline constexpr std::string_view ArrowLeft = "ArrowLeft";
inline constexpr std::string_view ArrowRight = "ArrowRight";
inline constexpr std::string_view LaunchIcon = "LaunchIcon";
inline constexpr std::string_view PauseIcon = "PauseIcon";
inline constexpr std::string_view HomeIcon = "HomeIcon";
inline constexpr std::string_view HelpIcon = "HelpIcon";
inline constexpr std::string_view Logo = "Logo";
inline constexpr std::string_view MapBackground = "MapBackground";
inline constexpr std::string_view MenuBackground = "MenuBackground";
inline constexpr std::string_view LevelButton = "LevelButton";
inline constexpr std::string_view HeartIcon = "HeartIcon";
inline constexpr std::string_view CoinIcon = "CoinIcon";
inline constexpr std::string_view EmptyCell = "EmptyCell"; // an empty cell of the editor's grid

} // namespace art
