// The game as the engine sees it: the names and measures it needs, taken from their owners.
#include "scenes/Identity.h"

#include "engine/ads/AdOverlay.h"
#include "engine/render/View.h"
#include "engine/window/DeviceInput.h"
#include "engine/window/Window.h"
#include "game/actors/PlayerController.h"
#include "game/play/PlayNames.h"
#include "scenes/Art.h"
#include "scenes/ArtNames.h"
#include "scenes/MainScene.h"
#include "scenes/PlayLayout.h"

#include <string>

namespace scenes {

engine::ProductNames Product() {
    return {std::string(GameTitle), "tavrune-blocks", "Tavrune"};
}

void GiveEngineTheGame() {
    engine::Window::SetIdentity(std::string(GameTitle), std::string(art::Ball));
    // The game opens on the menu: its colours and the logo's wall show while the menu is painted.
    engine::Window::SetSplash(MenuSplash(MenuLogoRect.x, MenuLogoRect.y, MenuLogoRect.w, MenuLogoRect.h));

    engine::AdOverlay::HouseAd ad;
    ad.headline = GameTitle;
    ad.bannerLine = "Break every block. Earn every star.";
    ad.videoLine = "56 cells. 3 stars. One paddle.";
    ad.videoLine2 = "How far can you go?";
    ad.logoLook = art::Logo;
    ad.buttonLook = art::ButtonFace;
    engine::AdOverlay::SetHouseAd(std::move(ad));

    engine::SetCameraFraming({0.0f, layout::CameraCenterY, layout::CameraViewHeight});
    game::Autoplay::SetGameField(AutoplayField());
    engine::SetBot([]() -> engine::Bot& { return engine::Runtime::Get().Service<game::Autoplay>(); });
    engine::DeviceInput::SetDragAxis(game::PlayerController::DragAxis);
}

game::Autoplay::Field AutoplayField() {
    game::Autoplay::Field field;
    field.paddleTag = game::names::TagPlayer;
    field.ballTag = game::names::TagBall;
    field.wallX = layout::WallInnerX;
    field.topY = layout::TopInnerY;
    field.paddleLimit = game::PlayerController::ClampX;
    return field;
}

} // namespace scenes
