// The game's content, one table per kind: the falling items and the board's blocks. The templates,
// the item generator's odds, the floating texts, the help panel, the board's block list, the item
// manager's last code, the looks' registration, the editor's palette and cell pictures are all made
// from these rows. A new kind is its row, its painter and its rule: an item's painter in
// scenes/ArtPlay.cpp and its effect in game/actors/ItemsManager.cpp, both found by the item's name; a
// block's painters in scenes/ArtBlocks.cpp, found by its code, and its component from the list in
// scenes/Templates.cpp.
#pragma once

#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace scenes::content {

// A text that rises over the play field and fades: its template, its look and what the look paints.
struct FloatingText {
    std::string_view path; // template
    std::string_view look; // the picture painted for it
    std::string_view text; // the words on the picture
    engine::Color colour;  // of the words
    int heart = 0;         // a heart before the words: 0 none, 1 whole, 2 broken
};

struct ItemKind {
    int32_t code;          // the item's code on its template (game::ItemsManager::CodItems)
    std::string_view name; // its effect in the item manager and its painter go by it
    std::string_view path; // template
    std::string_view look;
    int32_t fallSpeed;     // world units per second
    FloatingText floating; // shown where it is caught
    std::string_view help; // its line on the help panel
    int helpRow;           // 1-based row on the help panel
    int weight;            // entries in the generator's list: its odds against the others
};

struct BlockKind {
    int32_t code;                          // the cell code in a level file (1..)
    std::string_view path;                 // template
    std::string_view kind;                 // the block component that plays it
    std::array<std::string_view, 4> looks; // untouched, then after each hit ("" past the last)
    std::string_view particle;             // the sparks' template when it breaks ("" none)
    engine::Color particleTint;
    std::string_view button; // its palette button in the editor
    std::string_view label;  // the words under that button and beside the palette's selection
    int starNumber = 0;      // the star a star block gives (1..3), 0 for the others
};

std::span<const ItemKind> Items();
std::span<const BlockKind> Blocks();
// The score texts over a broken block ("+1" to "+3").
std::span<const FloatingText> ScoreTexts();

// The highest item code in the table.
int32_t LastItemCode();
// The highest cell code in the blocks table.
int32_t LastBlockCode();
// The row of a code; null when the table has none.
const ItemKind* ItemOf(int32_t code);
const BlockKind* BlockOf(int32_t code);
// The number of looks a block kind has (one per damage stage).
int StageCount(const BlockKind& block);

} // namespace scenes::content
