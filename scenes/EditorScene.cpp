// The level editor screen. From the top: the home button and the title; the level and lives fields
// with Load; the 8 x 7 grid of cell buttons laid out like the board (column A left, row 1 top); the
// palette (the eraser and the blocks table's kinds); Clear, Save, Try and Play; Copy, Paste and
// Share; the status line and a line of help. Nothing stands in the banner's strip at the bottom, so
// the banner that follows a visit to the map covers no control and no text. The replace question is
// a panel over all of it.
#include "scenes/EditorScene.h"

#include "game/editor/Block_Select.h"
#include "game/editor/EditorNames.h"
#include "game/editor/InsertBlock.h"
#include "game/editor/Level_Editor.h"
#include "game/editor/PaletteSelection.h"
#include "game/editor/PictureCaption.h"
#include "game/levels/LevelText.h"
#include "game/ui/PageReport.h"
#include "game/ui/ScreenNames.h"
#include "scenes/ArtNames.h"
#include "scenes/Content.h"
#include "scenes/ScreenWidgets.h"
#include "scenes/Sounds.h"

#include <algorithm>
#include <string>
#include <vector>

namespace scenes {

namespace {

using namespace scenes::ui;
using engine::GameObject;
using engine::Ref;
using engine::Scene;

// Every control is at least 80 canvas units in both directions: with the phone held sideways the
// 720 x 1280 canvas is letterboxed to the screen's height, about 0.3 CSS pixels a unit, and a control
// needs 24 CSS pixels there.
constexpr float ControlSize = 80;

// The grid: eight cells a row, like the board's blocks (about twice as wide as high). A cell's picture
// keeps the block's shape; the touch area around it is taller, reaching halfway to the next row, so
// the rows touch and a tap between two pictures still lands on one of them.
constexpr int Columns = 8;
constexpr int Rows = 7;
constexpr float GridLeft = 24;
constexpr float GridTop = 194;
constexpr float CellPitchX = 84;
constexpr float CellPitchY = ControlSize;
constexpr float CellWidth = 80;
constexpr float CellHeight = ControlSize;
constexpr float PictureHeight = 48;
constexpr float PictureTop = (CellHeight - PictureHeight) / 2; // inside the touch area
constexpr engine::Color BoardTint{34, 40, 86, 235};            // dark, like the play field behind the blocks
constexpr engine::Color NoFace{255, 255, 255, 0};              // a touch area drawn as nothing

// The palette, below the grid: the eraser, then one square button per row of the blocks table, in
// table order, each with the block's picture at its own shape and the name under it. Eight buttons
// fill the grid's width; more would share it.
constexpr float SelectionTop = 758;
constexpr float PaletteTop = 806;
constexpr float PaletteButtonWidth = ControlSize;
constexpr float PaletteButtonHeight = ControlSize;
constexpr engine::UiRect PalettePicture{5, 19, 70, 42}; // inside the button

struct PaletteEntry {
    int32_t code;
    std::string_view name;
    std::string_view picture;
    std::string_view label;
    int starNumber;
};

std::vector<PaletteEntry> PaletteEntries() {
    std::vector<PaletteEntry> entries{
        {game::editor_names::CodeNone, "ButtonNone", art::EmptyCell, "Erase", 0}};
    for (const content::BlockKind& block : content::Blocks())
        entries.push_back({block.code, block.button, block.looks[0], block.label, block.starNumber});
    return entries;
}

// A button whose picture is an image widget on the same object, at `inside` within the button's
// rect (the touch area). The picture takes part in the press, so it sinks under the finger even where
// the button has no face of its own.
engine::Button& PictureButton(Scene& scene, GameObject* parent, std::string name, engine::UiRect rect,
                              engine::UiRect inside, std::string_view face, engine::Color faceColor,
                              std::string_view picture) {
    engine::Button& button = MakeButton(scene, parent, std::move(name), rect, "", face, faceColor);
    auto& image = button.gameObject().AddComponent<engine::Image>();
    image.rect = {rect.x + inside.x, rect.y + inside.y, inside.w, inside.h};
    image.sprite = engine::Sprite(std::string(picture));
    return button;
}

// Carries the star buttons from BuildPalette, which fills it, to BuildGrid, whose cells need them.
struct StarButtons {
    Ref<GameObject> star1, star2, star3;
};

void BuildPalette(Scene& scene, StarButtons& stars) {
    GameObject& palette = Group(scene, nullptr, "Palette");
    // What the next tap on the grid paints.
    GameObject& selection = Group(scene, &palette, "Selection");
    auto& view = selection.AddComponent<game::PaletteSelection>();
    engine::Text& caption =
        MakeText(scene, &selection, "Caption", {24, SelectionTop, 170, 44}, "Painting:", 30, White, true);
    caption.align = engine::TextAlign::Left;
    view.Picture = MakeImage(scene, &selection, "Picture", {190, SelectionTop + 2, 70, 40}, art::EmptyCell);
    view.Label = MakeText(scene, &selection, "Label", {276, SelectionTop, 420, 44}, "", 30, Gold, true);
    view.Label->align = engine::TextAlign::Left;
    const std::vector<PaletteEntry> entries = PaletteEntries();
    const float pitch = std::min(CellPitchX, Columns * CellPitchX / static_cast<float>(entries.size()));
    const float width = PaletteButtonWidth * pitch / CellPitchX;
    const float narrowing = width / PaletteButtonWidth;
    const engine::UiRect picture{PalettePicture.x * narrowing, PalettePicture.y, PalettePicture.w * narrowing,
                                 PalettePicture.h};
    view.Pictures.resize(static_cast<size_t>(content::LastBlockCode()) + 1);
    view.Names.resize(view.Pictures.size());
    std::vector<game::Block_Select*> selects;
    for (size_t i = 0; i < entries.size(); ++i) {
        const PaletteEntry& entry = entries[i];
        const float x = GridLeft + static_cast<float>(i) * pitch;
        engine::Button& button = PictureButton(scene, &palette, std::string(entry.name),
                                               {x, PaletteTop, width, PaletteButtonHeight}, picture,
                                               art::ButtonFace, Muted, entry.picture);
        auto& select = button.gameObject().AddComponent<game::Block_Select>();
        select.BlockSelect = entry.code;
        button.Wire(select, &game::Block_Select::ButtonChangueBlock, "ButtonChangueBlock");
        // The label is the button's child, so it hides with a star's button.
        MakeText(scene, &button.gameObject(), "Label", {0, PaletteButtonHeight + 2, width, 28},
                 std::string(entry.label), 21, White);
        selects.push_back(&select);
        view.Pictures[static_cast<size_t>(entry.code)] = engine::Sprite(std::string(entry.picture));
        view.Names[static_cast<size_t>(entry.code)] = std::string(entry.label);
        if (entry.starNumber == 1) stars.star1 = button.gameObject();
        if (entry.starNumber == 2) stars.star2 = button.gameObject();
        if (entry.starNumber == 3) stars.star3 = button.gameObject();
    }
    for (game::Block_Select* select : selects) {
        select->ButtonStar1 = stars.star1;
        select->ButtonStar2 = stars.star2;
        select->ButtonStar3 = stars.star3;
    }
}

void BuildGrid(Scene& scene, const StarButtons& stars) {
    // The board frames the pictures, not the touch areas.
    constexpr float margin = 12;
    MakeImage(scene, nullptr, "Board",
              {GridLeft - margin, GridTop + PictureTop - margin, Columns * CellPitchX + 2 * margin - 4,
               (Rows - 1) * CellPitchY + PictureHeight + 2 * margin},
              art::Panel, BoardTint);
    GameObject& grid = Group(scene, nullptr, "Grid");
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            const int cellIndex = row * Columns + column + 1;
            const float x = GridLeft + static_cast<float>(column) * CellPitchX + (CellPitchX - CellWidth) / 2;
            const float y = GridTop + static_cast<float>(row) * CellPitchY;
            engine::Button& button = PictureButton(
                scene, &grid, std::string(game::levels::CellName(cellIndex)), {x, y, CellWidth, CellHeight},
                {0, PictureTop, CellWidth, PictureHeight}, art::EmptyCell, NoFace, art::EmptyCell);
            auto& cell = button.gameObject().AddComponent<game::InsertBlock>();
            cell.COD_Block = cellIndex;
            cell.None = engine::Sprite(std::string(art::EmptyCell));
            for (const content::BlockKind& block : content::Blocks())
                *cell.PictureSlot(block.code) = engine::Sprite(std::string(block.looks[0]));
            cell.ButtonStar1 = stars.star1;
            cell.ButtonStar2 = stars.star2;
            cell.ButtonStar3 = stars.star3;
            button.Wire(cell, &game::InsertBlock::ButtonClick, "ButtonClick");
            // The three star pictures look alike at this size: a star cell carries its number.
            auto& caption = button.gameObject().AddComponent<game::PictureCaption>();
            caption.Picture = *button.gameObject().GetComponent<engine::Image>();
            caption.Caption = MakeText(scene, &button.gameObject(), "Caption",
                                       {CellWidth - 26, PictureTop + 1, 24, 26}, "", 22, Gold, true);
            for (const content::BlockKind& block : content::Blocks())
                if (block.starNumber != 0)
                    caption.Captions.push_back(
                        {std::string(block.looks[0]), std::to_string(block.starNumber)});
        }
    }
}

