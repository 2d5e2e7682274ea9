// The level editor's controller: the level being edited (number, lives, the 56 cells), the two input
// fields and the three controls that appear as work proceeds; it loads, clears, paints and saves.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"
#include "game/levels/LevelFields.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace game {

class Level_Editor : public engine::ComponentT<Level_Editor> {
public:
    static constexpr std::string_view ClassName = "Level_Editor";

    // The most recently created editor controller; the cell and palette buttons read it. Weak: once
    // the editor scene is gone it is simply dead.
    static engine::Ref<Level_Editor> LEVEl_EDITOR;

    int32_t BlockSelect = 0;                     // the cell code chosen on the palette
    engine::Ref<engine::InputField> InputLevel;  // where the level number is typed
    engine::Ref<engine::InputField> InputLife;   // where the starting lives are typed
    engine::Ref<engine::GameObject> ButtonPlay;  // leaves for the game; shown by a save
    engine::Ref<engine::GameObject> ButtonClear; // clears the grid; shown by a read
    engine::Ref<engine::GameObject> ButtonSave;  // saves the level; shown by a read

    // The maker's road beside load and save. Each may be left out of a screen; what it would show
    // is then simply not shown.
    engine::Ref<engine::GameObject> ButtonTry;   // plays the level as it stands; shown with Save
    engine::Ref<engine::GameObject> ButtonCopy;  // puts the level text on the clipboard; shown with Save
    engine::Ref<engine::GameObject> ButtonShare; // makes a level link (browser); shown with Save
    engine::Ref<engine::Text> Status;            // what the last action did, for a few seconds
    engine::Ref<engine::GameObject> Confirm;     // asks before a save replaces another level
    engine::Ref<engine::Text> ConfirmText;       // "Level 7 already exists. Replace it?"

    // The numbers the fields take; a value past them is refused with a word on the status line.
    static constexpr int32_t MinLevel = 1;
    static constexpr int32_t MaxLevel = 9999;
    static constexpr int32_t MinLives = 0;
    static constexpr int32_t MaxLives = 99;
    // How long a status line stays.
    static constexpr double StatusSeconds = 4.0;

private:
    friend struct game::levels::LevelFieldAccess;
    engine::Fresh<int32_t> NumroLevel{0};
    engine::Fresh<int32_t> NumroLife{0};

public:
    // The grid being edited, in cell index order (row 1 first, column A first within a row).
    int32_t A_1 = 0, B_1 = 0, C_1 = 0, D_1 = 0, E_1 = 0, F_1 = 0, G_1 = 0, H_1 = 0;
    int32_t A_2 = 0, B_2 = 0, C_2 = 0, D_2 = 0, E_2 = 0, F_2 = 0, G_2 = 0, H_2 = 0;
    int32_t A_3 = 0, B_3 = 0, C_3 = 0, D_3 = 0, E_3 = 0, F_3 = 0, G_3 = 0, H_3 = 0;
    int32_t A_4 = 0, B_4 = 0, C_4 = 0, D_4 = 0, E_4 = 0, F_4 = 0, G_4 = 0, H_4 = 0;
    int32_t A_5 = 0, B_5 = 0, C_5 = 0, D_5 = 0, E_5 = 0, F_5 = 0, G_5 = 0, H_5 = 0;
    int32_t A_6 = 0, B_6 = 0, C_6 = 0, D_6 = 0, E_6 = 0, F_6 = 0, G_6 = 0, H_6 = 0;
    int32_t A_7 = 0, B_7 = 0, C_7 = 0, D_7 = 0, E_7 = 0, F_7 = 0, G_7 = 0, H_7 = 0;

    // Created: becomes LEVEl_EDITOR and hides Clear, Play and Save (and Try, Copy, Share, Confirm).
    void Awake() override;
    // Observes "ChangueBlock" and "InsertCodBlock" and listens to the two input fields; takes up the
    // level of a try that came back, or a level handed over by a followed link.
    void Start() override;
    // Clears the status line once its time is up.
    void Update() override;

    // Handlers of the scene's controls.
    void LoadArchive();
    void SaveArchive();
    void ClearData();
    void PlayGame();
    void HomeScene();
    // The maker's road: play the level as it stands (nothing is stored), copy it, paste a level text
    // or link, share a link, and the two answers of the replace question.
    void TryLevel();
    void CopyLevel();
    void PasteLevel();
    void ShareLevel();
    void ConfirmYes();
    void ConfirmNo();
    // Takes a level text or link as if pasted (a followed link uses it too); false when it is none.
    bool TakeSharedText(const std::string& text, std::string_view from);

    // Handlers of the input fields' text changes: a text that is not a 32-bit whole number is logged
    // and leaves the number as it was.
    void ValueChangeCheckLevel();
    void ValueChangeCheckLife();

    // "InsertCodBlock": the cell with the carried cell index (1..56) takes the selection.
    void InsertCodBlock(const engine::Notification& Cod);

    // Read-only views of the run-time state, for the screens and the tests.
    int32_t NumroLevelValue() const { return NumroLevel; }
    int32_t NumroLifeValue() const { return NumroLife; }
    // The cell with that cell index (1..56); 0 outside that range.
    int32_t CellValue(int cellIndex);
    // The level text of what is in hand now, as a save would write it.
    std::string CurrentText();
    std::string StatusMessage() const;

    static const engine::MethodTable<Level_Editor> Methods;

private:
    void ChangueBlock(const engine::Notification& Data);
    void ProcessGameDataFromString(const std::string& mapText);
    void UpdateTextLiefe();
    // The save's steps; false when the file could not be written (logged, and said on the status line).
    bool WriteArchive();
    void Say(std::string message);
    // Shows the controls that work on a level in hand (Clear, Save, Try, Copy, Share).
    void ShowLevelControls();
    // Puts a whole level into the editor and redraws the grid and the two fields.
    void TakeLevel(int32_t level, int32_t lives, const std::array<int32_t, 56>& cells);
    // Whether a level of that number exists anywhere (the user's folder or the shipped levels).
    bool LevelExists(int32_t level) const;
    void AskToReplace(int32_t level);
    void HideConfirm();

    engine::Fresh<std::set<int32_t>> OwnNumbers;  // loaded or saved in this visit: a save asks nothing
    engine::Fresh<int32_t> PendingSave{0};        // the level the replace question is about
    engine::Fresh<double> StatusUntil{0};         // game time at which the status line clears
    engine::Fresh<std::string> LastLevelText{""}; // the level field's last accepted text
    engine::Fresh<std::string> LastLifeText{""};  // the lives field's last accepted text
    engine::Fresh<bool> WritingFields{false};     // the editor itself is writing the fields
    engine::Fresh<bool> TakeUpPending{false};     // a try's level or a link's is still to be taken up
    void TakeUp();
    void TakePaste();
};

} // namespace game
