// The level reader and writer: layout tolerance, strict values, the stop at a bad value, exact bytes.
#include "game/levels/LevelText.h"
#include "tests/common/CaseName.h"

#include "engine/core/Component.h"
#include "game/levels/LevelFields.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <random>
#include <string>

namespace {

using game::levels::ReadLevelText;
using game::levels::WriteLevelText;

// A sentinel other than 0 is needed because 0 is a legal value: "C_3 -0" assigns 0 and must be
// told apart from a field that was left alone.
constexpr int32_t Untouched = -99;

// The 58 fields of an owner, all starting at a value no text in these tests writes.
struct Fields {
    std::array<int32_t, 58> values;
    Fields() { values.fill(Untouched); }
    // The pointers lead into this object's own array, so the Fields object must outlive the read
    // and must not be replaced by a copy in between.
    std::array<int32_t*, 58> Pointers() {
        std::array<int32_t*, 58> p{};
        for (size_t i = 0; i < p.size(); ++i)
            p[i] = &values[i];
        return p;
    }
};

// Field positions: 0 level, 1 lives, 2 + (cell index - 1) for a cell.
constexpr size_t Level = 0, Life = 1;
// The index is one-based and two header fields come first, so A_1 (1) is field 2 and H_7 (56) is
// field 57.
constexpr size_t Cell(int index) {
    return 1 + static_cast<size_t>(index);
}
// An index is (row - 1) * 8 + column: C_3 is 2 * 8 + 3 = 19 and D_4 is 3 * 8 + 4 = 28.
constexpr int A_1 = 1, H_1 = 8, A_2 = 9, C_3 = 19, D_4 = 28, H_7 = 56;

struct ReadCase {
    const char* what;
    std::string text;
    std::map<size_t, int32_t> expected; // every other field stays Untouched
};

// Shown by name in test listings.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.what;
}

class LevelReaderLayout : public testing::TestWithParam<ReadCase> {};

// All 58 fields are compared, not just the expected ones, so a value that lands in a wrong field
// fails too.
TEST_P(LevelReaderLayout, AssignsExactlyTheFieldsFound) {
    const ReadCase& c = GetParam();
    Fields f;
    const auto result = ReadLevelText(c.text, f.Pointers());
    ASSERT_TRUE(result.ok) << result.error;
    for (size_t i = 0; i < f.values.size(); ++i) {
        const auto it = c.expected.find(i);
        EXPECT_EQ(f.values[i], it == c.expected.end() ? Untouched : it->second) << "field " << i;
    }
}

// A key matches at the start of a line and includes one plain blank, so "Level5" and "Life"
// followed by a tab are ignored without an error. On a matching line, each occurrence of the name
// without its blank is cut out and the rest is trimmed and parsed: "Level 1Level2" leaves " 12"
// and gives 12, and "A_1 A_15" leaves 5. Repeated keys overwrite, so the last line decides.
INSTANTIATE_TEST_SUITE_P(
    LevelReader, LevelReaderLayout,
    testing::Values(
        ReadCase{"bare line feeds",
                 "Level 3\nLife 4\nA_1 1\nH_7 7\n",
                 {{Level, 3}, {Life, 4}, {Cell(A_1), 1}, {Cell(H_7), 7}}},
        ReadCase{"blank lines and no final line end",
                 "\n\r\nLevel 3\r\n\r\n\n\nLife 4\n\nA_2 2",
                 {{Level, 3}, {Life, 4}, {Cell(A_2), 2}}},
        ReadCase{"any order",
                 "H_7 5\r\nLife 1\r\nA_1 2\r\nLevel 8\r\n",
                 {{Level, 8}, {Life, 1}, {Cell(A_1), 2}, {Cell(H_7), 5}}},
        ReadCase{"last line wins", "A_1 7\r\nH_1 3\r\nA_1 2\r\n", {{Cell(A_1), 2}, {Cell(H_1), 3}}},
        ReadCase{"leading zeros and signs",
                 "A_1 007\nA_2 +3\nH_1 -1\nC_3 -0\n",
                 {{Cell(A_1), 7}, {Cell(A_2), 3}, {Cell(H_1), -1}, {Cell(C_3), 0}}},
        ReadCase{"the 32-bit limits",
                 "A_1 2147483647\nA_2 -2147483648\n",
                 {{Cell(A_1), 2147483647}, {Cell(A_2), -2147483647 - 1}}},
        ReadCase{"blanks and tabs around the value", "A_1    5 \t \r\nLife\t\t \t4", {{Cell(A_1), 5}}},
        ReadCase{"Unicode white space around the value",
                 "A_1 \u00a0\u3000"
                 "5\u2003\u2029\r\nA_2 \u0085"
                 "6\u205f\n",
                 {{Cell(A_1), 5}, {Cell(A_2), 6}}},
        ReadCase{"keys that do not match are ignored",
                 "a_1 5\n A_1 5\nA_1:5\nA_10 5\nLevel5\nlevel 5\nLIFE 2\nI_1 3\nA_8 3\nA_0 1\nA_1\n",
                 {}},
        ReadCase{"a carriage return alone matches nothing", "\r\n\r\r\n", {}},
        ReadCase{"a text without any key", "hello\r\nworld", {}}, ReadCase{"an empty text", "", {}},
        ReadCase{"every occurrence of the name is removed",
                 "Life Life 4\nLevel 1Level2\nA_1 A_15\n",
                 {{Life, 4}, {Level, 12}, {Cell(A_1), 5}}},
        ReadCase{"a byte-order mark from a text editor is tolerated",
                 "\xEF\xBB\xBFLevel 4\r\nLife 2\r\n",
                 {{Level, 4}, {Life, 2}}}),
    testing_support::CaseWhat());

