// A small editor screen for the editor's tests: the controller with its two fields and three
// controls, the eight palette buttons (the stars named as the palette's star buttons), the 56 cell
// buttons with pictures "pic0" ... "pic7", one stray cell button, the view of the selection, and a
// recorder of what the editor posts. Presses call the handlers directly; the real scene's wiring is
// the scenario tests' matter.
#pragma once

#include "tests/common/BusRecorder.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Widgets.h"
#include "game/core/NotificationCenter.h"
#include "game/editor/Block_Select.h"
#include "game/editor/InsertBlock.h"
#include "game/editor/Level_Editor.h"
#include "game/editor/PaletteSelection.h"
#include "game/levels/LevelText.h"
#include "game/play/TryLevel.h"
#include "tests/common/TestRuntime.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace editor_test {

// The shared bus recorder, listening to every editor notification.
using Posted = testing_support::Posted;
// Sets up an editor screen in code, with the controller, palette, cells and selection view linked
// to one another, and offers helpers that act and look like a user. A test selects a code, presses
// cells or types into a field, then reads pictures, the controller's cell values or the recorded
// posts. Selecting must come before pressing, since a press paints whatever code was selected
// last. Codes run from 0 to 7 and index the palette directly, while cells are numbered from 1 and
// stored one place lower.
class EditorRecorder : public testing_support::BusRecorder {
public:
    // A notification missing from this list goes unrecorded, so a new one has to be added here
    // before a test can check it.
    static inline const char* const Names[] = {"SoundButton", "ChangueBlock", "InsertCodBlock",
                                               "UpdateSprite", "UpdateSpriteFromArchive"};
    EditorRecorder() { listenTo.assign(std::begin(Names), std::end(Names)); }
};

// Holds the screen and the helpers. SetUp builds everything afresh for each test, so nothing
// painted or selected carries over.
class EditorTest : public testing_support::RuntimeTest {
protected:
    // A picture name unlike "pic0" to "pic7", so a cell never drawn on can be told from one
    // painted with code 0.
    static constexpr const char* Authored = "authored";
    static constexpr int StrayIndex = 57; // names no cell

    void SetUp() override {
        RuntimeTest::SetUp();
        // This state is not part of a scene, so building a new scene would not clear what an
        // earlier test left in it.
        game::try_level::Reset();
        // Empty scenes under these names are enough for the editor to leave for them without
        // building the real screens.
        runtime().RegisterScene("Game", [](engine::Scene&) {});
        runtime().RegisterScene("Main", [](engine::Scene&) {});
        LoadScene("LevelCreator", [this](engine::Scene& scene) { Build(scene); });
        // One frame lets the components start before the test acts on them.
        Frames(1);
    }

