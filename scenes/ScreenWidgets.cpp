// The screens' widget builders.
#include "scenes/ScreenWidgets.h"

#include "game/ui/GuiTutorial.h"
#include "game/ui/OptionsPanel.h"
#include "scenes/ArtNames.h"

namespace scenes::ui {

engine::GameObject& Group(engine::Scene& scene, engine::GameObject* parent, std::string name) {
    return scene.CreateObject(std::move(name), parent);
}

engine::Text& MakeText(engine::Scene& scene, engine::GameObject* parent, std::string name,
                       engine::UiRect rect, std::string text, float fontSize, engine::Color color,
                       bool bold) {
    engine::GameObject& object = scene.CreateObject(std::move(name), parent);
    auto& widget = object.AddComponent<engine::Text>();
    widget.rect = rect;
    widget.text = std::move(text);
    widget.fontSize = fontSize;
    widget.color = color;
    widget.bold = bold;
    widget.raycastTarget = false; // labels never swallow a tap meant for the button below
    return widget;
}

engine::Image& MakeImage(engine::Scene& scene, engine::GameObject* parent, std::string name,
                         engine::UiRect rect, std::string_view sprite, engine::Color color) {
    engine::GameObject& object = scene.CreateObject(std::move(name), parent);
    auto& widget = object.AddComponent<engine::Image>();
    widget.rect = rect;
    widget.sprite = engine::Sprite(std::string(sprite));
    widget.color = color;
    widget.raycastTarget = false;
    return widget;
}

engine::Button& MakeButton(engine::Scene& scene, engine::GameObject* parent, std::string name,
                           engine::UiRect rect, std::string label, std::string_view sprite,
                           engine::Color color) {
    engine::GameObject& object = scene.CreateObject(std::move(name), parent);
    auto& widget = object.AddComponent<engine::Button>();
    widget.rect = rect;
    widget.label = std::move(label);
    widget.sprite = engine::Sprite(std::string(sprite));
    widget.color = color;
    return widget;
}

engine::GameObject& MakePanel(engine::Scene& scene, std::string name, float cardHeight, float& cardTop) {
    engine::GameObject& root = scene.CreateObject(std::move(name));
    auto& shade = root.AddComponent<engine::Image>();
    shade.rect = {0, 0, CanvasWidth, CanvasHeight};
    shade.color = Shade;
    shade.raycastTarget = true;
    cardTop = (CanvasHeight - cardHeight) / 2;
    // The card's picture is slightly translucent (it also serves the HUD bar); a second one beneath it
    // keeps the map or a moving ball from showing through the panel's text.
    const engine::UiRect card{60, cardTop, CanvasWidth - 120, cardHeight};
    MakeImage(scene, &root, "CardBacking", card, art::Panel, PanelTint);
    MakeImage(scene, &root, "Card", card, art::Panel, PanelTint);
    return root;
}

engine::GameObject& MakeTutorialPanel(engine::Scene& scene) {
    float top = 0;
    engine::GameObject& panel = MakePanel(scene, "Tutorial", 940, top);
    auto& tutorial = panel.AddComponent<game::GuiTutorial>();
    MakeText(scene, &panel, "Title", {60, top + 36, 600, 80}, "How to play", 56, Ink, true);
    // Touch, mouse, keys and a controller, each in its own words.
    const char* lines[] = {
        "Steer: Left/Right or A/D, the D-pad,",        "the stick, or drag with finger or mouse.",
        "Launch: Space, the A button, or tap",         "the middle button at the bottom.",
        "Pause: P, Esc, Start or the top button.",     "Menus: arrows or D-pad, Return or A",
        "to press, Esc or B to go back. M: mute.",     "Break every block to win a level; hit",
        "star blocks for stars. Catch coins, hearts,", "speed and balls. Dodge broken hearts!",
    };
    float y = top + 128;
    int index = 1;
    for (const char* line : lines) {
        MakeText(scene, &panel, "Line" + std::to_string(index++), {80, y, 560, 56}, line, 30, Ink)
            .shrinkToFit = true;
        y += 64;
    }
    engine::Button& close = MakeButton(scene, &panel, "ButtonClose", {210, top + 800, 300, 100}, "Got it",
                                       art::ButtonFace, Primary);
    close.Wire(tutorial, &game::GuiTutorial::Close, "Close");
    close.cancel = true;
    panel.SetActive(false);
    return panel;
}

engine::GameObject& MakeOptionsPanel(engine::Scene& scene) {
    float top = 0;
    engine::GameObject& panel = MakePanel(scene, "Options", 900, top);
    auto& options = panel.AddComponent<game::OptionsPanel>();
    options.OnColor = Primary;
    options.OffColor = Secondary;
    MakeText(scene, &panel, "Title", {60, top + 36, 600, 80}, "Options", 56, Ink, true);

    // A loudness row: its name and value, - and + beside a bar that fills with the value.
    auto slider = [&](const std::string& name, float y, void (game::OptionsPanel::*down)(),
                      void (game::OptionsPanel::*up)(), const char* downName, const char* upName) {
        // Wide enough for the longest value ("Effects 100") at one size, and clear of the focus frame
        // of the - beside it.
        engine::Text& label = MakeText(scene, &panel, name + "Label", {80, y, 204, 80}, name, 32, Ink, true);
        label.align = engine::TextAlign::Left;
        MakeButton(scene, &panel, std::string("Button") + name + "Down", {300, y, 80, 80}, "-",
                   art::ButtonFace, Secondary)
            .Wire(options, down, downName);
        MakeImage(scene, &panel, name + "Track", {390, y + 24, options.BarWidth, 32}, art::ButtonFace, Muted);
        engine::Image& fill = MakeImage(scene, &panel, name + "Fill", {390, y + 24, options.BarWidth, 32},
                                        art::ButtonFace, Primary);
        MakeButton(scene, &panel, std::string("Button") + name + "Up", {550, y, 80, 80}, "+", art::ButtonFace,
                   Secondary)
            .Wire(options, up, upName);
        return std::pair<engine::Text*, engine::Image*>{&label, &fill};
    };
    auto [musicText, musicFill] = slider("Music", top + 150, &game::OptionsPanel::MusicDown,
                                         &game::OptionsPanel::MusicUp, "MusicDown", "MusicUp");
    options.MusicText = *musicText;
    options.MusicFill = *musicFill;
    auto [effectsText, effectsFill] = slider("Effects", top + 260, &game::OptionsPanel::EffectsDown,
                                             &game::OptionsPanel::EffectsUp, "EffectsDown", "EffectsUp");
    options.EffectsText = *effectsText;
    options.EffectsFill = *effectsFill;

    // A switch row: its name, and a button that reads On or Off.
    auto toggle = [&](const std::string& object, const char* name, float y,
                      void (game::OptionsPanel::*flip)(), const char* flipName) -> engine::Button& {
        engine::Text& label =
            MakeText(scene, &panel, object + "Label", {80, y, 360, 80}, name, 32, Ink, true);
        label.align = engine::TextAlign::Left;
        engine::Button& button = MakeButton(scene, &panel, "Button" + object, {470, y, 160, 80}, "Off",
                                            art::ButtonFace, Secondary);
        button.Wire(options, flip, flipName);
        return button;
    };
    options.MuteToggle = toggle("Mute", "Mute (M)", top + 380, &game::OptionsPanel::ToggleMute, "ToggleMute");
    options.FullscreenToggle = toggle("Fullscreen", "Fullscreen (F11)", top + 480,
                                      &game::OptionsPanel::ToggleFullscreen, "ToggleFullscreen");

    // The controls, in one place for every way of playing.
    const char* lines[] = {
        "Keys: Left/Right or A/D steer, Space launches,",
        "P or Esc pauses, arrows and Return for menus.",
        "Controller: stick or D-pad, A launches and",
        "presses, B goes back, Start pauses.",
    };
    float y = top + 590;
    int index = 1;
    for (const char* line : lines) {
        MakeText(scene, &panel, "Controls" + std::to_string(index++), {80, y, 560, 40}, line, 26, Ink)
            .shrinkToFit = true;
        y += 42;
    }
    engine::Button& close = MakeButton(scene, &panel, "ButtonClose", {210, top + 776, 300, 96}, "Close",
                                       art::ButtonFace, Primary);
    close.Wire(options, &game::OptionsPanel::Close, "Close");
    close.cancel = true;
    panel.SetActive(false);
    return panel;
}

} // namespace scenes::ui
