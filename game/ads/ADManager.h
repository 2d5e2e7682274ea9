// The ad manager: drives the advertising client for the game. It loads one rewarded video when it
// starts, shows it on demand (the loss panel's video control), hands a reward to the game screen, and
// requests, shows and hides the bottom banner for the screens that ask for it through the registered
// manager (ADManager.instance).
#pragma once

#include "engine/ads/AdsClient.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <string_view>

namespace game {

class ADManager : public engine::ComponentT<ADManager> {
public:
    static constexpr std::string_view ClassName = "ADManager";

    // The ad network's public test ids: configuration, set again in the scenes.
    static constexpr std::string_view TestAppId = "ca-app-pub-3940256099942544~3347511713";
    static constexpr std::string_view TestBannerId = "ca-app-pub-3940256099942544/6300978111";
    static constexpr std::string_view TestRewardedId = "ca-app-pub-3940256099942544/5224354917";

    static constexpr std::string_view LoadedLine = "Rewarded Video Ad Loaded Successfully";
    static constexpr std::string_view FailedLine = "Failed to load rewareded Ad: ";
    static constexpr std::string_view ClosedLine = "HandleRewardBasedVideoClosed event received";
    static constexpr std::string_view RewardedLine = "You have been Rewarded with ";
    static constexpr std::string_view NotLoadedLine = "RewardedAd Not Loaded";

    // The registered manager; set by a manager when it starts, replaced by the next one, never
    // cleared. Empty while no manager has started.
    static engine::Ref<ADManager> instance;
    std::string appID{TestAppId};
    // The banner this manager created; empty until RequestBanner.
    engine::Fresh<engine::Ref<engine::BannerView>> bannerView;
    std::string bannerID{TestBannerId};
    // The client's shared rewarded-video object, taken at start.
    engine::Fresh<engine::RewardedVideo*> rewardedAd{nullptr};
    std::string rewardedAdID{TestRewardedId};

    void Start() override;

    void RequestRewardedAd();
    // The loss panel's video control: plays the loaded video, or logs that none is loaded.
    void ShowRewardedAd();
    // Requests a bottom banner and shows it (the way from the game screen back to the menu).
    void RequestBanner();
    // Hides the banner this manager requested. A manager that requested none (the menu's, or the game
    // screen's after a new load) takes down the banner an earlier manager left on screen, so the
    // player never plays under a banner.
    void HideBanner();

    // The client's events.
    void HandleRewardBasedVideoLoaded(const engine::RewardedVideo& sender, const engine::AdEventArgs& args);
    void HandleRewardBasedVideoFailedToLoad(const engine::RewardedVideo& sender,
                                            const engine::AdFailedToLoadEventArgs& args);
    void HandleRewardBasedVideoClosed(const engine::RewardedVideo& sender, const engine::AdEventArgs& args);
    void HandleRewardBasedVideoRewarded(const engine::RewardedVideo& sender, const engine::Reward& args);

    // An amount as the general number format writes it: 5 for 5.0, 2.5 for 2.5.
    static std::string FormatAmount(double amount);

    static const engine::MethodTable<ADManager> Methods;
};

// Shows the reward panel and hides the loss panel of the registered game screen: what a watched
// video earns, with either ad service.
void GrantVideoReward();

} // namespace game
