// Board generation.
#include "game/levels/Board.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "game/levels/LevelText.h"

#include <exception>
#include <string>

namespace game::levels {

// Turns cell codes into spawned blocks, using uneven coordinate tables for their places. Division
// by 8 splits a zero-based index into row and column: cell 12 becomes 11, which is row 1, column
// 3, so D_2 lies at (-1.0, 7.92, 0). GenerateBoard walks the cells in that same order and stops at
// the first block it cannot place.
engine::Vec3 CellPosition(int cellIndex) {
    if (cellIndex < 1 || cellIndex > CellCount)
        throw engine::EngineError("cell index " + std::to_string(cellIndex) + " names no board cell");
    const int zeroBased = cellIndex - 1;
    return {ColumnX[zeroBased % 8], RowY[zeroBased / 8], 0.0f};
}

void GenerateBoard(const std::array<int32_t, 56>& cells, const std::vector<engine::Prefab>& Block,
                   engine::GameObject& BlockContend) {
    engine::Runtime& runtime = engine::Runtime::Get();
    for (int n = 1; n <= CellCount; ++n) {
        const int32_t code = cells[static_cast<size_t>(n - 1)];
        // Skipping codes below 1 also keeps negative values out of the unsigned comparison and
        // index below; entry 0 of Block is never spawned.
        if (code < 1) continue;
        const auto where = [&] {
            return "Board cell " + std::string(CellName(n)) + " (code " + std::to_string(code) + ")";
        };
        if (static_cast<size_t>(code) >= Block.size()) {
            engine::Log::Error(where() + ": the block list has no entry " + std::to_string(code) +
                               " (it holds " + std::to_string(Block.size()) + "); the board stops here.");
            return;
        }
        const engine::Prefab& prefab = Block[static_cast<size_t>(code)];
        if (prefab.IsEmpty()) {
            engine::Log::Error(where() + ": the block list entry " + std::to_string(code) +
                               " is empty; the board stops here.");
            return;
        }
        // Declared outside the try so that parenting happens after it: only a failed spawn is
        // logged here, while an exception from SetParent would reach the caller.
        engine::GameObject* block = nullptr;
        try {
            block = &runtime.Spawn(prefab, CellPosition(n));
        } catch (const std::exception& e) {
            engine::Log::Error(where() + ": cannot spawn \"" + prefab.path + "\": " + e.what() +
                               "; the board stops here.");
            return;
        }
        block->SetParent(&BlockContend, true);
    }
}

} // namespace game::levels
