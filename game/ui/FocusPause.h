// Pause on focus loss: when the window loses its focus or the application goes to the background
// during play, the level is paused as if the pause control had been tapped (the pause panel shows and
// stays until the player continues), and the preference store is flushed so no progress is lost if
// the system ends the process in the background.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class FocusPause : public engine::ComponentT<FocusPause> {
public:
    static constexpr std::string_view ClassName = "FocusPause";

    engine::Ref<engine::GameObject> GAME; // the play tree; its level play controller is paused

    void OnApplicationPause(bool paused) override;

    // True while a level is being played: the play tree is active, its controller has started, and
    // no pause, win, loss or reward panel is showing.
    bool LevelRunning() const;
};

} // namespace game
