// The level reader and writer.
#include "game/levels/LevelText.h"

#include "engine/core/Log.h"

#include <limits>

namespace game::levels {

namespace {

// One row of the board per line.
// clang-format off
constexpr std::array<std::string_view, 58> Keys = {
    "Level ", "Life ",
    "A_1 ", "B_1 ", "C_1 ", "D_1 ", "E_1 ", "F_1 ", "G_1 ", "H_1 ",
    "A_2 ", "B_2 ", "C_2 ", "D_2 ", "E_2 ", "F_2 ", "G_2 ", "H_2 ",
    "A_3 ", "B_3 ", "C_3 ", "D_3 ", "E_3 ", "F_3 ", "G_3 ", "H_3 ",
    "A_4 ", "B_4 ", "C_4 ", "D_4 ", "E_4 ", "F_4 ", "G_4 ", "H_4 ",
    "A_5 ", "B_5 ", "C_5 ", "D_5 ", "E_5 ", "F_5 ", "G_5 ", "H_5 ",
    "A_6 ", "B_6 ", "C_6 ", "D_6 ", "E_6 ", "F_6 ", "G_6 ", "H_6 ",
    "A_7 ", "B_7 ", "C_7 ", "D_7 ", "E_7 ", "F_7 ", "G_7 ", "H_7 ",
};
// clang-format on

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The Unicode White_Space property.
bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Decodes the UTF-8 sequence starting at text[pos]; 0 bytes when it is not a valid sequence.
size_t DecodeAt(std::string_view text, size_t pos, char32_t& out) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    size_t length;
    char32_t c;
    if (lead < 0x80) {
        out = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    if (pos + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    // Overlong forms are not the characters they seem to spell.
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < Smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    out = c;
    return length;
}

// Removes every occurrence of `name`, scanning left to right once, into `out` (reused between lines).
void RemoveAll(std::string_view piece, std::string_view name, std::string& out) {
    out.clear();
    size_t from = 0;
    for (size_t at = piece.find(name); at != std::string_view::npos; at = piece.find(name, from)) {
        out.append(piece.substr(from, at - from));
        from = at + name.size();
    }
    out.append(piece.substr(from));
}

// The key that `piece` begins with, as its position in Keys, or -1. Equivalent to testing the 58 keys
// in order (no key is a prefix of another, so at most one can match), without the 58 comparisons.
int MatchKey(std::string_view piece) {
    if (piece.size() < 4) return -1;
    if (piece.substr(0, 6) == Keys[0]) return 0;
    if (piece.substr(0, 5) == Keys[1]) return 1;
    const char column = piece[0];
    const char row = piece[2];
    if (column < 'A' || column > 'H' || piece[1] != '_' || row < '1' || row > '7' || piece[3] != ' ')
        return -1;
    return 2 + (row - '1') * 8 + (column - 'A');
}

} // namespace

std::array<std::string_view, 58> LevelKeys() {
    return Keys;
}

std::string_view CellName(int cellIndex) {
    if (cellIndex < 1 || cellIndex > CellCount) return {};
    std::string_view key = Keys[static_cast<size_t>(cellIndex) + 1];
    return key.substr(0, key.size() - 1);
}

std::string_view TrimUnicodeWhitespace(std::string_view text) {
    const auto asciiSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // The usual ends, plain ASCII, without decoding.
    while (!text.empty() && asciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && asciiSpace(text.back()))
        text.remove_suffix(1);
    if (text.empty() ||
        (static_cast<unsigned char>(text.front()) < 0x80 && static_cast<unsigned char>(text.back()) < 0x80))
        return text;
    size_t begin = 0;
    while (begin < text.size()) {
        char32_t c;
        const size_t length = DecodeAt(text, begin, c);
        if (length == 0 || !IsWhiteSpace(c)) break;
        begin += length;
    }
    size_t end = text.size();
    while (end > begin) {
        // Step back to the lead byte of the last character (at most 3 continuation bytes).
        size_t start = end - 1;
        while (start > begin && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        char32_t c;
        const size_t length = DecodeAt(text, start, c);
        if (length != end - start || !IsWhiteSpace(c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

bool ParseStrictInt32(std::string_view trimmed, int32_t& out) {
    size_t i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == '+' || trimmed[i] == '-')) {
        negative = trimmed[i] == '-';
        ++i;
    }
    if (i == trimmed.size()) return false;
    // Accumulate the magnitude; past 2^31 no 32-bit value can follow, whatever the digits.
    constexpr int64_t Limit = int64_t{1} << 31;
    int64_t magnitude = 0;
    for (; i < trimmed.size(); ++i) {
        const char c = trimmed[i];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > Limit) return false;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(value);
    return true;
}

ReadResult ReadLevelText(std::string_view text, const std::array<int32_t*, 58>& fields) {
    // A byte-order mark put there by a text editor would hide the first key.
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) text.remove_prefix(ByteOrderMark.size());

    int line = 0;
    int assigned = 0;
    size_t from = 0;
    std::string stripped;
    while (from <= text.size()) {
        // Lines are short: a plain scan finds the line feed sooner than a library search.
        size_t to = from;
        while (to < text.size() && text[to] != '\n')
            ++to;
        const std::string_view piece = text.substr(from, to - from);
        ++line;
        from = to + 1;
        if (piece.empty()) continue;

        const int k = MatchKey(piece);
        if (k < 0) continue;
        const std::string_view key = Keys[static_cast<size_t>(k)];
        const std::string_view name = key.substr(0, key.size() - 1);
        // The name stands at the start; only a line that holds it again needs a copy to remove it.
        std::string_view rest = piece.substr(name.size());
        if (rest.find(name) != std::string_view::npos) {
            RemoveAll(piece, name, stripped);
            rest = stripped;
        }
        const std::string_view value = TrimUnicodeWhitespace(rest);
        if (!ParseStrictInt32(value, *fields[static_cast<size_t>(k)])) {
            ReadResult failure;
            failure.ok = false;
            failure.assigned = assigned;
            failure.line = line;
            failure.error = "Level text line " + std::to_string(line) + ": the value \"" +
                            std::string(value) + "\" of \"" + std::string(name) +
                            "\" is not a signed 32-bit decimal integer; the read stops here.";
            return failure;
        }
        ++assigned;
    }
    ReadResult done;
    done.assigned = assigned;
    return done;
}

std::vector<std::string_view> MissingKeys(std::string_view text) {
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) text.remove_prefix(ByteOrderMark.size());
    std::array<bool, 58> found{};
    size_t from = 0;
    while (from <= text.size()) {
        size_t to = text.find('\n', from);
        if (to == std::string_view::npos) to = text.size();
        const std::string_view piece = text.substr(from, to - from);
        from = to + 1;
        if (piece.empty()) continue;
        if (const int k = MatchKey(piece); k >= 0) found[static_cast<size_t>(k)] = true;
    }
    std::vector<std::string_view> missing;
    for (size_t k = 0; k < Keys.size(); ++k)
        if (!found[k]) missing.push_back(Keys[k].substr(0, Keys[k].size() - 1));
    return missing;
}

std::string DescribeMissingKeys(const std::vector<std::string_view>& missing) {
    if (missing.size() == Keys.size()) return "every key (Level, Life, A_1 to H_7)";
    constexpr size_t Named = 12;
    std::string out;
    for (size_t n = 0; n < missing.size() && n < Named; ++n) {
        if (n) out += ", ";
        out += missing[n];
    }
    if (missing.size() > Named) out += " and " + std::to_string(missing.size() - Named) + " more";
    return out;
}

bool WarnIfKeysMissing(std::string_view text, std::string_view file, std::string_view owner) {
    const std::vector<std::string_view> missing = MissingKeys(text);
    if (missing.empty()) return false;
    engine::Log::Warning(
        std::string(owner) + ": the level text " + std::string(file) +
        (text.find_first_not_of(" \t\r\n") == std::string_view::npos ? " is empty" : " is incomplete") +
        "; it lacks " + DescribeMissingKeys(missing) + " (" + std::to_string(missing.size()) +
        " of 58 keys), and those fields keep their values");
    return true;
}

std::string WriteLevelText(int32_t NumroLevel, int32_t NumroLife, const std::array<int32_t, 56>& cells) {
    std::string text;
    text.reserve(512);
    const auto appendLine = [&text](std::string_view key, int32_t value) {
        text.append(key);
        text.append(std::to_string(value));
        text.append("\r\n");
    };
    appendLine(Keys[0], NumroLevel);
    appendLine(Keys[1], NumroLife);
    for (size_t n = 0; n < cells.size(); ++n)
        appendLine(Keys[n + 2], cells[n]);
    return text;
}

} // namespace game::levels