    // The order matters: the palette must exist before the star pointers are taken from it, and
    // those must be set before WireStars is called for palette buttons and cells.
    void Build(engine::Scene& scene) {
        recorder = &scene.CreateObject("Recorder").AddComponent<EditorRecorder>();
        editor = &scene.CreateObject("LevelEditor").AddComponent<game::Level_Editor>();
        inputLevel = &scene.CreateObject("InputLevel").AddComponent<engine::InputField>();
        inputLife = &scene.CreateObject("InputLife").AddComponent<engine::InputField>();
        editor->InputLevel = *inputLevel;
        editor->InputLife = *inputLife;
        play = &scene.CreateObject("ButtonPlay");
        clear = &scene.CreateObject("ButtonClear");
        save = &scene.CreateObject("ButtonSave");
        editor->ButtonPlay = *play;
        editor->ButtonClear = *clear;
        editor->ButtonSave = *save;
        status = &scene.CreateObject("Status").AddComponent<engine::Text>();
        editor->Status = *status;
        confirm = &scene.CreateObject("Confirm");
        editor->Confirm = *confirm;
        editor->ConfirmText = scene.CreateObject("Question", confirm).AddComponent<engine::Text>();

        const char* paletteNames[] = {"ButtonNone",  "ButtonWire",  "ButtonChoco", "ButtonSolid",
                                      "ButtonUndes", "ButtonStar1", "ButtonStar2", "ButtonStar3"};
        // The position of a name in the list is its code, so "ButtonStar1" at position 5 gets code
        // 5. Reordering the names would change what each button selects.
        for (int code = 0; code < 8; ++code) {
            engine::GameObject& object = scene.CreateObject(paletteNames[code]);
            palette[static_cast<size_t>(code)] = &object.AddComponent<game::Block_Select>();
            palette[static_cast<size_t>(code)]->BlockSelect = code;
        }
        star1 = &palette[5]->gameObject();
        star2 = &palette[6]->gameObject();
        star3 = &palette[7]->gameObject();
        // A second pass, because the first buttons are created before the star buttons they have
        // to refer to.
        for (game::Block_Select* select : palette)
            WireStars(*select);
        odd = &scene.CreateObject("ButtonOdd").AddComponent<game::Block_Select>();
        // A code beyond the 0 to 7 that have pictures and names. The button is kept out of the
        // palette array, so loops over the palette do not meet it.
        odd->BlockSelect = 9;
        WireStars(*odd);

        // Cell 1 goes to place 0 and cell 56 to place 55. The array has 56 places, so CellCount
        // must not grow without it.
        for (int index = 1; index <= game::levels::CellCount; ++index)
            cells[static_cast<size_t>(index - 1)] =
                &MakeCell(scene, std::string(game::levels::CellName(index)), index);
        // Looks and is wired like the other cells but has an index past the last one. It is
        // reached through its own pointer, not through Cell.
        stray = &MakeCell(scene, "Stray", StrayIndex);

        engine::GameObject& view = scene.CreateObject("Selection");
        selection = &view.AddComponent<game::PaletteSelection>();
        selection->Picture = scene.CreateObject("Picture", &view).AddComponent<engine::Image>();
        selection->Label = scene.CreateObject("Label", &view).AddComponent<engine::Text>();
        // Both lists need their full size first, as the loop below assigns to existing places. The
        // pictures carry the same names as those in the cells, so the view and a painted cell can
        // be compared by name.
        selection->Pictures.resize(8);
        selection->Names.resize(8);
        for (int code = 0; code < 8; ++code) {
            selection->Pictures[static_cast<size_t>(code)] = engine::Sprite("pic" + std::to_string(code));
            selection->Names[static_cast<size_t>(code)] = "name" + std::to_string(code);
        }
    }

    // A template because palette buttons and cells are unrelated types that happen to have the
    // same three star members.
    template <class T> void WireStars(T& component) {
        component.ButtonStar1 = *star1;
        component.ButtonStar2 = *star2;
        component.ButtonStar3 = *star3;
    }

    game::InsertBlock& MakeCell(engine::Scene& scene, const std::string& name, int index) {
        engine::GameObject& object = scene.CreateObject(name);
        object.AddComponent<engine::Image>().sprite = engine::Sprite(Authored);
        auto& cell = object.AddComponent<game::InsertBlock>();
        cell.COD_Block = index;
        // The list is in code order, which ties each member to its code: place 5 is Star1Block and
        // gets "pic5". A test can therefore read the painted code straight from the picture's
        // name.
        engine::Sprite* pictures[] = {&cell.None,       &cell.WireBlock,  &cell.ChocoBlock, &cell.SolidBlock,
                                      &cell.UndesBlock, &cell.Star1Block, &cell.Star2Block, &cell.Star3Block};
        for (int code = 0; code < 8; ++code)
            *pictures[code] = engine::Sprite("pic" + std::to_string(code));
        WireStars(cell);
        return cell;
    }

