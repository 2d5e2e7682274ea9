// How the screens reach the stored progress: the play controller's key names (game/play), read and
// written through the engine's preference store.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/store/Preferences.h"
#include "game/play/ProgressKeys.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace game::progress {

inline constexpr std::string_view Launched = ProgressKeys::Launched;
inline constexpr std::string_view LevelWin = ProgressKeys::LevelWin;
inline constexpr std::string_view ScoreLevel = ProgressKeys::ScoreLevel;
inline constexpr std::string_view StarLevel[3] = {ProgressKeys::Star1Level, ProgressKeys::Star2Level,
                                                  ProgressKeys::Star3Level};

inline std::string LevelKey(std::string_view prefix, int32_t level) {
    return ProgressKeys::ForLevel(prefix, level);
}

inline int32_t Read(std::string_view key) {
    return engine::Runtime::Get().Prefs().GetInt(key);
}
inline void Write(std::string_view key, int32_t value) {
    engine::Runtime::Get().Prefs().SetInt(key, value);
}

} // namespace game::progress
