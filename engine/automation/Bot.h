// A player the engine can hand the controls to, for scripts ("autoplay on"), soak runs and the demo:
// a frame hook that feeds the input in the input phase. The game gives the engine its bot at start-up
// (SetBot); the engine knows nothing of how it plays.
#pragma once

#include "engine/core/Runtime.h"

#include <functional>

namespace engine {

class Bot : public FrameHook {
public:
    // Turning it off releases whatever it holds at once.
    virtual void Enable(bool on) = 0;
    virtual bool Enabled() const = 0;
};

// The game's bot of the current runtime (made on first use), given as a function so each runtime gets
// its own. With none given there is no bot: CurrentBot() is null and "autoplay" has nothing to run.
void SetBot(std::function<Bot&()> bot);
Bot* CurrentBot();

} // namespace engine
