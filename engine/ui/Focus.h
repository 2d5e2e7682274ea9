// Keyboard and controller focus over the screen's controls, the way console and desktop games do it:
// one control of the topmost screen or panel has the focus; the arrow keys, the D-pad and the left
// stick move it to the nearest control in that direction; Return, Space and the south button press it;
// Escape and the east button press the screen's back control; a button's own shortcut keys press it
// from anywhere on its screen. The mouse gets a hover highlight of its own.
//
// The topmost screen is the last active root object that covers the whole canvas and takes the
// pointer (a panel's shade, the ad video); with none, every control of the scene takes part. When a
// panel opens, its first control takes the focus; when it closes, the focus goes back to where it was.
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
    void Move(Direction direction);
    void Next(int step); // Tab order: scene order, wrapping
    void Activate();
    bool Back();

    // A key that acts on every screen (M mutes), unless a text field has the keyboard.
    void SetGlobalShortcut(std::string key, std::function<void()> action);

    // The control under the mouse (hover highlight), when it is one that can be pressed.
    GameObject* Hovered();
    void Hover(GameObject* object);
    // A pointer press: the highlight goes until keys are used again.
    void PointerUsed();
    // A pointer press on a control: a text field it lands on has the focus from then on.
    void PointerPressed(GameObject& object);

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

    std::weak_ptr<GameObject> focused_;
    std::weak_ptr<GameObject> hovered_;
    std::weak_ptr<GameObject> scope_;
    bool scopeIsWhole_ = true;
    bool settledOnce_ = false;
    std::weak_ptr<GameObject> returnTo_; // the focus of the whole screen while a panel is up
    bool visible_ = false;
    std::vector<std::pair<std::string, std::function<void()>>> globals_;
};

// The focus navigator of the current runtime, when the game uses one.
FocusNavigator* Navigator();

} // namespace engine
