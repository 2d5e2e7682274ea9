// The level text: its 58 keys, the reader both level owners apply to their fields, and the writer.
//
// A level text is 58 lines "Level n", "Life n", then "A_1 c" ... "H_7 c" in cell index order, each
// ended by "\r\n". The reader is forgiving about layout (any order, blank lines, bare line feeds,
// surrounding white space) and strict about values (signed 32-bit decimal, nothing else).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game::levels {

inline constexpr int KeyCount = 58;
inline constexpr int CellCount = 56;

// "Level ", "Life ", "A_1 " ... "H_7 ": the order in which keys are written and tested.
std::array<std::string_view, 58> LevelKeys();

// The name of the cell with that cell index (1..56): "A_1" ... "H_7"; empty outside that range.
std::string_view CellName(int cellIndex);

struct ReadResult {
    bool ok = true;
    int assigned = 0;  // values assigned to fields (a key found twice counts twice)
    int line = 0;      // on failure: 1-based line of the text (every "\n"-separated line counted)
    std::string error; // on failure: a message for the diagnostic log, naming the line
};

// Applies the level reader to the 58 fields (in key order, as LevelFieldPointers gives them).
// Fields whose key is absent keep their value; the last line of a key wins. The first unreadable
// value stops the read: fields assigned before it keep their new values. The owner's after-read
// steps are not run here; the owner runs them when the result is ok and logs result.error otherwise.
ReadResult ReadLevelText(std::string_view text, const std::array<int32_t*, 58>& fields);

// The names of the keys ("Level", "Life", "A_1", ...) no line of the text holds, in key order. An
// empty or truncated text reads without error (its absent keys assign nothing), so the owners say so.
std::vector<std::string_view> MissingKeys(std::string_view text);
// "Life, A_1, B_1" (at most twelve names, then "and N more"), or "every key (...)".
std::string DescribeMissingKeys(const std::vector<std::string_view>& missing);
// Logs one warning, from `owner`, naming `file` and the keys it lacks; true when some were missing.
bool WarnIfKeysMissing(std::string_view text, std::string_view file, std::string_view owner);

// The text of a level, byte for byte as the editor saves it (409 bytes when every value has one digit).
std::string WriteLevelText(int32_t NumroLevel, int32_t NumroLife, const std::array<int32_t, 56>& cells);

// An optional "+" or "-", then one or more decimal digits (leading zeros allowed), nothing else,
// within the signed 32-bit range. On false `out` is left as it was.
bool ParseStrictInt32(std::string_view trimmed, int32_t& out);

// Removes the characters of the Unicode White_Space set, decoded from UTF-8, from both ends.
// Bytes that are not valid UTF-8 are not white space.
std::string_view TrimUnicodeWhitespace(std::string_view text);

} // namespace game::levels