engine::InputField& MakeField(Scene& scene, GameObject* parent, std::string name, engine::UiRect rect) {
    GameObject& object = scene.CreateObject(std::move(name), parent);
    auto& field = object.AddComponent<engine::InputField>();
    field.rect = rect;
    field.fontSize = 40;
    // Built, then moved in: assigning the literal trips GCC 12's false -Wrestrict at -O2 (GCC bug 105329).
    field.placeholder = std::string("0");
    field.digitsOnly = true;
    return field;
}

// The home button and the title; under them the level and lives fields and Load.
void BuildTop(Scene& scene, game::Level_Editor& editor) {
    GameObject& top = Group(scene, nullptr, "Top");
    engine::Button& home =
        MakeButton(scene, &top, "ButtonHome", {24, 12, 84, 84}, "", art::HomeIcon, Secondary);
    home.Wire(editor, &game::Level_Editor::HomeScene, "HomeScene");
    home.cancel = true; // Escape leaves the editor for the menu
    MakeText(scene, &top, "Title", {124, 14, 572, 80}, "Level Editor", 54, Gold, true);

    constexpr float row = 106;
    MakeText(scene, &top, "LabelLevel", {24, row, 100, ControlSize}, "Level", 32, White, true);
    editor.InputLevel = MakeField(scene, &top, "InputLevel", {124, row, 130, ControlSize});
    MakeText(scene, &top, "LabelLife", {266, row, 100, ControlSize}, "Lives", 32, White, true);
    editor.InputLife = MakeField(scene, &top, "InputLife", {366, row, 110, ControlSize});
    engine::Button& load = MakeButton(scene, &top, "ButtonLoad", {496, row, 200, ControlSize}, "Load",
                                      art::ButtonFace, SecondaryDeep);
    load.Wire(editor, &game::Level_Editor::LoadArchive, "LoadArchive");
}

