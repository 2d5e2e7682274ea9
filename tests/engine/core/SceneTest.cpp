// Scenes: finding objects by name among the active ones, scene order, object counts.
#include "tests/common/TestRuntime.h"

#include "engine/core/GameObject.h"

using namespace engine;

namespace {

// Checks name lookup in a scene: Find returns the first match in scene order that is active along
// with its parents, while FindAny also returns inactive objects. Destroy hides an object from Find
// at once, but it is counted until the frame ends.
class SceneTest : public testing_support::RuntimeTest {};

TEST_F(SceneTest, FindLooksAtActiveObjectsOnlyInSceneOrder) {
    LoadScene("S", [](Scene& scene) {
        GameObject& map = scene.CreateObject("MAPA");
        scene.CreateObject("GUI", &map).SetTag("first");
        GameObject& game = scene.CreateObject("GAME");
        scene.CreateObject("HomeButton", &game);
        game.SetActive(false);
        GameObject& off = scene.CreateObject("HelpButton");
        off.SetActive(false);
        scene.CreateObject("GUI").SetTag("second");
    });
    Scene& scene = runtime().CurrentScene();
    ASSERT_NE(scene.Find("GUI"), nullptr);
    EXPECT_EQ(scene.Find("GUI")->Tag(), "first");
    EXPECT_EQ(scene.Find("HomeButton"), nullptr); // its parent is inactive
    EXPECT_EQ(scene.Find("HelpButton"), nullptr);
    EXPECT_NE(scene.FindAny("HomeButton"), nullptr);
    EXPECT_NE(scene.FindAny("HelpButton"), nullptr);
    EXPECT_EQ(scene.Find("gui"), nullptr); // names are exact

    // Hiding the parent hides the first "GUI" too, so the lookup moves on to the second.
    scene.Find("MAPA")->SetActive(false);
    EXPECT_EQ(scene.Find("GUI")->Tag(), "second");
    scene.FindAny("GAME")->SetActive(true);
    EXPECT_NE(scene.Find("HomeButton"), nullptr);
    // MAPA, GAME, HomeButton, HelpButton and two GUI objects: inactive ones count as well.
    EXPECT_EQ(scene.ObjectCount(), 6u);
}

TEST_F(SceneTest, AnObjectBeingRemovedIsNoLongerFound) {
    Scene& scene = runtime().CurrentScene();
    scene.CreateObject("Block");
    scene.CreateObject("Block").SetTag("other");
    scene.Find("Block")->Destroy();
    EXPECT_EQ(scene.Find("Block")->Tag(), "other");
    Frames(1);
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

} // namespace
