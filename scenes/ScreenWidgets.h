// Small builders for the screens' widgets, so a scene file reads like the screen it builds: a text
// here, a button there. Rects are canvas units (720 x 1280, origin top-left) relative to the nearest
// widget ancestor.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"

#include <string>
#include <string_view>

namespace scenes::ui {

// The screens' palette.
inline constexpr engine::Color White{255, 255, 255, 255};
inline constexpr engine::Color Ink{40, 36, 70, 255};    // dark text on light panels
inline constexpr engine::Color Gold{255, 206, 84, 255}; // titles and scores
inline constexpr engine::Color Shade{12, 10, 30, 190};  // behind a panel, over the screen
inline constexpr engine::Color PanelTint{250, 246, 255, 255};
inline constexpr engine::Color Primary{56, 158, 86,
                                       255}; // the main action of a screen (white labels read on it)
inline constexpr engine::Color Secondary{96, 140, 230, 255};
// A deeper blue for a control whose label is small (a short button): white reads at 4.5 : 1 on it.
inline constexpr engine::Color SecondaryDeep{64, 100, 200, 255};
inline constexpr engine::Color Muted{150, 150, 175, 255};
// A grey for live controls of lesser weight: white labels read at 4.5 : 1 on it (they do not on Muted).
inline constexpr engine::Color QuietControl{100, 100, 125, 255};
inline constexpr engine::Color Danger{230, 96, 96, 255};
// Gold and red as ink on the light cards: the bright ones above read at barely more than 1 : 1 there.
inline constexpr engine::Color GoldInk{168, 98, 0, 255};
inline constexpr engine::Color DangerInk{190, 44, 44, 255};
// The round close control: its small white cross reads at 4.5 : 1 on it.
inline constexpr engine::Color CloseRed{165, 32, 32, 255};

inline constexpr float CanvasWidth = 720;
inline constexpr float CanvasHeight = 1280;

engine::GameObject& Group(engine::Scene& scene, engine::GameObject* parent, std::string name);

engine::Text& MakeText(engine::Scene& scene, engine::GameObject* parent, std::string name,
                       engine::UiRect rect, std::string text, float fontSize, engine::Color color = White,
                       bool bold = false);

engine::Image& MakeImage(engine::Scene& scene, engine::GameObject* parent, std::string name,
                         engine::UiRect rect, std::string_view sprite, engine::Color color = White);

engine::Button& MakeButton(engine::Scene& scene, engine::GameObject* parent, std::string name,
                           engine::UiRect rect, std::string label, std::string_view sprite,
                           engine::Color color = Primary);

// A panel root covering the screen: a shade that keeps taps from reaching what lies below, and a
// rounded card of the given height centred on it. Children placed on the returned object use canvas
// coordinates; the card's top edge is returned in `cardTop`.
engine::GameObject& MakePanel(engine::Scene& scene, std::string name, float cardHeight, float& cardTop);

// The tutorial panel shared by the menu and the game screen: a root named "Tutorial" carrying a
// GuiTutorial, its close control "ButtonClose" wired to GuiTutorial::Close. Built hidden.
engine::GameObject& MakeTutorialPanel(engine::Scene& scene);

// The options panel shared by the menu and the game screen: a root named "Options" carrying an
// OptionsPanel, with "ButtonMusicDown"/"ButtonMusicUp", "ButtonEffectsDown"/"ButtonEffectsUp",
// "ButtonMute", "ButtonFullscreen" and "ButtonClose". Built hidden.
// It builds the Controls panel ("Bindings", a ControlsPanel) right after it, reached by the options'
// "ButtonControls".
engine::GameObject& MakeOptionsPanel(engine::Scene& scene);

// The Controls panel ("Bindings"): a row "Row-ACTION" an action with "ButtonKey" and "ButtonPad", then
// "ButtonDefaults" and "ButtonClose". Built hidden.
engine::GameObject& MakeControlsPanel(engine::Scene& scene);

} // namespace scenes::ui
