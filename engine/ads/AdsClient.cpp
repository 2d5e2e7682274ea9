// The stand-in advertising client: banner views, the shared rewarded video, their asynchronous loads
// and the events delivered at the start of the next frame.
#include "engine/ads/AdsClient.h"

#include "engine/core/Log.h"

#include <cctype>

namespace engine {

namespace {

// Demands an exact length, so a number that is too long fails as well as one that is too short;
// nothing is trimmed.
bool Digits(std::string_view s, size_t count) {
    if (s.size() != count) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// "ca-app-pub-" + 16 digits + separator + 10 digits.
bool NetworkId(std::string_view id, char separator) {
    constexpr std::string_view Prefix = "ca-app-pub-";
    // An id shorter than the prefix just compares unequal, since substr clamps the count to what
    // is there.
    if (id.substr(0, Prefix.size()) != Prefix) return false;
    id.remove_prefix(Prefix.size());
    // The split is at the first separator, so a second one lands in the tail and fails the digit
    // check.
    const size_t at = id.find(separator);
    if (at == std::string_view::npos) return false;
    return Digits(id.substr(0, at), 16) && Digits(id.substr(at + 1), 10);
}

} // namespace

// ---------------------------------------------------------------- banner views

void BannerView::LoadAd(const AdRequest&) {
    // The client pointer is null once the view was destroyed or the client has gone; the request
    // is then dropped.
    if (!client_) return;
    loading_ = true;
    loaded_ = false;
    loadLeft_ = AdsClient::LoadSeconds;
    // The outcome is settled at request time but acted on only when Simulate runs the delay out,
    // so initializing the client after this call doesn't rescue the load.
    failure_ = client_->TakeFailure(adUnitId_);
}

void BannerView::Show() {
    shown_ = true;
    if (client_) client_->RefreshBanner();
}

void BannerView::Hide() {
    shown_ = false;
    if (client_) client_->RefreshBanner();
}

void BannerView::Destroy() {
    // Copied first because the erase below can free this view, while the client is still needed
    // for the refresh. A second Destroy finds the member null and returns.
    AdsClient* client = client_;
    if (!client) return;
    client_ = nullptr;
    shown_ = false;
    std::erase_if(client->banners_, [this](const auto& b) { return b.get() == this; }); // may free this
    client->RefreshBanner();
}

// ---------------------------------------------------------------- the rewarded video

void RewardedVideo::LoadAd(const std::string& adUnitId, const AdRequest&) {
    // A new request discards an ad that was already loaded and restarts the delay.
    adUnitId_ = adUnitId;
    loading_ = true;
    loaded_ = false;
    loadLeft_ = AdsClient::LoadSeconds;
    failure_ = client_->TakeFailure(adUnitId);
}

bool RewardedVideo::IsShowing() const {
    return client_->videoShowing_;
}

void RewardedVideo::Show() {
    if (!loaded_) {
        Log::Warning(std::string(AdsClient::NotLoadedLine));
        return;
    }
    // One video on screen at a time (the second service may be showing one); the loaded one waits.
    if (client_->overlay_.VideoShowing()) {
        Log::Warning(std::string(AdsClient::BusyLine));
        return;
    }
    loaded_ = false; // one show per load
    client_->videoShowing_ = true;
    AdsClient* client = client_;
    AdOverlay::Video video;
    video.seconds = AdsClient::VideoSeconds;
    // The reward is copied when the countdown ends, so a later change to the client's reward
    // doesn't alter the queued event. No skip delay is set, and its default of -1 means no skip
    // control.
    video.onCountdownEnd = [client] {
        Reward reward = client->reward_;
        client->pending_.push_back([client, reward] { client->rewarded_.OnAdRewarded.Raise(reward); });
    };
    video.onClosed = [client](AdOverlay::End) {
        // The flag drops at once, while the closed event waits for the next BeforeFrame.
        client->videoShowing_ = false;
        client->pending_.push_back([client] { client->rewarded_.OnAdClosed.Raise(AdEventArgs{}); });
    };
    client_->overlay_.StartVideo(std::move(video));
}

// ---------------------------------------------------------------- the client

AdsClient::AdsClient() {
    // The rewarded video uses this pointer without a null check, so it must be set before anything
    // is asked of it.
    rewarded_.client_ = this;
    Runtime::Get().AddHook(this);
}

AdsClient::~AdsClient() {
    // Destroyed with the runtime, whose hook list goes with it.
    for (auto& b : banners_)
        b->client_ = nullptr;
    overlay_.Clear();
}

bool AdsClient::IsAdUnitId(std::string_view id) {
    return NetworkId(id, '/');
}
bool AdsClient::IsAppId(std::string_view id) {
    return NetworkId(id, '~');
}

void AdsClient::Initialize(const std::string& appId) {
    // A malformed id leaves the flag as it was: an earlier successful call still counts.
    if (!IsAppId(appId)) {
        Log::Error(std::string(BadAppIdLine) + appId);
        return;
    }
    initialized_ = true;
}

// The unit id isn't checked here; a bad one surfaces as a failure of the view's load. The client's
// list shares ownership until Destroy.
Ref<BannerView> AdsClient::CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) {
    auto view = std::make_shared<BannerView>();
    view->client_ = this;
    view->adUnitId_ = adUnitId;
    view->size_ = size;
    view->position_ = position;
    banners_.push_back(view);
    return Ref<BannerView>(view);
}

std::vector<Ref<BannerView>> AdsClient::Banners() const {
    std::vector<Ref<BannerView>> out;
    for (const auto& b : banners_)
        out.emplace_back(b);
    return out;
}

void AdsClient::DestroyAllBanners() {
    // Destroy erases from the member list, so the loop walks a copy, which also keeps the views
    // alive during their own calls.
    auto banners = banners_;
    for (auto& b : banners)
        b->Destroy();
}

// An empty result means success, which is why a forced failure without text gets a default
// message. The forced one comes before both checks and isn't cleared here, so it applies to later
// loads too.
std::string AdsClient::TakeFailure(const std::string& adUnitId) {
    if (hasForcedFailure_) {
        return forcedFailure_.empty() ? std::string("Internal error") : forcedFailure_;
    }
    if (!initialized_) return std::string(NotInitialisedMessage);
    if (!IsAdUnitId(adUnitId)) return std::string(BadUnitIdMessage) + adUnitId;
    return {};
}

void AdsClient::FinishVideoNow() {
    overlay_.FinishNow();
}

bool AdsClient::CloseVideo() {
    return overlay_.Close();
}

void AdsClient::RefreshBanner() {
    // One strip on screen: the most recent visible view decides where.
    const BannerView* visible = nullptr;
    // No early exit: the list is in creation order, so the last match is the newest view.
    for (const auto& b : banners_)
        if (b->IsVisible()) visible = b.get();
    overlay_.SetBanner(visible != nullptr, !visible || visible->position_ == AdPosition::Bottom);
}

void AdsClient::BeforeFrame() {
    overlay_.Refresh();
    // A queue moved from is made anew: not on the frames that raise nothing.
    if (pending_.empty()) return;
    // Events raised by a handler go out next frame, as with a real client.
    auto events = std::move(pending_);
    // A moved-from vector has unspecified contents; clearing makes it surely empty before handlers
    // append to it.
    pending_.clear();
    for (auto& event : events)
        event();
}

std::optional<double> AdsClient::SecondsToNextChange() const {
    // Zero asks for a frame right away; an empty optional means nothing is scheduled. With loads
    // due in 0.4 and 0.25 seconds the result is 0.25.
    if (!pending_.empty() || overlay_.VideoShowing()) return 0.0;
    std::optional<double> due;
    for (const auto& b : banners_)
        if (b->loading_) due = std::min(due.value_or(b->loadLeft_), b->loadLeft_);
    if (rewarded_.loading_) due = std::min(due.value_or(rewarded_.loadLeft_), rewarded_.loadLeft_);
    if (due) due = std::max(0.0, *due);
    return due;
}

void AdsClient::Simulate(float frameSeconds) {
    const double dt = frameSeconds;
    // Iterates over a copy, so a change to the list during the loop can't invalidate it.
    for (auto& b : std::vector<std::shared_ptr<BannerView>>(banners_)) {
        if (!b->loading_) continue;
        b->loadLeft_ -= dt;
        // With 0.03 seconds left and frames of 0.02, the first leaves 0.01 and waits; the second
        // reaches -0.01 and finishes the load.
        if (b->loadLeft_ > 0) continue;
        b->loading_ = false;
        if (b->failure_.empty()) {
            b->loaded_ = true;
        } else {
            Log::Warning("AdsClient: banner failed to load: " + b->failure_);
        }
        RefreshBanner();
    }
    if (rewarded_.loading_) {
        rewarded_.loadLeft_ -= dt;
        if (rewarded_.loadLeft_ <= 0) {
            rewarded_.loading_ = false;
            if (rewarded_.failure_.empty()) {
                rewarded_.loaded_ = true;
                // The ad counts as loaded from this point, one BeforeFrame ahead of its event.
                pending_.push_back([this] { rewarded_.OnAdLoaded.Raise(AdEventArgs{}); });
            } else {
                // The message is copied, so a new request made before delivery can't change it.
                AdFailedToLoadEventArgs args{rewarded_.failure_};
                pending_.push_back([this, args] { rewarded_.OnAdFailedToLoad.Raise(args); });
            }
        }
    }
    // Runs last, so what the video's callbacks queue follows a load result from the same step.
    overlay_.Advance(dt);
}

} // namespace engine
