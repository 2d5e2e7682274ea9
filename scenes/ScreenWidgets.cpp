// The screens' widget builders.
#include "scenes/ScreenWidgets.h"

#include "game/ui/Controls.h"
#include "game/ui/ControlsPanel.h"
#include "game/ui/GuiTutorial.h"
#include "game/ui/OptionsPanel.h"
#include "scenes/ArtNames.h"

namespace scenes::ui {

using engine::GameObject;

// The group carries no widget, and rects are measured from the nearest widget ancestor, so
// children placed under it keep the coordinates of the widget above the group.
engine::GameObject& Group(engine::Scene& scene, engine::GameObject* parent, std::string name) {
    return scene.CreateObject(std::move(name), parent);
}

// The returned reference is how callers set what has no parameter here, such as `align` and
// `shrinkToFit`.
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
    // Pictures let taps through as well. In a panel the tap on a card therefore falls to the shade
    // behind it, which does take pointers.
    widget.raycastTarget = false;
    return widget;
}

// The button comes back without an action: each caller in this file adds one with `Wire`. Unlike
// the text and image builders, this one leaves `raycastTarget` as the widget sets it.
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
    // The root's rect starts at 0, 0 and spans the canvas, so rects relative to it are canvas
    // coordinates too. Moving the root would shift everything built on the panel.
    shade.rect = {0, 0, CanvasWidth, CanvasHeight};
    shade.color = Shade;
    shade.raycastTarget = true;
    // Centres the card vertically and hands its top edge to the caller. A height of 940 gives
    // (1280 - 940) / 2 = 170, so that card runs from 170 to 1110.
    cardTop = (CanvasHeight - cardHeight) / 2;
    // The card's picture is slightly translucent (it also serves the HUD bar); a second one beneath it
    // keeps the map or a moving ball from showing through the panel's text.
    const engine::UiRect card{60, cardTop, CanvasWidth - 120, cardHeight};
    // Both pictures must share the same rect, and they are made before the caller adds its
    // children, so the panel's text and buttons come later in the tree and lie above them.
    MakeImage(scene, &root, "CardBacking", card, art::Panel, PanelTint);
    MakeImage(scene, &root, "Card", card, art::Panel, PanelTint);
    return root;
}

engine::GameObject& MakeTutorialPanel(engine::Scene& scene) {
    float top = 0;
    // `top` is filled in by this call, so every rect below depends on it having run first.
    engine::GameObject& panel = MakePanel(scene, "Tutorial", 940, top);
    auto& tutorial = panel.AddComponent<game::GuiTutorial>();
    MakeText(scene, &panel, "Title", {60, top + 36, 600, 80}, "How to play", 56, Ink, true);
    // Touch, mouse, keys and a controller, each in its own words.
    // The keys named are the ones in force: "{launch}" is filled in with the launch keys.
    const char* lines[] = {
        "Steer: {steer-left} and {steer-right},",
        "{steer-left:pad} and {steer-right:pad}, the stick, or drag.",
        "Launch: {launch}, {launch:pad}, or tap",
        "the middle button at the bottom.",
        "Pause: {pause}, Esc, {pause:pad} or the top button.",
        "Menus: arrows or D-pad, {press} or {press:pad}",
        "to press, {back} or {back:pad} to go back. M: mute.",
        "Break every block to win a level; hit",
        "star blocks for stars. Catch coins, hearts,",
        "speed and balls. Dodge broken hearts!",
    };
    float y = top + 128;
    int index = 1;
    for (const char* line : lines) {
        engine::Text& text =
            MakeText(scene, &panel, "Line" + std::to_string(index++), {80, y, 560, 56}, line, 30, Ink);
        // Filled-in key names vary in length with the player's bindings, so a line has to shrink
        // to stay within its 560 units.
        text.shrinkToFit = true;
        // Only lines with a placeholder get a `KeysInForce`. The line "the middle button at the
        // bottom." has no brace and stays plain text.
        if (std::string_view(line).find('{') != std::string_view::npos) {
            auto& keys = text.gameObject().AddComponent<game::KeysInForce>();
            // The template keeps the raw line, because `text` holds the filled result and the
            // placeholders can't be recovered from it once the keys change.
            keys.Template = line;
            text.text = game::KeysInForce::Fill(line);
        }
        y += 64;
    }
    engine::Button& close = MakeButton(scene, &panel, "ButtonClose", {210, top + 800, 300, 100}, "Got it",
                                       art::ButtonFace, Primary);
    close.Wire(tutorial, &game::GuiTutorial::Close, "Close");
    // The cancel flag ties Escape to this button, as it does for the pause button in the play
    // tree.
    close.cancel = true;
    // Hidden last, once everything is built and wired. Left active, the full-screen shade would
    // cover the screen and take its taps.
    panel.SetActive(false);
    return panel;
}

namespace {
// The controls in force, in one place for every way of playing; the Controls panel changes them.
void MakeControlsInForce(engine::Scene& scene, engine::GameObject& panel, float y) {
    const char* lines[] = {
        "Keys: {steer-left} / {steer-right} steer, {launch} launches,",
        "{pause} pauses, {press} presses, {back} goes back.",
        "Controller: {launch:pad} launches, {pause:pad} pauses,",
        "{press:pad} presses, {back:pad} goes back.",
    };
    // Each of these lines has placeholders, so the brace check of the tutorial isn't needed here.
    // A line added without any would still get a `KeysInForce`.
    int index = 1;
    for (const char* line : lines) {
        engine::Text& text =
            MakeText(scene, &panel, "Controls" + std::to_string(index++), {80, y, 560, 40}, line, 26, Ink);
        text.shrinkToFit = true;
        auto& keys = text.gameObject().AddComponent<game::KeysInForce>();
        keys.Template = line;
        text.text = game::KeysInForce::Fill(line);
        // Called with 820, the lines start at 820, 862, 904 and 946 and end at 986, 30 units above
        // the buttons at 1016.
        y += 42;
    }
}
} // namespace

