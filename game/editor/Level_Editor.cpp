// The level editor's controller: load, clear, paint and save of one level text, and the maker's road
// beside them (try, copy, paste, share, the question before a save replaces another level).
#include "game/editor/Level_Editor.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "game/editor/EditorNames.h"
#include "game/levels/LevelLink.h"
#include "game/levels/LevelText.h"
#include "game/play/Bus.h"
#include "game/play/PlayNames.h"
#include "game/play/TryLevel.h"
#include "game/ui/ScreenNames.h"

#include <array>
#include <exception>
#include <optional>

namespace game {

namespace {

// Keeps the level being edited as 58 integers and moves it between the level text, the input
// fields and the grid. Painting arrives as notifications: one sets BlockSelect, another names the
// cell that receives it, and both need Start to have registered them. Reading and writing go
// through the field order of LevelFieldPointers, so a value's position there decides which key it
// belongs to. The controls follow the outcome: a successful read reveals Clear and Save, and a
// successful write reveals Play.
constexpr std::string_view NotRead = "Level_Editor: the level text was not read: ";
constexpr std::string_view NotSaved = "Level_Editor: the level was not saved: ";
constexpr std::string_view NotANumber = "Level_Editor: not a whole number in the ";

// The text of a field as a signed 32-bit decimal number; false (and a log line) when it is not one.
bool ReadNumber(const engine::InputField& field, std::string_view what, int32_t& out) {
    const std::string_view trimmed = levels::TrimUnicodeWhitespace(field.GetText());
    if (levels::ParseStrictInt32(trimmed, out)) return true;
    // The parser writes out only on success, so the number logged here is still the caller's old
    // one. For example, " 12 " is trimmed and gives 12, while "12a" and an empty field end up
    // here.
    engine::Log::Warning(std::string(NotANumber) + std::string(what) + " field: \"" + field.GetText() +
                         "\"; it stays " + std::to_string(out));
    return false;
}

void Show(const engine::Ref<engine::GameObject>& control) {
    if (engine::GameObject* object = control.TryGet()) object->SetActive(true);
}
void Hide(const engine::Ref<engine::GameObject>& control) {
    if (engine::GameObject* object = control.TryGet()) object->SetActive(false);
}
bool Showing(const engine::Ref<engine::GameObject>& control) {
    const engine::GameObject* object = control.TryGet();
    return object && object->ActiveSelf();
}

std::string LevelPath(int32_t level) {
    return std::string(names::LevelsFolder) + std::to_string(level);
}

} // namespace

engine::Ref<Level_Editor> Level_Editor::LEVEl_EDITOR;

// Pairs each name observed in Start with its handler; a further notification needs an entry here
// as well as an Observe call.
const engine::MethodTable<Level_Editor> Level_Editor::Methods{
    {editor_names::ChangueBlock, &Level_Editor::ChangueBlock},
    {editor_names::InsertCodBlock, &Level_Editor::InsertCodBlock},
};

void Level_Editor::Awake() {
    LEVEl_EDITOR = engine::Ref<Level_Editor>(*this);
    ButtonClear->SetActive(false);
    ButtonPlay->SetActive(false);
    ButtonSave->SetActive(false);
    Hide(ButtonTry);
    Hide(ButtonCopy);
    Hide(ButtonShare);
    Hide(Confirm);
}

void Level_Editor::Start() {
    Observe(*this, editor_names::ChangueBlock);
    Observe(*this, editor_names::InsertCodBlock);
    // The listeners read the field itself, not the text handed to them.
    const engine::Ref<Level_Editor> self(*this);
    InputLevel->AddListener([self](const std::string&) {
        if (Level_Editor* editor = self.TryGet()) editor->ValueChangeCheckLevel();
    });
    InputLife->AddListener([self](const std::string&) {
        if (Level_Editor* editor = self.TryGet()) editor->ValueChangeCheckLife();
    });
    // The cell buttons start after this controller: what comes back is taken up at the first frame,
    // once they all listen.
    TakeUpPending = true;
}

void Level_Editor::TakeUp() {
    if (std::optional<try_level::EditorVisit> visit = try_level::TakeVisit()) {
        // Back from a try: the level as it was left, with what this visit had loaded or saved.
        OwnNumbers = std::set<int32_t>(visit->ownNumbers.begin(), visit->ownNumbers.end());
        TakeLevel(visit->level, visit->lives, visit->cells);
        if (visit->saved) ButtonPlay->SetActive(true);
        Say("Back from the try of level " + std::to_string(visit->level));
    } else if (std::optional<std::string> offered = try_level::TakeOffered()) {
        TakeSharedText(*offered, "link");
    }
}

void Level_Editor::Update() {
    if (TakeUpPending) {
        TakeUpPending = false;
        TakeUp();
    }
    TakePaste();
    if (StatusUntil > 0 && engine::Time::GameTime() >= StatusUntil) {
        StatusUntil = 0;
        if (engine::Text* status = Status.TryGet()) status->SetText("");
    }
}

void Level_Editor::Say(std::string message) {
    engine::Text* status = Status.TryGet();
    if (!status) return;
    status->SetText(std::move(message));
    StatusUntil = engine::Time::GameTime() + StatusSeconds;
}

std::string Level_Editor::StatusMessage() const {
    const engine::Text* status = Status.TryGet();
    return status ? status->GetText() : std::string();
}

void Level_Editor::ValueChangeCheckLevel() {
    int32_t value = NumroLevel;
    if (InputLevel->GetText().empty()) {
        // An emptied field keeps the number it had, as any text that is not a number does.
        ReadNumber(InputLevel.Get(), "level", value);
        LastLevelText = "";
        return;
    }
    if (!ReadNumber(InputLevel.Get(), "level", value)) return;
    if (!WritingFields && (value < MinLevel || value > MaxLevel)) {
        Say("Level numbers go from " + std::to_string(MinLevel) + " to " + std::to_string(MaxLevel));
        InputLevel->SetText(LastLevelText.Value()); // changes nothing: the last good text comes back
        return;
    }
    NumroLevel = value;
    LastLevelText = InputLevel->GetText();
}

void Level_Editor::ValueChangeCheckLife() {
    int32_t value = NumroLife;
    if (InputLife->GetText().empty()) {
        ReadNumber(InputLife.Get(), "lives", value);
        LastLifeText = "";
        return;
    }
    if (!ReadNumber(InputLife.Get(), "lives", value)) return;
    if (!WritingFields && (value < MinLives || value > MaxLives)) {
        Say("Lives go from " + std::to_string(MinLives) + " to " + std::to_string(MaxLives));
        InputLife->SetText(LastLifeText.Value());
        return;
    }
    NumroLife = value;
    LastLifeText = InputLife->GetText();
}

void Level_Editor::ChangueBlock(const engine::Notification& Data) {
    BlockSelect = Data.IntData();
}

void Level_Editor::InsertCodBlock(const engine::Notification& Cod) {
    const int32_t k = Cod.IntData();
    // Level and lives occupy positions 0 and 1, so cell k sits at k + 1: cell 1 (A_1) is position
    // 2 and cell 56 (H_7) is position 57, the last. The range check keeps the index inside the
    // array.
    if (k < 1 || k > levels::CellCount) return;
    *levels::LevelFieldPointers(*this)[static_cast<size_t>(k) + 1] = BlockSelect;
}

int32_t Level_Editor::CellValue(int cellIndex) {
    // The 0 returned here is also what a cleared cell holds, so a caller cannot tell the two
    // apart.
    if (cellIndex < 1 || cellIndex > levels::CellCount) return 0;
    return *levels::LevelFieldPointers(*this)[static_cast<size_t>(cellIndex) + 1];
}

std::string Level_Editor::CurrentText() {
    return levels::WriteLevelText(NumroLevel, NumroLife, levels::LevelCells(*this));
}

void Level_Editor::ShowLevelControls() {
    ButtonClear->SetActive(true);
    ButtonSave->SetActive(true);
    Show(ButtonTry);
    Show(ButtonCopy);
    // A link needs a page to lead to: the browser's.
    if (!engine::platform::PageAddress().empty()) Show(ButtonShare);
}

void Level_Editor::LoadArchive() {
    Post(*this, names::SoundButton);
    const int32_t number = NumroLevel;
    if (number < MinLevel || number > MaxLevel) {
        Say("Type a level number from " + std::to_string(MinLevel) + " to " + std::to_string(MaxLevel) +
            " first");
        return;
    }
    const engine::Resources& resources = engine::Runtime::Get().GetResources();
    const std::string path = LevelPath(number);
    // The user's own level comes first and is never swapped for the shipped one: one that cannot be
    // read stays on disk as it is, and a save over it asks first.
    engine::Resources::UserText user = resources.ReadUserText(path);
    if (user.kind == engine::Resources::UserText::Kind::Damaged) {
        engine::Log::Error("Level_Editor: level " + std::to_string(number) + " in " + user.file +
                           " cannot be read (" + user.reason + "); the file is kept as it is");
        OwnNumbers->erase(number);
        ShowLevelControls();
        Say("Level " + std::to_string(number) + " cannot be read (" + user.reason + "). The file is kept.");
        return;
    }
    std::string file = user.file;
    std::optional<std::string> text;
    if (user.kind == engine::Resources::UserText::Kind::Text)
        text = std::move(user.text);
    else
        text = resources.LoadText(path, &file);
    if (!text) {
        // A new number: an empty grid, ready to be painted; nothing is written until Save.
        const int32_t lives = NumroLife;
        ClearData();
        NumroLife = lives;
        UpdateTextLiefe();
        ShowLevelControls();
        OwnNumbers->insert(number);
        Say("Level " + std::to_string(number) + " is new: paint it, then Save");
        return;
    }
    levels::WarnIfKeysMissing(*text, file, "Level_Editor");
    // Read into a copy first: a text that stops on a bad value must not leave a mix of two levels in
    // hand, one the grid does not show and a save would write.
    std::array<int32_t, levels::KeyCount> copy{};
    std::array<int32_t*, levels::KeyCount> scratch{};
    const std::array<int32_t*, levels::KeyCount> own = levels::LevelFieldPointers(*this);
    for (size_t n = 0; n < copy.size(); ++n) {
        copy[n] = *own[n];
        scratch[n] = &copy[n];
    }
    const levels::ReadResult result = levels::ReadLevelText(*text, scratch);
    if (!result.ok) {
        engine::Log::Error(std::string(NotRead) + result.error);
        OwnNumbers->erase(number);
        ShowLevelControls();
        Say("Level " + std::to_string(number) + " cannot be read: line " + std::to_string(result.line) +
            " holds a bad value. The file is kept.");
        return;
    }
    ProcessGameDataFromString(*text);
    OwnNumbers->insert(number);
    if (NumroLevel != number)
        Say("This text says Level " + std::to_string(NumroLevel.Value()) + "; Save writes level " +
            std::to_string(NumroLevel.Value()));
    else
        Say("Loaded level " + std::to_string(number));
}

void Level_Editor::ClearData() {
    Post(*this, names::SoundButton);
    // Lives and every cell; the level number (the first field) stays.
    const std::array<int32_t*, levels::KeyCount> fields = levels::LevelFieldPointers(*this);
    for (size_t n = 1; n < fields.size(); ++n)
        *fields[n] = 0;
    // This controller observes the same notification, so BlockSelect is reset along with the
    // palette's view.
    Post(*this, editor_names::ChangueBlock, editor_names::CodeNone);
    Post(*this, editor_names::UpdateSprite);
    // What the lives field shows is what a save will write.
    UpdateTextLiefe();
}

bool Level_Editor::LevelExists(int32_t level) const {
    const engine::Resources& resources = engine::Runtime::Get().GetResources();
    const std::string path = LevelPath(level);
    return resources.ReadUserText(path).kind != engine::Resources::UserText::Kind::None ||
           resources.IsShipped(path);
}

void Level_Editor::SaveArchive() {
    const int32_t number = NumroLevel;
    if (number < MinLevel || number > MaxLevel) {
        Post(*this, names::SoundButton);
        Say("Not saved: level numbers go from " + std::to_string(MinLevel) + " to " +
            std::to_string(MaxLevel));
        return;
    }
    // Replacing a level that this visit did not load (a text whose Level line names another level,
    // a typed number, a user file that could not be read) asks first.
    if (!OwnNumbers->contains(number) && LevelExists(number)) {
        Post(*this, names::SoundButton);
        AskToReplace(number);
        return;
    }
    WriteArchive();
}

void Level_Editor::AskToReplace(int32_t level) {
    PendingSave = level;
    const std::string question = "Level " + std::to_string(level) + " already exists. Replace it?";
    if (engine::Text* text = ConfirmText.TryGet()) text->SetText(question);
    if (!Confirm.TryGet()) {
        // A screen without the question never replaces a level silently.
        Say("Not saved: level " + std::to_string(level) + " already exists");
        return;
    }
    Show(Confirm);
}

void Level_Editor::HideConfirm() {
    Hide(Confirm);
}

void Level_Editor::ConfirmYes() {
    HideConfirm();
    // The level in hand may have been changed since the question (it cannot from the screen, whose
    // panel covers it): the answer holds for the number asked about only.
    if (NumroLevel != PendingSave) return;
    WriteArchive();
}

void Level_Editor::ConfirmNo() {
    Post(*this, names::SoundButton);
    HideConfirm();
    Say("Not saved; level " + std::to_string(PendingSave.Value()) + " is left as it was");
}

bool Level_Editor::WriteArchive() {
    Post(*this, names::SoundButton);
    const std::string text = CurrentText();
    // Built from an integer, so the name cannot leave the levels folder.
    const std::string path = engine::Runtime::Get().GetResources().UserFile(
        LevelPath(NumroLevel.Value()) + std::string(editor_names::LevelFileExtension));
    try {
        engine::Resources::WriteTextFile(path, text);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(NotSaved) + e.what());
        Say("Not saved: " + std::string(e.what()));
        return false;
    }
    OwnNumbers->insert(NumroLevel);
    ButtonPlay->SetActive(true);
    Say("Saved as level " + std::to_string(NumroLevel.Value()));
    return true;
}

