// The main menu: the title, Play, Level Editor (shown or hidden by the configuration), How to play,
// Quit, and the menu's own tutorial panel. The Android back key arrives as "escape" and quits.
#include "scenes/MainScene.h"

#include "game/ads/ADManager.h"
#include "game/ui/ButtonColumn.h"
#include "game/ui/MainGui.h"
#include "game/ui/OptionsPanel.h"
#include "game/ui/ScreenNames.h"
#include "scenes/ArtNames.h"
#include "scenes/Identity.h"
#include "scenes/ScreenWidgets.h"
#include "scenes/Sounds.h"

namespace scenes {

using namespace scenes::ui;

void BuildMainScene(engine::Scene& scene) {
    MakeImage(scene, nullptr, "Background", {0, 0, CanvasWidth, CanvasHeight}, art::MenuBackground);

    engine::GameObject& menu = scene.CreateObject("MainGui");
    auto& controller = menu.AddComponent<game::MainGui>();
    menu.AddComponent<game::QuitOnEscape>().Menu = engine::Ref<game::MainGui>(controller);

    engine::GameObject& gui = Group(scene, nullptr, std::string(game::screen_names::MenuRoot));
    MakeImage(scene, &gui, "Logo", MenuLogoRect, art::Logo);
    MakeText(scene, &gui, "Title", {20, 440, 680, 110}, std::string(GameTitle), 68, Gold, true);
    MakeText(scene, &gui, "Subtitle", {40, 550, 640, 50}, "Break them all!", 36, White);
    // Between the logo and the title: what became of a level link the page was opened with.
    engine::Text& notice = MakeText(scene, &gui, "Notice", {20, 410, 680, 34}, "", 26, Danger, true);
    notice.shrinkToFit = true;
    controller.Notice = notice;

    engine::Button& play =
        MakeButton(scene, &gui, "ButtonPlay", {160, 630, 400, 130}, "Play", art::ButtonFace, Primary);
    play.Wire(controller, &game::MainGui::PlayGame, "PlayGame");
    engine::Button& editor = MakeButton(scene, &gui, std::string(game::screen_names::LevelEditorButton),
                                        {160, 790, 400, 100}, "Level Editor", art::ButtonFace, Secondary);
    editor.Wire(controller, &game::MainGui::LevelEditor, "LevelEditor");
    engine::Button& tutorial = MakeButton(scene, &gui, "ButtonTutorial", {160, 920, 400, 100}, "How to play",
                                          art::ButtonFace, Secondary);
    tutorial.Wire(controller, &game::MainGui::OpenTutorial, "OpenTutorial");
    engine::Button& quit =
        MakeButton(scene, &gui, "ButtonQuit", {160, 1050, 400, 100}, "Quit", art::ButtonFace, Muted);
    quit.Wire(controller, &game::MainGui::QuitGame, "QuitGame");

    // The controls close up when the configuration hides the editor button.
    auto& column = gui.AddComponent<game::ButtonColumn>();
    column.Items = {play, editor, tutorial, quit};
    column.Top = 630; // the lowest control ends clear of the banner strip
    column.Gap = 30;

    controller.Tutorial = MakeTutorialPanel(scene);
    // The options, in the corner above the column.
    engine::GameObject& options = MakeOptionsPanel(scene);
    engine::Button& optionsButton =
        MakeButton(scene, &gui, "ButtonOptions", {500, 36, 196, 84}, "Options", art::ButtonFace, Secondary);
    optionsButton.Wire(options.RequireComponent<game::OptionsPanel>(), &game::OptionsPanel::Open, "Open");
    AddSoundManager(scene);

    // The menu's ad manager: Play hides the banner the game screen's manager put up on the way here.
    auto& ads = scene.CreateObject("ADManager").AddComponent<game::ADManager>();
    ads.appID = game::ADManager::TestAppId;
    ads.bannerID = game::ADManager::TestBannerId;
    ads.rewardedAdID = game::ADManager::TestRewardedId;
}

void RegisterMainScene(engine::Runtime& runtime) {
    runtime.RegisterScene(std::string(game::screen_names::MainScene), BuildMainScene);
}

} // namespace scenes
