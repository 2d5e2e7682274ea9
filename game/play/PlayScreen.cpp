// The current game screen, as the play controller sees it.
#include "game/play/PlayScreen.h"

namespace game {

engine::Ref<PlayScreen> PlayScreen::Current;

} // namespace game