// Under the palette: Clear, Save, Try and Play across the grid's width, then Copy, Paste and Share;
// the status line and a line of help.
void BuildActions(Scene& scene, game::Level_Editor& editor) {
    GameObject& actions = Group(scene, nullptr, "Actions");
    constexpr float RowOneTop = 924, RowOneWidth = 153, RowOneStep = 173;
    constexpr float RowTwoTop = 1014, RowTwoWidth = 210, RowTwoStep = 231;
    const auto rowOne = [&](int slot) {
        return engine::UiRect{GridLeft + static_cast<float>(slot) * RowOneStep, RowOneTop, RowOneWidth,
                              ControlSize};
    };
    const auto rowTwo = [&](int slot) {
        return engine::UiRect{GridLeft + static_cast<float>(slot) * RowTwoStep, RowTwoTop, RowTwoWidth,
                              ControlSize};
    };
    const auto action = [&](const char* name, engine::UiRect rect, const char* label, engine::Color face,
                            void (game::Level_Editor::*operation)(),
                            const char* operationName) -> GameObject& {
        engine::Button& button = MakeButton(scene, &actions, name, rect, label, art::ButtonFace, face);
        button.Wire(editor, operation, operationName);
        return button.gameObject();
    };
    editor.ButtonClear =
        action("ButtonClear", rowOne(0), "Clear", Danger, &game::Level_Editor::ClearData, "ClearData");
    editor.ButtonSave =
        action("ButtonSave", rowOne(1), "Save", Secondary, &game::Level_Editor::SaveArchive, "SaveArchive");
    editor.ButtonTry =
        action("ButtonTry", rowOne(2), "Try", Primary, &game::Level_Editor::TryLevel, "TryLevel");
    editor.ButtonPlay =
        action("ButtonPlay", rowOne(3), "Play", Primary, &game::Level_Editor::PlayGame, "PlayGame");
    editor.ButtonCopy =
        action("ButtonCopy", rowTwo(0), "Copy", QuietControl, &game::Level_Editor::CopyLevel, "CopyLevel");
    action("ButtonPaste", rowTwo(1), "Paste", QuietControl, &game::Level_Editor::PasteLevel, "PasteLevel");
    editor.ButtonShare = action("ButtonShare", rowTwo(2), "Share", QuietControl,
                                &game::Level_Editor::ShareLevel, "ShareLevel");

    // Both lines end clear of the banner's strip (from y = 1167.5).
    engine::Text& status = MakeText(scene, &actions, "Status", {24, 1102, 672, 32},
                                    "Type a level number and tap Load.", 28, Gold, true);
    status.shrinkToFit = true;
    editor.Status = status;
    MakeText(scene, &actions, "Help", {24, 1134, 672, 32},
             "Pick a block, tap cells. Save keeps it, Try plays it.", 26, White)
        .shrinkToFit = true;
}

