// A level carried as text outside the game: pasted from the clipboard, or inside a link. A level
// link is a page address, "#level=" and the UTF-8 level text in base64url without padding
// (RFC 4648, section 5), so a level fits in a message or a chat and opens the editor when followed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::levels {

inline constexpr std::string_view LinkMarker = "#level=";
// A level text the writer makes is about 1 KiB at most; anything much larger is not a level.
inline constexpr size_t MaxSharedLevelBytes = 4096;

// base64url, no padding. Decoding refuses padding, white space, characters outside the alphabet and
// a length that no encoding has (4k + 1); false leaves `out` empty.
std::string EncodeBase64Url(std::string_view bytes);
bool DecodeBase64Url(std::string_view text, std::string& out);

// A level as the editor holds it.
struct SharedLevel {
    int32_t level = 0;
    int32_t lives = 0;
    std::array<int32_t, 56> cells{};
};

// The link for a level text: `pageAddress` without its own fragment, then "#level=" and the text.
std::string MakeLevelLink(std::string_view pageAddress, std::string_view levelText);

// A pasted or linked level: either a level text, or a text holding "#level=" followed by the encoded
// text (a whole link, or just its fragment). A level is a text the level reader reads without error
// and that holds every one of the 58 keys. On failure `why` says what is wrong, in words for the
// player, and nothing is returned.
std::optional<SharedLevel> ReadSharedLevel(std::string_view text, std::string& why);

// Whether the text holds a level link's marker: the caller then reports a broken link as such.
bool LooksLikeLevelLink(std::string_view text);

} // namespace game::levels
