// The main menu controller: reads the configuration (which shows or hides the editor button) and
// offers the menu's entry points: play, level editor, tutorial, quit.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <cstdint>
#include <string>

namespace game {

class MainGui : public engine::ComponentT<MainGui> {
public:
    static constexpr std::string_view ClassName = "MainGui";

    engine::Ref<engine::GameObject> Tutorial; // the menu's tutorial panel
    engine::Ref<engine::Text> Notice;         // says why a level link could not be opened

    void Start() override;

    void PlayGame();
    void LevelEditor();
    void OpenTutorial();
    // Quits when the key "escape" is held at the moment of the call; otherwise does nothing.
    void Quit();
    // The menu's Quit button: a tap quits whatever key is held (a button that worked only while
    // "escape" is held would look broken to the player).
    void QuitGame();

    void LoadCONFIG();
    void ProcessGameDataFromString(const std::string& mapText);
    void SaveCONFIG();

    int32_t LevelEditorValue() const { return LevelEditorNum; }
    int32_t AdsGoogleValue() const { return AdsGoogleNum; }

private:
    void SetLevelEditorButton();
    void OpenStartLink();

    engine::Fresh<int32_t> LevelEditorNum{0};
    engine::Fresh<int32_t> AdsGoogleNum{0};
};

// The menu's own event for quitting: asks MainGui to quit on every frame, so holding "escape" (the
// phone's back key) leaves the game. MainGui itself has no frame callback.
class QuitOnEscape : public engine::ComponentT<QuitOnEscape> {
public:
    static constexpr std::string_view ClassName = "QuitOnEscape";

    engine::Ref<MainGui> Menu;

    void Update() override;
};

} // namespace game
