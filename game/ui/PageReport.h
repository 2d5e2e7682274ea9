// What the page around the game hears from a screen: the screen showing and the control with the
// focus for a screen reader, the screen kept on while a level is played, a short vibration on a lost
// life and on a win, and the line that says the player's progress is not being kept. Each screen has
// one; on the desktop the page's side does nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <string>

namespace game {

class GuiGlobal;

class PageReport : public engine::ComponentT<PageReport> {
public:
    static constexpr std::string_view ClassName = "PageReport";

    // The menu's line about storage (hidden while the progress is kept); may be unset.
    engine::Ref<engine::Text> StorageLine;
    // The game screen's controller, on the game screen: its panels name the screen.
    engine::Ref<GuiGlobal> Screen;

    void Update() override;

    // The name of the screen showing now ("Main menu", "Level 3", "Paused", ...).
    std::string ScreenText() const;
    // The name a screen reader gives a control: its label, else its object's name.
    static std::string ControlName(const engine::GameObject& control);

    static constexpr int LifeLostBuzzMs = 60;
    static constexpr int WinBuzzMs = 120;

private:
    void ReportPlay();

    std::string lastScreen_;
    const engine::GameObject* lastFocus_ = nullptr;
    int lives_ = -1;
    bool won_ = false;
};

} // namespace game
