// The level editor's controller: load, clear, paint and save of one level text.
#include "game/editor/Level_Editor.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "game/editor/EditorNames.h"
#include "game/levels/LevelText.h"
#include "game/play/Bus.h"
#include "game/play/PlayNames.h"
#include "game/ui/Config.h"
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

} // namespace

engine::Ref<Level_Editor> Level_Editor::LEVEl_EDITOR;

// Pairs each name observed in Start with its handler; a further notification needs an entry here
// as well as an Observe call.
const engine::MethodTable<Level_Editor> Level_Editor::Methods{
    {editor_names::ChangueBlock, &Level_Editor::ChangueBlock},
    {editor_names::InsertCodBlock, &Level_Editor::InsertCodBlock},
};

void Level_Editor::Awake() {
    // PaletteSelection::Start reads this reference to show the initial selection, so it has to be
    // set before that runs.
    LEVEl_EDITOR = engine::Ref<Level_Editor>(*this);
    ButtonClear->SetActive(false);
    ButtonPlay->SetActive(false);
    ButtonSave->SetActive(false);
}

void Level_Editor::Start() {
    Observe(*this, editor_names::ChangueBlock);
    Observe(*this, editor_names::InsertCodBlock);
    // The listeners read the field itself, not the text handed to them.
    const engine::Ref<Level_Editor> self(*this);
    // The listener holds a weak reference and resolves it on each call, so a text change after
    // this component is gone does nothing.
    InputLevel->AddListener([self](const std::string&) {
        if (Level_Editor* editor = self.TryGet()) editor->ValueChangeCheckLevel();
    });
    InputLife->AddListener([self](const std::string&) {
        if (Level_Editor* editor = self.TryGet()) editor->ValueChangeCheckLife();
    });
}

void Level_Editor::ValueChangeCheckLevel() {
    // Starts from the current number, which is what the warning reports when the text is rejected.
    int32_t value = NumroLevel;
    if (ReadNumber(InputLevel.Get(), "level", value)) NumroLevel = value;
}

void Level_Editor::ValueChangeCheckLife() {
    int32_t value = NumroLife;
    if (ReadNumber(InputLife.Get(), "lives", value)) NumroLife = value;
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

void Level_Editor::LoadArchive() {
    Post(*this, names::SoundButton);
    const engine::Resources& resources = engine::Runtime::Get().GetResources();
    const std::string path = std::string(names::LevelsFolder) + std::to_string(NumroLevel.Value());
    std::string file;
    std::optional<std::string> text = resources.LoadText(path, &file);
    if (!text) {
        // An absent level starts empty and is written at once under its number.
        ClearData();
        text = resources.LoadText(path, &file);
        if (!WriteArchive()) return;
        if (!text) return;
    }
    // This only logs; the parse still runs, and a field whose key is absent keeps the value it had
    // before the load.
    levels::WarnIfKeysMissing(*text, file, "Level_Editor");
    ProcessGameDataFromString(*text);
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

void Level_Editor::SaveArchive() {
    // The result is dropped, so a failed save shows only in the log.
    WriteArchive();
}

bool Level_Editor::WriteArchive() {
    Post(*this, names::SoundButton);
    // Level 3 with 5 lives begins "Level 3", "Life 5", "A_1 ...", and its file name is built from
    // the same 3.
    const std::string text = levels::WriteLevelText(NumroLevel, NumroLife, levels::LevelCells(*this));
    // Built from an integer, so the name cannot leave the levels folder.
    const std::string path = engine::Runtime::Get().GetResources().DataDirectory() +
                             std::string(config::LevelsFolder) + std::to_string(NumroLevel.Value()) +
                             std::string(editor_names::LevelFileExtension);
    try {
        engine::Resources::WriteTextFile(path, text);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(NotSaved) + e.what());
        return false;
    }
    // Reached only once the file is written; a failure leaves Play as it was.
    ButtonPlay->SetActive(true);
    return true;
}

void Level_Editor::ProcessGameDataFromString(const std::string& mapText) {
    // Values go straight into the fields as lines are parsed, so those before a bad line stay
    // changed even though the read fails. A "Level" line also replaces NumroLevel, which names the
    // file of the next save.
    const levels::ReadResult result = levels::ReadLevelText(mapText, levels::LevelFieldPointers(*this));
    if (!result.ok) {
        engine::Log::Error(std::string(NotRead) + result.error);
        return;
    }
    ButtonClear->SetActive(true);
    ButtonSave->SetActive(true);
    Post(*this, editor_names::UpdateSpriteFromArchive);
    UpdateTextLiefe();
}

void Level_Editor::UpdateTextLiefe() {
    InputLife->SetText(std::to_string(NumroLife.Value()));
}

void Level_Editor::PlayGame() {
    engine::Runtime::Get().LoadScene(std::string(screen_names::GameScene));
}

void Level_Editor::HomeScene() {
    engine::Runtime::Get().LoadScene(std::string(screen_names::MainScene));
}

} // namespace game