void Level_Editor::ProcessGameDataFromString(const std::string& mapText) {
    const levels::ReadResult result = levels::ReadLevelText(mapText, levels::LevelFieldPointers(*this));
    if (!result.ok) {
        engine::Log::Error(std::string(NotRead) + result.error);
        return;
    }
    ShowLevelControls();
    Post(*this, editor_names::UpdateSpriteFromArchive);
    UpdateTextLiefe();
}

void Level_Editor::UpdateTextLiefe() {
    // The lives in hand are shown as they are, even past what typing accepts (a text may carry them).
    WritingFields = true;
    InputLife->SetText(std::to_string(NumroLife.Value()));
    WritingFields = false;
}

void Level_Editor::TakeLevel(int32_t level, int32_t lives, const std::array<int32_t, 56>& cells) {
    const std::array<int32_t*, levels::KeyCount> fields = levels::LevelFieldPointers(*this);
    for (size_t n = 0; n < cells.size(); ++n)
        *fields[n + 2] = cells[n];
    NumroLevel = level;
    NumroLife = lives;
    WritingFields = true;
    InputLevel->SetText(std::to_string(level));
    WritingFields = false;
    UpdateTextLiefe();
    ShowLevelControls();
    Post(*this, editor_names::UpdateSpriteFromArchive);
}

