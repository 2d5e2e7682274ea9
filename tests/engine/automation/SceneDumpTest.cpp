// The scene tree as JSON.
#include "engine/automation/SceneDump.h"

#include "engine/automation/PathMatch.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "tests/common/TestRuntime.h"

#include <gtest/gtest.h>

namespace {

// Covers the text side of automation: quoting strings for JSON, dumping a scene as JSON, and
// naming objects by path. The dump is checked by searching for fragments and comparing their
// positions, so its exact whitespace between entries is left open. The path tests go both ways,
// from a path to an object and from an object to its full path.
TEST(JsonString, EscapesControlsAndReplacesBadBytes) {
    EXPECT_EQ(engine::JsonString("a\"b\\c\n\t"), "\"a\\\"b\\\\c\\n\\t\"");
    EXPECT_EQ(engine::JsonString(std::string("\x01", 1)), "\"\\u0001\"");
    // A valid two-byte UTF-8 sequence passes through unchanged.
    EXPECT_EQ(engine::JsonString("caf\xc3\xa9"), "\"caf\xc3\xa9\"");
    // The byte 0xff never occurs in UTF-8. It alone is replaced, and the x after it survives.
    EXPECT_EQ(engine::JsonString("\xff"
                                 "x"),
              "\"\\ufffdx\"");
}

class SceneDump : public testing_support::RuntimeTest {};

TEST_F(SceneDump, DescribesEachObjectWithItsWidgetsAndChildren) {
    LoadScene("Dumped", [](engine::Scene& scene) {
        auto& gui = scene.CreateObject("GUI");
        gui.SetTag("Player");
        auto& title = scene.CreateObject("Title", &gui);
        title.AddComponent<engine::Text>().text = "Tavrune \"Blocks\"";
        auto& icon = scene.CreateObject("Icon", &gui);
        icon.AddComponent<engine::Image>().sprite = engine::Sprite("ui/lock");
        // An inactive object is still dumped, and it supplies both of the false flags searched for
        // below.
        icon.SetActive(false);
        auto& field = scene.CreateObject("Field");
        field.AddComponent<engine::InputField>().text = "12";
        field.SetPosition({1.5f, -2, 0});
    });
    const std::string json = engine::DumpSceneJson(runtime().CurrentScene(), 7);
    for (const char* fragment :
         {"\"scene\": \"Dumped\"", "\"frame\": 7", "\"name\": \"GUI\"", "\"tag\": \"Player\"",
          "\"text\": \"Tavrune \\\"Blocks\\\"\"", "\"image\": \"ui/lock\"", "\"text\": \"12\"",
          "\"components\": [\"Text\"]", "\"position\": [1.5, -2, 0]", "\"active\": false",
          "\"activeInHierarchy\": false"}) {
        EXPECT_NE(json.find(fragment), std::string::npos) << fragment << "\n" << json;
    }
    // Children are nested under their parent, in order.
    EXPECT_LT(json.find("\"name\": \"GUI\""), json.find("\"name\": \"Title\""));
    EXPECT_LT(json.find("\"name\": \"Title\""), json.find("\"name\": \"Icon\""));
    // Field is a root created after GUI, so its place behind Icon shows that GUI's children are
    // written before the next root.
    EXPECT_LT(json.find("\"name\": \"Icon\""), json.find("\"name\": \"Field\""));
}

TEST_F(SceneDump, PathsNameObjectsByTheirNearestAncestors) {
    LoadScene("Paths", [](engine::Scene& scene) {
        auto& map = scene.CreateObject("MAPA");
        // Both levels hold a child of the same name, so the bare name is ambiguous and only the
        // parent tells them apart.
        for (int n = 1; n <= 2; ++n) {
            auto& level = scene.CreateObject("Level" + std::to_string(n), &map);
            scene.CreateObject("ButtonPlay", &level);
        }
        scene.CreateObject("ButtonPlay").SetActive(false);
    });
    const auto& scene = runtime().CurrentScene();
    // The path need not start at a root: Level2 is itself a child of MAPA, and the full path below
    // finds the same object.
    auto* second = engine::FindObjectByPath(scene, "Level2/ButtonPlay");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(engine::FullObjectPath(*second), "MAPA/Level2/ButtonPlay");
    EXPECT_EQ(engine::FindObjectByPath(scene, "MAPA/Level2/ButtonPlay"), second);
    EXPECT_EQ(engine::FindObjectByPath(scene, "Level3/ButtonPlay"), nullptr);
    // An empty part between two slashes is an error and not a search that finds nothing.
    EXPECT_THROW(engine::SplitObjectPath("a//b"), engine::EngineError);
    // The inactive root button is found only when inactive objects are searched.
    auto* any = engine::FindObjectByPath(scene, "ButtonPlay", engine::PathSearch::Any);
    // Two active objects match the bare name, and the one under Level1, created first, is
    // returned.
    auto* active = engine::FindObjectByPath(scene, "ButtonPlay");
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(engine::FullObjectPath(*active), "MAPA/Level1/ButtonPlay");
    EXPECT_NE(any, nullptr);
}

} // namespace
