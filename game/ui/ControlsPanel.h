// The Controls panel (from Options): one row an action, with its keyboard key and its controller
// button; a press on either waits for the key or button to bind, refuses one already taken with a
// message, and keeps the choice in the settings file. "Defaults" brings every action back.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <string>

namespace game {

class ControlsPanel;

// One of the panel's key or button controls: pressed, it asks the panel to wait for a binding.
class BindButton : public engine::ComponentT<BindButton> {
public:
    static constexpr std::string_view ClassName = "BindButton";

    std::string Action; // the action's id ("launch")
    bool Pad = false;   // the controller button rather than the keyboard key
    engine::Ref<ControlsPanel> Panel;

    void Capture();
};

class ControlsPanel : public engine::ComponentT<ControlsPanel> {
public:
    static constexpr std::string_view ClassName = "ControlsPanel";

    engine::Ref<engine::Text> Message; // what the panel waits for, or why a key was refused

    void Start() override { Refresh(); }
    void Update() override { Refresh(); }
    void OnActiveChanged(bool activeInHierarchy) override;

    void Open();
    void Close();
    void Defaults();
    void StartCapture(const std::string& action, bool pad);
    // The bound keys on every row's controls (and "..." on the one waiting).
    void Refresh();

    // Whether a binding is being waited for, and for which control.
    const std::string& WaitingFor() const { return waitingAction_; }
    bool WaitingForPad() const { return waitingPad_; }

private:
    void Taken(const std::string& key);
    void ShowMessage(const std::string& text);
    engine::Fresh<std::string> waitingAction_;
    engine::Fresh<bool> waitingPad_{false};
};

// A text that shows the keys in force: its template's "{launch}" becomes "Space" (the keyboard
// keys, "Left or A"), "{launch:pad}" becomes "A button". The tutorial's and the options' lines.
class KeysInForce : public engine::ComponentT<KeysInForce> {
public:
    static constexpr std::string_view ClassName = "KeysInForce";

    std::string Template;

    void Start() override { Refresh(); }
    void Update() override { Refresh(); }
    void Refresh();
    static std::string Fill(std::string_view text);
};

} // namespace game
