// The board: the world positions of the 8 x 7 cells and the placing of one block per non-empty cell
// under the board container.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

#include <array>
#include <cstdint>
#include <vector>

namespace game::levels {

// World x of columns A..H and world y of rows 1..7 (row 1 at the top). Measured from the authored
// board, not a formula: the spacing is deliberately uneven (G to H is wider than the rest).
inline constexpr float ColumnX[8] = {-7.09f, -5.07f, -3.05f, -1.0f, 1.03f, 3.05f, 5.07f, 7.19f};
inline constexpr float RowY[7] = {10.35f, 7.92f, 5.52f, 3.09f, 0.93f, -1.5f, -3.83f};

// The world position of the cell with that cell index (1..56, row by row from A_1), on the plane z = 0.
// Throws engine::EngineError for an index that names no cell.
engine::Vec3 CellPosition(int cellIndex);

// Places, in cell index order, a copy of the template Block[code] at each cell whose code is 1 or more,
// and makes it a child of BlockContend keeping its world position. Codes below 1 place nothing. A code
// with no entry in Block, an empty entry or a template that cannot be spawned is logged and ends the
// board there: the blocks already placed stay, no later cell is placed.
void GenerateBoard(const std::array<int32_t, 56>& cells, const std::vector<engine::Prefab>& Block,
                   engine::GameObject& BlockContend);

} // namespace game::levels
