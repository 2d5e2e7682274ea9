// The screens' widget builders.
#include "scenes/ScreenWidgets.h"

#include "game/ui/GuiTutorial.h"
#include "scenes/ArtNames.h"

namespace scenes::ui {

engine::GameObject& Group(engine::Scene& scene, engine::GameObject* parent, std::string name) {
    return scene.CreateObject(std::move(name), parent);
}

engine::Text& MakeText(engine::Scene& scene, engine::GameObject* parent, std::string name, engine::UiRect rect,
                       std::string text, float fontSize, engine::Color color, bool bold) {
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

engine::Image& MakeImage(engine::Scene& scene, engine::GameObject* parent, std::string name, engine::UiRect rect,
                         std::string_view sprite, engine::Color color) {
    engine::GameObject& object = scene.CreateObject(std::move(name), parent);
    auto& widget = object.AddComponent<engine::Image>();
    widget.rect = rect;
    widget.sprite = engine::Sprite(std::string(sprite));
    widget.color = color;
    widget.raycastTarget = false;
    return widget;
}

engine::Button& MakeButton(engine::Scene& scene, engine::GameObject* parent, std::string name, engine::UiRect rect,
                           std::string label, std::string_view sprite, engine::Color color) {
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
    const char* lines[] = {
        "Slide the paddle with the arrows",
        "at the bottom, or drag the screen.",
        "Tap the middle button to launch.",
        "Break every block to win a level.",
        "Hit the star blocks to earn stars.",
        "Catch coins, hearts, speed and",
        "extra balls. Dodge broken hearts!",
        "Each level you win opens the next.",
    };
    float y = top + 140;
    int index = 1;
    for (const char* line : lines) {
        MakeText(scene, &panel, "Line" + std::to_string(index++), {80, y, 560, 60}, line, 30, Ink);
        y += 72;
    }
    engine::Button& close =
        MakeButton(scene, &panel, "ButtonClose", {210, top + 800, 300, 100}, "Got it", art::ButtonFace, Primary);
    close.Wire(tutorial, &game::GuiTutorial::Close, "Close");
    close.cancel = true;
    panel.SetActive(false);
    return panel;
}

} // namespace scenes::ui
