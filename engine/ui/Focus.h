// Keyboard and controller focus over the screen's controls, the way console and desktop games do it:
// one control of the topmost screen or panel has the focus; the arrow keys, the D-pad and the left
// stick move it to the nearest control in that direction; Return, Space and the south button press it;
// Escape and the east button press the screen's back control; a button's own shortcut keys press it
// from anywhere on its screen. The mouse gets a hover highlight of its own.
//
// The topmost screen is the last active root object that covers the whole canvas and takes the
// pointer (a panel's shade, the ad video); with none, every control of the scene takes part. When a
// panel opens, its first control takes the focus; when it closes, the focus goes back to where it was.
//
// A panel that opens by itself over a screen with nothing to focus (a level being played: a win, a
// loss, a pause on focus loss) takes no press at first: a press key that goes down within
// PressGuardSeconds of it, or that was held when it opened, presses nothing there. The Space that
// was meant to launch the ball must not press "Watch video".
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FocusNavigator final : public FrameHook {
public:
    enum class Direction { Up, Down, Left, Right };

    FocusNavigator();
    ~FocusNavigator() override;
    FocusNavigator(const FocusNavigator&) = delete;
    FocusNavigator& operator=(const FocusNavigator&) = delete;

    static constexpr double PressGuardSeconds = 0.5;

    // Step 1 of the frame: acts on the key presses that came in since the last frame.
    void BeforeFrame() override;
    void SceneUnloading() override;

    // Acts on one key press (normalized name, as Input keeps it). True when the press was used: the
    // key is then held back from the game until it is released.
    bool HandlePress(std::string_view key);

    // The control that has the focus now, settled for the current screen (null: nothing to focus).
    GameObject* Focused();
    // Whether the focus highlight shows: after keys or a controller moved or used it, not after the
    // pointer.
    bool FocusVisible() const { return visible_; }
    void SetFocus(GameObject* object);
    // The control of the screen below the panels that has the focus when no panel is up: now when
    // none is, or when the panel above closes.
    void SetScreenFocus(GameObject* object);
    void Move(Direction direction);
    void Next(int step); // Tab order: scene order, wrapping
    void Activate();
    bool Back();

    // The keys that press the focused control and that go back (normalized names, as Input keeps
    // them). The game may rebind them; Escape always goes back as well, so no binding locks one in.
    void SetPressKeys(std::vector<std::string> keys) { pressKeys_ = std::move(keys); }
    void SetBackKeys(std::vector<std::string> keys);
    const std::vector<std::string>& PressKeys() const { return pressKeys_; }
    const std::vector<std::string>& BackKeys() const { return backKeys_; }

    // The next key press, whatever it is, goes to `onPress` instead of acting (a controls screen
    // waiting for the key to bind). Keys already held when the wait starts are not taken for it.
    void CaptureNextPress(std::function<void(const std::string& key)> onPress);
    void StopCapture();
    bool Capturing() const { return static_cast<bool>(capture_); }

    // A key that acts on every screen (M mutes), unless a text field has the keyboard.
    void SetGlobalShortcut(std::string key, std::function<void()> action);

    // The control under the mouse (hover highlight), when it is one that can be pressed.
    GameObject* Hovered();
    void Hover(GameObject* object);
    // A pointer press: the highlight goes until keys are used again.
    void PointerUsed();
    // A pointer press on a control: a text field it lands on has the focus from then on.
    void PointerPressed(GameObject& object);
    // A pointer released on a control: a panel it opens is the player's choice, not a surprise.
    void PointerReleased();
    // Whether a press key would be held back now by the guard of a panel that opened by itself.
    bool PressGuarded(std::string_view key) const;

    // The root of the topmost screen, or null when the whole scene takes part.
    GameObject* ScopeRoot();
    // The controls the focus can rest on, in scene order.
    std::vector<GameObject*> Candidates();
    static bool CanTakeFocus(const GameObject& object);

private:
    void Settle();
    void Focus(GameObject* object, bool fromKeys);
    GameObject* Cancel();
    bool Shortcut(std::string_view key);
    bool Act(std::string_view key);
    void Opened(bool overPlay);
    bool IsPressKey(std::string_view key) const;
    void NoteDeliberate();

    std::weak_ptr<GameObject> focused_;
    std::weak_ptr<GameObject> hovered_;
    std::weak_ptr<GameObject> scope_;
    bool scopeIsWhole_ = true;
    bool settledOnce_ = false;
    std::weak_ptr<GameObject> returnTo_; // the focus of the whole screen while a panel is up
    bool visible_ = false;
    // The guard of a panel that opened by itself: until when, and the press keys held at that moment.
    double guardUntil_ = -1;
    std::vector<std::string> heldAtOpen_;
    uint64_t lastDeliberateFrame_ = 0;
    std::function<void(const std::string&)> capture_;
    std::vector<std::string> heldAtCapture_;
    bool deliberateSeen_ = false;
    std::vector<std::pair<std::string, std::function<void()>>> globals_;
    std::vector<std::string> pressKeys_{"return", "keypad enter", "space", "gamepada"};
    std::vector<std::string> backKeys_{"escape", "gamepadb", "gamepadback", "ac back"};
};

// The focus navigator of the current runtime, when the game uses one.
FocusNavigator* Navigator();

} // namespace engine
