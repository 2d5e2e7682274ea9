// What each screen tells the page around the game (see PageReport.h).
#include "game/ui/PageReport.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/store/Settings.h"
#include "engine/ui/Focus.h"
#include "game/play/GameManager.h"
#include "game/ui/GuiGlobal.h"
#include "game/ui/ScreenNames.h"

namespace game {

namespace {

// Watches the game screen from outside and passes changes on to the platform. Each update works
// out the screen's name and the focused control, compares them with what was seen last, and
// announces only what is new. The same pass updates the storage line, then ReportPlay handles
// keeping the display awake and the vibrations. The remembered values are what stop a message or
// buzz from repeating every frame, so they must be updated even when nothing is sent.
bool Showing(const engine::Ref<engine::GameObject>& panel) {
    const engine::GameObject* object = panel.TryGet();
    return object && object->ActiveInHierarchy();
}

// The play controller of the level on screen, or null on the map and elsewhere.
GameManager* LevelOnScreen() {
    GameManager* play = GameManager::gamemanager.TryGet();
    return play && play->gameObject().ActiveInHierarchy() ? play : nullptr;
}

// A level being played: started, not ended, and no panel over it.
bool LevelPlaying(const GuiGlobal& screen) {
    const GameManager* play = LevelOnScreen();
    if (!play || !play->IsStarted() || play->Ended()) return false;
    return !(Showing(screen.GuiPlay) || Showing(screen.GuiPause) || Showing(screen.GuiWin) ||
             Showing(screen.GuiLose) || Showing(screen.RewardPanel) || Showing(screen.Tutorial));
}

// Gives "1 star" for 1, but "0 stars" and "2 stars" otherwise.
std::string Count(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::string PageReport::ScreenText() const {
    const std::string& scene = engine::Runtime::Get().CurrentScene().Name();
    if (scene == screen_names::MainScene) return "Main menu";
    if (scene == screen_names::LevelCreatorScene) return "Level editor";
    const GuiGlobal* screen = Screen.TryGet();
    // A scene other than the menu and the editor, with no game controller set, is announced by its
    // scene name.
    if (!screen) return scene;
    const GameManager* play = LevelOnScreen();
    // The order of these tests is the priority: a panel over a level must be found before the
    // plain level name further down, because the level can still be active beneath it. Star values
    // of 1, 0 and 1 with a score of 1200 read "Level complete: 2 stars, score 1200".
    if (Showing(screen->GuiWin) && play) {
        int stars = 0;
        for (int star = 1; star <= 3; ++star)
            stars += play->StarSelected(star) != 0 ? 1 : 0;
        return "Level complete: " + Count(stars, "star", "stars") + ", score " + std::to_string(play->Scores);
    }
    if (Showing(screen->GuiLose) || Showing(screen->RewardPanel)) return "Out of lives";
    if (Showing(screen->GuiPause)) return "Paused";
    if (Showing(screen->Tutorial)) return "How to play";
    if (Showing(screen->GuiPlay) || play) return "Level " + std::to_string(screen->LevelSelect);
    return "Level map";
}

std::string PageReport::ControlName(const engine::GameObject& control) {
    if (const auto* button = control.GetComponent<engine::Button>(); button && !button->label.empty())
        return button->label;
    if (const auto* text = control.GetComponentInChildren<engine::Text>(); text && !text->GetText().empty())
        return text->GetText();
    // An icon's object name: "HomeButton" and "ButtonHome" both read "Home".
    std::string name = control.Name();
    for (const std::string_view word : {"Button"}) {
        // The size tests keep an object named just "Button" from ending up with an empty name.
        // Only one end is cut, the front first.
        if (name.rfind(word, 0) == 0 && name.size() > word.size())
            name.erase(0, word.size());
        else if (name.size() > word.size() && name.compare(name.size() - word.size(), word.size(), word) == 0)
            name.erase(name.size() - word.size());
    }
    return name;
}

void PageReport::Update() {
    std::string line;
    const std::string screen = ScreenText();
    if (screen != lastScreen_) {
        lastScreen_ = screen;
        line = screen;
    }
    // The control the keys moved the focus to (a pointer hides the highlight and says nothing).
    if (engine::FocusNavigator* navigator = engine::Navigator(); navigator && navigator->FocusVisible()) {
        const engine::GameObject* focused = navigator->Focused();
        // Joined to a new screen name in one announcement, for example "Paused. Home", rather than
        // sent as a second one.
        if (focused && focused != lastFocus_) line += (line.empty() ? "" : ". ") + ControlName(*focused);
        lastFocus_ = focused;
    } else {
        // Forgetting the control lets the same one be announced again when the highlight returns.
        lastFocus_ = nullptr;
    }
    if (!line.empty()) engine::platform::Announce(line);

    if (StorageLine) {
        const std::string notice = engine::platform::StorageNotice();
        engine::Text& text = StorageLine.Get();
        // With no notice the old text stays and only the object is hidden. Both tests avoid
        // setting again what already holds.
        if (text.GetText() != notice && !notice.empty()) text.SetText(notice);
        if (text.gameObject().ActiveSelf() != !notice.empty()) text.gameObject().SetActive(!notice.empty());
    }
    ReportPlay();
}

void PageReport::ReportPlay() {
    const GuiGlobal* screen = Screen.TryGet();
    const bool inGame = screen != nullptr;
    // Called every frame with true or false, so the request is dropped as soon as a panel opens or
    // the level ends.
    engine::platform::KeepScreenAwake(inGame && LevelPlaying(*screen));

    const GameManager* play = inGame ? LevelOnScreen() : nullptr;
    if (!play || !play->IsStarted()) {
        // -1 means no count has been seen yet, so the first frame of the next level cannot pass
        // for a lost life.
        lives_ = -1;
        won_ = false;
        return;
    }
    const bool buzz = engine::Runtime::Get().Service<engine::Settings>().Values().vibration;
    const int lives = play->Lives();
    // A level that ended with lives left counts as won; one that ended at 0 does not.
    const bool won = play->Ended() && lives > 0;
    // Going from 3 lives to 2 buzzes; going from 2 to 3, or from -1 to 3, does not.
    if (buzz && lives_ >= 0 && lives < lives_) engine::platform::Vibrate(LifeLostBuzzMs);
    if (buzz && won && !won_) engine::platform::Vibrate(WinBuzzMs);
    // Stored even with vibration off, so turning it on later does not buzz for an earlier loss or
    // win.
    lives_ = lives;
    won_ = won;
}

} // namespace game
