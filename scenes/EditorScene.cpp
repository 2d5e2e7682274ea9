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

// The grid: eight cells a row, like the board's blocks (about twice as wide as high).
constexpr int Columns = 8;
constexpr int Rows = 7;
constexpr float GridLeft = 24;
constexpr float GridTop = 260;
constexpr float CellPitchX = 84;
constexpr float CellPitchY = 62;
constexpr float CellWidth = 80;
constexpr float CellHeight = 48;
constexpr float PictureInset = 3;                   // the cell's picture sits just inside its frame
constexpr engine::Color BoardTint{34, 40, 86, 235}; // dark, like the play field behind the blocks

// The palette, below the grid: the eraser, then one button per row of the blocks table, in table
// order. Eight buttons fill the grid's width; more share it.
constexpr float PaletteTop = 770;
constexpr float PaletteButtonWidth = 78;
constexpr float PaletteButtonHeight = 64;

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

// A button whose face is a frame and whose picture is an image widget on the same object.
engine::Button& PictureButton(Scene& scene, GameObject* parent, std::string name, engine::UiRect rect,
                              std::string_view face, engine::Color faceColor, std::string_view picture) {
    engine::Button& button = MakeButton(scene, parent, std::move(name), rect, "", face, faceColor);
    auto& image = button.gameObject().AddComponent<engine::Image>();
    image.rect = {rect.x + PictureInset, rect.y + PictureInset, rect.w - 2 * PictureInset,
                  rect.h - 2 * PictureInset};
    image.sprite = engine::Sprite(std::string(picture));
    image.raycastTarget = false;
    return button;
}

struct StarButtons {
    Ref<GameObject> star1, star2, star3;
};

