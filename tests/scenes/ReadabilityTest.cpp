// Texts a player must read, measured on the drawn pixels: every text of the panels and of the top bar
// stands out from what lies behind it (a contrast of at least 3 : 1), and the score and lives stay in
// their boxes on one line for every 32-bit value.
#include "engine/render/Screenshot.h"
#include "game/play/GameManager.h"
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

    // Every text and button label under `root` that shows something. The screen is drawn twice, with
    // all of them and with none; each is judged inside its own box.
    void ExpectReadable(engine::GameObject& root, const std::string& where) {
        struct Item {
            std::string what;
            engine::UiRect box;
            engine::Color ink;
            std::function<void()> hide, show;
        };
        std::vector<Item> items;
        std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
            if (!o.ActiveInHierarchy()) return;
            const engine::UiRect box = engine::CanvasRect(o);
            if (auto* text = o.GetComponent<engine::Text>(); text && !text->text.empty()) {
                const engine::Color colour = text->color;
                items.push_back({"\"" + text->text + "\" at " + engine::FullObjectPath(o), box, colour,
                                 [text] { text->color.a = 0; }, [text, colour] { text->color = colour; }});
            }
            if (auto* button = o.GetComponent<engine::Button>(); button && !button->label.empty()) {
                const std::string label = button->label;
                items.push_back({"button \"" + label + "\" at " + engine::FullObjectPath(o),
                                 box,
                                 {255, 255, 255, 255},
                                 [button] { button->label.clear(); },
                                 [button, label] { button->label = label; }});
            }
            for (const auto& child : o.Children())
                walk(*child);
        };
        walk(root);
        ASSERT_FALSE(items.empty()) << where;
        const engine::ScreenshotPixels with = engine::RenderScreenshot(720, 1280);
        for (const Item& item : items)
            item.hide();
        engine::NoteWidgetChange();
        const engine::ScreenshotPixels without = engine::RenderScreenshot(720, 1280);
        for (const Item& item : items)
            item.show();
        engine::NoteWidgetChange();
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
            EXPECT_GE(ratios[ratios.size() / 2], 3.0) << where << ": " << item.what;
        }
    }
};

TEST_F(ReadabilityTest, EveryPanelAndTopBarTextStandsOutFromItsBackground) {
    StartLevel(1);
    Frames(60); // the rewarded video loads: the loss panel's control reads live
    ExpectReadable(*ui_test::FindPath("GAME/HUD"), "top bar");
    for (const char* panel :
         {"GuiPlay", "GuiWin", "GuiLose", "GuiPause", "Tutorial", "RewardPanel", "InfoGui", "Options"}) {
        engine::GameObject* root = ui_test::FindPath(panel);
        ASSERT_TRUE(root) << panel;
        root->SetActive(true);
        Frames(1); // the panel starts and fills itself
        ExpectReadable(*root, panel);
        root->SetActive(false);
    }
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
            const Glyphs g = Measure(
                text.color,
                [&] {
                    text.color.a = 0;
                    engine::NoteWidgetChange();
                },
                [&] {
                    text.color.a = 255;
                    engine::NoteWidgetChange();
                });
            ASSERT_FALSE(g.pixels.empty()) << path << " " << value;
            int top = INT_MAX, bottom = INT_MIN, left = INT_MAX, right = INT_MIN;
            for (const auto& [x, y] : g.pixels) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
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
