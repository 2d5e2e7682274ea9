// The keys under which the player's progress is kept in the preference store, and how a per-level
// key is formed: its prefix followed by the level number in plain decimal ("Score_Level_12").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

struct ProgressKeys {
    // 1 once the level map's first-run rule has run.
    static constexpr std::string_view Launched = "Launched";
    // The highest unlocked level number.
    static constexpr std::string_view LevelWin = "LevelWin";
    // Per level: 2 once the level has been won.
    static constexpr std::string_view LevelComplete = "LevelComplete_";
    // Per level: 1 when that star was taken in the last won play.
    static constexpr std::string_view Star1Level = "Star1_Level_";
    static constexpr std::string_view Star2Level = "Star2_Level_";
    static constexpr std::string_view Star3Level = "Star3_Level_";
    // Per level: the best score.
    static constexpr std::string_view ScoreLevel = "Score_Level_";

    // The prefix of star 1, 2 or 3; empty for any other number.
    static constexpr std::string_view StarLevel(int star) {
        switch (star) {
        case 1:
            return Star1Level;
        case 2:
            return Star2Level;
        case 3:
            return Star3Level;
        default:
            return {};
        }
    }

    // A per-level key: the prefix, then the level number with no separator and no leading zeros.
    static std::string ForLevel(std::string_view prefix, int32_t level) {
        return std::string(prefix) + std::to_string(level);
    }
};

} // namespace game
