// The configuration file CONFIG.txt: two integer switches ("ADSGOOGLEID " and "LEVELEDITOR "), read
// from the packaged resource "Levels/CONFIG" and written under the data directory when it is missing.
// The menu and the game screen each keep their own two fields; this is the routine they share.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace game::config {

inline constexpr std::string_view ResourcePath = "Levels/CONFIG";
inline constexpr std::string_view FileName = "CONFIG.txt";
inline constexpr std::string_view AdsGoogleKey = "ADSGOOGLEID ";
inline constexpr std::string_view LevelEditorKey = "LEVELEDITOR ";

enum class Switch { LevelEditor, AdsGoogle };

// Where the file is written: the user's copy of "Levels/CONFIG.txt" (under the data directory, in the
// product's data folder).
std::string WrittenPath();

// The file's text: exactly two "\r\n"-ended lines, ads first.
std::string Compose(int32_t adsGoogleNum, int32_t levelEditorNum);

// Creates or replaces the file with Compose(...). Throws engine::EngineError when it cannot be written.
void Write(int32_t adsGoogleNum, int32_t levelEditorNum);

// The packaged text at "Levels/CONFIG", or nothing when there is none.
std::optional<std::string> LoadResource();

// The text at "Levels/CONFIG"; when there is none, `save` writes the file first and it is read again.
// Throws engine::EngineError when even then there is none.
std::string LoadOrCreate(const std::function<void()>& save);

// Splits at line feeds (empty pieces dropped) and, piece by piece, calls onValue for each line that
// begins with one of the two keys ("LEVELEDITOR " tested first). A value that is not a 32-bit decimal
// integer throws engine::EngineError at that line: the values handed out before it stand.
void Parse(std::string_view mapText, const std::function<void(Switch, int32_t)>& onValue);

} // namespace game::config
