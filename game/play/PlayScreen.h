// What the play controller needs of the game screen around it: the level chosen on the map, and the
// reward panel to put away once a reward is taken. The screen's controller (game::GuiGlobal, in
// game/ui, which sits above play) is the one screen; it makes itself the current one when it starts.
#pragma once

#include "engine/core/Ref.h"

#include <cstdint>

namespace game {

class PlayScreen {
public:
    // The screen of the current "Game" scene; set when it starts, never cleared.
    static engine::Ref<PlayScreen> Current;

    virtual int32_t ChosenLevel() const = 0;
    virtual void HideRewardPanel() = 0;

protected:
    PlayScreen() = default;
    PlayScreen(const PlayScreen&) = default;
    PlayScreen& operator=(const PlayScreen&) = default;
    ~PlayScreen() = default;
};

} // namespace game
