// The options panel's controls on the engine's settings.
#include "game/ui/OptionsPanel.h"

#include "engine/core/Runtime.h"
#include "engine/store/Settings.h"
#include "game/ui/PanelSteps.h"

#include <string>

namespace game {

namespace {
// Connects the panel's controls to the engine's settings service. A press changes the settings and
// leaves the widgets alone; Refresh, run at start and on every update, copies the settings into
// texts, bars and toggles. Data thus flows one way, and a new control needs both a handler and a
// line in Refresh.
engine::Settings& Kept() {
    return engine::Runtime::Get().Service<engine::Settings>();
}

// Set takes the whole group of values, so the change is made on a copy of the current ones and the
// other settings keep theirs.
template <class Change> void Adjust(Change change) {
    engine::SettingsValues values = Kept().Values();
    change(values);
    Kept().Set(values);
}

void ShowBar(const engine::Ref<engine::Image>& fill, int percent, float full) {
    // With a full width of 150, 80 percent gives 150 * 80 / 100 = 120. The percent is made a float
    // first, so no fraction is cut off.
    fill.Get().rect.w = full * static_cast<float>(percent) / 100.0f;
}

void ShowText(const engine::Ref<engine::Text>& text, const std::string& value) {
    // Refresh runs every frame, so the text is set only when it differs.
    if (text->GetText() != value) text->SetText(value);
}

void ShowToggle(const engine::Ref<engine::Button>& toggle, bool on, engine::Color onColor,
                engine::Color offColor) {
    engine::Button& button = toggle.Get();
    button.label = on ? "On" : "Off";
    button.color = on ? onColor : offColor;
}
} // namespace

void ToggleMuteSetting() {
    Adjust([](engine::SettingsValues& v) { v.muted = !v.muted; });
}

void OptionsPanel::Open() {
    PostSoundButton(*this);
    gameObject().SetActive(true);
    // Fills the widgets at once, without waiting for the panel's next update.
    Refresh();
}

void OptionsPanel::Close() {
    PostSoundButton(*this);
    gameObject().SetActive(false);
}

void OptionsPanel::MusicDown() {
    Adjust([](engine::SettingsValues& v) { v.musicVolume -= Step; });
}
void OptionsPanel::MusicUp() {
    Adjust([](engine::SettingsValues& v) { v.musicVolume += Step; });
}
void OptionsPanel::EffectsDown() {
    Adjust([](engine::SettingsValues& v) { v.effectsVolume -= Step; });
    PostSoundButton(*this); // heard at the new loudness
}
void OptionsPanel::EffectsUp() {
    Adjust([](engine::SettingsValues& v) { v.effectsVolume += Step; });
    PostSoundButton(*this);
}
void OptionsPanel::ToggleMute() {
    ToggleMuteSetting();
}
void OptionsPanel::ToggleFullscreen() {
    Adjust([](engine::SettingsValues& v) { v.fullscreen = !v.fullscreen; });
}

void OptionsPanel::ToggleVibration() {
    Adjust([](engine::SettingsValues& v) { v.vibration = !v.vibration; });
}

void OptionsPanel::Refresh() {
    const engine::SettingsValues& v = Kept().Values();
    ShowText(MusicText, "Music " + std::to_string(v.musicVolume));
    ShowText(EffectsText, "Effects " + std::to_string(v.effectsVolume));
    ShowBar(MusicFill, v.musicVolume, BarWidth);
    ShowBar(EffectsFill, v.effectsVolume, BarWidth);
    ShowToggle(MuteToggle, v.muted, OnColor, OffColor);
    ShowToggle(FullscreenToggle, v.fullscreen, OnColor, OffColor);
    // The one control that may be left unset; the texts, bars and other toggles are used without a
    // check.
    if (VibrationToggle) ShowToggle(VibrationToggle, v.vibration, OnColor, OffColor);
}

} // namespace game
