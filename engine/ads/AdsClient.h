// The advertising client the game talks to, as an engine service of our own: banner views and one
// shared rewarded-video object, serving house ads drawn by the engine. It behaves like a mobile ad
// client: loads finish asynchronously after a short game-time delay, every event is delivered on the
// main thread at the start of a frame, and ad-unit ids must be in the ad network's
// "ca-app-pub-<16 digits>/<10 digits>" form (anything else fails to load with a message).
#pragma once

#include "engine/ads/AdOverlay.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A request for an ad: no targeting or options in this game.
struct AdRequest {};

// Data of the loaded and closed events: nothing more than that they happened.
struct AdEventArgs {};

struct AdSize {
    int width = 0; // phone points
    int height = 0;
    static constexpr AdSize Banner() { return {320, 50}; }
    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom };

// Data of the failed-to-load event.
struct AdFailedToLoadEventArgs {
    std::string Message;
};

// Data of the rewarded event: what the ad unit grants.
struct Reward {
    std::string Type;
    double Amount = 0;
};

// A list of handlers, each tied to the component that subscribed: a handler whose component is gone
// is dropped, so a manager of a scene that was left is never called.
template <class... Args> class AdEvent {
public:
    using Handler = std::function<void(Args...)>;
    void Subscribe(Component& owner, Handler handler) {
        // Handlers of gone components go here too, not only when the event is raised: an event that is
        // never raised (no video watched) would otherwise keep one entry, and through its weak
        // reference the memory of one gone component, for every scene ever visited.
        std::erase_if(handlers_, [](const Entry& e) { return e.owner.expired(); });
        handlers_.push_back({owner.weak_from_this(), std::move(handler)});
    }
    // Every handler held, live or not (for tests and soak runs).
    size_t Entries() const { return handlers_.size(); }
    size_t LiveHandlers() const {
        size_t n = 0;
        for (const auto& h : handlers_)
            if (!h.owner.expired()) ++n;
        return n;
    }
    void Raise(Args... args) {
        auto handlers = handlers_; // a handler may subscribe more
        for (auto& h : handlers) {
            if (h.owner.expired()) continue;
            std::shared_ptr<Component> owner = h.owner.lock();
            Runtime::Guarded(owner.get(), "AdsClient event", [&] { h.handler(args...); });
        }
        std::erase_if(handlers_, [](const Entry& e) { return e.owner.expired(); });
    }

private:
    struct Entry {
        std::weak_ptr<Component> owner;
        Handler handler;
    };
    std::vector<Entry> handlers_;
};

class AdsClient;

// One banner view: a 320 x 50 strip drawn across the bottom (or top) of the screen while shown.
class BannerView {
public:
    const std::string& AdUnitId() const { return adUnitId_; }
    AdSize Size() const { return size_; }
    AdPosition Position() const { return position_; }
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // Removes the view from the client; every later call on a reference to it finds nothing.
    void Destroy();
    bool IsLoaded() const { return loaded_; }
    bool IsShown() const { return shown_; }
    // Visible: shown and loaded (a banner appears only once it has an ad).
    bool IsVisible() const { return shown_ && loaded_; }

private:
    friend class AdsClient;
    AdsClient* client_ = nullptr;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_ = AdPosition::Bottom;
    bool loading_ = false;
    bool loaded_ = false;
    bool shown_ = false;
    double loadLeft_ = 0;
    std::string failure_;
};

// The client's one rewarded-video object, shared by everyone who asks for it.
class RewardedVideo {
public:
    // Starts loading a video for the ad unit; "loaded" or "failed to load" follows after a short delay.
    void LoadAd(const std::string& adUnitId, const AdRequest& request);
    bool IsLoaded() const { return loaded_; }
    bool IsLoading() const { return loading_; }
    bool IsShowing() const;
    // Plays the loaded video full screen; nothing (and a log line) when none is loaded. A shown video is
    // used up: another needs another load.
    void Show();

    AdEvent<const AdEventArgs&> OnAdLoaded;
    AdEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
    AdEvent<const Reward&> OnAdRewarded;
    AdEvent<const AdEventArgs&> OnAdClosed;

private:
    friend class AdsClient;
    AdsClient* client_ = nullptr;
    std::string adUnitId_;
    bool loading_ = false;
    bool loaded_ = false;
    double loadLeft_ = 0;
    std::string failure_;
};

class AdsClient final : public FrameHook {
public:
    // Game-time seconds a load takes, and how long a video runs before it can be closed.
    static constexpr double LoadSeconds = 0.5;
    static constexpr double VideoSeconds = 5.0;
    static constexpr std::string_view NotInitialisedMessage = "The ad client is not initialised";
    static constexpr std::string_view BadUnitIdMessage = "Invalid ad unit id: ";
    static constexpr std::string_view BadAppIdLine = "AdsClient: invalid application id: ";
    static constexpr std::string_view NotLoadedLine = "AdsClient: no rewarded video loaded to show";
    static constexpr std::string_view BusyLine =
        "AdsClient: another video is on screen; the rewarded video waits";

    AdsClient();
    ~AdsClient() override;
    AdsClient(const AdsClient&) = delete;
    AdsClient& operator=(const AdsClient&) = delete;

    // The application id, "ca-app-pub-<16 digits>~<10 digits>". Loads before a valid one fail.
    void Initialize(const std::string& appId);
    bool IsInitialized() const { return initialized_; }

    // A new banner view owned by the client (until its Destroy).
    Ref<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position);
    std::vector<Ref<BannerView>> Banners() const;
    void DestroyAllBanners();
    // The one rewarded-video object.
    RewardedVideo& Rewarded() { return rewarded_; }

    static bool IsAdUnitId(std::string_view id);
    static bool IsAppId(std::string_view id);

    // --- Deterministic control for tests and scripted runs ---
    // Every load (banner or video) from now on fails with this message, until StopFailingLoads.
    void FailLoadsWith(std::string message) {
        forcedFailure_ = std::move(message);
        hasForcedFailure_ = true;
    }
    void StopFailingLoads() { hasForcedFailure_ = false; }
    // What a watched video grants (the ad unit's reward).
    void SetReward(Reward reward) { reward_ = std::move(reward); }
    const Reward& GetReward() const { return reward_; }
    // Ends a showing video's countdown at once (the close control appears, "rewarded" follows).
    void FinishVideoNow();
    // Closes the showing video as the player's tap on the close control would; false while the
    // countdown runs (it cannot be closed early).
    bool CloseVideo();

    // The overlay shared with the second video service.
    AdOverlay& Overlay() { return overlay_; }

    // FrameHook
    void BeforeFrame() override;
    void Simulate(float frameSeconds) override;
    // A load's end, an event for the next frame; while a video shows, now (its countdown runs).
    std::optional<double> SecondsToNextChange() const override;

private:
    friend class BannerView;
    friend class RewardedVideo;
    std::string TakeFailure(const std::string& adUnitId);
    void VideoEnded(bool watched);
    void RefreshBanner();

    bool initialized_ = false;
    std::vector<std::shared_ptr<BannerView>> banners_;
    RewardedVideo rewarded_;
    Reward reward_{"coins", 10};
    std::string forcedFailure_;
    bool hasForcedFailure_ = false;
    AdOverlay overlay_;
    bool videoShowing_ = false;
    // Events wait here and go out at the start of the next frame, on the main thread.
    std::deque<std::function<void()>> pending_;
};

} // namespace engine
