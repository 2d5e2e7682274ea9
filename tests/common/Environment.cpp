// Every test program runs without a display or a sound device unless the caller chose otherwise, and
// closes what the drawing code keeps for the whole process before the leak check at exit. Every one
// goes by the game's names on disk (scenes::Product(); a scenario test holds the two the same), so the
// tests' files and folders are the game's.
#include "engine/core/Product.h"
#include "engine/render/Fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class HeadlessEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::SetProduct({"Tavrune Blocks", "tavrune-blocks", "Tavrune"});
    }
    void TearDown() override { engine::Fonts::CloseAll(); }
};

const ::testing::Environment* const headless = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

} // namespace
