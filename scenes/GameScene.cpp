// The game screen: the map of level buttons, the play tree, the home and help buttons, and the
// panels (intro, win, loss, pause, tutorial, reward, information), all hidden at start.
#include "scenes/GameScene.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/ads/ADManager.h"
#include "game/ads/VideoOffer.h"
#include "game/play/GameManager.h"
#include "game/play/PlayNames.h"
#include "game/ui/FocusPause.h"
#include "game/ui/GuiGlobal.h"
#include "game/ui/GuiLose.h"
#include "game/ui/GuiPause.h"
#include "game/ui/GuiPlay.h"
#include "game/ui/GuiWin.h"
#include "game/ui/InfoGui.h"
#include "game/ui/MapFocus.h"
#include "game/ui/MapLevelManager.h"
#include "game/ui/MapPages.h"
#include "game/ui/OptionsPanel.h"
#include "game/ui/RewardPanel.h"
#include "game/ui/ScreenNames.h"
#include "scenes/ArtNames.h"
#include "scenes/Content.h"
#include "scenes/PlayTree.h"
#include "scenes/ScreenWidgets.h"
#include "scenes/Sounds.h"

#include <algorithm>
#include <array>
#include <vector>

namespace scenes {

namespace {

using namespace scenes::ui;
using engine::GameObject;
using engine::Ref;
using engine::Scene;

// Indexed from 0 for stars 1 to 3. The panels' star rows and the map's level buttons both read it,
// so a new look here changes both places.
constexpr std::array<std::string_view, 3> EarnedStars = {art::StarEarned1, art::StarEarned2,
                                                         art::StarEarned3};

// The three star pictures of a panel, shown empty, with the earned look of each beside it for the
// panel to show.
template <class Panel> void AddStarRow(Scene& scene, GameObject& root, float y, Panel& panel) {
    // Pointers to the panel's own numbered fields let one loop fill all three, and the template
    // lets GuiPlay and GuiWin share it: a panel type needs Star1 to Star3 and SpriteStar1 to
    // SpriteStar3. The pictures start at x 165, 305 and 445, each 110 wide, so 30 units stay free
    // between neighbours.
    Ref<GameObject>* stars[3] = {&panel.Star1, &panel.Star2, &panel.Star3};
    engine::Sprite* sprites[3] = {&panel.SpriteStar1, &panel.SpriteStar2, &panel.SpriteStar3};
    for (int i = 0; i < 3; ++i) {
        *stars[i] = MakeImage(scene, &root, "Star" + std::to_string(i + 1), {165.0f + i * 140, y, 110, 110},
                              art::StarEmpty)
                        .gameObject();
        *sprites[i] = engine::Sprite(std::string(EarnedStars[i]));
    }
}

// The level number of a panel, centred under a small "Level" caption, whatever its width. Returns the
// number's text.
engine::Text& AddLevelLine(Scene& scene, GameObject& root, float y) {
    // The caption is "LevelLabel" and the number "Level", so a lookup by name can tell them apart.
    // The number starts empty, and the caller must keep the returned text in its panel for it to
    // be filled later.
    MakeText(scene, &root, "LevelLabel", {60, y, 600, 40}, "Level", 32, Ink);
    engine::Text& number = MakeText(scene, &root, "Level", {60, y + 36, 600, 70}, "", 60, GoldInk, true);
    number.shrinkToFit = true;
    return number;
}

// The map grid: five buttons a row, six rows a page, between the title bar and the Items button.
constexpr int MapColumns = 5;
// Must stay a multiple of MapColumns for the last row to be full: 30 / 5 gives rows 0 to 5. The
// last row starts at 190 + 5 * 160 = 990; its buttons end at 1100 and their stars at 1139, just
// above the controls at y 1170. A seventh row would run into them.
constexpr int MapPageSize = 30;
constexpr float MapTop = 190;
constexpr float MapCellWidth = 130;
constexpr float MapCellHeight = 160;

// Logged by BuildRewardPanel when it finds no GameManager to wire its button to.
constexpr std::string_view NoPlayController =
    "Game scene: the play tree has no GameManager; the reward button does nothing";

// Makes one level's cell: an open face and a locked face in the same rectangle, with three stars
// below. Both faces are built here, and MapLevelManager gets a reference to each. Here x and y are
// the corner of the faces, not of the grid cell.
void BuildLevelButton(Scene& scene, GameObject& parent, int level, float x, float y, float size) {
    GameObject& root = scene.CreateObject("Level" + std::to_string(level), &parent);
    auto& button = root.AddComponent<game::MapLevelManager>();
    button.Level_Nro = level;

    engine::Button& play =
        MakeButton(scene, &root, "ButtonPlay", {x, y, size, size}, "", art::LevelButton, Secondary);
    // The click goes to this cell's own component, which knows its level from Level_Nro, so the
    // handler needs no argument.
    play.Wire(button, &game::MapLevelManager::ClickButtonPlay, "ClickButtonPlay");
    button.ButtonPlay = Ref<GameObject>(play.gameObject());
    button.TextLevel =
        MakeText(scene, &play.gameObject(), "TextLevel", {0, 0, size, size}, "", size * 0.45f, White, true);

    GameObject& lock =
        MakeImage(scene, &root, "ButtonLock", {x, y, size, size}, art::LevelButton, Muted).gameObject();
    // A child of the lock face, so it is hidden and shown with it and its rectangle is measured
    // from the face's corner. At size 110 it is 55 by 66 with 27.5 free at the sides and 22 above
    // and below, which centres it.
    MakeImage(scene, &lock, "LockIcon", {size * 0.25f, size * 0.2f, size * 0.5f, size * 0.6f}, art::Lock);
    button.ButtonLock = Ref<GameObject>(lock);

    // Three stars span exactly the button's width. At size 110 each is 33 wide and the gap is (110
    // - 99) / 2 = 5.5, so they start at 0, 38.5 and 77, and the last one ends at 110.
    const float star = size * 0.3f;
    const float gap = (size - 3 * star) / 2;
    Ref<GameObject>* stars[3] = {&button.Star_1, &button.Star_2, &button.Star_3};
    engine::Sprite* sprites[3] = {&button.Sprite_Star1, &button.Sprite_Star2, &button.Sprite_Star3};
    for (int i = 0; i < 3; ++i) {
        // Children of the cell's root and not of a face, so hiding either face leaves the stars as
        // they are.
        engine::Image& image = MakeImage(scene, &root, "Star" + std::to_string(i + 1),
                                         {x + i * (star + gap), y + size + 6, star, star}, art::StarEmpty);
        *stars[i] = Ref<GameObject>(image.gameObject());
        *sprites[i] = engine::Sprite(std::string(EarnedStars[i]));
    }
}

GameObject& BuildMap(Scene& scene) {
    GameObject& map =
        MakeImage(scene, nullptr, "MAPA", {0, 0, CanvasWidth, CanvasHeight}, art::MapBackground).gameObject();
    MakeText(scene, &map, "Title", {140, 50, 440, 90}, "Choose a level", 52, Gold, true);

    // One page holds a 5 x 6 grid; more levels (the editor's own after the packaged ones) go on
    // further pages.
    const int levels = CountPackagedLevels();
    // Division rounded up: 30 levels give 1 page and 31 give 2. With no levels the division gives
    // 0, and max keeps one empty page, so Pages and the "Levels" group still have a first page.
    const int pageCount = std::max(1, (levels + MapPageSize - 1) / MapPageSize);
    // Centres the grid, 5 * 130 = 650 units wide, on the canvas.
    const float left = (CanvasWidth - MapColumns * MapCellWidth) / 2;
    const float size = 110;
    GameObject& grid = Group(scene, &map, "Levels");
    std::vector<Ref<GameObject>> pages;
    for (int page = 0; page < pageCount; ++page) {
        GameObject& pageRoot = Group(scene, &grid, "Page" + std::to_string(page + 1));
        // Levels count from 1, so the first page takes 1 to 30 and the second 31 to 60, cut short
        // at the last level there is.
        for (int level = page * MapPageSize + 1; level <= std::min(levels, (page + 1) * MapPageSize);
             ++level) {
            // Back to a place counted from 0 within the page: level 37 gives slot 6, so column 1
            // and row 1. Its cell starts at left + 130, and (130 - 110) / 2 = 10 more centres the
            // button in it; its top is 190 + 160 = 350.
            const int slot = (level - 1) % MapPageSize;
            const int column = slot % MapColumns, row = slot / MapColumns;
            BuildLevelButton(scene, pageRoot, level,
                             left + static_cast<float>(column) * MapCellWidth + (MapCellWidth - size) / 2,
                             MapTop + static_cast<float>(row) * MapCellHeight, size);
        }
        // Just the first page starts visible. Pages are stored in level order, hidden or not.
        if (page > 0) pageRoot.SetActive(false);
        pages.emplace_back(pageRoot);
    }
    // A single page gets no MapPages component and no arrows, so code that looks for the component
    // must accept that it is absent, as BuildGameScene does.
    if (pageCount > 1) {
        auto& paging = grid.AddComponent<game::MapPages>();
        paging.Pages = pages;
        engine::Button& previous = MakeButton(scene, &map, "ButtonPreviousPage", {40, 1170, 110, 80}, "<",
                                              art::ButtonFace, Secondary);
        previous.Wire(paging, &game::MapPages::PreviousPage, "PreviousPage");
        engine::Button& next =
            MakeButton(scene, &map, "ButtonNextPage", {570, 1170, 110, 80}, ">", art::ButtonFace, Secondary);
        next.Wire(paging, &game::MapPages::NextPage, "NextPage");
        paging.PreviousButton = previous.gameObject();
        paging.NextButton = next.gameObject();
        // Fits the strip between the title, which ends at y 140, and the grid at 190.
        paging.PageText = MakeText(scene, &map, "PageText", {260, 140, 200, 44}, "", 30, White);
    }
    return map;
}

// Shown with the chosen level's number, stars and best score, by its fields. It needs the map and
// the play tree built first, because it keeps a reference to both.
GameObject& BuildIntroPanel(Scene& scene, const Ref<GameObject>& map, const Ref<GameObject>& play) {
    float top = 0;
    // The same top goes to MakePanel and then into the y of each widget, so the panel has to be
    // made before its contents. The offsets must stay under the height given here: the Play button
    // ends at 560 + 130 = 690 of 780.
    GameObject& root = MakePanel(scene, "GuiPlay", 780, top);
    auto& panel = root.AddComponent<game::GuiPlay>();
    MakeText(scene, &root, "Title", {60, top + 40, 600, 60}, "Level", 44, Ink);
    panel.Level = MakeText(scene, &root, "Level", {60, top + 100, 600, 120}, "", 100, GoldInk, true);
    panel.Level->shrinkToFit = true;
    AddStarRow(scene, root, top + 240, panel);
    MakeText(scene, &root, "BestLabel", {60, top + 380, 600, 50}, "Best score", 34, Ink);
    panel.Score = MakeText(scene, &root, "Score", {60, top + 430, 600, 90}, "", 64, Ink, true);
    panel.Score->shrinkToFit = true;
    panel.MAPA = map;
    panel.GAME = play;
    MakeButton(scene, &root, "ButtonPlay", {160, top + 560, 400, 130}, "Play", art::ButtonFace, Primary)
        .Wire(panel, &game::GuiPlay::PlayGame, "PlayGame");
    engine::Button& close =
        MakeButton(scene, &root, "ButtonClose", {576, top + 20, 68, 68}, "X", art::ButtonRound, CloseRed);
    close.Wire(panel, &game::GuiPlay::Close, "Close");
    // Makes Escape press this button, as it does for Home on the map.
    close.cancel = true;
    root.SetActive(false);
    return root;
}

GameObject& BuildWinPanel(Scene& scene, const Ref<GameObject>& map, const Ref<GameObject>& play) {
    float top = 0;
    GameObject& root = MakePanel(scene, "GuiWin", 860, top);
    auto& panel = root.AddComponent<game::GuiWin>();
    MakeText(scene, &root, "Title", {60, top + 40, 600, 80}, "Level complete!", 56, Ink, true);
    panel.Level = AddLevelLine(scene, root, top + 118);
    AddStarRow(scene, root, top + 230, panel);
    MakeText(scene, &root, "ScoreLabel", {80, top + 380, 280, 50}, "Score", 34, Ink);
    panel.Score = MakeText(scene, &root, "Score", {80, top + 430, 280, 90}, "", 64, Ink, true);
    panel.Score->shrinkToFit = true;
    MakeText(scene, &root, "BestLabel", {360, top + 380, 280, 50}, "Best", 34, Ink);
    panel.HigScore = MakeText(scene, &root, "HigScore", {360, top + 430, 280, 90}, "", 64, GoldInk, true);
    panel.HigScore->shrinkToFit = true;
    panel.MAPA = map;
    panel.GAME = play;
    // Next first: after a win the focus is on the way on. It hides itself after the last level.
    engine::Button& next =
        MakeButton(scene, &root, "ButtonNext", {370, top + 640, 260, 130}, "Next", art::ButtonFace, Primary);
    next.Wire(panel, &game::GuiWin::NextLevel, "NextLevel");
    panel.ButtonNext = next.gameObject();
    // Levels are numbered from 1 without gaps, so their count is also the last level's number. It
    // is taken when the scene is built and doesn't follow levels added afterwards.
    panel.LastLevel = CountPackagedLevels();
    // Built after Next although it stands to its left (x 90 to 350 against 370 to 630): the build
    // order, not the position, puts the focus on Next.
    engine::Button& toMap =
        MakeButton(scene, &root, "ButtonMap", {90, top + 640, 260, 130}, "Map", art::ButtonFace, Secondary);
    toMap.Wire(panel, &game::GuiWin::MAPGame, "MAPGame");
    toMap.cancel = true;
    root.SetActive(false);
    return root;
}

// Takes the ad manager as well, because one of its buttons calls it directly; the manager must
// therefore exist before this panel is built.
GameObject& BuildLosePanel(Scene& scene, const Ref<GameObject>& map, const Ref<GameObject>& play,
                           game::ADManager& ads) {
    float top = 0;
    GameObject& root = MakePanel(scene, "GuiLose", 780, top);
    auto& panel = root.AddComponent<game::GuiLose>();
    MakeText(scene, &root, "Title", {60, top + 40, 600, 80}, "Out of lives", 56, DangerInk, true);
    panel.Level = AddLevelLine(scene, root, top + 128);
    MakeText(scene, &root, "Hint", {60, top + 260, 600, 60}, "Watch a video to keep going,", 34, Ink);
    MakeText(scene, &root, "Hint2", {60, top + 310, 600, 60}, "or try the level again.", 34, Ink);
    panel.MAPA = map;
    panel.GAME = play;
    // A watched video restores two lives (the reward panel follows).
    engine::Button& video = MakeButton(scene, &root, "ButtonVideo", {70, top + 430, 580, 96},
                                       "Watch video: +2 lives", art::ButtonFace, Primary);
    // Goes to the ad manager, while Retry and Map go to the panel's own component.
    video.Wire(ads, &game::ADManager::ShowRewardedAd, "ShowRewardedAd");
    video.gameObject().AddComponent<game::VideoOffer>();
    engine::Button& retry = MakeButton(scene, &root, "ButtonRetry", {90, top + 600, 260, 130}, "Retry",
                                       art::ButtonFace, Secondary);
    retry.Wire(panel, &game::GuiLose::Retry, "Retry");
    engine::Button& toMap =
        MakeButton(scene, &root, "ButtonMap", {370, top + 600, 260, 130}, "Map", art::ButtonFace, Secondary);
    toMap.Wire(panel, &game::GuiLose::MAPGame, "MAPGame");
    toMap.cancel = true;
    root.SetActive(false);
    return root;
}

// Hands the Options button back through optionsButton, still without an action. The caller must
// wire it once the options panel exists, or a click on it does nothing.
GameObject& BuildPausePanel(Scene& scene, const Ref<GameObject>& map, const Ref<GameObject>& play,
                            engine::Button*& optionsButton) {
    float top = 0;
    GameObject& root = MakePanel(scene, "GuiPause", 700, top);
    auto& panel = root.AddComponent<game::GuiPause>();
    MakeText(scene, &root, "Title", {60, top + 50, 600, 90}, "Paused", 64, Ink, true);
    panel.MAPA = map;
    panel.GAME = play;
    engine::Button& resume = MakeButton(scene, &root, "ButtonContinue", {160, top + 200, 400, 130},
                                        "Continue", art::ButtonFace, Primary);
    resume.Wire(panel, &game::GuiPause::ButtonContinue, "ButtonContinue");
    // The keys that paused the level resume it.
    resume.cancel = true;
    resume.shortcutAction = "pause";
    // Wired once the options panel is built: it comes after this one, so it draws on top of it.
    optionsButton = &MakeButton(scene, &root, "ButtonOptions", {160, top + 360, 400, 110}, "Options",
                                art::ButtonFace, Secondary);
    MakeButton(scene, &root, "ButtonMap", {160, top + 500, 400, 110}, "Map", art::ButtonFace, Secondary)
        .Wire(panel, &game::GuiPause::ButtonMAp, "ButtonMAp");
    root.SetActive(false);
    return root;
}

// Takes the play tree itself and not a Ref, because it searches the tree for the component its
// button calls.
GameObject& BuildRewardPanel(Scene& scene, GameObject& play) {
    float top = 0;
    GameObject& root = MakePanel(scene, "RewardPanel", 560, top);
    root.AddComponent<game::RewardPanel>();
    MakeText(scene, &root, "Title", {60, top + 50, 600, 90}, "Reward!", 64, GoldInk, true);
    MakeText(scene, &root, "Message", {60, top + 180, 600, 60}, "Two lives to keep going.", 36, Ink);
    engine::Button& receive = MakeButton(scene, &root, "ButtonReward", {160, top + 330, 400, 130}, "Continue",
                                         art::ButtonFace, Primary);
    // BuildPlayTree must have run by now. GAME is already inactive at this point, so the search
    // has to reach into an inactive tree. If it finds nothing, the error is logged and the panel
    // is still built, with a button that has no action.
    if (game::GameManager* controller = play.GetComponentInChildren<game::GameManager>())
        receive.Wire(*controller, &game::GameManager::ReceiveReward, "ReceiveReward");
    else
        engine::Log::Error(std::string(NoPlayController));
    root.SetActive(false);
    return root;
}

GameObject& BuildInfoPanel(Scene& scene) {
    float top = 0;
    // One row a kind of item, in the items table's help order; the panel grows with the rows.
    std::vector<const content::ItemKind*> rows;
    // Keeps pointers into the table instead of copies, so the table content::Items() gives must
    // outlive this function's use of the rows.
    for (const content::ItemKind& item : content::Items())
        rows.push_back(&item);
    // Sorts the pointers and leaves the table as it is. The stable sort keeps items with an equal
    // helpRow in table order.
    std::stable_sort(rows.begin(), rows.end(), [](const content::ItemKind* a, const content::ItemKind* b) {
        return a->helpRow < b->helpRow;
    });
    constexpr float RowsTop = 160, RowHeight = 100, CloseGap = 40, CloseHeight = 110, BottomMargin = 50;
    // Measured from the panel's top, since the height must be known before MakePanel can place the
    // panel. With five rows, closeY is 160 + 500 + 40 = 700 and the height 700 + 110 + 50 = 860.
    const float closeY = RowsTop + RowHeight * static_cast<float>(rows.size()) + CloseGap;
    GameObject& root = MakePanel(scene, "InfoGui", closeY + CloseHeight + BottomMargin, top);
    auto& panel = root.AddComponent<game::InfoGui>();
    MakeText(scene, &root, "Title", {60, top + 40, 600, 80}, "Falling items", 56, Ink, true);
    float y = top + RowsTop;
    int index = 1;
    for (const content::ItemKind* row : rows) {
        // A number from 1 keeps the names apart: Icon1 and Line1, then Icon2 and Line2.
        const std::string n = std::to_string(index++);
        MakeImage(scene, &root, "Icon" + n, {100, y, 80, 80}, row->look);
        // The 60 high line starts 10 below the 80 high icon's top, which centres the two on each
        // other.
        MakeText(scene, &root, "Line" + n, {200, y + 10, 440, 60}, std::string(row->help), 32, Ink).align =
            engine::TextAlign::Left;
        y += RowHeight;
    }
    engine::Button& close = MakeButton(scene, &root, "ButtonClose", {210, top + closeY, 300, CloseHeight},
                                       "Close", art::ButtonFace, Primary);
    close.Wire(panel, &game::InfoGui::Close, "Close");
    close.cancel = true;
    root.SetActive(false);
    return root;
}

} // namespace

int CountPackagedLevels() {
    const engine::Resources& resources = engine::Runtime::Get().GetResources();
    int count = 0;
    // Tries count + 1 and stops at the first miss, so a gap hides what follows: with files 1, 2
    // and 4 the result is 2. If the first is missing the result is 0.
    while (resources.Locate(std::string(game::names::LevelsFolder) + std::to_string(count + 1)))
        ++count;
    return count;
}

// Creation order matters twice here. Objects made later draw on top, so the map and play tree come
// before the panels, and the options panel after the pause panel that opens it. Whatever is wired
// or referenced must also exist first: the controller before the corner buttons, the ad manager
// before the loss panel.
void BuildGameScene(Scene& scene) {
    GameObject& screen = scene.CreateObject("GuiGlobal");
    auto& controller = screen.AddComponent<game::GuiGlobal>();
    controller.LevelSelect = 1;
    controller.AdsGoogleNum = 0;

    // The game screen's ad manager: the registered one while the game screen is loaded, so it owns the
    // banner that HomeScene requests on the way to the menu. The ids are the ad network's test ids.
    auto& ads = scene.CreateObject("ADManager").AddComponent<game::ADManager>();
    ads.appID = game::ADManager::TestAppId;
    ads.bannerID = game::ADManager::TestBannerId;
    ads.rewardedAdID = game::ADManager::TestRewardedId;

    GameObject& map = BuildMap(scene);
    // The map's focus starts where the player was: the level just opened or just played.
    auto& mapFocus = scene.CreateObject("MapFocus").AddComponent<game::MapFocus>();
    mapFocus.MAPA = Ref<GameObject>(map);
    // "Levels" must match the group's name in BuildMap. Pages stays unset when the map has a
    // single page.
    if (GameObject* levels = map.FindChild("Levels"))
        if (auto* pages = levels->GetComponent<game::MapPages>())
            mapFocus.Pages = Ref<game::MapPages>(*pages);

    GameObject& play = scene.CreateObject("GAME");
    BuildPlayTree(scene, play);
    // Hidden once its tree is complete, while MAPA is left active, so the screen opens on the map.
    play.SetActive(false);

    // Has no parent, unlike the Items button, so hiding MAPA doesn't by itself hide this button or
    // the help button.
    engine::Button& home = MakeButton(scene, nullptr, std::string(game::screen_names::HomeButton),
                                      {24, 36, 100, 100}, "", art::HomeIcon, Secondary);
    home.Wire(controller, &game::GuiGlobal::HomeScene, "HomeScene");
    home.cancel = true; // Escape leaves the map for the menu
    engine::Button& help = MakeButton(scene, nullptr, std::string(game::screen_names::HelpButton),
                                      {596, 36, 100, 100}, "", art::HelpIcon, Secondary);
    help.Wire(controller, &game::GuiGlobal::OpenTutorial, "OpenTutorial");

    // The intro, win, loss and pause panels all get these same two references, so they switch
    // between one map and one play tree.
    const Ref<GameObject> mapRef(map);
    const Ref<GameObject> playRef(play);
    controller.GuiPlay = BuildIntroPanel(scene, mapRef, playRef);
    controller.GuiWin = BuildWinPanel(scene, mapRef, playRef);
    controller.GuiLose = BuildLosePanel(scene, mapRef, playRef, ads);
    // Null until BuildPausePanel sets it, and used only after MakeOptionsPanel has made the target
    // its click opens.
    engine::Button* pauseOptions = nullptr;
    controller.GuiPause = BuildPausePanel(scene, mapRef, playRef, pauseOptions);
    controller.Tutorial = MakeTutorialPanel(scene);
    controller.RewardPanel = BuildRewardPanel(scene, play);
    GameObject& info = BuildInfoPanel(scene);
    GameObject& options = MakeOptionsPanel(scene);
    pauseOptions->Wire(options.RequireComponent<game::OptionsPanel>(), &game::OptionsPanel::Open, "Open");
    controller.Covers = {Ref<GameObject>(info), Ref<GameObject>(options)};
    // Appended after the assignment above, which replaces the whole list. The lookup is by name
    // and comes after the options panel is built; if there is no such object, the list keeps its
    // two entries.
    if (GameObject* controls = scene.FindAny("Bindings")) controller.Covers.emplace_back(*controls);
    // The map's Items button opens the information panel (what the falling items do).
    engine::Button& items =
        MakeButton(scene, &map, "InfoButton", {235, 1170, 250, 80}, "Items", art::ButtonFace, Secondary);
    // The button belongs to the map but is made here, because the panel it opens didn't exist when
    // BuildMap ran. It spans x 235 to 485, between the page arrows, which end at 150 and start at
    // 570.
    items.Wire(info.RequireComponent<game::InfoGui>(), &game::InfoGui::Open, "Open");

    // Sits on the controller's object and not on GAME, so it stays active while the play tree is
    // hidden.
    screen.AddComponent<game::FocusPause>().GAME = playRef;
    AddSoundManager(scene);
}

void RegisterGameScene(engine::Runtime& runtime) {
    // Hands over the function alone; the objects are made when the runtime calls it.
    // BuildGameScene keeps nothing in static variables, so each call starts afresh from the scene
    // it is given.
    runtime.RegisterScene(std::string(game::screen_names::GameScene), BuildGameScene);
}

} // namespace scenes
