// Frame time: the clamp that keeps a stall from teleporting the ball, and game time.
#include "tests/common/TestRuntime.h"

#include "engine/core/Time.h"

#include <cmath>
#include <limits>

using namespace engine;

namespace {

// Steps the runtime with chosen durations and compares the frame time and the running game time
// with the clamped values. The headless runner is then checked for its fixed step and for how it
// waits on a condition.
class TimeTest : public testing_support::RuntimeTest {};

TEST_F(TimeTest, FrameDurationIsClampedAndGameTimeSumsTheClampedDurations) {
    struct Case {
        float given;
        float seen;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f / 60.0f},
        {Time::MaxFrameSeconds, Time::MaxFrameSeconds},
        {2.5f, Time::MaxFrameSeconds},
        {inf, Time::MaxFrameSeconds},
        {0.0f, 0.0f},
        {-0.5f, 0.0f},
        {std::nanf(""), 0.0f},
    };
    // Sums the clamped values, so a 2.5 s stall adds MaxFrameSeconds, and negative or NaN input
    // adds nothing.
    double expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        runtime().Step(c.given);
        expected += c.seen;
        EXPECT_FLOAT_EQ(Time::DeltaTime(), c.seen);
        EXPECT_NEAR(Time::GameTime(), expected, 1e-6);
    }
    EXPECT_EQ(Time::FrameCount(), std::size(cases));
}

TEST_F(TimeTest, TheHeadlessRunnerStepsAFixedSixtiethOfASecond) {
    Frames(60);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 60.0f);
    EXPECT_NEAR(Time::GameTime(), 1.0, 1e-5);
    int calls = 0;
    // The condition holds at its fourth check, after three that failed, hence 3. Running out of
    // frames gives -1.
    EXPECT_EQ(runner.Until([&calls] { return ++calls > 3; }, 10), 3);
    EXPECT_EQ(runner.Until([] { return false; }, 2), -1);
}

} // namespace