// The expected map lists just the fields set before the bad line; the remaining ones must still
// hold Untouched, even where a good line follows.
struct BadCase {
    const char* what;
    std::string text;
    int line;                           // 1-based line of the bad value
    std::map<size_t, int32_t> expected; // the fields assigned before it
};

// Shown by name in test listings.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.what;
}

class LevelReaderStops : public testing::TestWithParam<BadCase> {};

TEST_P(LevelReaderStops, AtTheFirstBadValueKeepingEarlierFields) {
    const BadCase& c = GetParam();
    Fields f;
    const auto result = ReadLevelText(c.text, f.Pointers());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, c.line);
    // The message has to carry the line number in its text as well as in the result.
    EXPECT_NE(result.error.find("line " + std::to_string(c.line)), std::string::npos) << result.error;
    for (size_t i = 0; i < f.values.size(); ++i) {
        const auto it = c.expected.find(i);
        EXPECT_EQ(f.values[i], it == c.expected.end() ? Untouched : it->second) << "field " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    LevelReader, LevelReaderStops,
    testing::Values(
        BadCase{"empty value", "Level 2\nA_1 \nA_2 1", 2, {{Level, 2}}},
        BadCase{"letters", "A_1 2x\nA_2 1", 1, {}},
        BadCase{"blank between digits", "Life 3\r\nA_1 1 2\r\n", 2, {{Life, 3}}},
        BadCase{"past the 32-bit range", "A_1 2147483648", 1, {}},
        BadCase{"below the 32-bit range", "A_1 -2147483649", 1, {}},
        BadCase{"far past the range", "A_1 99999999999999999999999", 1, {}},
        BadCase{"sign alone", "A_1 +", 1, {}}, BadCase{"two signs", "A_1 --1", 1, {}},
        BadCase{"hexadecimal", "A_1 0x10", 1, {}}, BadCase{"exponent", "A_1 1e3", 1, {}},
        BadCase{"decimal point", "A_1 1.0", 1, {}}, BadCase{"digits of another script", "A_1 \u0663", 1, {}},
        BadCase{"zero-width space is not white space", "A_1 5\u200b", 1, {}},
        BadCase{"blank lines count as lines", "\n\r\nLevel 1\r\n\r\nA_1 q\r\nA_2 1", 5, {{Level, 1}}}),
    testing_support::CaseWhat());

std::array<int32_t, 56> Cells(int32_t value) {
    std::array<int32_t, 56> cells;
    cells.fill(value);
    return cells;
}

// Starts from a text the writer made and spoils a single value, so the stop can be checked in the
// middle of a complete level.
TEST(LevelReader, BadValueOnD4StopsTheReadThere) {
    std::array<int32_t, 56> cells;
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<int32_t>(i % 8);
    std::string text = WriteLevelText(6, 4, cells);
    // D_4 is at array index 27 and 27 % 8 is 3, so the line searched for is "D_4 3" with its line
    // end.
    const std::string d4 = "D_4 " + std::to_string(cells[D_4 - 1]) + "\r\n";
    text.replace(text.find(d4), d4.size(), "D_4 2x\r\n");

    Fields f;
    const auto result = ReadLevelText(text, f.Pointers());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, D_4 + 2);
    EXPECT_EQ(f.values[Level], 6);
    EXPECT_EQ(f.values[Life], 4);
    // D_4 itself must stay untouched as well: the 2 in front of the x is not taken as a value.
    for (int n = 1; n <= 56; ++n)
        EXPECT_EQ(f.values[Cell(n)], n < D_4 ? cells[static_cast<size_t>(n - 1)] : Untouched) << "cell " << n;
}

// The size adds up as 9 bytes for the level line, 8 for the life line and 56 cell lines of 7
// bytes: 9 + 8 + 392 = 409.
TEST(LevelWriter, OneDigitLevelIsExactly409Bytes) {
    const std::string text = WriteLevelText(5, 2, Cells(0));
    EXPECT_EQ(text.size(), 409u);
    // The 21 bytes are the two header lines, 9 + 8, and the four characters of "A_1 ".
    EXPECT_EQ(text.substr(0, 21), "Level 5\r\nLife 2\r\nA_1 ");
    // Line n + 2 holds cell n, every line ends in "\r\n", and nothing else is there.
    std::string expected = "Level 5\r\nLife 2\r\n";
    for (int n = 1; n <= 56; ++n)
        expected += std::string(game::levels::CellName(n)) + " 0\r\n";
    EXPECT_EQ(text, expected);
}

