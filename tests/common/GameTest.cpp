// The game fixture: a fresh runtime with the game's real scenes and templates registered.
#include "scenes/Registry.h"
#include "tests/common/TestRuntime.h"

namespace testing_support {

void GameTest::SetUp() {
    RuntimeTest::SetUp();
    scenes::RegisterAll(runtime());
}

} // namespace testing_support