bool Level_Editor::TakeSharedText(const std::string& text, std::string_view from) {
    std::string why;
    const bool link = levels::LooksLikeLevelLink(text);
    std::optional<levels::SharedLevel> level = levels::ReadSharedLevel(text, why);
    if (level && (level->level < MinLevel || level->level > MaxLevel)) {
        why = "its level number " + std::to_string(level->level) + " is not from " +
              std::to_string(MinLevel) + " to " + std::to_string(MaxLevel);
        level.reset();
    } else if (level && (level->lives < MinLives || level->lives > MaxLives)) {
        why = "its lives " + std::to_string(level->lives) + " are not from " + std::to_string(MinLives) +
              " to " + std::to_string(MaxLives);
        level.reset();
    }
    if (!level) {
        engine::Log::Warning("Level_Editor: the " + std::string(from) + " holds no level: " + why);
        Say(std::string(link ? "Not a level link: " : "No level on the clipboard: ") + why);
        return false;
    }
    TakeLevel(level->level, level->lives, level->cells);
    Say("Level " + std::to_string(level->level) + " taken from the " + std::string(from) + "; Save keeps it");
    return true;
}

void Level_Editor::TryLevel() {
    Post(*this, names::SoundButton);
    try_level::EditorVisit visit;
    visit.level = NumroLevel;
    visit.lives = NumroLife;
    visit.cells = levels::LevelCells(*this);
    visit.ownNumbers.assign(OwnNumbers->begin(), OwnNumbers->end());
    visit.saved = Showing(ButtonPlay);
    try_level::Begin(CurrentText(), NumroLevel, std::move(visit));
    engine::Runtime::Get().LoadScene(std::string(screen_names::GameScene));
}

