// Every test program runs without a display or a sound device unless the caller chose otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class HeadlessEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

const ::testing::Environment* const headless = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

} // namespace