    // --- Acting like the user ---
    void Select(int code) { palette.at(static_cast<size_t>(code))->ButtonChangueBlock(); }
    // The checked access turns a wrong index into an exception: 57 is past the end, and 0 wraps
    // round to a huge number.
    game::InsertBlock& Cell(int index) { return *cells.at(static_cast<size_t>(index - 1)); }
    void Press(int index) { Cell(index).ButtonClick(); }
    // Types like the script's "type": the field emptied, then one character more at a time.
    static void Type(engine::InputField& field, const std::string& text) {
        // For "12" the field goes through "", "1" and "12", so whatever reacts to a change sees
        // the half-typed values too. An empty text just clears the field.
        field.SetText("");
        for (size_t n = 1; n <= text.size(); ++n)
            field.SetText(text.substr(0, n));
    }
    // The code stays selected afterwards, so further calls of Press go on painting with it.
    void Paint(int index, int code) {
        Select(code);
        Press(index);
    }

    // A save that answers Yes when it is asked whether to replace a level.
    void SaveReplacing() {
        // Saving either finishes at once or shows the question; the visible panel is the sign that
        // an answer is still awaited.
        editor->SaveArchive();
        if (confirm->ActiveSelf()) editor->ConfirmYes();
    }

    // --- Looking ---
    static std::string Picture(const game::InsertBlock& cell) {
        // Reads the picture currently shown, not the code the editor holds; Grid reads the latter.
        // The object must have an Image, which MakeCell provides.
        return cell.gameObject().GetComponent<engine::Image>()->GetSprite().name;
    }
    std::string Picture(int index) { return Picture(Cell(index)); }
    // Asks the controller for each cell, so a grid can differ from the pictures on screen if the
    // two fall out of step.
    std::array<int32_t, 56> Grid() {
        std::array<int32_t, 56> out{};
        for (int index = 1; index <= 56; ++index)
            out[static_cast<size_t>(index - 1)] = editor->CellValue(index);
        return out;
    }
    std::string LevelPath(int level) const {
        return dataDir + "/Tavrune/Resources/Levels/" + std::to_string(level) + ".txt";
    }
    // Writes the file without going through the editor, so a test can supply a level the editor
    // did not save itself, including malformed text.
    void WriteLevel(int level, const std::string& text) const {
        engine::Resources::WriteTextFile(LevelPath(level), text);
    }
    // A level text in writer order with every cell 0 except those given (cell index, code).
    static std::string LevelText(int level, int lives,
                                 std::initializer_list<std::pair<int, int>> painted = {}) {
        std::array<int, 56> codes{};
        // Indexes count from 1 to 56 and are not checked. If a cell is given twice, the later code
        // wins.
        for (auto [index, code] : painted)
            codes[static_cast<size_t>(index - 1)] = code;
        // Lines end in CR LF, the last one included. Level 3 with 5 lives begins "Level 3", "Life
        // 5", followed by 56 lines of a cell name and its code, 58 lines in all.
        std::string text = "Level " + std::to_string(level) + "\r\nLife " + std::to_string(lives) + "\r\n";
        for (int index = 1; index <= 56; ++index)
            text += std::string(game::levels::CellName(index)) + " " +
                    std::to_string(codes[static_cast<size_t>(index - 1)]) + "\r\n";
        return text;
    }

    // The pointers from here on are filled by Build and own nothing; the objects belong to the
    // scene and must not be used once it is gone.
    EditorRecorder* recorder = nullptr;
    game::Level_Editor* editor = nullptr;
    engine::InputField* inputLevel = nullptr;
    engine::InputField* inputLife = nullptr;
    engine::GameObject* play = nullptr;
    engine::GameObject* clear = nullptr;
    engine::GameObject* save = nullptr;
    engine::Text* status = nullptr;
    engine::GameObject* confirm = nullptr;
    engine::GameObject* star1 = nullptr;
    engine::GameObject* star2 = nullptr;
    engine::GameObject* star3 = nullptr;
    // Indexed by code, so the star buttons are at 5, 6 and 7.
    std::array<game::Block_Select*, 8> palette{};
    game::Block_Select* odd = nullptr;
    std::array<game::InsertBlock*, 56> cells{};
    game::InsertBlock* stray = nullptr;
    game::PaletteSelection* selection = nullptr;
};

} // namespace editor_test