// The replace question, over the whole screen. No comes first, so the focus starts on it.
void BuildConfirm(Scene& scene, game::Level_Editor& editor) {
    float cardTop = 0;
    GameObject& confirm = MakePanel(scene, "Confirm", 380, cardTop);
    editor.Confirm = confirm;
    engine::Text& question =
        MakeText(scene, &confirm, "Question", {90, cardTop + 60, 540, 120}, "", 36, Ink, true);
    question.shrinkToFit = true;
    editor.ConfirmText = question;
    engine::Button& no = MakeButton(scene, &confirm, "ButtonNo", {380, cardTop + 220, 240, 110}, "No",
                                    art::ButtonFace, Secondary);
    no.Wire(editor, &game::Level_Editor::ConfirmNo, "ConfirmNo");
    no.cancel = true;
    MakeButton(scene, &confirm, "ButtonYes", {100, cardTop + 220, 240, 110}, "Yes", art::ButtonFace, Danger)
        .Wire(editor, &game::Level_Editor::ConfirmYes, "ConfirmYes");
    confirm.SetActive(false);
}

} // namespace

void BuildEditorScene(Scene& scene) {
    MakeImage(scene, nullptr, "Background", {0, 0, CanvasWidth, CanvasHeight}, art::Background);

    GameObject& controllerObject = scene.CreateObject("LevelEditor");
    auto& editor = controllerObject.AddComponent<game::Level_Editor>();
    controllerObject.AddComponent<game::PageReport>();

    BuildTop(scene, editor);
    StarButtons stars;
    BuildPalette(scene, stars);
    BuildGrid(scene, stars);
    BuildActions(scene, editor);
    BuildConfirm(scene, editor);
    AddSoundManager(scene);
}

// Passes the builder itself, without calling it, so the runtime can build the screen when it is
// asked for by name.
void RegisterEditorScene(engine::Runtime& runtime) {
    runtime.RegisterScene(std::string(game::screen_names::LevelCreatorScene), BuildEditorScene);
}

} // namespace scenes
