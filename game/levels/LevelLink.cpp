// Level texts and level links: base64url and the checks a shared level must pass.
#include "game/levels/LevelLink.h"

#include "engine/core/Utf8.h"
#include "game/levels/LevelText.h"

namespace game::levels {

namespace {

// Turns level text into a link and shared text back into a level. Encoding packs bytes into
// unpadded base64url after the link marker; reading finds that marker, decodes what follows, and
// puts linked and plain text through the same size, UTF-8, value and completeness checks. A level
// is returned only when all of them pass; otherwise the caller gets a reason in why. The
// character's position in this alphabet is its six-bit value, so SextetOf must mirror the order.
constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// UTF-8 without NUL: a level text is plain ASCII, but a pasted one may carry other characters in
// lines the reader ignores, and those must at least be well formed.
bool IsUtf8Text(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '\0') return false;
        const size_t length = engine::Utf8SequenceLength(s, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

} // namespace

std::string EncodeBase64Url(std::string_view bytes) {
    std::string out;
    // The exact unpadded length, rounded up: 1 byte gives 2 characters, 2 give 3, 3 give 4.
    out.reserve((bytes.size() * 4 + 2) / 3);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Each byte goes through uint8_t first, since a negative char would sign-extend and
        // overwrite its neighbours' bits.
        const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) |
                           (static_cast<uint8_t>(bytes[i + 1]) << 8) | static_cast<uint8_t>(bytes[i + 2]);
        out += Alphabet[(v >> 18) & 63];
        out += Alphabet[(v >> 12) & 63];
        out += Alphabet[(v >> 6) & 63];
        out += Alphabet[v & 63];
    }
    // One or two bytes may remain; they are padded with zero bits, not with '=', which
    // DecodeBase64Url would refuse.
    const size_t rest = bytes.size() - i;
    if (rest == 1) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        out += Alphabet[(v >> 18) & 63];
        out += Alphabet[(v >> 12) & 63];
    } else if (rest == 2) {
        const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
        out += Alphabet[(v >> 18) & 63];
        out += Alphabet[(v >> 12) & 63];
        out += Alphabet[(v >> 6) & 63];
    }
    return out;
}

bool DecodeBase64Url(std::string_view text, std::string& out) {
    out.clear();
    // A lone last character carries only six bits, too few for a byte, so no encoding has this
    // length.
    if (text.size() % 4 == 1) return false;
    std::string bytes;
    bytes.reserve(text.size() * 3 / 4);
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        const int sextet = SextetOf(c);
        if (sextet < 0) return false;
        // Old bits shift out of the top harmlessly, as at most 12 are pending at once. "TQ" gives
        // 19 and 16, so 1232; shifted right by 4 that is 77, 'M', with four zero bits left. "TR"
        // leaves a 1 and is refused below.
        buffer = (buffer << 6) | static_cast<uint32_t>(sextet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // The bits left over must be zero, or two texts would decode to the same bytes.
    if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) return false;
    // Handed over only on success; after any failure out is empty.
    out = std::move(bytes);
    return true;
}

std::string MakeLevelLink(std::string_view pageAddress, std::string_view levelText) {
    const size_t hash = pageAddress.find('#');
    // An existing fragment is dropped so that the new link carries just one level.
    if (hash != std::string_view::npos) pageAddress = pageAddress.substr(0, hash);
    return std::string(pageAddress) + std::string(LinkMarker) + EncodeBase64Url(levelText);
}

bool LooksLikeLevelLink(std::string_view text) {
    return text.find(LinkMarker) != std::string_view::npos;
}

std::optional<SharedLevel> ReadSharedLevel(std::string_view text, std::string& why) {
    // Declared out here because level may become a view into it and is read until the end.
    std::string decoded;
    std::string_view level = text;
    if (const size_t marker = text.find(LinkMarker); marker != std::string_view::npos) {
        std::string_view payload = TrimUnicodeWhitespace(text.substr(marker + LinkMarker.size()));
        // Whatever a chat program adds after the link ("&", a second fragment) is not part of it.
        if (const size_t end = payload.find_first_of("&#? \t\r\n"); end != std::string_view::npos)
            payload = payload.substr(0, end);
        // Checked before decoding, with the encoder's length formula, so a text of exactly the
        // maximum size still fits.
        if (payload.size() > (MaxSharedLevelBytes * 4 + 2) / 3) {
            why = "the link is too long to hold a level";
            return std::nullopt;
        }
        if (payload.empty() || !DecodeBase64Url(payload, decoded)) {
            why = "the link is broken (its level part is not base64url)";
            return std::nullopt;
        }
        level = decoded;
    }
    if (level.size() > MaxSharedLevelBytes) {
        why = "the text is too long to be a level (" + std::to_string(level.size()) + " bytes, at most " +
              std::to_string(MaxSharedLevelBytes) + ")";
        return std::nullopt;
    }
    if (!IsUtf8Text(level)) {
        why = "the text is not UTF-8 text";
        return std::nullopt;
    }
    // The pointers follow key order: number, lives, then cells from index 2.
    SharedLevel out;
    std::array<int32_t*, KeyCount> fields{};
    fields[0] = &out.level;
    fields[1] = &out.lives;
    for (size_t n = 0; n < out.cells.size(); ++n)
        fields[n + 2] = &out.cells[n];
    const ReadResult result = ReadLevelText(level, fields);
    if (!result.ok) {
        why = "line " + std::to_string(result.line) + " holds a bad value";
        return std::nullopt;
    }
    // A successful read does not prove that every key was present, so absent ones are looked for
    // separately.
    const std::vector<std::string_view> missing = MissingKeys(level);
    if (!missing.empty()) {
        why = missing.size() == KeyCount ? std::string("it is not a level text")
                                         : "it lacks " + DescribeMissingKeys(missing);
        return std::nullopt;
    }
    why.clear();
    return out;
}

} // namespace game::levels
