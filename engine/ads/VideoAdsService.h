// The second video service: videos by named placement ("rewardedVideo"), a listener told when a
// placement is ready, when a show starts, and how it finished (failed, skipped, finished). It shares
// the house-ad overlay of the advertising client; a skip control appears after a few seconds.
// Like the client, it reports on the main thread at the start of a frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class VideoAdsListener {
public:
    virtual ~VideoAdsListener() = default;
    virtual void OnVideoAdsReady(const std::string& placementId) = 0;
    virtual void OnVideoAdsError(const std::string& message) = 0;
    virtual void OnVideoAdsStart(const std::string& placementId) = 0;
    virtual void OnVideoAdsFinish(const std::string& placementId, ShowResult result) = 0;
};

class VideoAdsService final : public FrameHook {
public:
    static constexpr double ReadySeconds = 0.5;
    static constexpr double VideoSeconds = 5.0;
    static constexpr double SkipAfterSeconds = 3.0;
    // The placements a game id serves.
    static constexpr std::string_view RewardedPlacement = "rewardedVideo";
    static constexpr std::string_view InterstitialPlacement = "video";
    static constexpr std::string_view BadGameIdLine = "VideoAdsService: invalid game id: ";
    static constexpr std::string_view NotReadyMessage = "Placement not ready: ";

    VideoAdsService();
    ~VideoAdsService() override;
    VideoAdsService(const VideoAdsService&) = delete;
    VideoAdsService& operator=(const VideoAdsService&) = delete;

    // The game id is a text of decimal digits; the placements become ready shortly after.
    void Initialize(const std::string& gameId, bool testMode);
    bool IsInitialized() const { return initialized_; }
    bool TestMode() const { return testMode_; }

    // A listener that is a component is dropped when its object goes; the service holds no ownership.
    void AddListener(Component& owner, VideoAdsListener& listener);

    bool IsReady(std::string_view placementId) const;
    // Shows the placement's video; an unready placement finishes at once as failed (with an error).
    void Show(const std::string& placementId);
    bool IsShowing() const { return showing_; }

    // --- Deterministic control for tests ---
    // The placement's show fails to start (reported as failed).
    void ForceNextShowFailure() { failNextShow_ = true; }
    // Makes a placement ready now (reported next frame).
    void MakeReady(const std::string& placementId);
    // Ends a showing video's countdown at once; and the two ways out of it.
    void FinishVideoNow();
    bool CloseVideo();
    bool SkipVideo();

    void BeforeFrame() override;
    void Simulate(float frameSeconds) override;
    // The placements' readiness, an event for the next frame.
    std::optional<double> SecondsToNextChange() const override;

private:
    struct Entry {
        std::weak_ptr<Component> owner;
        VideoAdsListener* listener;
    };
    void Each(const std::function<void(VideoAdsListener&)>& call);
    void Finished(const std::string& placementId, ShowResult result);

    bool initialized_ = false;
    bool testMode_ = false;
    double readyLeft_ = -1;
    std::set<std::string, std::less<>> ready_;
    std::vector<Entry> listeners_;
    bool showing_ = false;
    bool failNextShow_ = false;
    std::deque<std::function<void()>> pending_;
};

} // namespace engine
