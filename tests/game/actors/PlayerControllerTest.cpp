// The paddle: which input steers it, the clamp, reset, surplus-ball removal, the contact boost; and
// the on-screen controls' press flag.
#include "tests/common/CaseName.h"
#include "tests/game/actors/ActorFixture.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/actors/PlayerController.h"
#include "game/actors/TouchController.h"

#include <optional>
#include <ostream>
#include <vector>

using namespace engine;
using game::PlayerController;

namespace {

// Drives the paddle through its inputs, two on-screen controls and a keyboard axis, and checks
// where it stands after a known number of frames. Presses set a flag on the control, which the
// paddle reads in its next update, so steering needs a frame between the input and the check.
// Posts and contacts are answered within the call. Tests that steer run one frame first to let the
// paddle start, and each test has its own pair of controls, shared by all paddles it makes.
class Paddle : public play_testing::ActorTest {
protected:
    // The base class must go first, since it sets up the scene in which the controls are created.
    void SetUp() override {
        ActorTest::SetUp();
        left = &scene().CreateObject("PressLeft").AddComponent<game::TouchController>();
        right = &scene().CreateObject("PressRight").AddComponent<game::TouchController>();
    }
    // The position is set before the component is added, so the paddle never sees another starting
    // place. Both controls are linked because a paddle lacking one does not move.
    PlayerController& MakePaddle(Vec3 at) {
        GameObject& object = scene().CreateObject("Paddle");
        object.SetPosition(at);
        auto& player = object.AddComponent<PlayerController>();
        player.PressLeft = *left;
        player.PressRight = *right;
        return player;
    }
    game::TouchController* left = nullptr;
    game::TouchController* right = nullptr;
};

struct SteerCase {
    const char* name;
    bool left, right;
    float axis;
    float direction;
};

// Shown by name in test listings.
void PrintTo(const SteerCase& c, std::ostream* os) {
    *os << c.name;
}

class PaddleSteer : public Paddle, public testing::WithParamInterface<SteerCase> {};

TEST_P(PaddleSteer, OnScreenControlsComeFirst) {
    const SteerCase& c = GetParam();
    PlayerController& player = MakePaddle({0, -10, 0});
    // Runs without input, so the paddle has started and still stands at x 0; the distance checked
    // below is then that of a single frame.
    Frames(1);
    if (c.left) left->OnPointerDown();
    if (c.right) right->OnPointerDown();
    runtime().GetInput().SetAxisSource("test", c.axis);
    Frames(1);
    // At 25 units per second and 1/60 s a frame, a direction of 1 gives about 0.417. The direction
    // scales it, so 0 demands no movement at all.
    EXPECT_NEAR(player.gameObject().Position().x, c.direction * 25 * Time::DeltaTime(), 1e-5f);
    EXPECT_EQ(player.gameObject().Position().y, -10);
}

// The order of precedence is left control, right control, then the axis. The cases named "Beats"
// set the axis against the button, so adding the two up instead of choosing would give 0 and fail.
INSTANTIATE_TEST_SUITE_P(Inputs, PaddleSteer,
                         testing::Values(SteerCase{"BothHeldGoesLeft", true, true, 0, -1},
                                         SteerCase{"RightBeatsTheKeys", false, true, -1, 1},
                                         SteerCase{"LeftBeatsTheKeys", true, false, 1, -1},
                                         SteerCase{"KeysAlone", false, false, 1, 1},
                                         SteerCase{"Nothing", false, false, 0, 0}),
                         testing_support::CaseName());

TEST_F(Paddle, StaysWithinTheField) {
    // Starts on the right-hand limit itself. Without the clamp, five frames to the right would
    // carry it to about 9.58.
    PlayerController& held = MakePaddle({7.5f, -10, 0});
    Frames(1);
    right->OnPointerDown();
    Frames(5);
    EXPECT_EQ(held.gameObject().Position().x, 7.5f);
    // Both paddles share this control; left pressed, it would steer the second one too and spoil
    // the check without input.
    right->OnPointerUp();
    PlayerController& outside = MakePaddle({9, -10, 0});
    Frames(1);
    EXPECT_EQ(outside.gameObject().Position().x, 7.5f) << "clamped also without input";
}

TEST_F(Paddle, ResetReturnsToWhereItStarted) {
    PlayerController& player = MakePaddle({1, -10, 0});
    Frames(1);
    left->OnPointerDown();
    Frames(10);
    // Ten frames to the left lead from 1 to about -3.17. Had the paddle not moved, the reset below
    // would prove nothing, so the test stops here.
    ASSERT_LT(player.gameObject().Position().x, 0);
    left->OnPointerUp();
    Post("ResetPlayer");
    EXPECT_EQ(player.gameObject().Position(), Vec3(1, -10, 0));
}

TEST_F(Paddle, SurplusBallsGoAndTheFirstChildStays) {
    PlayerController& player = MakePaddle({0, -10, 0});
    // The order of creation is the order of the children, and the first child is the ball to be
    // kept, whatever its name.
    for (const char* name : {"Main", "Copy1", "Copy2"})
        scene().CreateObject(name, &player.gameObject());
    Frames(1);
    Post("DeleteDupli");
    // The post only marks the surplus balls; they remain children until the frame below removes
    // them, so Child(1) and Child(2) can still be read here.
    EXPECT_FALSE(player.gameObject().Child(0).IsDestroyPending());
    EXPECT_TRUE(player.gameObject().Child(1).IsDestroyPending());
    EXPECT_TRUE(player.gameObject().Child(2).IsDestroyPending());
    Frames(1);
    ASSERT_EQ(player.gameObject().ChildCount(), 1);
    EXPECT_EQ(player.gameObject().Child(0).Name(), "Main");
    // With one ball left there is no surplus, and a repeated post must not take the last one.
    Post("DeleteDupli");
    EXPECT_EQ(player.gameObject().ChildCount(), 1);
}

TEST_F(Paddle, EveryContactAsksForABoost) {
    PlayerController& player = MakePaddle({0, -10, 0});
    Frames(1);
    recorder->Clear();
    player.OnCollisionEnter(*other);
    player.OnCollisionEnter(*other);
    EXPECT_EQ(recorder->Entries(), (std::vector<std::string>{"AddBallForce:40", "AddBallForce:40"}));
}

TEST_F(Paddle, AMissingControlStopsTheMoveAndIsLogged) {
    PlayerController& player = MakePaddle({0, -10, 0});
    // The axis asks for a move to the right, yet an empty left control stops the move altogether;
    // the paddle does not fall back on the keys.
    player.PressLeft = Ref<game::TouchController>();
    runtime().GetInput().SetAxisSource("test", 1);
    Frames(2);
    EXPECT_EQ(player.gameObject().Position().x, 0);
    EXPECT_TRUE(log.Contains("PlayerController"));
}

// A press held across frames ends at its release; a press released before any frame ran (a quick
// tap, a touchpad click, a scripted click) is held through the next frame's updates and then ends.
TEST_F(Paddle, TouchControllerIsPressedFromPressToReleaseAndAQuickTapLastsOneFrame) {
    Frames(1);
    EXPECT_FALSE(left->Press);
    left->OnPointerDown();
    EXPECT_TRUE(left->Press);
    Frames(1);
    left->OnPointerUp();
    EXPECT_FALSE(left->Press) << "a held press ends at its release";

    PlayerController& player = MakePaddle({0, 0, 0});
    // Lets the new paddle start before the tap, so that the one frame the tap lasts is a frame in
    // which it can move.
    Frames(1);
    right->OnPointerDown();
    right->OnPointerUp();
    EXPECT_TRUE(right->Press) << "released in the frame of its press";
    Frames(1);
    EXPECT_GT(player.gameObject().Position().x, 0.0f) << "the paddle saw the quick tap";
    EXPECT_FALSE(right->Press) << "the tap ends after that frame";
    const float x = player.gameObject().Position().x;
    Frames(1);
    EXPECT_EQ(player.gameObject().Position().x, x);

    // A new press before the quick tap ended keeps the control held.
    right->OnPointerDown();
    right->OnPointerUp();
    // The second press has to cancel the ending still pending from the release. Two frames are run
    // because a leftover ending would clear the flag after the first.
    right->OnPointerDown();
    Frames(2);
    EXPECT_TRUE(right->Press);
}

TEST_F(Paddle, ADragSteersTheActivePaddleTowardThePointerAndStopsNearIt) {
    // No value means there is no paddle to steer, which is different from 0, where a paddle is
    // found but already near enough to the pointer.
    EXPECT_EQ(PlayerController::DragAxis({3, -8}), std::nullopt) << "no paddle yet";
    GameObject& hidden = scene().CreateObject("Hidden");
    hidden.SetTag("Player");
    hidden.SetActive(false);
    EXPECT_EQ(PlayerController::DragAxis({3, -8}), std::nullopt) << "an inactive paddle steers nothing";
    GameObject& paddle = MakePaddle({1, -10, 0}).gameObject();
    paddle.SetTag("Player");
    const struct {
        float x;
        // The paddle stands at x 1. Pointers 0.25 away on either side give 0 and those 0.35 away
        // give full steering, so the edge of the dead zone lies between the two; there are no
        // values in between.
        float axis;
    } cases[] = {{5, 1}, {-4, -1}, {1.25f, 0}, {0.75f, 0}, {1.35f, 1}, {0.65f, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayerController::DragAxis({c.x, -8}), c.axis) << c.x;
}

} // namespace
