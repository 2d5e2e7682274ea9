// The options panel, reached from the main menu and the pause panel: music and effects loudness,
// mute, fullscreen, and a line listing the controls. Every change is kept at once in the engine's
// settings file; the panel shows the settings as they are, also after M or F11 changed them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

namespace game {

class OptionsPanel : public engine::ComponentT<OptionsPanel> {
public:
    static constexpr std::string_view ClassName = "OptionsPanel";
    static constexpr int Step = 10; // percent per press of - or +

    engine::Ref<engine::Text> MusicText;   // "Music 80"
    engine::Ref<engine::Image> MusicFill;  // the filled part of the music bar
    engine::Ref<engine::Text> EffectsText; // "Effects 100"
    engine::Ref<engine::Image> EffectsFill;
    float BarWidth = 150; // canvas units of a full bar
    engine::Ref<engine::Button> MuteToggle;
    engine::Ref<engine::Button> FullscreenToggle;
    engine::Ref<engine::Button> VibrationToggle;
    engine::Color OnColor{56, 158, 86, 255};
    engine::Color OffColor{96, 140, 230, 255};

    void Start() override { Refresh(); }
    void Update() override { Refresh(); }

    // Targets of the panel's controls.
    void Open();
    void Close();
    void MusicDown();
    void MusicUp();
    void EffectsDown();
    void EffectsUp();
    void ToggleMute();
    void ToggleFullscreen();
    void ToggleVibration();

    void Refresh();
};

// M anywhere: the mute switch of the settings.
void ToggleMuteSetting();

} // namespace game
