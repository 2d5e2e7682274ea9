// The break sequence every block kind shares: its effects, leaving the board, its score, its sound.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <string_view>

namespace game {

// The templates and the sound of one block kind's break.
struct BlockBreakLook {
    std::string_view particle; // the kind's particle template
    std::string_view coin;     // the floating text of the kind ("Efect/1Coin" ...)
    std::string_view sound;    // the break sound notification
};

// Spawns "Prefabs/Firework", the kind's particle and its floating text at the block, removes the block,
// detaches it from the board container (so the win test no longer counts it), then posts "AddScore"
// with `score` and the kind's break sound. A template that cannot be spawned stops the sequence there.
void BreakBlock(engine::Component& block, const BlockBreakLook& look, int32_t score);

// True once the block's break has run in this frame: a second contact in the same frame (two balls,
// or two physics steps of one frame) must not break it, and score it, again.
bool AlreadyBroken(const engine::Component& block);

// Sets the look of the block's renderer.
void SetBlockLook(engine::Component& block, const engine::Material& material);

} // namespace game
