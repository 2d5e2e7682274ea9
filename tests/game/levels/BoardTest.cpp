// Board generation: where each cell's block lands, in which order, and where a bad code stops it.
#include "game/levels/Board.h"
#include "game/levels/LevelText.h"
#include "tests/common/CaseName.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "tests/common/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Prefab;
using engine::Vec3;
using game::levels::CellPosition;
using game::levels::GenerateBoard;

using Grid = std::array<int32_t, 56>;

// A template list of 8 entries whose template k makes an object named "Kind<k>".
class BoardTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        LoadScene("Board", [](engine::Scene&) {});
        // Entry 0 is an empty prefab that keeps the list aligned with the codes: code 3 indexes
        // Block[3], which is "BoardTest/Kind3".
        Block.emplace_back();
        for (int k = 1; k <= 7; ++k) {
            const std::string path = "BoardTest/Kind" + std::to_string(k);
            // The builder adds nothing, because the tests tell blocks apart by name, which is the
            // last part of the template path.
            runtime().RegisterTemplate(path, [](GameObject&) {});
            Block.emplace_back(path);
        }
        container = &runtime().CurrentScene().CreateObject("BlockContend");
    }

    // Names come back in child order, so comparing the list checks the order of creation as well
    // as the kinds.
    std::vector<std::string> ChildNames() const {
        std::vector<std::string> names;
        for (const auto& child : container->Children())
            names.push_back(child->Name());
        return names;
    }

    // The braces set all 56 cells to 0, the code of an empty cell; a plain "Grid g;" would hold
    // indeterminate values.
    static Grid Empty() {
        Grid g{};
        return g;
    }

    std::vector<Prefab> Block;
    GameObject* container = nullptr;
};

// The board's column and row positions, as the scene's art expects them.
constexpr float Xs[8] = {-7.09f, -5.07f, -3.05f, -1.0f, 1.03f, 3.05f, 5.07f, 7.19f};
// Rows run downwards, so y falls as the row grows. The steps are uneven, 2.43 between the first
// two rows but 2.16 between the fourth and fifth, so a position cannot be computed from one
// spacing.
constexpr float Ys[7] = {10.35f, 7.92f, 5.52f, 3.09f, 0.93f, -1.5f, -3.83f};

TEST(BoardCells, UseTheColumnAndRowTablesForEveryCell) {
    for (int row = 1; row <= 7; ++row) {
        for (int column = 1; column <= 8; ++column) {
            // Cell indices start at 1 and run along a row first: row 2, column 3 is (2 - 1) * 8 +
            // 3 = 11.
            const Vec3 p = CellPosition((row - 1) * 8 + column);
            // Exact float comparison is meant: the result must be the table's own value, not one
            // that is merely close.
            EXPECT_EQ(p.x, Xs[column - 1]) << "row " << row << " column " << column;
            EXPECT_EQ(p.y, Ys[row - 1]) << "row " << row << " column " << column;
            EXPECT_EQ(p.z, 0.0f);
        }
    }
    // Valid indices are 1 to 56, and the neighbour on either side must throw.
    EXPECT_THROW(CellPosition(0), engine::EngineError);
    EXPECT_THROW(CellPosition(57), engine::EngineError);
}

TEST_F(BoardTest, PlacesOneBlockPerCellInCellIndexOrder) {
    Grid g = Empty();
    g[0] = 1;  // A_1
    g[7] = 5;  // H_1
    // The grid is zero-based: D_4 is cell 3 * 8 + 4 = 28, so it sits at g[27]. Its block is
    // expected at column 4, row 4, which is (-1.0, 3.09).
    g[27] = 3; // D_4
    g[8] = 2;  // A_2
    g[55] = 7; // H_7
    GenerateBoard(g, Block, *container);
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"Kind1", "Kind5", "Kind2", "Kind3", "Kind7"}));
    EXPECT_EQ(container->Child(0).Position(), (Vec3{-7.09f, 10.35f, 0}));
    EXPECT_EQ(container->Child(1).Position(), (Vec3{7.19f, 10.35f, 0}));
    EXPECT_EQ(container->Child(2).Position(), (Vec3{-7.09f, 7.92f, 0}));
    EXPECT_EQ(container->Child(3).Position(), (Vec3{-1.0f, 3.09f, 0}));
    EXPECT_EQ(container->Child(4).Position(), (Vec3{7.19f, -3.83f, 0}));
    // The 51 cells left at 0 are ordinary empty cells and must not be reported.
    EXPECT_TRUE(log.Lines().empty());
}

