// The game's bot, as the game gave it.
#include "engine/automation/Bot.h"

#include <utility>

namespace engine {

namespace {
std::function<Bot&()>& Given() {
    static std::function<Bot&()> bot;
    return bot;
}
} // namespace

void SetBot(std::function<Bot&()> bot) {
    Given() = std::move(bot);
}

Bot* CurrentBot() {
    return Given() ? &Given()() : nullptr;
}

} // namespace engine
