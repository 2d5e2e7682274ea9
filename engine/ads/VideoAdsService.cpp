// The second video service: placement readiness, shows on the shared overlay, listener reports.
#include "engine/ads/VideoAdsService.h"

#include "engine/ads/AdsClient.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>

namespace engine {

// Readiness is kept as a set of placement names, and everything a listener hears is queued as a
// closure in pending_ and run by BeforeFrame, so a call such as Show never reports from inside
// itself. Initialize starts a countdown that Simulate runs down in game time, and at its end both
// placements become ready. Show hands a video to the overlay owned by the AdsClient service, whose
// closing callback clears showing_ and queues the result.
VideoAdsService::VideoAdsService() {
    Runtime::Get().AddHook(this);
}

VideoAdsService::~VideoAdsService() = default; // destroyed with the runtime and its hook list

void VideoAdsService::Initialize(const std::string& gameId, bool testMode) {
    const bool digits = !gameId.empty() && std::all_of(gameId.begin(), gameId.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
    // A refused id leaves the test mode and the initialised flag alone, so a later call with a
    // good id still works.
    if (!digits) {
        Log::Error(std::string(BadGameIdLine) + gameId);
        pending_.push_back(
            [this] { Each([](VideoAdsListener& l) { l.OnVideoAdsError("invalid game id"); }); });
        return;
    }
    testMode_ = testMode;
    // A repeated call updates the test mode only; the countdown is not started again.
    if (initialized_) return;
    initialized_ = true;
    readyLeft_ = ReadySeconds;
}

void VideoAdsService::AddListener(Component& owner, VideoAdsListener& listener) {
    listeners_.push_back({owner.weak_from_this(), &listener});
}

void VideoAdsService::Each(const std::function<void(VideoAdsListener&)>& call) {
    std::erase_if(listeners_, [](const Entry& e) { return e.owner.expired(); });
    // Walk a copy: a listener may add another during its report, which can reallocate listeners_.
    auto listeners = listeners_;
    for (auto& e : listeners) {
        // An earlier listener in the same round may have removed this owner, and the strong
        // reference keeps it alive through its own report.
        std::shared_ptr<Component> owner = e.owner.lock();
        if (!owner) continue;
        Runtime::Guarded(owner.get(), "VideoAdsService report", [&] { call(*e.listener); });
    }
}

bool VideoAdsService::IsReady(std::string_view placementId) const {
    return ready_.find(placementId) != ready_.end();
}

void VideoAdsService::MakeReady(const std::string& placementId) {
    // An already ready placement is not announced twice.
    if (!ready_.insert(placementId).second) return;
    pending_.push_back(
        [this, placementId] { Each([&](VideoAdsListener& l) { l.OnVideoAdsReady(placementId); }); });
}

void VideoAdsService::Finished(const std::string& placementId, ShowResult result) {
    pending_.push_back([this, placementId, result] {
        Each([&](VideoAdsListener& l) { l.OnVideoAdsFinish(placementId, result); });
    });
}

void VideoAdsService::Show(const std::string& placementId) {
    if (showing_) return; // one video at a time; the tap on a second button does nothing
    AdOverlay& overlay = Runtime::Get().Service<AdsClient>().Overlay();
    if (!IsReady(placementId) || failNextShow_ || overlay.VideoShowing()) {
        failNextShow_ = false;
        const std::string message = std::string(NotReadyMessage) + placementId;
        pending_.push_back(
            [this, message] { Each([&](VideoAdsListener& l) { l.OnVideoAdsError(message); }); });
        // Queued after the error, so listeners hear the message first and the failed finish
        // second.
        Finished(placementId, ShowResult::Failed);
        return;
    }
    showing_ = true;
    pending_.push_back(
        [this, placementId] { Each([&](VideoAdsListener& l) { l.OnVideoAdsStart(placementId); }); });
    AdOverlay::Video video;
    video.seconds = VideoSeconds;
    video.skipAfter = SkipAfterSeconds;
    // The callback runs long after Show returns, so it keeps its own copy of the placement id.
    video.onClosed = [this, placementId](AdOverlay::End end) {
        showing_ = false;
        Finished(placementId, end == AdOverlay::End::Watched ? ShowResult::Finished : ShowResult::Skipped);
    };
    overlay.StartVideo(std::move(video));
    // The placement is ready again for the next show (a service refills its placements).
}

void VideoAdsService::FinishVideoNow() {
    if (showing_) Runtime::Get().Service<AdsClient>().Overlay().FinishNow();
}

bool VideoAdsService::CloseVideo() {
    return showing_ && Runtime::Get().Service<AdsClient>().Overlay().Close();
}

bool VideoAdsService::SkipVideo() {
    return showing_ && Runtime::Get().Service<AdsClient>().Overlay().Skip();
}

void VideoAdsService::BeforeFrame() {
    // Take the queue away first: events queued by a listener land in the emptied pending_ and wait
    // for the next frame.
    auto events = std::move(pending_);
    pending_.clear();
    for (auto& event : events)
        event();
}

std::optional<double> VideoAdsService::SecondsToNextChange() const {
    if (!pending_.empty()) return 0.0;
    if (readyLeft_ >= 0) return readyLeft_;
    return std::nullopt;
}

void VideoAdsService::Simulate(float frameSeconds) {
    // Negative means no countdown is running. With frames of 0.25 s, 0.5 falls to 0.25 and then 0,
    // so the second frame makes the placements ready.
    if (readyLeft_ < 0) return;
    readyLeft_ -= frameSeconds;
    if (readyLeft_ > 0) return;
    readyLeft_ = -1;
    MakeReady(std::string(RewardedPlacement));
    MakeReady(std::string(InterstitialPlacement));
}

} // namespace engine
