// A stop signal turned into SDL_QUIT by the waker thread, which starts after the handlers.
#include "engine/automation/StopSignals.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(StopSignals, ASignalBeforeTheWakerStartsWakesAWaitOnceItDoes) {
    engine::stop_signals::Install();
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    std::raise(SIGTERM);
    EXPECT_EQ(engine::stop_signals::Received(), SIGTERM);
    // No thread yet: nothing has turned the signal into an event.
    SDL_Event event{};
    EXPECT_EQ(SDL_PollEvent(&event), 0);

    engine::stop_signals::StartWaker();
    engine::stop_signals::StartWaker(); // a second call starts nothing more
    ASSERT_EQ(SDL_WaitEventTimeout(&event, 5000), 1);
    EXPECT_EQ(event.type, SDL_QUIT);

    engine::stop_signals::Uninstall();
    SDL_Quit();
}

TEST(StopSignals, EndsWithoutTheWakerEverStarted) {
    engine::stop_signals::Install();
    std::raise(SIGTERM); // never ignored by a shell that starts the tests
    EXPECT_EQ(engine::stop_signals::Received(), SIGTERM);
    engine::stop_signals::Uninstall();
    // Installed again, the count starts afresh.
    engine::stop_signals::Install();
    EXPECT_EQ(engine::stop_signals::Received(), 0);
    engine::stop_signals::Uninstall();
}

} // namespace
