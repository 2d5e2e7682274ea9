// A button that offers the rewarded video of the second video service: tappable once the placement
// "rewardedVideo" is ready, shows it on a tap, and a finished show earns the same reward as the ad
// manager's video.
#pragma once

#include "engine/ads/VideoAdsService.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <string>
#include <string_view>

namespace game {

class RewardedAdsButton : public engine::ComponentT<RewardedAdsButton>, public engine::VideoAdsListener {
public:
    static constexpr std::string_view ClassName = "RewardedAdsButton";
    static constexpr std::string_view RewardedPlacement = "rewardedVideo";
    static constexpr std::string_view TestGameId = "1234567";
    static constexpr std::string_view FailedWarning = "The ad did not finish due to an error.";

    std::string gameId{TestGameId};
    // The button on this object, taken at start.
    engine::Fresh<engine::Ref<engine::Button>> myButton;
    std::string myPlacementId{RewardedPlacement};

    void Start() override;
    void ShowRewardedVideo();

    // The service's reports.
    void OnVideoAdsReady(const std::string& placementId) override;
    void OnVideoAdsError(const std::string& message) override;
    void OnVideoAdsStart(const std::string& placementId) override;
    void OnVideoAdsFinish(const std::string& placementId, engine::ShowResult result) override;

    static const engine::MethodTable<RewardedAdsButton> Methods;
};

} // namespace game
