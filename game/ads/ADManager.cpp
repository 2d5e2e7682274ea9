// The ad manager's registration. The banner operations wait for the advertising client: without it
// there is no banner view to create, show or hide.
#include "game/ads/ADManager.h"

namespace game {

engine::Ref<ADManager> ADManager::instance;

void ADManager::Start() { instance = engine::Ref<ADManager>(*this); }

void ADManager::RequestBanner() {}

void ADManager::HideBanner() {}

} // namespace game
