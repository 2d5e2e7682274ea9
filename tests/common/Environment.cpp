// Every test program runs without a display or a sound device unless the caller chose otherwise, and
// closes what the drawing code keeps for the whole process before the leak check at exit.
#include "engine/render/Fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class HeadlessEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    void TearDown() override { engine::Fonts::CloseAll(); }
};

const ::testing::Environment* const headless = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

} // namespace
