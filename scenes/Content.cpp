// The rows of the content tables. Order matters where it shows: the item rows are in the generator's
// order (its odds are drawn from the list they make), the block rows in cell-code order.
#include "scenes/Content.h"

#include "game/play/PlayNames.h"
#include "scenes/ArtNames.h"
#include "scenes/PlayLayout.h"

#include <algorithm>

namespace scenes::content {

namespace {

namespace names = game::names;

// The good items fall a little slower than the bomb: from the generator to the paddle takes about
// 3 seconds, long enough to decide whether to leave the ball for them, short enough not to wait.
// Odds: coins most often, the bomb and the helpers about as often as each other.
constexpr ItemKind ItemRows[] = {
    {4,
     "Coin",
     layout::ItemCoin,
     art::ItemCoin,
     7,
     {names::Efect1Coin, art::Float1Coin, "+1", {255, 205, 50, 255}, 0},
     "Coin: one more point",
     1,
     3},
    {3,
     "ExtraBall",
     layout::ItemBall,
     art::ItemBall,
     7,
     {names::EfectNewBall, art::FloatNewBall, "+Ball", {110, 230, 140, 255}, 0},
     "Ball: one more ball in play",
     5,
     2},
    {5,
     "Speed",
     layout::ItemSpeed,
     art::ItemSpeed,
     7,
     {names::EfectSpeed, art::FloatSpeed, "Speed!", {100, 190, 255, 255}, 0},
     "Arrow: the balls speed up",
     4,
     2},
    {2,
     "ExtraLife",
     layout::ItemLife,
     art::ItemLife,
     7,
     {names::Efect1Life, art::Float1Life, "+1", {255, 110, 130, 255}, 1},
     "Heart: one more life",
     2,
     1},
    {1,
     "LifeLoss",
     layout::ItemLoseLife,
     art::ItemLoseLife,
     8,
     {names::EfectRestLife, art::FloatRestLife, "-1", {200, 120, 230, 255}, 2},
     "Broken heart: one life less",
     3,
     2},
};

// Each kind's sparks take the colour of the block.
const BlockKind BlockRows[] = {
    {1,
     layout::BlockWire,
     "WireBlock",
     {art::Wire},
     names::PrefabParticleWire,
     {120, 200, 255, 255},
     "ButtonWire",
     "Wire"},
    {2,
     layout::BlockChoco,
     "ChocoBlock",
     {art::Choco, art::Choco2},
     names::PrefabParticleChoco,
     {150, 90, 50, 255},
     "ButtonChoco",
     "Choco"},
    {3,
     layout::BlockSolid,
     "SolidBlock",
     {art::Solid, art::Solid2, art::Solid3},
     names::PrefabParticleSolid,
     {170, 180, 195, 255},
     "ButtonSolid",
     "Solid"},
    {4,
     layout::BlockUndes,
     "UndesBlock",
     {art::Undes, art::Undes2, art::Undes3, art::Undes4},
     names::PrefabParticleUndes,
     {190, 110, 230, 255},
     "ButtonUndes",
     "Undes"},
    {5, layout::BlockStar1, "ItemStar", {art::StarBlock1}, "", {}, "ButtonStar1", "Star 1", 1},
    {6, layout::BlockStar2, "ItemStar", {art::StarBlock2}, "", {}, "ButtonStar2", "Star 2", 2},
    {7, layout::BlockStar3, "ItemStar", {art::StarBlock3}, "", {}, "ButtonStar3", "Star 3", 3},
};

constexpr FloatingText ScoreRows[] = {
    {names::Efect2Coin, art::Float2Coin, "+2", {255, 190, 40, 255}, 0},
    {names::Efect3Coin, art::Float3Coin, "+3", {255, 170, 30, 255}, 0},
};

} // namespace

std::span<const ItemKind> Items() {
    return ItemRows;
}

std::span<const BlockKind> Blocks() {
    return BlockRows;
}

std::span<const FloatingText> ScoreTexts() {
    return ScoreRows;
}

int32_t LastItemCode() {
    int32_t last = 0;
    for (const ItemKind& item : ItemRows)
        last = std::max(last, item.code);
    return last;
}

int32_t LastBlockCode() {
    int32_t last = 0;
    for (const BlockKind& block : BlockRows)
        last = std::max(last, block.code);
    return last;
}

const ItemKind* ItemOf(int32_t code) {
    for (const ItemKind& item : ItemRows)
        if (item.code == code) return &item;
    return nullptr;
}

const BlockKind* BlockOf(int32_t code) {
    for (const BlockKind& block : BlockRows)
        if (block.code == code) return &block;
    return nullptr;
}

int StageCount(const BlockKind& block) {
    int n = 0;
    while (n < static_cast<int>(block.looks.size()) && !block.looks[n].empty())
        ++n;
    return n;
}

} // namespace scenes::content
