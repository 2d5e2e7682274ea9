// The second video service's reward button.
#include "game/ads/RewardedAdsButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/ads/ADManager.h"

namespace game {

// Ties a UI button to one placement of the video service. Start wires the tap to ShowRewardedVideo
// and registers for the service's reports, which later enable the button and grant the reward once
// a show has finished.
const engine::MethodTable<RewardedAdsButton> RewardedAdsButton::Methods = {
    {"ShowRewardedVideo", &RewardedAdsButton::ShowRewardedVideo},
};

void RewardedAdsButton::Start() {
    engine::Button& button = gameObject().RequireComponent<engine::Button>();
    myButton = engine::Ref<engine::Button>(button);
    engine::VideoAdsService& service = engine::Runtime::Get().Service<engine::VideoAdsService>();
    button.interactable = service.IsReady(myPlacementId);
    engine::Ref<RewardedAdsButton> self(*this);
    // The tap handler holds a Ref and checks it, so a tap after this component is gone does
    // nothing.
    button.AddListener([self] {
        if (RewardedAdsButton* b = self.TryGet()) b->ShowRewardedVideo();
    });
    // Registered after myButton is set, which OnVideoAdsReady needs, and before Initialize, so no
    // report from the initialization is missed.
    service.AddListener(*this, *this);
    service.Initialize(gameId, false);
}

void RewardedAdsButton::ShowRewardedVideo() {
    engine::Runtime::Get().Service<engine::VideoAdsService>().Show(myPlacementId);
}

void RewardedAdsButton::OnVideoAdsReady(const std::string& placementId) {
    if (placementId != myPlacementId) return;
    myButton.Value().Get().interactable = true;
}

void RewardedAdsButton::OnVideoAdsError(const std::string&) {}

void RewardedAdsButton::OnVideoAdsStart(const std::string&) {}

void RewardedAdsButton::OnVideoAdsFinish(const std::string&, engine::ShowResult result) {
    switch (result) {
    case engine::ShowResult::Finished:
        GrantVideoReward();
        break;
    // A skipped video earns nothing.
    case engine::ShowResult::Skipped:
        break;
    case engine::ShowResult::Failed:
        engine::Log::Warning(FailedWarning);
        break;
    }
}

} // namespace game
