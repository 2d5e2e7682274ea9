// The ball's rules: launch by a continuous force, reset onto the paddle, boosts below the speed limit,
// the splash, and copies of itself for the extra-ball item.
#include "game/actors/BallController.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "game/play/Bus.h"
#include "game/play/PlayNames.h"

namespace game {

const engine::MethodTable<BallController> BallController::Methods{
    {names::ResetBall, &BallController::ResetBall},
    {names::AddBallForce, &BallController::AddBallForce},
    {names::ActiEfectSplash, &BallController::ActiEfectSplash},
    {names::DupliBallPlayer, &BallController::DupliBallPlayer},
};

void BallController::Start() {
    Observe(*this, names::ResetBall);
    Observe(*this, names::AddBallForce);
    Observe(*this, names::ActiEfectSplash);
    Observe(*this, names::DupliBallPlayer);
    Rig = engine::Ref<engine::Rigidbody>(gameObject().GetComponent<engine::Rigidbody>());
    // A copy is given the spawn point when it is made: made during a physics step, it has already
    // moved by the time it starts.
    if (!StartPositionGiven) StartPosition = gameObject().Position();
}

void BallController::Update() {
    if (InGame) return;
    // Nothing launches behind a panel or after the level ended: the launch control may still be held
    // from the frame the panel came up.
    const engine::Input& input = engine::Runtime::Get().GetInput();
    if (!input.PlayOpen()) return;
    // The held state counts, so holding the launch input through a reset launches again at once.
    const bool launch = input.GetButton(names::Jump) || PressStart->Press;
    if (!launch) return;
    Post(*this, names::DeleteDupli);
    InGame = true;
    gameObject().SetParent(nullptr, true);
    Rig->SetKinematic(false);
    Rig->AddForce({StartVelocity, StartVelocity, 0});
}

void BallController::ResetBall() {
    gameObject().SetPosition(StartPosition);
    gameObject().SetParent(&Bar.Get(), true);
    InGame = false;
    StopGame();
}

void BallController::StopGame() {
    Rig->SetKinematic(true);
    Rig->SetVelocity({0, 0, 0});
}

void BallController::AddBallForce(const engine::Notification& notification) {
    const int32_t amount = notification.IntData();
    if (!InGame) return;
    const float speed = Rig->Velocity().Length();
    if (speed < static_cast<float>(MaxVelocityBall) && amount < MaxVelocityBall) {
        const float force = static_cast<float>(amount);
        Rig->AddForce({force, force, 0});
    }
}

void BallController::ActiEfectSplash() {
    static const engine::Prefab splashTemplate{std::string(names::PrefabSplash)};
    engine::Runtime& runtime = engine::Runtime::Get();
    const engine::Vec3 at = gameObject().Position();
    engine::GameObject* before = LastSplash.Value().TryGet();
    if (before && !before->IsDestroyPending() && LastSplashFrame == runtime.FrameCount() &&
        before->Position() == at)
        return;
    engine::GameObject& splash = runtime.Spawn(splashTemplate, at);
    // The splash spawned before ends with the frame, like any effect whose time is up.
    if (before) before->Destroy();
    LastSplash = engine::Ref<engine::GameObject>(splash);
    LastSplashFrame = runtime.FrameCount();
}

void BallController::DupliBallPlayer() {
    engine::GameObject& copy = engine::Runtime::Get().SpawnCopy(gameObject(), StartPosition);
    if (auto* controller = copy.GetComponent<BallController>()) {
        controller->StartPosition = StartPosition.Value();
        controller->StartPositionGiven = true;
    }
    copy.SetLocalScale({CopyScale, CopyScale, CopyScale});
    copy.RequireComponent<engine::Rigidbody>().AddForce({CopyForce, CopyForce, 0});
}

} // namespace game
