// What the game tells the engine about itself: the test programs go by the game's names on disk, and
// once the game is given the engine has a bot to hand the controls to and a drag steers the paddle.
#include "tests/common/TestRuntime.h"

#include "engine/automation/Bot.h"
#include "engine/core/Product.h"
#include "scenes/Identity.h"

namespace {

TEST(Identity, TheTestProgramsGoByTheGamesNames) {
    const engine::ProductNames game = scenes::Product();
    EXPECT_EQ(engine::Product().title, game.title);
    EXPECT_EQ(engine::Product().slug, game.slug);
    EXPECT_EQ(engine::Product().dataFolder, game.dataFolder);
    EXPECT_EQ(game.title, scenes::GameTitle);
}

class IdentityTest : public testing_support::GameTest {};

TEST_F(IdentityTest, TheGameGivesTheEngineItsBot) {
    engine::Bot* bot = engine::CurrentBot();
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot, engine::CurrentBot()) << "one bot per runtime";
    EXPECT_FALSE(bot->Enabled());
    bot->Enable(true);
    EXPECT_TRUE(bot->Enabled());
    bot->Enable(false);
}

} // namespace