engine::GameObject& MakeOptionsPanel(engine::Scene& scene) {
    float top = 0;
    engine::GameObject& panel = MakePanel(scene, "Options", 1000, top);
    auto& options = panel.AddComponent<game::OptionsPanel>();
    options.OnColor = Primary;
    // The switches below are built reading "Off" in `Secondary`, the same colour as `OffColor`, so
    // their first look matches the off state.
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
        // The bar starts 10 units right of the - button and has 160 units before the + at 550, so
        // a `BarWidth` above 160 would run under it. The offset of 24 centres the 32-unit bar in
        // the 80-unit row.
        MakeImage(scene, &panel, name + "Track", {390, y + 24, options.BarWidth, 32}, art::ButtonFace, Muted);
        // The fill has the track's rect and is made after it, so it covers the track. At this
        // point it is full width, whatever the value.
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
        // `object` builds the object names and `name` is what the player reads: "Mute" gives
        // "MuteLabel" and "ButtonMute", while the label says "Mute (M)". Changing the shown text
        // leaves the names that other code looks up intact.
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
    options.VibrationToggle =
        toggle("Vibration", "Vibration", top + 580, &game::OptionsPanel::ToggleVibration, "ToggleVibration");

    MakeControlsInForce(scene, panel, top + 680);
    engine::Button& controlsButton = MakeButton(scene, &panel, "ButtonControls", {90, top + 876, 260, 96},
                                                "Controls", art::ButtonFace, Secondary);
    engine::Button& close = MakeButton(scene, &panel, "ButtonClose", {370, top + 876, 260, 96}, "Close",
                                       art::ButtonFace, Primary);
    close.Wire(options, &game::OptionsPanel::Close, "Close");
    close.cancel = true;
    panel.SetActive(false);

    // Built after the options, so it lies above them.
    engine::GameObject& controls = MakeControlsPanel(scene);
    // The button was made earlier but can only be wired now, since its target is a component of
    // the panel just built.
    controlsButton.Wire(controls.RequireComponent<game::ControlsPanel>(), &game::ControlsPanel::Open, "Open");
    // The caller gets the options panel alone. The Controls panel is a separate root, reached
    // through the button wired above.
    return panel;
}

engine::GameObject& MakeControlsPanel(engine::Scene& scene) {
    float top = 0;
    engine::GameObject& panel = MakePanel(scene, "Bindings", 1000, top);
    auto& controls = panel.AddComponent<game::ControlsPanel>();
    MakeText(scene, &panel, "Title", {60, top + 30, 600, 80}, "Controls", 56, Ink, true);
    MakeText(scene, &panel, "KeysHeading", {290, top + 104, 170, 40}, "Keys", 30, Ink, true);
    MakeText(scene, &panel, "PadHeading", {476, top + 104, 170, 40}, "Controller", 30, Ink, true);
    float y = top + 160;
    for (const game::controls::Action& action : game::controls::Actions()) {
        const std::string id(action.id);
        // The row has no widget, so the rects of its name and buttons are still measured from the
        // panel root, and `y` can be used as it is.
        GameObject& row = Group(scene, &panel, "Row-" + id);
        MakeText(scene, &row, "Name", {76, y, 196, 80}, std::string(action.name), 32, Ink, true).align =
            engine::TextAlign::Left;
        for (bool pad : {false, true}) {
            // The `f` suffixes matter: the choice is made at run time, and an int result would be
            // a narrowing conversion inside the braces, which does not compile.
            engine::Button& button =
                MakeButton(scene, &row, pad ? "ButtonPad" : "ButtonKey", {pad ? 476.0f : 290.0f, y, 170, 80},
                           "", art::ButtonFace, SecondaryDeep);
            auto& bind = button.gameObject().AddComponent<game::BindButton>();
            // Both buttons of a row carry the same action id and differ only in `Pad`, so the pair
            // of id and `Pad` tells which binding a button captures.
            bind.Action = id;
            bind.Pad = pad;
            bind.Panel = engine::Ref<game::ControlsPanel>(controls);
            button.Wire(bind, &game::BindButton::Capture, "Capture");
        }
        y += 96;
    }
    // The message follows the last row, so its place depends on the number of actions. Six rows
    // put it at 882 to 942, clear of the buttons at 1010. A seventh would move it to 978 to 1038,
    // across them.
    engine::Text& message = MakeText(scene, &panel, "Message", {80, y + 6, 560, 60}, "", 28, Ink);
    message.shrinkToFit = true;
    controls.Message = message;
    engine::Button& defaults = MakeButton(scene, &panel, "ButtonDefaults", {90, top + 870, 260, 96},
                                          "Defaults", art::ButtonFace, Secondary);
    defaults.Wire(controls, &game::ControlsPanel::Defaults, "Defaults");
    engine::Button& close = MakeButton(scene, &panel, "ButtonClose", {370, top + 870, 260, 96}, "Close",
                                       art::ButtonFace, Primary);
    close.Wire(controls, &game::ControlsPanel::Close, "Close");
    close.cancel = true;
    panel.SetActive(false);
    return panel;
}

} // namespace scenes::ui