TEST(LevelWriter, WritesPlainDecimal) {
    auto cells = Cells(0);
    cells[0] = -3;
    cells[55] = 2147483647;
    const std::string text = WriteLevelText(-12, 100, cells);
    // The prefix is 11 bytes of level line, 10 of life line and 6 for "A_1 -3".
    EXPECT_EQ(text.substr(0, 27), "Level -12\r\nLife 100\r\nA_1 -3");
    // The last line takes 4 bytes for the key with its blank, 10 digits and 2 for the line end, 16
    // in all.
    EXPECT_EQ(text.substr(text.size() - 16), "H_7 2147483647\r\n");
}

TEST(LevelWriter, WhatItWritesReadsBackTheSame) {
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        std::array<int32_t, 56> cells;
        // The generator yields 32-bit unsigned numbers; those in the upper half become negative,
        // so the round trip covers both signs.
        for (auto& c : cells)
            c = static_cast<int32_t>(rng());
        const int32_t level = static_cast<int32_t>(rng()), life = static_cast<int32_t>(rng() % 10);
        Fields f;
        ASSERT_TRUE(ReadLevelText(WriteLevelText(level, life, cells), f.Pointers()).ok);
        EXPECT_EQ(f.values[Level], level);
        EXPECT_EQ(f.values[Life], life);
        for (size_t i = 0; i < cells.size(); ++i)
            EXPECT_EQ(f.values[i + 2], cells[i]);
    }
}

// The keys are in field order, so keys[n + 1] belongs to cell n: H_1 is cell 8 and keys[9]. The
// trailing blank is part of the key, while CellName gives the name without it.
TEST(LevelKeys, AreTheWrittenOrderWithTheirBlank) {
    const auto keys = game::levels::LevelKeys();
    EXPECT_EQ(keys[0], "Level ");
    EXPECT_EQ(keys[1], "Life ");
    EXPECT_EQ(keys[2], "A_1 ");
    EXPECT_EQ(keys[9], "H_1 ");
    EXPECT_EQ(keys[10], "A_2 ");
    EXPECT_EQ(keys[57], "H_7 ");
    EXPECT_EQ(game::levels::CellName(C_3), "C_3");
    // Outside 1 to 56 CellName returns an empty name, whereas CellPosition throws for the same
    // indices.
    EXPECT_EQ(game::levels::CellName(0), "");
    EXPECT_EQ(game::levels::CellName(57), "");
}

// An owner with its fields under their own names, some wrapped as run-time state.
struct Owner {
    // These two are wrapped, so the pointer list has to reach the integer inside the wrapper; the
    // test reads it back through Value().
    engine::Fresh<int32_t> NumroLevel{0};
    engine::Fresh<int32_t> NumroLife{0};
    int32_t A_1 = 0, B_1 = 0, C_1 = 0, D_1 = 0, E_1 = 0, F_1 = 0, G_1 = 0, H_1 = 0;
    int32_t A_2 = 0, B_2 = 0, C_2 = 0, D_2 = 0, E_2 = 0, F_2 = 0, G_2 = 0, H_2 = 0;
    int32_t A_3 = 0, B_3 = 0, C_3 = 0, D_3 = 0, E_3 = 0, F_3 = 0, G_3 = 0, H_3 = 0;
    int32_t A_4 = 0, B_4 = 0, C_4 = 0, D_4 = 0, E_4 = 0, F_4 = 0, G_4 = 0, H_4 = 0;
    int32_t A_5 = 0, B_5 = 0, C_5 = 0, D_5 = 0, E_5 = 0, F_5 = 0, G_5 = 0, H_5 = 0;
    int32_t A_6 = 0, B_6 = 0, C_6 = 0, D_6 = 0, E_6 = 0, F_6 = 0, G_6 = 0, H_6 = 0;
    int32_t A_7 = 0, B_7 = 0, C_7 = 0, D_7 = 0, E_7 = 0, F_7 = 0, G_7 = 0, H_7 = 0;
};

TEST(LevelFields, ReachTheOwnersFieldsByName) {
    Owner owner;
    // Each cell gets a number of its own, 100 plus its array index, so two fields swapped in the
    // pointer list would show. D_4, at index 27, must receive 127.
    std::array<int32_t, 56> cells;
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<int32_t>(100 + i);
    ASSERT_TRUE(ReadLevelText(WriteLevelText(9, 3, cells), game::levels::LevelFieldPointers(owner)).ok);
    EXPECT_EQ(owner.NumroLevel.Value(), 9);
    EXPECT_EQ(owner.NumroLife.Value(), 3);
    EXPECT_EQ(owner.A_1, 100);
    EXPECT_EQ(owner.H_1, 107);
    EXPECT_EQ(owner.A_2, 108);
    EXPECT_EQ(owner.D_4, 127);
    EXPECT_EQ(owner.H_7, 155);
    // LevelCells goes the other way, from the named fields back to an array, and must use the same
    // order.
    EXPECT_EQ(game::levels::LevelCells(owner), cells);
}

} // namespace
