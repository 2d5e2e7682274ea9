// The house ads on screen: the banner strip and the countdown "video" built from engine widgets.
#include "engine/ads/AdOverlay.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Pointer.h"

#include <cmath>
#include <string>

namespace engine {

namespace {

constexpr Color White{255, 255, 255, 255};
constexpr Color Gold{255, 205, 70, 255};
constexpr Color Pale{200, 210, 255, 255};

Text& AddText(Scene& scene, GameObject& parent, std::string name, UiRect rect, std::string text, float size,
              Color colour, bool bold) {
    GameObject& o = scene.CreateObject(std::move(name), &parent);
    Text& t = o.AddComponent<Text>();
    t.rect = rect;
    t.text = std::move(text);
    t.fontSize = size;
    t.color = colour;
    t.bold = bold;
    // Labels take no taps, so a press on one goes on to the picture or button it is drawn over.
    t.raycastTarget = false;
    return t;
}

// One copy for the whole program, made on first use, so the game can set it before an overlay
// exists. The builders copy its strings into widgets, so a later change shows only in trees built
// after it.
AdOverlay::HouseAd& HouseAdCopy() {
    static AdOverlay::HouseAd ad;
    return ad;
}

// A weak handle can still lock while its object waits to be destroyed. Such an object counts as
// gone here, so Refresh builds a new tree instead of keeping one about to vanish.
bool Alive(const std::weak_ptr<GameObject>& o) {
    auto p = o.lock();
    return p && !p->IsDestroyPending();
}

} // namespace

void AdOverlay::SetHouseAd(HouseAd ad) {
    HouseAdCopy() = std::move(ad);
}

const AdOverlay::HouseAd& AdOverlay::CurrentHouseAd() {
    return HouseAdCopy();
}

void AdOverlay::KeepOnTop(GameObject& root) {
    const auto& roots = root.OwnerScene().Roots();
    // Going under the last root and back out puts the tree at the end of the list: roots ad, A, B
    // become A, B, then A, B, ad. A tree already last is left alone.
    if (!roots.empty() && roots.back().get() != &root) {
        // Re-append as the last root: drawn last, hit first.
        root.SetParent(roots.back().get(), false);
        root.SetParent(nullptr, false);
    }
}

// The handle is emptied at once, even if the object lingers until its destruction, so the caller
// can build a replacement straight away.
void AdOverlay::Remove(std::weak_ptr<GameObject>& object) {
    if (auto p = object.lock(); p && !p->IsDestroyPending()) Runtime::Get().Destroy(*p);
    object.reset();
}

void AdOverlay::SetBanner(bool visible, bool bottom) {
    if (visible == bannerVisible_ && bottom == bannerBottom_) return;
    bannerVisible_ = visible;
    bannerBottom_ = bottom;
    Refresh();
}

void AdOverlay::BuildBanner() {
    Scene& scene = Runtime::Get().CurrentScene();
    GameObject& root = scene.CreateObject(std::string(BannerName));
    Image& strip = root.AddComponent<Image>();
    strip.rect = bannerBottom_ ? BannerBottomRect : BannerTopRect;
    strip.sprite = Sprite(std::string(BannerArt));
    const HouseAd& ad = CurrentHouseAd();
    AddText(scene, root, "AdLabel", {8, 6, 60, 30}, ad.mark, 22, Pale, true);
    AddText(scene, root, "AdHeadline", {70, 8, 580, 56}, ad.headline, 44, Gold, true);
    AddText(scene, root, "AdLine", {70, 62, 580, 40}, ad.bannerLine, 28, White, false);
    banner_ = root.shared_from_this();
    // The strip's rectangle is set only while building, so the side used is noted here; Refresh
    // compares it with the side wanted and rebuilds on a difference.
    bannerAtBottomBuilt_ = bannerBottom_;
}

bool AdOverlay::StartVideo(Video video) {
    // A refused video is dropped without either of its callbacks being called.
    if (videoShowing_) return false;
    video_ = std::move(video);
    videoShowing_ = true;
    remaining_ = std::max(0.0, video_.seconds);
    elapsed_ = 0;
    countdownEnded_ = false;
    // The timing fields must be set before this, because building the tree already reads them for
    // the countdown text and the buttons.
    Refresh();
    // A video of zero or negative length has its countdown ended within this call, so
    // onCountdownEnd runs before StartVideo returns and the close control is there from the start.
    if (remaining_ <= 0) Advance(0);
    return true;
}

void AdOverlay::BuildVideo() {
    Scene& scene = Runtime::Get().CurrentScene();
    GameObject& root = scene.CreateObject(std::string(VideoName));
    Image& back = root.AddComponent<Image>();
    back.rect = {0, 0, 720, 1280};
    back.sprite = Sprite(std::string(VideoArt));
    back.raycastTarget = true; // nothing under the video takes a tap

    const HouseAd& ad = CurrentHouseAd();
    AddText(scene, root, "AdLabel", {30, 40, 200, 50}, ad.mark, 34, Pale, true);
    if (!ad.logoLook.empty()) {
        GameObject& logo = scene.CreateObject("AdLogo", &root);
        Image& logoImage = logo.AddComponent<Image>();
        logoImage.rect = {110, 300, 500, 300};
        logoImage.sprite = Sprite(ad.logoLook);
        logoImage.raycastTarget = false;
    }
    AddText(scene, root, "AdHeadline", {40, 640, 640, 90}, ad.headline, 72, Gold, true);
    AddText(scene, root, "AdLine", {40, 750, 640, 60}, ad.videoLine, 38, White, false);
    AddText(scene, root, "AdLine2", {40, 820, 640, 60}, ad.videoLine2, 38, White, false);
    countdown_ = AddText(scene, root, std::string(CountdownName), {460, 40, 230, 60}, "", 36, White, true)
                     .gameObject()
                     .shared_from_this();

    auto makeButton = [&](std::string_view name, UiRect rect, const std::string& label,
                          void (AdOverlay::*op)()) {
        GameObject& o = scene.CreateObject(std::string(name), &root);
        Button& b = o.AddComponent<Button>();
        b.rect = rect;
        b.label = label;
        b.sprite = Sprite(ad.buttonLook);
        AdOverlay* self = this;
        b.AddListener([self, op] { (self->*op)(); });
        // Escape or the controller's east button closes the video once it may be closed.
        b.cancel = name == CloseName;
        // Both controls start hidden; UpdateVideoWidgets shows each one when its condition holds.
        o.SetActive(false);
        return o.shared_from_this();
    };
    closeButton_ = makeButton(CloseName, {210, 1020, 300, 120}, ad.close, &AdOverlay::CloseTap);
    skipButton_ = makeButton(SkipName, {470, 1140, 220, 90}, ad.skip, &AdOverlay::SkipTap);
    videoRoot_ = root.shared_from_this();
    UpdateVideoWidgets();
}

void AdOverlay::CloseTap() {
    Close();
}
void AdOverlay::SkipTap() {
    Skip();
}

bool AdOverlay::CanSkip() const {
    // Skipping is open from skipAfter until the countdown ends, when Close takes over: with
    // seconds 5 and skipAfter 2, from 2 s up to 5 s. A skipAfter of 0 allows it at once.
    return videoShowing_ && !countdownEnded_ && video_.skipAfter >= 0 && elapsed_ >= video_.skipAfter;
}

void AdOverlay::UpdateVideoWidgets() {
    if (!videoShowing_) return;
    if (auto c = countdown_.lock())
        if (Text* t = c->GetComponent<Text>()) {
            // Rounded up, so 4.2 s left reads "5 s" and the last second reads "1 s" rather than "0
            // s".
            const int left = static_cast<int>(std::ceil(remaining_));
            t->SetText(countdownEnded_ ? "" : std::to_string(left) + " s");
        }
    if (auto b = closeButton_.lock(); b && b->ActiveSelf() != countdownEnded_) b->SetActive(countdownEnded_);
    if (auto s = skipButton_.lock(); s && s->ActiveSelf() != CanSkip()) s->SetActive(CanSkip());
}

void AdOverlay::Advance(double seconds) {
    if (!videoShowing_ || countdownEnded_) return;
    elapsed_ += seconds;
    remaining_ = std::max(0.0, remaining_ - seconds);
    if (remaining_ <= 0) {
        // Set before the callback runs, so a nested Advance or FinishNow returns at the guard and
        // the callback is not called twice for one video.
        countdownEnded_ = true;
        if (video_.onCountdownEnd) video_.onCountdownEnd();
    }
    UpdateVideoWidgets();
}

void AdOverlay::FinishNow() {
    if (!videoShowing_ || countdownEnded_) return;
    // Going through Advance gives the same callback and widget update as a countdown that ran out.
    // The video stays up afterwards, waiting for Close.
    Advance(remaining_ + 1e-9);
    if (!countdownEnded_) {
        remaining_ = 0;
        Advance(0);
    }
}

bool AdOverlay::Close() {
    if (!videoShowing_ || !countdownEnded_) return false;
    EndVideo(End::Watched);
    return true;
}

bool AdOverlay::Skip() {
    if (!CanSkip()) return false;
    EndVideo(End::Skipped);
    return true;
}

void AdOverlay::EndVideo(End end) {
    videoShowing_ = false;
    Remove(videoRoot_);
    closeButton_.reset();
    skipButton_.reset();
    countdown_.reset();
    // The callback is moved out and the state cleared before it is called, so onClosed may start
    // the next video: StartVideo is no longer refused, and replacing video_ does not destroy the
    // function being run.
    auto onClosed = std::move(video_.onClosed);
    video_ = {};
    if (onClosed) onClosed(end);
}

namespace {
bool Overlaps(const UiRect& a, const UiRect& b) {
    // Strict comparisons: rectangles that merely share an edge do not overlap, so a control
    // starting at y 112.5 leaves the top strip free.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool CoversCanvas(const UiRect& r) {
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= 720 && r.y + r.h >= 1280;
}

// A control of the screen under the strip: a button, a text field or a tappable picture (a panel's
// full-screen shade is not one).
bool ControlUnder(const GameObject& object, const UiRect& strip) {
    // An inactive object rules out its whole subtree, so the buttons of a closed panel do not keep
    // the banner away.
    if (!object.ActiveSelf()) return false;
    for (const Widget* w : object.GetComponents<Widget>()) {
        if (!w->raycastTarget) continue;
        const bool control = dynamic_cast<const Button*>(w) || dynamic_cast<const InputField*>(w) ||
                             dynamic_cast<const Image*>(w);
        const UiRect r = CanvasRect(object);
        if (control && !CoversCanvas(r) && Overlaps(r, strip)) return true;
    }
    // Children are searched even when the parent is a full-screen shade, since a panel's own
    // buttons may lie under the strip.
    for (const auto& child : object.Children())
        if (ControlUnder(*child, strip)) return true;
    return false;
}
} // namespace

bool AdOverlay::StripFree() const {
    // This tests the side now asked for, which can differ from the side the present banner was
    // built on.
    const UiRect strip = bannerBottom_ ? BannerBottomRect : BannerTopRect;
    const std::shared_ptr<GameObject> banner = banner_.lock();
    const std::shared_ptr<GameObject> video = videoRoot_.lock();
    for (const auto& root : Runtime::Get().CurrentScene().Roots()) {
        // The overlay's own trees must not count: the video's skip control spans y 1140 to 1230
        // and would reach into the bottom strip, which starts at 1167.5. Roots about to be
        // destroyed no longer hold the space either.
        if (root == banner || root == video || root->IsDestroyPending()) continue;
        if (ControlUnder(*root, strip)) return false;
    }
    return true;
}

void AdOverlay::Refresh() {
    // Objects can only be made outside a scene build; a load in progress rebuilds them next frame.
    // The strip never covers a control: where the screen has one under it (the map's Items button,
    // the play controls), the banner stays off that screen until it has room again.
    if (bannerVisible_ && StripFree()) {
        // Remove empties the handle, so the next line sees no banner and builds one on the new
        // side.
        if (Alive(banner_) && bannerAtBottomBuilt_ != bannerBottom_) Remove(banner_);
        if (!Alive(banner_)) BuildBanner();
        if (auto b = banner_.lock()) KeepOnTop(*b);
    } else {
        // The request in bannerVisible_ is kept, so a later Refresh brings the banner back once
        // the strip is free.
        Remove(banner_);
    }
    if (videoShowing_) {
        // The countdown lives in the overlay, not in the widgets, so a tree rebuilt after a scene
        // load carries on from the time left. The video is raised after the banner and so ends up
        // above it.
        if (!Alive(videoRoot_)) BuildVideo();
        if (auto v = videoRoot_.lock()) KeepOnTop(*v);
    } else {
        Remove(videoRoot_);
    }
}

void AdOverlay::Clear() {
    bannerVisible_ = false;
    videoShowing_ = false;
    video_ = {};
    banner_.reset();
    videoRoot_.reset();
    closeButton_.reset();
    skipButton_.reset();
    countdown_.reset();
}

} // namespace engine