void Level_Editor::CopyLevel() {
    Post(*this, names::SoundButton);
    std::string error;
    if (!engine::clipboard::Put(CurrentText(), error)) {
        engine::Log::Warning("Level_Editor: the clipboard took nothing: " + error);
        Say("Not copied: " + error);
        return;
    }
    Say("Level " + std::to_string(NumroLevel.Value()) + " copied to the clipboard");
}

void Level_Editor::PasteLevel() {
    Post(*this, names::SoundButton);
    // The answer comes at once on the desktop and a little later in a page; it is taken in Update.
    engine::clipboard::RequestPaste();
    TakePaste();
}

void Level_Editor::TakePaste() {
    std::optional<engine::clipboard::Paste> paste = engine::clipboard::TakePaste();
    if (!paste) return;
    if (!paste->text) {
        Say("Nothing to paste: " + paste->error);
        return;
    }
    TakeSharedText(*paste->text, "clipboard");
}

void Level_Editor::ShareLevel() {
    Post(*this, names::SoundButton);
    const std::string page = engine::platform::PageAddress();
    if (page.empty()) {
        Say("Links are made in the browser; Copy puts the level text on the clipboard");
        return;
    }
    const std::string link = levels::MakeLevelLink(page, CurrentText());
    const std::string title = "Tavrune Blocks level " + std::to_string(NumroLevel.Value());
    switch (engine::platform::ShareLink(title, link)) {
    case engine::platform::ShareRoute::Sheet:
        Say("Link to level " + std::to_string(NumroLevel.Value()) + " handed to the share sheet");
        break;
    case engine::platform::ShareRoute::Clipboard:
        Say("Link to level " + std::to_string(NumroLevel.Value()) + " copied to the clipboard");
        break;
    case engine::platform::ShareRoute::None:
        Say("The link could not be shared or copied");
        break;
    }
}

void Level_Editor::PlayGame() {
    engine::Runtime::Get().LoadScene(std::string(screen_names::GameScene));
}

void Level_Editor::HomeScene() {
    engine::Runtime::Get().LoadScene(std::string(screen_names::MainScene));
}

} // namespace game
