// What the stand-in ad services put on screen: the house-ad banner strip and the full-screen house-ad
// "video" with its countdown, close and skip controls. Both are object trees of engine widgets kept as
// the last roots of the current scene, so they draw above everything and take the taps; they are built
// again after a scene load (an ad belongs to the platform, not to a scene).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AdOverlay {
public:
    // Object names (scripts click "AdVideo/AdClose" and "AdVideo/AdSkip").
    static constexpr std::string_view BannerName = "AdBanner";
    static constexpr std::string_view VideoName = "AdVideo";
    static constexpr std::string_view CloseName = "AdClose";
    static constexpr std::string_view SkipName = "AdSkip";
    static constexpr std::string_view CountdownName = "AdCountdown";
    // Art names the painter draws.
    static constexpr std::string_view BannerArt = "AdBanner";
    static constexpr std::string_view VideoArt = "AdVideo";
    // The 320 x 50 point banner across the 720-unit canvas width: 2.25 canvas units a point.
    static constexpr UiRect BannerBottomRect{0, 1280 - 112.5f, 720, 112.5f};
    static constexpr UiRect BannerTopRect{0, 0, 720, 112.5f};

    // The house ad's words and pictures: the game gives its own at start-up (SetHouseAd). The
    // platform's words (the "Ad" mark, "Close", "Skip") have defaults.
    struct HouseAd {
        std::string headline;   // the game's name, large
        std::string bannerLine; // one line under it on the banner
        std::string videoLine;  // two lines under it on the video
        std::string videoLine2;
        std::string logoLook;   // the picture on the video ("" none)
        std::string buttonLook; // the face of the close and skip controls
        std::string mark = "Ad";
        std::string close = "Close";
        std::string skip = "Skip";
    };
    static void SetHouseAd(HouseAd ad);
    static const HouseAd& CurrentHouseAd();

    enum class End { Watched, Skipped };
    struct Video {
        double seconds = 5;    // countdown before the close control appears
        double skipAfter = -1; // seconds after which a skip control appears; negative: never
        std::function<void()> onCountdownEnd;
        std::function<void(End)> onClosed;
    };

    AdOverlay() = default;
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // --- Banner strip ---
    void SetBanner(bool visible, bool bottom);
    // Whether the banner was asked for; it is on screen only where no control lies under its strip.
    bool BannerVisible() const { return bannerVisible_; }
    bool StripFree() const;

    // --- Video ---
    // False when a video is already showing (one at a time).
    bool StartVideo(Video video);
    bool VideoShowing() const { return videoShowing_; }
    bool CountdownRunning() const { return videoShowing_ && remaining_ > 0; }
    double Remaining() const { return remaining_; }
    bool CanSkip() const;
    // Ends the countdown at once (tests, scripted runs).
    void FinishNow();
    // The close control: false (nothing happens) while the countdown runs.
    bool Close();
    // The skip control: false when skipping is not allowed (yet).
    bool Skip();

    // Keeps the trees present and on top of the current scene, and runs the countdown.
    void Refresh();
    void Advance(double seconds);
    // Removes the trees (the services are going away).
    void Clear();

private:
    void BuildBanner();
    void BuildVideo();
    void UpdateVideoWidgets();
    void EndVideo(End end);
    void CloseTap();
    void SkipTap();
    static void KeepOnTop(GameObject& root);
    static void Remove(std::weak_ptr<GameObject>& object);

    bool bannerVisible_ = false;
    bool bannerBottom_ = true;
    bool videoShowing_ = false;
    Video video_;
    double remaining_ = 0;
    double elapsed_ = 0;
    bool countdownEnded_ = false;
    std::weak_ptr<GameObject> banner_;
    std::weak_ptr<GameObject> videoRoot_;
    std::weak_ptr<GameObject> closeButton_;
    std::weak_ptr<GameObject> skipButton_;
    std::weak_ptr<GameObject> countdown_;
    bool bannerAtBottomBuilt_ = true;
};

} // namespace engine
