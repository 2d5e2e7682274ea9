// The game fixture: a fresh runtime with the game's real scenes and templates registered.
#include "game/play/TryLevel.h"
#include "scenes/Registry.h"
#include "tests/common/TestRuntime.h"

namespace testing_support {

void GameTest::SetUp() {
    RuntimeTest::SetUp();
    // A try from the editor lives for the process; every test starts without one.
    game::try_level::Reset();
    scenes::RegisterAll(runtime());
}

} // namespace testing_support
