// Texts a player must read, measured on the drawn pixels: every text of every screen (the menu, the
// map, the panels, the top bar, the editor) stands out from what lies behind it, at least 4.5 : 1 for
// a small text and 3 : 1 for a large one, and the score and lives stay in their boxes on one line for
// every 32-bit value.
#include "engine/render/Screenshot.h"
#include "engine/store/Settings.h"
#include "engine/ui/Focus.h"
#include "game/play/GameManager.h"
#include "scenes/GameScene.h"
#include "tests/scenes/ScreensDriver.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using screens_test::ScreensTest;

double Luminance(engine::Color c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double Contrast(engine::Color a, engine::Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int Difference(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

struct Glyphs {
    std::vector<std::pair<int, int>> pixels; // where the text changed the picture
    double contrast = 0;                     // median over the glyphs' core pixels
};

// A text is small when the game's usual window (540 x 960, three quarters of the canvas) draws it
// under 24 pixels: under 32 canvas units.
constexpr float SmallTextBelow = 24.0f / 0.75f;
// The size a button's label is drawn at (the drawer's rule).
float LabelSize(const engine::UiRect& box) {
    return std::min(box.h * 0.42f, 46.0f);
}

class ReadabilityTest : public ScreensTest {
protected:
    // Draws the screen with and without one text (hidden by `hide`, brought back by `show`) and
    // compares: the pixels the text changed, and how the pixels filled with the text's own ink (not
    // its soft shadow) stand against what was there.
    Glyphs Measure(engine::Color ink, const std::function<void()>& hide, const std::function<void()>& show) {
        const engine::ScreenshotPixels with = engine::RenderScreenshot(720, 1280);
        hide();
        const engine::ScreenshotPixels without = engine::RenderScreenshot(720, 1280);
        show();
        Glyphs glyphs;
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x)
                if (Difference(with.At(x, y), without.At(x, y)) > 24) glyphs.pixels.emplace_back(x, y);
        std::vector<double> ratios;
        for (const auto& [x, y] : glyphs.pixels)
            if (Difference(with.At(x, y), ink) <= 30)
                ratios.push_back(Contrast(with.At(x, y), without.At(x, y)));
        if (!ratios.empty()) {
            std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
            glyphs.contrast = ratios[ratios.size() / 2];
        }
        return glyphs;
    }

    // Where one text's glyphs fall on the canvas: the text drawn, then hidden.
    struct Ink {
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        bool drawn = false;
    };
    Ink InkOf(engine::Text& text) {
        const Glyphs g = Measure(
            text.color, [&] { text.color.a = 0; }, [&] { text.color.a = 255; });
        Ink ink;
        ink.drawn = !g.pixels.empty();
        for (const auto& [x, y] : g.pixels) {
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
        return ink;
    }

    // Every text and button label under `root` that shows something. The screen is drawn twice, with
    // all of them and with none; each is judged inside its own box.
    void ExpectReadable(engine::GameObject& root, const std::string& where, bool mustShowText = true) {
        struct Item {
            std::string what;
            engine::UiRect box;
            engine::Color ink;
            std::function<void()> hide, show;
            float size;
        };
        std::vector<Item> items;
        std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
            if (!o.ActiveInHierarchy()) return;
            const engine::UiRect box = engine::CanvasRect(o);
            if (auto* text = o.GetComponent<engine::Text>(); text && !text->text.empty()) {
                const engine::Color colour = text->color;
                items.push_back({"\"" + text->text + "\" at " + engine::FullObjectPath(o), box, colour,
                                 [text] { text->color.a = 0; }, [text, colour] { text->color = colour; },
                                 text->fontSize});
            }
            if (auto* button = o.GetComponent<engine::Button>(); button && !button->label.empty()) {
                const std::string label = button->label;
                items.push_back({"button \"" + label + "\" at " + engine::FullObjectPath(o),
                                 box,
                                 {255, 255, 255, 255},
                                 [button] { button->label.clear(); },
                                 [button, label] { button->label = label; },
                                 LabelSize(box)});
            }
            for (const auto& child : o.Children())
                walk(*child);
        };
        walk(root);
        if (items.empty() && !mustShowText) return;
        ASSERT_FALSE(items.empty()) << where;
        const engine::ScreenshotPixels with = engine::RenderScreenshot(720, 1280);
        for (const Item& item : items)
            item.hide();
        const engine::ScreenshotPixels without = engine::RenderScreenshot(720, 1280);
        for (const Item& item : items)
            item.show();
        for (const Item& item : items) {
            std::vector<double> ratios;
            for (int y = std::max(0, static_cast<int>(item.box.y));
                 y < std::min(with.height, static_cast<int>(item.box.y + item.box.h)); ++y)
                for (int x = std::max(0, static_cast<int>(item.box.x));
                     x < std::min(with.width, static_cast<int>(item.box.x + item.box.w)); ++x)
                    if (Difference(with.At(x, y), without.At(x, y)) > 24 &&
                        Difference(with.At(x, y), item.ink) <= 30)
                        ratios.push_back(Contrast(with.At(x, y), without.At(x, y)));
            ASSERT_FALSE(ratios.empty()) << where << ": " << item.what << " draws nothing in its box";
            std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
            const double wanted = item.size < SmallTextBelow ? 4.5 : 3.0;
            EXPECT_GE(ratios[ratios.size() / 2], wanted)
                << where << ": " << item.what << " (size " << item.size << ")";
        }
    }

    // The focus frame is drawn around a control, this far out (canvas units, the drawer's band and
    // edge): no letter of any text under `root` may lie in that band around any control there.
    static constexpr float FocusRingReach = 7.0f + 2.5f;
    void ExpectFocusRingsClearOfText(engine::GameObject& root, const std::string& where) {
        std::vector<engine::GameObject*> controls;
        std::vector<std::function<void()>> hide, show;
        std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
            if (!o.ActiveInHierarchy()) return;
            if (engine::FocusNavigator::CanTakeFocus(o)) controls.push_back(&o);
            if (auto* text = o.GetComponent<engine::Text>(); text && !text->text.empty()) {
                const engine::Color colour = text->color;
                hide.push_back([text] { text->color.a = 0; });
                show.push_back([text, colour] { text->color = colour; });
            }
            if (auto* button = o.GetComponent<engine::Button>(); button && !button->label.empty()) {
                const std::string label = button->label;
                hide.push_back([button] { button->label.clear(); });
                show.push_back([button, label] { button->label = label; });
            }
            for (const auto& child : o.Children())
                walk(*child);
        };
        walk(root);
        const engine::ScreenshotPixels with = engine::RenderScreenshot(720, 1280);
        for (const auto& h : hide)
            h();
        const engine::ScreenshotPixels without = engine::RenderScreenshot(720, 1280);
        for (const auto& s : show)
            s();
        for (engine::GameObject* control : controls) {
            const engine::UiRect r = engine::CanvasRect(*control);
            int covered = 0;
            for (int y = std::max(0, static_cast<int>(r.y - FocusRingReach));
                 y < std::min(with.height, static_cast<int>(r.y + r.h + FocusRingReach + 1)); ++y)
                for (int x = std::max(0, static_cast<int>(r.x - FocusRingReach));
                     x < std::min(with.width, static_cast<int>(r.x + r.w + FocusRingReach + 1)); ++x) {
                    const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                    if (!inside && Difference(with.At(x, y), without.At(x, y)) > 24) ++covered;
                }
            EXPECT_EQ(covered, 0) << where << ": the focus frame of " << engine::FullObjectPath(*control)
                                  << " would cover letters";
        }
    }
};

TEST_F(ReadabilityTest, TheFocusFrameLeavesEveryTextClear) {
    runtime().LoadSceneNow("Main");
    Frames(2);
    ExpectFocusRingsClearOfText(*ui_test::FindPath("GUI"), "menu");
    StartLevel(1);
    Frames(60);
    for (const char* panel : {"GuiPlay", "GuiWin", "GuiLose", "GuiPause", "Tutorial", "RewardPanel",
                              "InfoGui", "Options", "Bindings", "MAPA"}) {
        engine::GameObject* root = ui_test::FindPath(panel);
        ASSERT_TRUE(root) << panel;
        root->SetActive(true);
        Frames(1);
        ExpectFocusRingsClearOfText(*root, panel);
        if (std::string(panel) != "MAPA") root->SetActive(false);
    }
}

// The options' loudness labels keep one size whatever their value: "Music 0" and "Effects 100" are
// drawn at the same height, on one line, inside their boxes.
TEST_F(ReadabilityTest, OptionLabelsKeepTheirSizeForEveryValue) {
    runtime().LoadSceneNow("Main");
    Frames(2);
    Tap("GUI/ButtonOptions");
    for (const char* path : {"Options/MusicLabel", "Options/EffectsLabel"}) {
        engine::GameObject* object = ui_test::FindPath(path);
        ASSERT_TRUE(object) << path;
        engine::Text& text = object->RequireComponent<engine::Text>();
        const engine::UiRect box = engine::CanvasRect(*object);
        std::vector<int> heights;
        for (int value : {0, 50, 100}) {
            engine::SettingsValues v = runtime().Service<engine::Settings>().Values();
            (std::string(path).find("Music") != std::string::npos ? v.musicVolume : v.effectsVolume) = value;
            runtime().Service<engine::Settings>().Set(v);
            Frames(1);
            const Ink ink = InkOf(text);
            ASSERT_TRUE(ink.drawn) << path << " " << value;
            const int left = ink.left, top = ink.top, right = ink.right, bottom = ink.bottom;
            EXPECT_GE(left, static_cast<int>(box.x)) << text.GetText();
            EXPECT_LE(right, static_cast<int>(box.x + box.w)) << text.GetText();
            heights.push_back(bottom - top);
        }
        EXPECT_EQ(heights[0], heights[2]) << path << ": the letters change size with the value";
        EXPECT_EQ(heights[1], heights[2]) << path;
    }
}

TEST_F(ReadabilityTest, EveryPanelAndTopBarTextStandsOutFromItsBackground) {
    StartLevel(1);
    Frames(60); // the rewarded video loads: the loss panel's control reads live
    ExpectReadable(*ui_test::FindPath("GAME/HUD"), "top bar");
    for (const char* panel : {"GuiPlay", "GuiWin", "GuiLose", "GuiPause", "Tutorial", "RewardPanel",
                              "InfoGui", "Options", "Bindings"}) {
        engine::GameObject* root = ui_test::FindPath(panel);
        ASSERT_TRUE(root) << panel;
        root->SetActive(true);
        Frames(1); // the panel starts and fills itself
        ExpectReadable(*root, panel);
        root->SetActive(false);
    }
}

TEST_F(ReadabilityTest, TheMenuTheMapAndTheEditorReadToo) {
    runtime().LoadSceneNow("Main");
    Frames(2);
    ExpectReadable(*ui_test::FindPath("GUI"), "menu");
    // One level saved with the editor past the packaged ones: the map has two pages and says so.
    const int levels = scenes::CountPackagedLevels();
    WriteLevel(levels + 1, "Level " + std::to_string(levels + 1) + "\r\nLife 3\r\nA_1 1\r\n");
    runtime().LoadSceneNow("Game");
    Frames(2);
    ASSERT_TRUE(Shown("MAPA/PageText"));
    ExpectReadable(*ui_test::FindPath("MAPA"), "map");
    runtime().LoadSceneNow("LevelCreator");
    Frames(2);
    for (const auto& root : scene().Roots())
        if (root->ActiveInHierarchy() && root->GetComponentInChildren<engine::Text>())
            ExpectReadable(*root, "editor " + root->Name(), false);
}

TEST_F(ReadabilityTest, ScoreAndLivesFitTheirBoxesOnOneLineForEveryValue) {
    StartLevel(1);
    Frames(1);
    for (const char* path : {"GAME/HUD/TextScore", "GAME/HUD/TextLife"}) {
        engine::GameObject* object = ui_test::FindPath(path);
        ASSERT_TRUE(object) << path;
        engine::Text& text = object->RequireComponent<engine::Text>();
        const engine::UiRect box = engine::CanvasRect(*object);
        for (int32_t value : {INT32_MIN, -100, 0, 100, 99999, INT32_MAX}) {
            text.SetText(std::to_string(value));
            const Ink ink = InkOf(text);
            ASSERT_TRUE(ink.drawn) << path << " " << value;
            const int left = ink.left, top = ink.top, right = ink.right, bottom = ink.bottom;
            EXPECT_GE(left, static_cast<int>(box.x)) << path << " " << value << ": starts left of its box";
            EXPECT_LE(right, static_cast<int>(box.x + box.w))
                << path << " " << value << ": runs past its box";
            EXPECT_GE(top, static_cast<int>(box.y)) << path << " " << value;
            EXPECT_LE(bottom, static_cast<int>(box.y + box.h)) << path << " " << value;
            // One line: the glyphs stand no taller than one line of the box's own font size.
            EXPECT_LE(bottom - top, static_cast<int>(text.fontSize * 1.2f))
                << path << " " << value << ": broken onto lines";
            // Every digit drawn: the text spans most of its box when long, so nothing was cut off.
            if (std::to_string(value).size() >= 10) {
                EXPECT_GE(right - left, static_cast<int>(box.w * 0.6f)) << path << " " << value;
            }
        }
    }
}

} // namespace
