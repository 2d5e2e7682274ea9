// The measures of the play field, in world units (y up), shared by the play tree, the templates and
// the tests that play them. The physics choices behind the numbers are in docs/architecture/play.md.
#pragma once

#include "engine/core/Math.h"

#include <string_view>

namespace scenes::layout {

// The camera looks at (0, CameraCenterY) and shows CameraViewHeight world units top to bottom: that
// frames the board (rows from y 10.35 down to -3.83), the paddle at y -10 with its range, and the
// walls at x +-WallInnerX and y TopInnerY.
inline constexpr float CameraCenterY = 1.0f;
inline constexpr float CameraViewHeight = 34.2f;

// Walls: the inner faces stand at x = -WallInnerX, +WallInnerX and y = TopInnerY.
inline constexpr float WallInnerX = 9.2f;
inline constexpr float TopInnerY = 13.3f;
inline constexpr float WallThickness = 1.0f;
inline constexpr float WallBottomY = -16.5f;

// The paddle and its resting ball.
inline constexpr engine::Vec3 PaddleStart{0.0f, -10.0f, 0.0f};
inline constexpr float PaddleWidth = 3.2f;
inline constexpr float PaddleHeight = 0.5f;
inline constexpr float BallRadius = 0.35f;
// Resting gap between the paddle's top and the ball, so the launched ball is free at once.
inline constexpr float BallRestGap = 0.05f;
inline constexpr float BallRestLocalY = PaddleHeight / 2 + BallRadius + BallRestGap;

// Ball body: with the fixed physics step of 1/120 s a force F changes the velocity by F / (120 m).
// The launch force of 250 per axis then gives about 11 units/s per axis (15.5 units/s in all): the
// ball crosses the field's height in about 2 s.
inline constexpr float BallMass = 0.19f;
// Every bounce keeps this share of the speed across the surface; the paddle's boost of 40 per contact
// (about 1.75 units/s per axis) then settles the ball near its launch speed instead of letting it grow
// for the whole play, and a speed item is felt for several bounces.
inline constexpr float BallBounciness = 0.97f;

// The floor volume (a lost ball) and the zones that take missed items.
inline constexpr float FloorY = -12.5f;
inline constexpr float FloorHeight = 1.0f;
// Between the paddle and the floor: a missed item is gone before it could reach the floor.
inline constexpr float ItemCatchY = -11.35f;
inline constexpr float ItemCatchHeight = 0.5f;
inline constexpr float DestroyerY = -15.0f;
inline constexpr float DestroyerHeight = 3.0f;
// The zones span the field between the walls and never reach into them: the floor counts whatever
// enters it, a wall included.
inline constexpr float ZoneWidth = 2 * WallInnerX - 0.1f;

// Blocks (each cell of the board) and items.
inline constexpr float BlockWidth = 1.9f;
inline constexpr float BlockHeight = 1.0f;
inline constexpr float ItemSize = 1.1f;

// The item generator sweeps under the top wall.
inline constexpr float GeneratorY = 12.2f;
inline constexpr float GeneratorSweepX = 7.0f;
inline constexpr float GeneratorSweepSpeed = 2.5f;

// Template paths of the board's block kinds, by cell code (entry 0 is never placed).
inline constexpr std::string_view BlockWire = "Blocks/Wire";
inline constexpr std::string_view BlockChoco = "Blocks/Choco";
inline constexpr std::string_view BlockSolid = "Blocks/Solid";
inline constexpr std::string_view BlockUndes = "Blocks/Undes";
inline constexpr std::string_view BlockStar1 = "Blocks/Star1";
inline constexpr std::string_view BlockStar2 = "Blocks/Star2";
inline constexpr std::string_view BlockStar3 = "Blocks/Star3";

// Template paths of the items, by what they do.
inline constexpr std::string_view ItemLoseLife = "Items/LoseLife";
inline constexpr std::string_view ItemLife = "Items/Life";
inline constexpr std::string_view ItemBall = "Items/Ball";
inline constexpr std::string_view ItemCoin = "Items/Coin";
inline constexpr std::string_view ItemSpeed = "Items/Speed";

} // namespace scenes::layout
