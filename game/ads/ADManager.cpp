// The ad manager: the rewarded video, the reward hand-off and the banner, on the advertising client.
#include "game/ads/ADManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/ShortestFloat.h"
#include "game/ui/GuiGlobal.h"

#include <charconv>
#include <cmath>

namespace game {

// Runs the rewarded video and the bottom banner through the advertising client. Start registers
// the manager, takes the client's video object, requests a load and subscribes to its events; from
// then on the handlers log what the client reports, and the reward event also switches the game
// screen's panels. The banner calls work apart from the video and share only the bannerView
// reference.
engine::Ref<ADManager> ADManager::instance;

const engine::MethodTable<ADManager> ADManager::Methods = {
    {"RequestRewardedAd", &ADManager::RequestRewardedAd},
    {"ShowRewardedAd", &ADManager::ShowRewardedAd},
    {"RequestBanner", &ADManager::RequestBanner},
    {"HideBanner", &ADManager::HideBanner},
};

// Reaches the panels through GuiGlobal::GameState and uses no ad manager, so the other video
// service can call it too.
void GrantVideoReward() {
    GuiGlobal& screen = GuiGlobal::GameState.Get();
    screen.RewardPanel.Get().SetActive(true);
    screen.GuiLose.Get().SetActive(false);
}

std::string ADManager::FormatAmount(double amount) {
    // NaN and the infinities have fixed spellings and return here, so only finite amounts reach
    // the digit writer.
    if (std::isnan(amount)) return "NaN";
    if (std::isinf(amount)) return amount < 0 ? "-Infinity" : "Infinity";
    std::string text;
    engine::platform::AppendShortestDouble(text, amount);
    // An exponent is written with a capital E; amounts without one pass through unchanged.
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

void ADManager::Start() {
    instance = engine::Ref<ADManager>(*this);
    engine::AdsClient& client = engine::Runtime::Get().Service<engine::AdsClient>();
    client.Initialize(appID);
    // Must be set before the request below, which throws while this pointer is null.
    rewardedAd = &client.Rewarded();
    RequestRewardedAd();
    engine::RewardedVideo& video = *rewardedAd.Value();
    // The handlers capture this manager and the video by address, so both must still exist
    // whenever an event is raised.
    video.OnAdLoaded.Subscribe(*this, [this, &video](const engine::AdEventArgs& args) {
        HandleRewardBasedVideoLoaded(video, args);
    });
    video.OnAdFailedToLoad.Subscribe(*this, [this, &video](const engine::AdFailedToLoadEventArgs& args) {
        HandleRewardBasedVideoFailedToLoad(video, args);
    });
    video.OnAdRewarded.Subscribe(
        *this, [this, &video](const engine::Reward& args) { HandleRewardBasedVideoRewarded(video, args); });
    video.OnAdClosed.Subscribe(*this, [this, &video](const engine::AdEventArgs& args) {
        HandleRewardBasedVideoClosed(video, args);
    });
}

void ADManager::RequestRewardedAd() {
    if (!rewardedAd.Value())
        throw engine::EngineError("ADManager: the rewarded video is taken when the manager starts",
                                  engine::EngineError::Kind::MissingReference);
    rewardedAd.Value()->LoadAd(rewardedAdID, engine::AdRequest{});
}

void ADManager::ShowRewardedAd() {
    engine::RewardedVideo* video = rewardedAd.Value();
    // A null pointer, as before Start, and a video that is not loaded end the same way: one log
    // line and no show.
    if (video && video->IsLoaded()) {
        video->Show();
    } else {
        engine::Log::Info(NotLoadedLine);
    }
}

void ADManager::RequestBanner() {
    engine::AdsClient& client = engine::Runtime::Get().Service<engine::AdsClient>();
    // A new view replaces the old one: take the old one down first, or it would stay on screen with
    // nothing left to hide it.
    if (engine::BannerView* old = bannerView.Value().TryGet()) old->Destroy();
    bannerView = client.CreateBanner(bannerID, engine::AdSize::Banner(), engine::AdPosition::Bottom);
    engine::BannerView& view = bannerView.Value().Get();
    view.LoadAd(engine::AdRequest{});
    view.Show();
}

// Its own banner is only hidden and the reference kept, so a later RequestBanner can still destroy
// it.
void ADManager::HideBanner() {
    if (engine::BannerView* view = bannerView.Value().TryGet()) {
        view->Hide();
        return;
    }
    // Reached when this manager holds no banner; without a client there is nothing to take down
    // and the call does nothing.
    if (engine::AdsClient* client = engine::Runtime::Get().FindService<engine::AdsClient>())
        client->DestroyAllBanners();
}

void ADManager::HandleRewardBasedVideoLoaded(const engine::RewardedVideo&, const engine::AdEventArgs&) {
    engine::Log::Info(LoadedLine);
}

void ADManager::HandleRewardBasedVideoFailedToLoad(const engine::RewardedVideo&,
                                                   const engine::AdFailedToLoadEventArgs& args) {
    engine::Log::Info(std::string(FailedLine) + args.Message);
}

void ADManager::HandleRewardBasedVideoClosed(const engine::RewardedVideo&, const engine::AdEventArgs&) {
    engine::Log::Info(ClosedLine);
}

// The reward is granted on this event and not on closing, so a video that is closed without it
// earns nothing. An amount of 5.0 with type "coins" logs "You have been Rewarded with 5 coins".
void ADManager::HandleRewardBasedVideoRewarded(const engine::RewardedVideo&, const engine::Reward& args) {
    engine::Log::Info(std::string(RewardedLine) + FormatAmount(args.Amount) + " " + args.Type);
    GrantVideoReward();
}

} // namespace game
