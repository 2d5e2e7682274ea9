// Without a display the window does not open, and says why in one line.
#include "tests/common/TestRuntime.h"

#include "engine/window/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace {

class WindowTest : public testing_support::RuntimeTest {};

TEST_F(WindowTest, NoDisplayGivesNoWindowAndAOneLineReason) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "runs with the dummy video driver only";
    std::string error;
    auto window = engine::Window::Open(error);
    EXPECT_EQ(window, nullptr);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
