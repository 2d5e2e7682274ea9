// The texts the screens live by, each written once: the scene names they load, the notification
// only they post and observe, the objects they find by name and the key that quits. The notification
// names shared with the play field come from game/play/PlayNames.h.
#pragma once

#include <string_view>

namespace game::screen_names {

// Scenes.
inline constexpr std::string_view MainScene = "Main";
inline constexpr std::string_view GameScene = "Game";
inline constexpr std::string_view LevelCreatorScene = "LevelCreator";

// A level button's tap; the game screen answers with the level intro.
inline constexpr std::string_view Select_Level = "Select_Level";

// Objects found by name at run time.
inline constexpr std::string_view HomeButton = "HomeButton";
inline constexpr std::string_view HelpButton = "HelpButton";
inline constexpr std::string_view MenuRoot = "GUI";
inline constexpr std::string_view LevelEditorButton = "ButtonLevelEditor";
// The win, loss and pause panels' way back to the map; in a try it leads to the editor.
inline constexpr std::string_view ButtonMap = "ButtonMap";

// The key that quits from the menu (the phone's back key arrives as it too).
inline constexpr std::string_view QuitKey = "escape";

} // namespace game::screen_names
