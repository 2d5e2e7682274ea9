// The virtual button: its name matches whatever the case, and nothing else does; held keys, held
// sources and nothing held.
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace engine;

namespace {

struct NameCase {
    std::string_view name;
    bool isJump;
};

class ButtonName : public testing::TestWithParam<NameCase> {};

TEST_P(ButtonName, MatchesJumpInAnyCaseOnly) {
    const NameCase& c = GetParam();
    Input input;
    EXPECT_FALSE(input.GetButton(c.name)) << "nothing is held";
    input.SetKey("Space", true);
    EXPECT_TRUE(input.IsKeyDown("SPACE"));
    EXPECT_EQ(input.GetButton(c.name), c.isJump) << c.name;
    input.SetKey("space", false);
    input.FrameEnded(); // a key pressed and released within a frame counts as held for it
    EXPECT_FALSE(input.IsKeyDown("space"));
    input.SetButtonSource("test", true);
    EXPECT_EQ(input.GetButton(c.name), c.isJump) << c.name;
    input.SetButtonSource("test", false);
    EXPECT_FALSE(input.GetButton(c.name));
}

INSTANTIATE_TEST_SUITE_P(Names, ButtonName,
                         testing::Values(NameCase{"Jump", true}, NameCase{"jump", true},
                                         NameCase{"JUMP", true}, NameCase{"Jum", false},
                                         NameCase{"Jumps", false}, NameCase{"", false},
                                         NameCase{"Horizontal", false}));

} // namespace
