// The Controls panel, its binding controls, and the texts that show the keys in force.
#include "game/ui/ControlsPanel.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Focus.h"
#include "game/ui/Controls.h"
#include "game/ui/PanelSteps.h"

namespace game {

namespace {
// Runs a rebind in two steps: a BindButton hands its action and device to StartCapture, which
// records them and leaves a callback with the focus navigator; the key that arrives goes to Taken,
// which binds it or shows why not. The waiting action's id is the shared state, empty while
// nothing is awaited, and Refresh reads it to label the buttons. KeysInForce fills the brace
// tokens of its template through the same key lookup.
std::string Joined(const std::vector<std::string>& keys, std::string_view between) {
    std::string text;
    for (const std::string& key : keys) {
        if (!text.empty()) text += between;
        text += controls::KeyName(key);
    }
    return text;
}
} // namespace

void BindButton::Capture() {
    if (ControlsPanel* panel = Panel.TryGet()) panel->StartCapture(Action, Pad);
}

void ControlsPanel::OnActiveChanged(bool activeInHierarchy) {
    // Closed while waiting (the scene left, the panel hidden): the next key is the game's again.
    if (activeInHierarchy || waitingAction_->empty()) return;
    waitingAction_->clear();
    if (engine::FocusNavigator* navigator = engine::Navigator()) navigator->StopCapture();
}

void ControlsPanel::Open() {
    PostSoundButton(*this);
    gameObject().SetActive(true);
    ShowMessage("Press a control, then the key or button for it.");
    Refresh();
}

void ControlsPanel::Close() {
    PostSoundButton(*this);
    gameObject().SetActive(false);
}

void ControlsPanel::Defaults() {
    PostSoundButton(*this);
    controls::RestoreDefaults();
    ShowMessage("Every control is back to its default.");
    Refresh();
}

void ControlsPanel::StartCapture(const std::string& action, bool pad) {
    engine::FocusNavigator* navigator = engine::Navigator();
    const controls::Action* known = controls::Find(action);
    if (!navigator || !known) return;
    PostSoundButton(*this);
    waitingAction_ = action;
    waitingPad_ = pad;
    ShowMessage(std::string(pad ? "Press a controller button for " : "Press a key for ") +
                std::string(known->name) + " (Esc: keep it).");
    // The callback holds a Ref and looks the panel up when the key comes, so a panel gone by then
    // is skipped, not reached through a stale pointer.
    navigator->CaptureNextPress([self = engine::Ref<ControlsPanel>(*this)](const std::string& key) {
        if (ControlsPanel* panel = self.TryGet()) panel->Taken(key);
    });
    Refresh();
}

void ControlsPanel::Taken(const std::string& key) {
    // Both values are copied before the clear: Bind and the messages still need the action's id,
    // while the Refresh at the end must already find no control waiting.
    const std::string action = waitingAction_;
    const bool pad = waitingPad_;
    waitingAction_->clear();
    const controls::Action* known = controls::Find(action);
    if (!known) return;
    // Escape is tested ahead of Bind, so it ends the wait without a binding being tried.
    if (key == "escape") {
        ShowMessage(std::string(known->name) + " is unchanged.");
    } else if (const std::string refused = controls::Bind(action, pad, key); !refused.empty()) {
        ShowMessage(refused);
    } else {
        ShowMessage(std::string(known->name) + ": " + controls::KeyName(key) + ".");
    }
    Refresh();
}

void ControlsPanel::ShowMessage(const std::string& text) {
    if (engine::Text* message = Message.TryGet(); message && message->GetText() != text)
        message->SetText(text);
}

void ControlsPanel::Refresh() {
    gameObject().ForEach([this](engine::GameObject& object) {
        const BindButton* bind = object.GetComponent<BindButton>();
        engine::Button* button = object.GetComponent<engine::Button>();
        if (!bind || !button) return;
        // The device must match too: an action's keyboard and controller controls share one id,
        // and only the pressed one shows the dots.
        const bool waiting = bind->Action == waitingAction_.Value() && bind->Pad == waitingPad_.Value();
        button->label = waiting ? "..." : Joined(controls::KeysOf(bind->Action, bind->Pad), ", ");
    });
}

std::string KeysInForce::Fill(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const size_t open = text.find('{');
        // With no opening brace, npos is passed on, so the one test below covers both cases; a
        // brace left unclosed is copied out as plain text.
        const size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            out += text;
            break;
        }
        out += text.substr(0, open);
        std::string_view token = text.substr(open + 1, close - open - 1);
        // "launch:pad" has ten characters and loses its last four, leaving "launch"; a bare ":pad"
        // fails the length test and is looked up as it stands.
        const bool pad = token.size() > 4 && token.substr(token.size() - 4) == ":pad";
        if (pad) token.remove_suffix(4);
        out += Joined(controls::KeysOf(token, pad), " or ");
        text.remove_prefix(close + 1);
    }
    return out;
}

void KeysInForce::Refresh() {
    engine::Text* text = gameObject().GetComponent<engine::Text>();
    if (!text) return;
    const std::string filled = Fill(Template);
    if (text->GetText() != filled) text->SetText(filled);
}

} // namespace game