void BuildPalette(Scene& scene, StarButtons& stars) {
    GameObject& palette = Group(scene, nullptr, "Palette");
    // What the next tap on the grid paints.
    GameObject& selection = Group(scene, &palette, "Selection");
    auto& view = selection.AddComponent<game::PaletteSelection>();
    engine::Text& caption =
        MakeText(scene, &selection, "Caption", {24, PaletteTop - 56, 200, 48}, "Painting:", 32, White, true);
    caption.align = engine::TextAlign::Left;
    view.Picture = MakeImage(scene, &selection, "Picture", {200, PaletteTop - 54, 76, 44}, art::EmptyCell);
    view.Label = MakeText(scene, &selection, "Label", {290, PaletteTop - 56, 406, 48}, "", 32, Gold, true);
    view.Label->align = engine::TextAlign::Left;
    const std::vector<PaletteEntry> entries = PaletteEntries();
    const float pitch = std::min(CellPitchX, Columns * CellPitchX / static_cast<float>(entries.size()));
    const float width = PaletteButtonWidth * pitch / CellPitchX;
    view.Pictures.resize(static_cast<size_t>(content::LastBlockCode()) + 1);
    view.Names.resize(view.Pictures.size());
    std::vector<game::Block_Select*> selects;
    for (size_t i = 0; i < entries.size(); ++i) {
        const PaletteEntry& entry = entries[i];
        const float x = GridLeft + static_cast<float>(i) * pitch;
        engine::Button& button =
            PictureButton(scene, &palette, std::string(entry.name),
                          {x, PaletteTop, width, PaletteButtonHeight}, art::ButtonFace, Muted, entry.picture);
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
    MakeImage(scene, nullptr, "Board",
              {GridLeft - 12, GridTop - 12, Columns * CellPitchX + 20, Rows * CellPitchY + 10}, art::Panel,
              BoardTint);
    GameObject& grid = Group(scene, nullptr, "Grid");
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            const int cellIndex = row * Columns + column + 1;
            const float x = GridLeft + static_cast<float>(column) * CellPitchX + (CellPitchX - CellWidth) / 2;
            const float y = GridTop + static_cast<float>(row) * CellPitchY;
            engine::Button& button =
                PictureButton(scene, &grid, std::string(game::levels::CellName(cellIndex)),
                              {x, y, CellWidth, CellHeight}, art::EmptyCell, White, art::EmptyCell);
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
            caption.Caption = MakeText(scene, &button.gameObject(), "Caption", {CellWidth - 26, 1, 24, 26},
                                       "", 22, Gold, true);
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

} // namespace

void BuildEditorScene(Scene& scene) {
    MakeImage(scene, nullptr, "Background", {0, 0, CanvasWidth, CanvasHeight}, art::Background);

    GameObject& controllerObject = scene.CreateObject("LevelEditor");
    auto& editor = controllerObject.AddComponent<game::Level_Editor>();

    GameObject& top = Group(scene, nullptr, "Top");
    engine::Button& home =
        MakeButton(scene, &top, "ButtonHome", {24, 30, 96, 96}, "", art::HomeIcon, Secondary);
    home.Wire(editor, &game::Level_Editor::HomeScene, "HomeScene");
    home.cancel = true; // Escape leaves the editor for the menu
    MakeText(scene, &top, "Title", {130, 36, 566, 84}, "Level Editor", 56, Gold, true);

    MakeText(scene, &top, "LabelLevel", {24, 150, 100, 76}, "Level", 32, White, true);
    editor.InputLevel = MakeField(scene, &top, "InputLevel", {124, 150, 130, 76});
    MakeText(scene, &top, "LabelLife", {266, 150, 100, 76}, "Lives", 32, White, true);
    editor.InputLife = MakeField(scene, &top, "InputLife", {366, 150, 110, 76});
    engine::Button& load =
        MakeButton(scene, &top, "ButtonLoad", {496, 150, 200, 76}, "Load", art::ButtonFace, SecondaryDeep);
    load.Wire(editor, &game::Level_Editor::LoadArchive, "LoadArchive");

    StarButtons stars;
    BuildPalette(scene, stars);
    BuildGrid(scene, stars);

    GameObject& actions = Group(scene, nullptr, "Actions");
    // Four buttons a row across the grid's width, then three.
    constexpr float RowOneTop = 884, RowOneHeight = 84, RowOneWidth = 153, RowOneStep = 173;
    constexpr float RowTwoTop = 984, RowTwoHeight = 76, RowTwoWidth = 210, RowTwoStep = 231;
    const auto rowOne = [&](int slot) {
        return engine::UiRect{GridLeft + static_cast<float>(slot) * RowOneStep, RowOneTop, RowOneWidth,
                              RowOneHeight};
    };
    const auto rowTwo = [&](int slot) {
        return engine::UiRect{GridLeft + static_cast<float>(slot) * RowTwoStep, RowTwoTop, RowTwoWidth,
                              RowTwoHeight};
    };
    engine::Button& clear =
        MakeButton(scene, &actions, "ButtonClear", rowOne(0), "Clear", art::ButtonFace, Danger);
    clear.Wire(editor, &game::Level_Editor::ClearData, "ClearData");
    editor.ButtonClear = clear.gameObject();
    engine::Button& save =
        MakeButton(scene, &actions, "ButtonSave", rowOne(1), "Save", art::ButtonFace, Secondary);
    save.Wire(editor, &game::Level_Editor::SaveArchive, "SaveArchive");
    editor.ButtonSave = save.gameObject();
    engine::Button& tryIt =
        MakeButton(scene, &actions, "ButtonTry", rowOne(2), "Try", art::ButtonFace, Primary);
    tryIt.Wire(editor, &game::Level_Editor::TryLevel, "TryLevel");
    editor.ButtonTry = tryIt.gameObject();
    engine::Button& play =
        MakeButton(scene, &actions, "ButtonPlay", rowOne(3), "Play", art::ButtonFace, Primary);
    play.Wire(editor, &game::Level_Editor::PlayGame, "PlayGame");
    editor.ButtonPlay = play.gameObject();
    engine::Button& copy =
        MakeButton(scene, &actions, "ButtonCopy", rowTwo(0), "Copy", art::ButtonFace, QuietControl);
    copy.Wire(editor, &game::Level_Editor::CopyLevel, "CopyLevel");
    editor.ButtonCopy = copy.gameObject();
    MakeButton(scene, &actions, "ButtonPaste", rowTwo(1), "Paste", art::ButtonFace, QuietControl)
        .Wire(editor, &game::Level_Editor::PasteLevel, "PasteLevel");
    engine::Button& share =
        MakeButton(scene, &actions, "ButtonShare", rowTwo(2), "Share", art::ButtonFace, QuietControl);
    share.Wire(editor, &game::Level_Editor::ShareLevel, "ShareLevel");
    editor.ButtonShare = share.gameObject();

    engine::Text& status = MakeText(scene, &actions, "Status", {24, 1072, 672, 40},
                                    "Type a level number and tap Load.", 28, Gold, true);
    status.shrinkToFit = true;
    editor.Status = status;
    MakeText(scene, &actions, "Help", {24, 1116, 672, 40},
             "Pick a block, tap cells. Save keeps it, Try plays it.", 26, White)
        .shrinkToFit = true;

    // The replace question, over the whole screen. No comes first, so the focus starts on it.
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
    AddSoundManager(scene);
}

void RegisterEditorScene(engine::Runtime& runtime) {
    runtime.RegisterScene(std::string(game::screen_names::LevelCreatorScene), BuildEditorScene);
}

} // namespace scenes
