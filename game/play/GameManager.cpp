// The level play controller's rules: start-up, loading and board building, score and the win test,
// lives and the loss test, stars, the end of a won level with its stored progress, pause and reward.
#include "game/play/GameManager.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/store/Preferences.h"
#include "game/levels/Board.h"
#include "game/levels/LevelText.h"
#include "game/play/Bus.h"
#include "game/play/PlayNames.h"
#include "game/play/PlayScreen.h"
#include "game/play/ProgressKeys.h"
#include "game/play/TryLevel.h"

namespace game {

engine::Ref<GameManager> GameManager::gamemanager;

const engine::MethodTable<GameManager> GameManager::Methods{
    {names::ResLife, &GameManager::ResLife},
    {names::AddScore, &GameManager::AddScore},
    {names::AddLife, &GameManager::AddLife},
    {names::SelectStar, &GameManager::SelectStar},
};

namespace {
engine::Preferences& Store() {
    return engine::Runtime::Get().Prefs();
}
} // namespace

void GameManager::Start() {
    // Without the game screen state there is no chosen level: this throws and nothing else runs.
    const int32_t levelSelect = PlayScreen::Current.Get().ChosenLevel();
    Numlevel->SetText(std::to_string(levelSelect));
    LevelWin = Store().GetInt(ProgressKeys::LevelWin);
    gamemanager = engine::Ref<GameManager>(*this);
    NumroLevel = levelSelect;
    Post(*this, names::RandomSong);
    Observe(*this, names::ResLife);
    Observe(*this, names::AddScore);
    Observe(*this, names::AddLife);
    Observe(*this, names::SelectStar);
    LoadArchive();
}

void GameManager::LoadArchive() {
    Post(*this, names::SoundButton);
    const std::string path = std::string(names::LevelsFolder) + std::to_string(NumroLevel.Value());
    std::string file;
    // A try plays the editor's level as it stands, saved or not.
    const std::optional<std::string> text = try_level::Active()
                                                ? std::optional<std::string>(try_level::TryText())
                                                : engine::Runtime::Get().GetResources().LoadText(path, &file);
    if (try_level::Active()) file = "the level being tried";
    if (!text) {
        engine::Log::Error("GameManager: no level text at \"" + path + "\"; the board stays empty");
        return;
    }
    levels::WarnIfKeysMissing(*text, file, "GameManager");
    ProcessGameDataFromString(*text);
}

void GameManager::ProcessGameDataFromString(const std::string& mapText) {
    const levels::ReadResult result = levels::ReadLevelText(mapText, levels::LevelFieldPointers(*this));
    if (!result.ok) {
        engine::Log::Error("GameManager: level " + std::to_string(NumroLevel.Value()) +
                           " not built: " + result.error);
        return;
    }
    UpdateTextLife();
    UpdateTextScore();
    GenerateLevel();
}

void GameManager::GenerateLevel() {
    levels::GenerateBoard(levels::LevelCells(*this), Block, BlockContend.Get());
}

void GameManager::UpdateTextScore() {
    LevelComplete = Store().GetInt(ProgressKeys::ForLevel(ProgressKeys::LevelComplete, NumroLevel));
    TextScore->SetText(std::to_string(Scores));
}

void GameManager::UpdateTextLife() {
    TextLife->SetText(std::to_string(NumroLife.Value()));
}

void GameManager::AddScore(const engine::Notification& notificacion) {
    const int32_t points = notificacion.IntData();
    Scores = WrappingAdd(Scores, points);
    UpdateTextScore();
    if (BlockContend->ChildCount() > 0) return;
    Post(*this, names::ResetPlayer);
    Post(*this, names::ResetBall);
    EndGame();
}

void GameManager::EndGame() {
    Won = true;
    // A try is a rehearsal: no stars, score, win count or unlock is kept.
    if (try_level::Active()) {
        Post(*this, names::EndGame);
        return;
    }
    const int32_t level = NumroLevel;
    Store().SetInt(ProgressKeys::ForLevel(ProgressKeys::Star1Level, level), Star1Select);
    Store().SetInt(ProgressKeys::ForLevel(ProgressKeys::Star2Level, level), Star2Select);
    Store().SetInt(ProgressKeys::ForLevel(ProgressKeys::Star3Level, level), Star3Select);
    const std::string scoreKey = ProgressKeys::ForLevel(ProgressKeys::ScoreLevel, level);
    if (Scores > Store().GetInt(scoreKey)) Store().SetInt(scoreKey, Scores);
    Post(*this, names::EndGame);
    if (LevelComplete <= 1) {
        LevelWin = SaturatingAdd(LevelWin, 1);
        Store().SetInt(ProgressKeys::LevelWin, LevelWin);
        Store().SetInt(ProgressKeys::ForLevel(ProgressKeys::LevelComplete, level), 2);
    }
    Store().Flush();
}

void GameManager::ResLife() {
    // A won level cannot be lost: an item still falling onto the paddle, or a ball that was in the
    // air, would otherwise put "Out of lives" over "Level complete!".
    if (Won) return;
    NumroLife = WrappingAdd(NumroLife, -1);
    UpdateTextLife();
    if (NumroLife <= 0) {
        OutOfLives = true;
        Post(*this, names::SoundGameOver);
        Post(*this, names::GameOver);
    }
    Post(*this, names::ResetPlayer);
    Post(*this, names::ResetBall);
}

void GameManager::AddLife(const engine::Notification& notificacion) {
    const int32_t lives = notificacion.IntData();
    NumroLife = WrappingAdd(NumroLife, lives);
    UpdateTextLife();
}

namespace {
// Shows a taken star. A taken picture left unauthored is a missing reference like a missing indicator:
// the step fails (and is logged) rather than blanking the indicator and counting the star unseen.
void ShowTakenStar(const engine::Ref<engine::GameObject>& indicator, const engine::Sprite& taken, int star) {
    engine::Image& image = indicator->RequireComponent<engine::Image>();
    if (taken.IsEmpty())
        throw engine::EngineError("GameManager: no taken picture authored for star " + std::to_string(star),
                                  engine::EngineError::Kind::MissingReference);
    image.SetSprite(taken);
}
} // namespace

void GameManager::SelectStar(const engine::Notification& notification) {
    switch (notification.IntData()) {
    case 1:
        ShowTakenStar(Star1, SpriteStar1, 1);
        Star1Select = 1;
        break;
    case 2:
        ShowTakenStar(Star2, SpriteStar2, 2);
        Star2Select = 1;
        break;
    case 3:
        ShowTakenStar(Star3, SpriteStar3, 3);
        Star3Select = 1;
        break;
    default:
        break;
    }
}

void GameManager::Pause() {
    Post(*this, names::SoundButton);
    Post(*this, names::ResetPlayer);
    Post(*this, names::ResetBall);
    Post(*this, names::PauseGame);
}

void GameManager::ReceiveReward() {
    NumroLife = 2;
    OutOfLives = false;
    UpdateTextLife();
    Post(*this, names::ResetPlayer);
    Post(*this, names::ResetBall);
    PlayScreen::Current->HideRewardPanel();
}

int32_t GameManager::StarSelected(int star) const {
    switch (star) {
    case 1:
        return Star1Select;
    case 2:
        return Star2Select;
    case 3:
        return Star3Select;
    default:
        return 0;
    }
}

} // namespace game
