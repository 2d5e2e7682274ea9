// The texts the level editor lives by, each written once: the notifications only the editor posts and
// observes, the palette's star buttons it finds by name and the extension of its saved levels. The
// button sound, the scene names and the level folder come from the play field's and screens' lists.
#pragma once

#include <string_view>

namespace game::editor_names {

// Notifications (the handler of each has exactly this name).
inline constexpr std::string_view ChangueBlock = "ChangueBlock";
inline constexpr std::string_view InsertCodBlock = "InsertCodBlock";
inline constexpr std::string_view UpdateSprite = "UpdateSprite";
inline constexpr std::string_view UpdateSpriteFromArchive = "UpdateSpriteFromArchive";

// The palette's star buttons, for cell codes 5, 6 and 7.
inline constexpr std::string_view ButtonStar1 = "ButtonStar1";
inline constexpr std::string_view ButtonStar2 = "ButtonStar2";
inline constexpr std::string_view ButtonStar3 = "ButtonStar3";

// A saved level's file name is its number followed by this.
inline constexpr std::string_view LevelFileExtension = ".txt";

// Cell codes the editor treats apart: the empty cell and the three stars.
inline constexpr int CodeNone = 0;
inline constexpr int CodeStar1 = 5;
inline constexpr int CodeStar2 = 6;
inline constexpr int CodeStar3 = 7;

} // namespace game::editor_names
