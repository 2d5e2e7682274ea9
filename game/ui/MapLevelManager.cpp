// A level button of the map.
#include "game/ui/MapLevelManager.h"

#include "game/core/NotificationCenter.h"
#include "game/play/TryLevel.h"
#include "game/ui/PanelSteps.h"
#include "game/ui/ScreenNames.h"
#include "game/ui/StarDisplay.h"
#include "game/ui/StoredProgress.h"

namespace game {

// Turns the stored progress into the look of one map button. Awake copies the values into members,
// and Start and IsOpen work from those copies, so a later write to the store does not change a
// button that exists already. With a stored LevelWin of 3, buttons 1 to 3 are open and button 4 is
// locked.
void MapLevelManager::Awake() {
    // A try from the editor writes nothing, not even the first-run marks.
    if (progress::Read(progress::Launched) == 0 && !try_level::Active()) {
        progress::Write(progress::LevelWin, 1);
        // Written after LevelWin, so the mark is set only once level 1 is open. Buttons created
        // later read it and skip this block.
        progress::Write(progress::Launched, 1);
    }
    LevelWin = progress::Read(progress::LevelWin);
    Star1_Level = progress::Read(progress::LevelKey(progress::StarLevel[0], Level_Nro));
    Star2_Level = progress::Read(progress::LevelKey(progress::StarLevel[1], Level_Nro));
    Star3_Level = progress::Read(progress::LevelKey(progress::StarLevel[2], Level_Nro));
}

void MapLevelManager::Start() {
    if (LevelWin < Level_Nro) {
        ButtonPlay->SetActive(false);
        ButtonLock->SetActive(true);
        // A locked button returns here, leaving its number and stars as authored.
        return;
    }
    ButtonPlay->SetActive(true);
    ButtonLock->SetActive(false);
    TextLevel->SetText(std::to_string(Level_Nro));
    ShowStarWhenEarned(Star1_Level, Star_1, Sprite_Star1);
    ShowStarWhenEarned(Star2_Level, Star_2, Sprite_Star2);
    ShowStarWhenEarned(Star3_Level, Star_3, Sprite_Star3);
}

void MapLevelManager::ClickButtonPlay() {
    PostSoundButton(*this);
    NotificationCenter::DefaultCenter().PostNotification(*this, screen_names::Select_Level, Level_Nro);
}

} // namespace game
