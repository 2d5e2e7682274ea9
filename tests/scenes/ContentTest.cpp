// The content tables drive what is built: each item row is a template with its code, fall speed and
// look, a floating text and a line of the help panel; each block row a template with one look per
// damage stage; and the item manager has the effect each item row names.
#include "tests/common/TestRuntime.h"

#include "engine/core/Scene.h"
#include "engine/render/ArtPainter.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Widgets.h"
#include "game/actors/ChocoBlock.h"
#include "game/actors/ItemsManager.h"
#include "game/actors/SolidBlock.h"
#include "game/actors/UndesBlock.h"
#include "scenes/Content.h"

#include <string>

namespace {

using namespace engine;
namespace content = scenes::content;

// Holds what is built against the content tables it is built from. The template tests open an
// empty scene, spawn the prefab at each row's path and compare its components with the row; the
// help panel is read from the real Game scene instead. The last test steps outside the table on
// purpose, with a code no row has. Several checks read the log, which is where a missing look,
// effect or code is reported.
class ContentTest : public testing_support::GameTest {};

TEST_F(ContentTest, EveryItemRowIsATemplateWithItsCodeSpeedLookAndFloatingText) {
    LoadScene("Items", [](Scene&) {});
    for (const content::ItemKind& item : content::Items()) {
        GameObject& spawned = runtime().Spawn(Prefab(std::string(item.path)), {0, 0, 0});
        const auto& manager = spawned.RequireComponent<game::ItemsManager>();
        EXPECT_EQ(manager.CodItems, item.code) << item.path;
        EXPECT_EQ(manager.Velocity, item.fallSpeed) << item.path;
        EXPECT_EQ(spawned.RequireComponent<Renderer>().material.name, item.look) << item.path;
        EXPECT_TRUE(ArtPainter::Knows(item.look)) << item.look;
        GameObject& text = runtime().Spawn(Prefab(std::string(item.floating.path)), {0, 0, 0});
        EXPECT_EQ(text.RequireComponent<Renderer>().material.name, item.floating.look) << item.floating.path;
        EXPECT_TRUE(ArtPainter::Knows(item.floating.look)) << item.floating.look;
    }
    // The item manager and the table must end at the same code, or one would know items the other
    // lacks.
    EXPECT_EQ(game::ItemsManager::LastCode(), content::LastItemCode());
    for (const content::ItemKind& item : content::Items())
        EXPECT_TRUE(game::ItemsManager::HasEffect(item.name)) << item.name;
    EXPECT_FALSE(log.Contains("no art for the look"));
    EXPECT_FALSE(log.Contains("no item effect named"));
}

TEST_F(ContentTest, EveryBlockRowHasALookForEachDamageStage) {
    LoadScene("Blocks", [](Scene&) {});
    for (const content::BlockKind& block : content::Blocks()) {
        GameObject& spawned = runtime().Spawn(Prefab(std::string(block.path)), {0, 0, 0});
        // A freshly spawned block wears the first look; the later ones wait in the actor's own
        // material fields, gathered below.
        EXPECT_EQ(spawned.RequireComponent<Renderer>().material.name, block.looks[0]) << block.path;
        const int stages = content::StageCount(block);
        for (int i = 0; i < stages; ++i)
            EXPECT_TRUE(ArtPainter::Knows(block.looks[static_cast<size_t>(i)]))
                << block.looks[static_cast<size_t>(i)];
        // The actor component decides which fields are read. A block with none of the three leaves
        // the list empty, which fits only a row with one stage.
        std::vector<std::string> later;
        if (auto* c = spawned.GetComponent<game::ChocoBlock>()) later = {c->Material2.name};
        if (auto* s = spawned.GetComponent<game::SolidBlock>())
            later = {s->Material2.name, s->Material3.name};
        if (auto* u = spawned.GetComponent<game::UndesBlock>())
            later = {u->Material2.name, u->Material3.name, u->Material4.name};
        // The first look is not in the list, hence the minus one: an UndesBlock gives three names
        // and so needs a row of four stages. It must hold before the loop, which reads looks one
        // place ahead, later[2] against looks[3].
        ASSERT_EQ(static_cast<int>(later.size()), stages - 1) << block.path;
        for (size_t i = 0; i < later.size(); ++i)
            EXPECT_EQ(later[i], block.looks[i + 1]) << block.path;
    }
}

TEST_F(ContentTest, TheHelpPanelHasARowPerItemAndItsCloseButtonBelowThem) {
    runtime().LoadSceneNow("Game");
    Scene& scene = runtime().CurrentScene();
    GameObject* panel = scene.FindAny("InfoGui");
    ASSERT_NE(panel, nullptr);
    // Looks at direct children only and gives null when no name matches, so it serves to prove a
    // line absent as well as present.
    auto child = [panel](const std::string& name) -> GameObject* {
        for (const auto& c : panel->Children())
            if (c->Name() == name) return c.get();
        return nullptr;
    };
    const size_t rows = content::Items().size();
    float lastBottom = 0;
    // Lines are numbered from 1. As there are as many lines as items and each needs an item with
    // that helpRow, the rows must use 1 to the item count with no gap or repeat.
    for (size_t i = 1; i <= rows; ++i) {
        GameObject* line = child("Line" + std::to_string(i));
        ASSERT_NE(line, nullptr) << i;
        const Text& text = line->RequireComponent<Text>();
        bool fromTable = false;
        // Text and row number must match in the same item: the panel's order comes from helpRow,
        // not from the order of the table.
        for (const content::ItemKind& item : content::Items())
            if (item.help == text.text && item.helpRow == static_cast<int>(i)) fromTable = true;
        EXPECT_TRUE(fromTable) << text.text;
        // Overwritten on each pass, so it ends as the bottom edge of the last line, which the
        // close button must lie below.
        lastBottom = text.rect.y + text.rect.h;
    }
    // One line past the count must not exist, or the panel would show more than the table holds.
    EXPECT_EQ(child("Line" + std::to_string(rows + 1)), nullptr);
    GameObject* close = child("ButtonClose");
    ASSERT_NE(close, nullptr);
    const Button* button = close->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_GT(button->rect.y, lastBottom);
}

TEST_F(ContentTest, AnItemCodeBeyondTheTableIsLoggedNotTakenSilently) {
    LoadScene("Catch", [](Scene&) {});
    GameObject& paddle = runtime().CurrentScene().CreateObject("Paddle");
    paddle.SetTag("Player");
    GameObject& item = runtime().Spawn(Prefab(std::string(content::Items()[0].path)), {0, 0, 0});
    auto& manager = item.RequireComponent<game::ItemsManager>();
    // One past the last code is the nearest value with no row.
    manager.CodItems = content::LastItemCode() + 1;
    // Called directly, so the catch needs no physics frames. The second call is there to show that
    // the warning is not repeated.
    manager.OnTriggerEnter(paddle);
    manager.OnTriggerEnter(paddle);
    // An item with an unknown code is not used up by the catch.
    EXPECT_FALSE(item.IsDestroyPending());
    int warnings = 0;
    for (const auto& line : log.Lines())
        if (line.find("item code " + std::to_string(content::LastItemCode() + 1) +
                      " is not in the items table") != std::string::npos)
            ++warnings;
    // Two catches, one line: zero would mean the code was swallowed silently, two that each
    // contact logs again.
    EXPECT_EQ(warnings, 1);
}

} // namespace