// The codes cycle through seven kinds while a row has eight cells, so the rows start with
// different kinds and a block shifted by a cell or a row shows in its name.
TEST_F(BoardTest, FullBoardFillsTheContainer) {
    Grid g;
    for (size_t i = 0; i < g.size(); ++i)
        g[i] = static_cast<int32_t>(1 + i % 7);
    GenerateBoard(g, Block, *container);
    ASSERT_EQ(container->ChildCount(), 56);
    for (int n = 1; n <= 56; ++n) {
        const GameObject& block = container->Child(n - 1);
        EXPECT_EQ(block.Name(), "Kind" + std::to_string(1 + (n - 1) % 7));
        EXPECT_EQ(block.Position(), CellPosition(n));
    }
}

// Negative codes count as empty cells, down to the smallest 32-bit value, and do not stop the
// generation as a code past the list does.
TEST_F(BoardTest, CodesBelowOnePlaceNothing) {
    Grid g = Empty();
    g[3] = -3;
    g[4] = -2147483647 - 1;
    GenerateBoard(g, Block, *container);
    EXPECT_EQ(container->ChildCount(), 0);
    EXPECT_TRUE(log.Lines().empty());
}

// The table holds scene positions, not positions relative to the container. Were -7.09 used as a
// local x here, the first block would land at 3.5 + 2 * -7.09 = -10.68.
TEST_F(BoardTest, MovedAndScaledContainerKeepsTheTablePositions) {
    container->SetPosition({3.5f, -2.0f, 0});
    container->SetLocalScale({2.0f, 0.5f, 1.0f});
    Grid g = Empty();
    g[0] = 1;
    g[55] = 4;
    GenerateBoard(g, Block, *container);
    ASSERT_EQ(container->ChildCount(), 2);
    // Going through the container's offset and scale can cost some float precision, so this test
    // alone compares positions with a tolerance.
    const auto near = [](Vec3 a, Vec3 b) {
        return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
    };
    EXPECT_TRUE(near(container->Child(0).Position(), CellPosition(1)));
    EXPECT_TRUE(near(container->Child(1).Position(), CellPosition(56)));
}

// Generation appends to the container and does not clear it, so a child that was there before
// keeps its place in front.
TEST_F(BoardTest, AuthoredChildrenStayAndNewBlocksFollowThem) {
    runtime().CurrentScene().CreateObject("Authored", container);
    Grid g = Empty();
    g[10] = 2;
    GenerateBoard(g, Block, *container);
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"Authored", "Kind2"}));
}

// With emptyEntry or unknownPath set, the code is also the index of the list entry to replace, so
// it must lie within 0 to 7. It must not be 1 either, since the other cells use that entry and the
// stop would come at the first cell.
struct StopCase {
    const char* what;
    int stopCell;    // cell index of the bad code
    int32_t code;    // the bad code
    bool emptyEntry; // entry `code` of the list is left empty
    bool unknownPath;
};

// Shown by name in test listings.
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.what;
}

class BoardStops : public BoardTest, public testing::WithParamInterface<StopCase> {};

TEST_P(BoardStops, AtTheBadCellKeepingTheBlocksBeforeIt) {
    const StopCase& c = GetParam();
    if (c.emptyEntry) Block[static_cast<size_t>(c.code)] = Prefab();
    if (c.unknownPath) Block[static_cast<size_t>(c.code)] = Prefab("BoardTest/Missing");
    Grid g;
    // The rest of the board is valid, so the blocks placed before the stop number exactly stopCell
    // - 1: a bad cell 11 leaves 10 blocks, a bad cell 1 leaves none.
    g.fill(1);
    g[static_cast<size_t>(c.stopCell - 1)] = c.code;
    GenerateBoard(g, Block, *container);
    EXPECT_EQ(container->ChildCount(), c.stopCell - 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    // The one log line has to name the cell, for example C_2 for cell 11.
    EXPECT_NE(log.Lines()[0].find(std::string(game::levels::CellName(c.stopCell))), std::string::npos)
        << log.Lines()[0];
    // Nothing was left lying around outside the container either.
    int kinds = 0;
    // rfind with position 0 tests for a prefix, and the bool adds 0 or 1. Counting over the whole
    // scene also finds a block that was created for the bad cell but not put in the container.
    runtime().CurrentScene().ForEachObject([&](GameObject& o) { kinds += o.Name().rfind("Kind", 0) == 0; });
    EXPECT_EQ(kinds, c.stopCell - 1);
}

// Code 8 is the first index past the eight entries, and 2147483647 is the largest value a cell can
// hold. The stops cover the first cell, the last cell and two between, so both an empty board and
// one with 55 blocks are checked.
INSTANTIATE_TEST_SUITE_P(Board, BoardStops,
                         testing::Values(StopCase{"CodePastTheList", 11, 8, false, false},
                                         StopCase{"HugeCode", 1, 2147483647, false, false},
                                         StopCase{"EmptyEntry", 5, 3, true, false},
                                         StopCase{"TemplateNotRegistered", 56, 6, false, true}),
                         testing_support::CaseWhat());

} // namespace
