// The levels that ship with the game: each one reads, is in the exact saved form, and is a fair level.
#include "game/levels/LevelText.h"

#include "engine/resources/Resources.h"
#include "tests/common/TestRuntime.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class PackagedLevels : public testing_support::RuntimeTest {};

TEST_F(PackagedLevels, EveryLevelReadsAndIsPlayable) {
    int found = 0;
    // The loop ends at the first number without a text, so levels after a gap in the numbering
    // would go unchecked. The minimum of 30 at the end keeps an early stop from passing.
    for (int n = 1;; ++n) {
        const auto text = runtime().GetResources().LoadText("Levels/" + std::to_string(n));
        if (!text) break;
        ++found;
        SCOPED_TRACE("level " + std::to_string(n));
        // Absent keys leave their zeros in place without an error; the comparison with the written
        // form below is what catches a missing line.
        std::array<int32_t, 58> f{};
        std::array<int32_t*, 58> p{};
        for (size_t i = 0; i < f.size(); ++i)
            p[i] = &f[i];
        const auto result = game::levels::ReadLevelText(*text, p);
        ASSERT_TRUE(result.ok) << result.error;
        std::array<int32_t, 56> cells{};
        std::copy(f.begin() + 2, f.end(), cells.begin());
        EXPECT_EQ(*text, game::levels::WriteLevelText(f[0], f[1], cells)) << "not in the saved form";
        EXPECT_EQ(f[0], n) << "the text's own number is the one progress is stored under";
        EXPECT_GE(f[1], 3);
        EXPECT_LE(f[1], 5);
        // A multiset keeps duplicates, so a star code used twice on one level is counted as 2 and
        // fails; a set would hide it.
        std::multiset<int32_t> stars;
        int blocks = 0;
        for (int32_t code : cells) {
            EXPECT_GE(code, 0);
            EXPECT_LE(code, 7);
            if (code >= 5) stars.insert(code);
            if (code >= 1 && code <= 4) ++blocks;
        }
        EXPECT_GE(stars.size(), 1u);
        EXPECT_LE(stars.size(), 3u);
        for (int32_t s : {5, 6, 7})
            EXPECT_LE(stars.count(s), 1u) << "star code " << s;
        EXPECT_GT(blocks, 0);
    }
    EXPECT_GE(found, 30);
}

TEST_F(PackagedLevels, ConfigurationShowsTheEditorButton) {
    // The comparison covers the exact bytes, line ends included, and a missing text fails it too.
    EXPECT_EQ(runtime().GetResources().LoadText("Levels/CONFIG"), "ADSGOOGLEID 0\r\nLEVELEDITOR 1\r\n");
}

} // namespace
