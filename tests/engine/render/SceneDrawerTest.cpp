// The drawer against what the scene holds: inactive panels stay hidden,
// the view is letterboxed, text is drawn, and a frame where nothing changed is not drawn again.
#include "tests/common/TestRuntime.h"

#include "engine/core/Scene.h"
#include "engine/render/ArtPainter.h"
#include "engine/render/PaintedCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneDrawer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/View.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

using namespace engine;

namespace {

class SceneDrawerTest : public testing_support::RuntimeTest {};

GameObject& AddBox(Scene& s, const std::string& name, Vec3 at, Vec2 size, Material material, int order = 0) {
    GameObject& o = s.CreateObject(name);
    o.SetPosition(at);
    auto& r = o.AddComponent<Renderer>();
    r.material = std::move(material);
    r.size = size;
    r.order = order;
    return o;
}

Image& AddImage(Scene& s, const std::string& name, UiRect rect, Color colour, GameObject* parent = nullptr) {
    GameObject& o = s.CreateObject(name, parent);
    auto& image = o.AddComponent<Image>();
    image.rect = rect;
    image.color = colour;
    return image;
}

// A software renderer on a surface, for tests that need a drawer of their own.
struct SurfaceTarget {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    SurfaceTarget(int w, int h)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(surface)) {}
    ~SurfaceTarget() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

TEST_F(SceneDrawerTest, LaterOrderDrawsOnTopAndCirclesLeaveTheirCornersClear) {
    LoadScene("Order", [](Scene& s) {
        AddBox(s, "Top", {0, 0, 0}, {2, 2}, Material("", {250, 10, 10, 255}), 5);
        AddBox(s, "Under", {0, 0, 0}, {4, 4}, Material("", {10, 250, 10, 255}), 1);
        GameObject& disc = AddBox(s, "Disc", {5, 5, 0}, {2, 2}, Material("", {10, 10, 250, 255}));
        disc.GetComponent<Renderer>()->shape = Shape::Circle;
    });
    ScreenshotPixels shot = RenderScreenshot(720, 1280);
    ViewLayout view = ViewLayout::Fit(720, 1280);
    Vec2 centre = view.WorldToPixel({0, 0});
    EXPECT_EQ(shot.At(static_cast<int>(centre.x), static_cast<int>(centre.y)), (Color{250, 10, 10, 255}));
    Vec2 ring = view.WorldToPixel({1.5f, 0});
    EXPECT_EQ(shot.At(static_cast<int>(ring.x), static_cast<int>(ring.y)), (Color{10, 250, 10, 255}));
    Vec2 discCentre = view.WorldToPixel({5, 5});
    Vec2 discCorner = view.WorldToPixel({5.9f, 5.9f});
    EXPECT_EQ(shot.At(static_cast<int>(discCentre.x), static_cast<int>(discCentre.y)),
              (Color{10, 10, 250, 255}));
    EXPECT_NE(shot.At(static_cast<int>(discCorner.x), static_cast<int>(discCorner.y)),
              (Color{10, 10, 250, 255}));
}

TEST_F(SceneDrawerTest, InactivePanelIsNotDrawnUntilShown) {
    GameObject* panel = nullptr;
    LoadScene("Panels", [&](Scene& s) {
        Image& image = AddImage(s, "Panel", {100, 100, 300, 300}, {240, 20, 200, 255});
        AddImage(s, "Child", {50, 50, 100, 100}, {20, 240, 20, 255}, &image.gameObject());
        panel = &image.gameObject();
        panel->SetActive(false);
    });
    auto pixel = [](const ScreenshotPixels& shot, float x, float y) {
        return shot.At(static_cast<int>(x), static_cast<int>(y));
    };
    ScreenshotPixels hidden = RenderScreenshot(720, 1280);
    EXPECT_NE(pixel(hidden, 120, 120), (Color{240, 20, 200, 255}));
    EXPECT_NE(pixel(hidden, 200, 200), (Color{20, 240, 20, 255}));

    panel->SetActive(true);
    ScreenshotPixels shown = RenderScreenshot(720, 1280);
    EXPECT_EQ(pixel(shown, 120, 120), (Color{240, 20, 200, 255}));
    // The child's rect is relative to the panel's: (150, 150) to (250, 250) on the canvas.
    EXPECT_EQ(pixel(shown, 200, 200), (Color{20, 240, 20, 255}));
    EXPECT_EQ(pixel(shown, 140, 200), (Color{240, 20, 200, 255}));
}

TEST_F(SceneDrawerTest, LetterboxBarsAtAnOddWindowSize) {
    LoadScene("Full", [](Scene& s) { AddImage(s, "Cover", {0, 0, 720, 1280}, {200, 180, 40, 255}); });
    ScreenshotPixels square = RenderScreenshot(1000, 1000);
    ViewLayout view = ViewLayout::Fit(1000, 1000);
    // 9:16 in a square: full height, bars left and right.
    EXPECT_EQ(view.h, 1000);
    EXPECT_EQ(view.w, 563);
    EXPECT_NEAR(view.x, (1000 - 563) / 2.0, 1);
    for (int y : {0, 500, 999}) {
        EXPECT_EQ(square.At(5, y), LetterboxColor);
        EXPECT_EQ(square.At(view.x - 2, y), LetterboxColor);
        EXPECT_EQ(square.At(view.x + view.w + 1, y), LetterboxColor);
        EXPECT_EQ(square.At(994, y), LetterboxColor);
        EXPECT_EQ(square.At(view.x + 2, y), (Color{200, 180, 40, 255}));
        EXPECT_EQ(square.At(view.x + view.w - 2, y), (Color{200, 180, 40, 255}));
    }
    // A wide and short output: bars above and below.
    ScreenshotPixels wide = RenderScreenshot(1200, 400);
    ViewLayout flat = ViewLayout::Fit(1200, 400);
    EXPECT_EQ(flat.h, 400);
    EXPECT_EQ(wide.At(flat.x - 3, 200), LetterboxColor);
    EXPECT_EQ(wide.At(600, 200), (Color{200, 180, 40, 255}));
}

TEST_F(SceneDrawerTest, TextAndWorldTextLeaveInkInTheirPlace) {
    LoadScene("Texts", [](Scene& s) {
        // Widgets draw over the world, so the dark ground under both texts is a world object.
        AddBox(s, "Dark", {0, 1, 0}, {20, 35}, Material("", {0, 0, 0, 255}));
        GameObject& label = s.CreateObject("Label");
        auto& text = label.AddComponent<Text>();
        text.rect = {0, 100, 720, 100};
        text.text = "SCORE 120";
        text.fontSize = 60;
        text.color = {255, 255, 255, 255};
        GameObject& floating = s.CreateObject("Floating");
        floating.SetPosition({0, -5, 0});
        auto& world = floating.AddComponent<WorldText>();
        world.text = "+1";
        world.color = {255, 255, 0, 255};
        world.outline = false;
    });
    ScreenshotPixels shot = RenderScreenshot(720, 1280);
    auto brightIn = [&](int x0, int y0, int x1, int y1, auto test) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(shot.At(x, y))) ++n;
        return n;
    };
    auto white = [](Color c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    auto yellow = [](Color c) { return c.r > 200 && c.g > 200 && c.b < 80; };
    EXPECT_GT(brightIn(0, 100, 720, 200, white), 300);
    EXPECT_EQ(brightIn(0, 300, 720, 400, white), 0);
    Vec2 at = ViewLayout::Fit(720, 1280).WorldToPixel({0, -5});
    EXPECT_GT(brightIn(static_cast<int>(at.x) - 40, static_cast<int>(at.y) - 40, static_cast<int>(at.x) + 40,
                       static_cast<int>(at.y) + 40, yellow),
              50);
}

TEST_F(SceneDrawerTest, NothingChangedMeansNothingToDraw) {
    GameObject* ball = nullptr;
    Text* label = nullptr;
    LoadScene("Idle", [&](Scene& s) {
        for (int i = 0; i < 10; ++i)
            AddBox(s, "Block", {-7.0f + i * 1.5f, 5, 0}, {1.4f, 0.8f}, Material("Wire"));
        ball = &AddBox(s, "Ball", {0, -5, 0}, {0.6f, 0.6f}, Material("Ball"), 10);
        GameObject& o = s.CreateObject("Score");
        label = &o.AddComponent<Text>();
        label->rect = {0, 0, 720, 80};
        label->text = "0";
    });
    SurfaceTarget target(360, 640);
    SceneDrawer drawer(target.renderer);
    Scene& scene = runtime().CurrentScene();
    EXPECT_TRUE(drawer.NeedsDraw(scene, 360, 640));
    drawer.Draw(scene, 360, 640);
    EXPECT_FALSE(drawer.NeedsDraw(scene, 360, 640));
    EXPECT_TRUE(drawer.NeedsDraw(scene, 361, 640)) << "a new size is a new frame";

    ball->SetPosition({1, -5, 0});
    EXPECT_TRUE(drawer.NeedsDraw(scene, 360, 640));
    drawer.Draw(scene, 360, 640);
    EXPECT_FALSE(drawer.NeedsDraw(scene, 360, 640));

    // A widget field written directly (not through a setter) is seen as well.
    label->text = "10";
    EXPECT_TRUE(drawer.NeedsDraw(scene, 360, 640));
    drawer.Draw(scene, 360, 640);

    drawer.Invalidate();
    EXPECT_TRUE(drawer.NeedsDraw(scene, 360, 640));

    // The window's way: the check and the frame in one.
    EXPECT_TRUE(drawer.DrawIfNeeded(scene, 360, 640)) << "invalidated";
    EXPECT_FALSE(drawer.DrawIfNeeded(scene, 360, 640));
    ball->SetPosition({2, -5, 0});
    EXPECT_TRUE(drawer.DrawIfNeeded(scene, 360, 640));
    EXPECT_FALSE(drawer.NeedsDraw(scene, 360, 640));
}

TEST_F(SceneDrawerTest, SettledObjectsAreKeptInOneLayerWhileTheBallMoves) {
    GameObject* ball = nullptr;
    LoadScene("Play", [&](Scene& s) {
        for (int i = 0; i < 8; ++i)
            AddBox(s, "Block", {-7.0f + i * 2.0f, 5, 0}, {1.8f, 0.9f}, Material("Solid"));
        ball = &AddBox(s, "Ball", {0, -5, 0}, {0.6f, 0.6f}, Material("Ball"), 10);
    });
    SurfaceTarget target(360, 640);
    SceneDrawer drawer(target.renderer);
    Scene& scene = runtime().CurrentScene();
    for (int frame = 0; frame < 6; ++frame) {
        ball->SetPosition({frame * 0.3f, -5, 0});
        drawer.Draw(scene, 360, 640);
    }
    EXPECT_EQ(drawer.LastStats().worldItems, 9);
    EXPECT_EQ(drawer.LastStats().staticItems, 8);
    EXPECT_FALSE(drawer.LastStats().staticRebuilt);
    EXPECT_EQ(drawer.LastStats().texturesMade, 0);

    EXPECT_FALSE(drawer.LastStats().widgetsRebuilt);

    // A block that changes its look is no longer kept: the kept picture is made again where it is,
    // over the background layer, which stays. The blocks after it in the drawing order that it does
    // not reach stay kept.
    scene.Roots()[3]->GetComponent<Renderer>()->SetMaterial(Material("Solid2"));
    drawer.Draw(scene, 360, 640);
    EXPECT_FALSE(drawer.LastStats().staticRebuilt);
    EXPECT_TRUE(drawer.LastStats().widgetsRebuilt);
    EXPECT_EQ(drawer.LastStats().staticItems, 7);
    EXPECT_LT(drawer.LastStats().layerPixels, 40 * 25) << "the kept picture, at the block only";
    // Settled again, it goes back in (with the ball, which has stood still meanwhile).
    for (int frame = 0; frame < 2; ++frame)
        drawer.Draw(scene, 360, 640);
    EXPECT_EQ(drawer.LastStats().staticItems, 9);

    // A settled thing drawn over the moving ball is not kept while the ball reaches it.
    GameObject& halo = AddBox(scene, "Halo", {0, -5, 0}, {1.0f, 1.0f}, Material("Spark"), 20);
    for (int frame = 0; frame < 4; ++frame) {
        ball->SetPosition({frame * 0.1f, -5, 0});
        drawer.Draw(scene, 360, 640);
    }
    EXPECT_EQ(drawer.LastStats().staticItems, 8);
    halo.SetPosition({5, -5, 0});
    for (int frame = 0; frame < 4; ++frame) {
        ball->SetPosition({frame * 0.1f, -5, 0});
        drawer.Draw(scene, 360, 640);
    }
    EXPECT_EQ(drawer.LastStats().staticItems, 9);
}

std::vector<uint32_t> SurfacePixels(SDL_Surface* surface) {
    std::vector<uint32_t> out(static_cast<size_t>(surface->w * surface->h));
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch);
        std::copy(row, row + surface->w, out.begin() + static_cast<std::ptrdiff_t>(y * surface->w));
    }
    return out;
}

int DifferentPixels(SDL_Surface* a, SDL_Surface* b) {
    std::vector<uint32_t> pa = SurfacePixels(a), pb = SurfacePixels(b);
    int different = 0;
    for (size_t i = 0; i < pa.size(); ++i)
        if ((pa[i] & 0xFFFFFFu) != (pb[i] & 0xFFFFFFu)) ++different;
    return different;
}

struct OutputSize {
    int width, height;
    bool linear = false;      // pictures stretched with linear filtering (as the window asks for)
    bool picturesKept = true; // painted pictures kept besides their textures (false: as in the window)
};

// Shown by name in test listings.
void PrintTo(const OutputSize& c, std::ostream* os) {
    *os << c.width << "x" << c.height << (c.linear ? " linear" : "") << (c.picturesKept ? "" : " unkept");
}

std::string SizeName(const testing::TestParamInfo<OutputSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
           (info.param.linear ? "_linear" : "") + (info.param.picturesKept ? "" : "_unkept");
}

// The scale quality textures are made with while it lives; the one before comes back after.
class ScaleQuality {
public:
    explicit ScaleQuality(bool linear) {
        if (const char* before = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY)) before_ = before;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, linear ? "1" : "0");
    }
    ~ScaleQuality() {
        if (before_.empty())
            SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
        else
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, before_.c_str());
    }
    ScaleQuality(const ScaleQuality&) = delete;
    ScaleQuality& operator=(const ScaleQuality&) = delete;

private:
    std::string before_;
};

// Whether painted pictures are kept besides their textures while it lives (the window keeps none, so
// pictures are painted straight into textures); the budget before comes back after.
class KeptPictures {
public:
    explicit KeptPictures(bool kept) : before_(PaintedCache::Shared().Budget()) {
        PaintedCache::Shared().SetKeptBytes(kept ? before_ : 0);
    }
    ~KeptPictures() { PaintedCache::Shared().SetKeptBytes(before_); }
    KeptPictures(const KeptPictures&) = delete;
    KeptPictures& operator=(const KeptPictures&) = delete;

private:
    std::size_t before_;
};

class KeptLayersTest : public testing_support::RuntimeTest, public testing::WithParamInterface<OutputSize> {};

// Three drawers over the same frames: everything drawn straight, the kept layers drawn whole, and the
// kept layers drawing only where something changed into a target that keeps the last frame. All three
// must give the same picture, pixel for pixel, while the ball passes under a translucent panel and a
// control, a block changes its look, a spark comes and goes, a label changes, the panel moves and the
// field under everything changes its colour, and sparks ride on the scaled ball and on the paddle. With
// linear filtering, drawing only what changed keeps the large stretched pictures stretched (made while
// they are painted, where no painted picture is kept).
TEST_P(KeptLayersTest, GiveTheSamePictureAsDrawingEverything) {
    const auto [width, height, linear, picturesKept] = GetParam();
    ScaleQuality quality(linear);
    KeptPictures kept(picturesKept);
    GameObject* ball = nullptr;
    Text* score = nullptr;
    Image* panel = nullptr;
    LoadScene("Layers", [&](Scene& s) {
        for (int i = 0; i < 8; ++i)
            AddBox(s, "Block", {-7.0f + i * 2.0f, 3, 0}, {1.8f, 0.9f}, Material("Solid"));
        ball = &AddBox(s, "Ball", {-8, 6, 0}, {0.8f, 0.8f}, Material("Ball"), 10);
        ball->GetComponent<Renderer>()->shape = Shape::Circle;
        // A spark carried by the ball: placed and sized through its parent's position and scale.
        AddBox(s, "Rider", {-8, 6.7f, 0}, {0.4f, 0.4f}, Material("Spark"), 10).SetParent(ball);
        // A second ball a little behind the first: two moving things under one panel at once.
        AddBox(s, "Trailer", {-9, 6, 0}, {0.6f, 0.6f}, Material("Ball"), 11).GetComponent<Renderer>()->shape =
            Shape::Circle;
        GameObject& paddle = AddBox(s, "Paddle", {0, -10, 0}, {3.2f, 0.6f}, Material("Paddle"), 8);
        // And one carried by the paddle, which moves it without a change of its own.
        AddBox(s, "Flag", {0.5f, -9.2f, 0}, {0.5f, 0.5f}, Material("Spark"), 8).SetParent(&paddle);
        // A still thing drawn over the balls where they pass, and one beside their path.
        AddBox(s, "Canopy", {-2, 6.4f, 0}, {2.0f, 1.2f}, Material("Wire"), 12);
        AddBox(s, "Beside", {6, -2, 0}, {1.5f, 1.5f}, Material("Spark"), 12);
        // A translucent panel and a label across the ball's path, a control at the bottom.
        panel = &AddImage(s, "Panel", {60, 300, 600, 200}, {255, 255, 255, 190});
        panel->sprite = "Panel";
        GameObject& label = s.CreateObject("Score", &panel->gameObject());
        score = &label.AddComponent<Text>();
        score->rect = {0, 40, 600, 120};
        score->text = "120";
        score->fontSize = 70;
        AddImage(s, "Control", {255, 1112, 210, 152}, {255, 255, 255, 210}).sprite = "LaunchIcon";
        // Scenery under everything: a field over most of the view and a wall along its side (drawing
        // only what changed keeps them in the backdrop once settled).
        AddBox(s, "Field", {0, 0.3f, 0}, {17.3f, 27.9f}, Material("Field", {200, 210, 255, 255}), -100);
        AddBox(s, "Wall", {-8.9f, 0.3f, 0}, {0.93f, 28.9f}, Material("Wall"), -50);
    });
    Scene& scene = runtime().CurrentScene();
    SurfaceTarget straightTarget(width, height), wholeTarget(width, height), changesTarget(width, height);
    SceneDrawer straight(straightTarget.renderer), whole(wholeTarget.renderer),
        changes(changesTarget.renderer);
    straight.KeepLayers(false);
    changes.DrawChangesOnly(true);
    GameObject* spark = nullptr;
    int repairs = 0, partialFrames = 0;
    for (int frame = 0; frame < 20; ++frame) {
        // Across the field under the panel, then down under the control.
        ball->SetPosition(frame < 8 ? Vec3{-8.0f + frame * 2.2f, 6.5f, 0}
                                    : Vec3{frame * 0.2f, 6.0f - (frame - 8) * 1.6f, 0});
        ball->SetLocalScale(Vec3{1.0f + 0.07f * (frame % 3), 1.0f + 0.07f * (frame % 3), 1});
        scene.Find("Paddle")->SetPosition({-3.0f + frame * 0.37f, -10, 0});
        scene.Find("Trailer")->SetPosition({ball->Position().x - 1.3f, 6.2f, 0});
        if (frame == 5) score->text = "130";
        if (frame == 10) scene.Roots()[2]->GetComponent<Renderer>()->SetMaterial(Material("Solid2"));
        if (frame == 6) spark = &AddBox(scene, "Spark", {2, 4, 0}, {0.7f, 0.7f}, Material("Spark"), 12);
        if (frame == 9) spark->SetActive(false);
        if (frame == 14) panel->rect = {80, 330, 600, 200};
        if (frame == 16) scene.Find("Field")->GetComponent<Renderer>()->SetMaterial(Material("Field"));
        for (SceneDrawer* drawer : {&straight, &whole, &changes})
            drawer->Draw(scene, width, height);
        for (SurfaceTarget* t : {&straightTarget, &wholeTarget, &changesTarget})
            SDL_RenderFlush(t->renderer);
        repairs += whole.LastStats().repairs;
        if (!changes.LastStats().wholeFrame) ++partialFrames;
        EXPECT_EQ(DifferentPixels(wholeTarget.surface, straightTarget.surface), 0) << "frame " << frame;
        EXPECT_EQ(DifferentPixels(changesTarget.surface, straightTarget.surface), 0) << "frame " << frame;
    }
    EXPECT_GT(repairs, 0) << "the ball went under the panel and the control";
    EXPECT_GT(partialFrames, 12) << "most frames draw only what changed";
}

INSTANTIATE_TEST_SUITE_P(OutputSizes, KeptLayersTest,
                         testing::Values(OutputSize{360, 640}, OutputSize{720, 1280}, OutputSize{500, 640},
                                         OutputSize{413, 734}, OutputSize{413, 734, true},
                                         OutputSize{500, 640, true}, OutputSize{413, 734, true, false},
                                         OutputSize{720, 1280, true, false}),
                         SizeName);

// A screen under its own opaque picture (the menu's, the map's) needs no backdrop; drawing only what
// changed there, beside it in the letterbox, and once the picture goes and comes back, gives the
// picture drawn whole. The picture of a screen that went is let go, and painted again when it returns.
TEST_F(SceneDrawerTest, DrawingOnlyWhatChangedUnderAScreensOwnPictureIsTheWholePicture) {
    GameObject* ball = nullptr;
    Image* cover = nullptr;
    LoadScene("Cover", [&](Scene& s) {
        AddBox(s, "Block", {0, 3, 0}, {1.8f, 0.9f}, Material("Solid"));
        ball = &AddBox(s, "Ball", {-6, 0, 0}, {0.8f, 0.8f}, Material("Ball"), 10);
        cover = &AddImage(s, "Cover", {0, 0, 720, 1280}, {30, 40, 90, 255});
        AddImage(s, "Badge", {300, 600, 120, 120}, {255, 255, 255, 255}, &cover->gameObject()).sprite =
            "Badge";
    });
    Scene& scene = runtime().CurrentScene();
    SurfaceTarget straightTarget(500, 640), changesTarget(500, 640);
    SceneDrawer straight(straightTarget.renderer), changes(changesTarget.renderer);
    straight.KeepLayers(false);
    changes.DrawChangesOnly(true);
    for (int frame = 0; frame < 12; ++frame) {
        ball->SetPosition({-6.0f + frame, 0, 0});
        if (frame == 4) cover->gameObject().SetActive(false);
        if (frame == 8) cover->gameObject().SetActive(true);
        straight.Draw(scene, 500, 640);
        changes.Draw(scene, 500, 640);
        SDL_RenderFlush(straightTarget.renderer);
        SDL_RenderFlush(changesTarget.renderer);
        EXPECT_EQ(DifferentPixels(changesTarget.surface, straightTarget.surface), 0) << "frame " << frame;
        EXPECT_EQ(changes.LastStats().backgroundHidden, frame < 4 || frame >= 8) << "frame " << frame;
        if (frame == 8) {
            EXPECT_GT(changes.LastStats().texturesMade, 0) << "the badge was let go, and is painted again";
        }
    }
}

TEST_F(SceneDrawerTest, AMovingBallDrawsOnlyItsOwnPlace) {
    GameObject* ball = nullptr;
    LoadScene("Board", [&](Scene& s) {
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 8; ++col)
                AddBox(s, "Cell", {-7.09f + col * 2.03f, 10.35f - row * 2.36f, 0}, {1.9f, 1.0f},
                       Material("Wire"));
        ball = &AddBox(s, "Ball", {0, -5, 0}, {0.7f, 0.7f}, Material("Ball"), 10);
        GameObject& o = s.CreateObject("Score");
        auto& label = o.AddComponent<Text>();
        label.rect = {0, 0, 720, 80};
        label.text = "0";
    });
    SurfaceTarget target(720, 1280);
    SceneDrawer drawer(target.renderer);
    drawer.DrawChangesOnly(true);
    Scene& scene = runtime().CurrentScene();
    for (int frame = 0; frame < 4; ++frame) {
        ball->SetPosition({frame * 0.1f, -5, 0});
        drawer.Draw(scene, 720, 1280);
    }
    EXPECT_FALSE(drawer.LastStats().wholeFrame);
    // The ball is 26 pixels across; where it was and where it is, with a pixel's margin.
    EXPECT_LT(drawer.LastStats().changedPixels, 40 * 40);
    ASSERT_FALSE(drawer.ChangedRects().empty());

    drawer.Invalidate();
    drawer.Draw(scene, 720, 1280);
    EXPECT_TRUE(drawer.LastStats().wholeFrame) << "after an expose the whole frame is drawn";
    drawer.Draw(scene, 400, 720);
    EXPECT_TRUE(drawer.LastStats().wholeFrame) << "a new size is drawn whole";
}

TEST_F(SceneDrawerTest, AThingSettledBeforeANewSizeLeavesNoTraceWhenItMoves) {
    GameObject* paddle = nullptr;
    LoadScene("Resize", [&](Scene& s) {
        for (int col = 0; col < 8; ++col)
            AddBox(s, "Cell", {-7.09f + col * 2.03f, 10.35f, 0}, {1.9f, 1.0f}, Material("Wire"));
        paddle = &AddBox(s, "Paddle", {0, -10, 0}, {3.2f, 0.6f}, Material("Paddle"), 8);
    });
    Scene& scene = runtime().CurrentScene();
    // Each drawer draws into a target of the output's size, as into a window's surface: first one
    // size, then (a resized window) another.
    struct Drawn {
        SurfaceTarget target{720, 1280};
        SceneDrawer drawer{target.renderer};
        SDL_Texture* small =
            SDL_CreateTexture(target.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 400, 720);
        ~Drawn() { SDL_DestroyTexture(small); }
        std::vector<uint32_t> Pixels(int w, int h) {
            std::vector<uint32_t> out(static_cast<size_t>(w * h));
            SDL_RenderReadPixels(target.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4);
            for (uint32_t& p : out)
                p &= 0xFFFFFFu;
            return out;
        }
    };
    Drawn straight, whole, changes;
    straight.drawer.KeepLayers(false);
    changes.drawer.DrawChangesOnly(true);
    // Settled at one size, settled again at another, then the paddle moves away.
    for (int frame = 0; frame < 12; ++frame) {
        const bool resized = frame >= 4;
        const int w = resized ? 400 : 720, h = resized ? 720 : 1280;
        if (frame == 9) paddle->SetPosition({5, -10, 0});
        for (Drawn* d : {&straight, &whole, &changes}) {
            SDL_SetRenderTarget(d->target.renderer, resized ? d->small : nullptr);
            d->drawer.Draw(scene, w, h);
            SDL_RenderFlush(d->target.renderer);
        }
        const std::vector<uint32_t> truth = straight.Pixels(w, h);
        EXPECT_EQ(whole.Pixels(w, h), truth) << "frame " << frame;
        EXPECT_EQ(changes.Pixels(w, h), truth) << "frame " << frame;
    }
    EXPECT_FALSE(changes.drawer.LastStats().wholeFrame);
}

TEST_F(SceneDrawerTest, ABurstOfSparksIsDrawnInFewPlacesAndNotWhole) {
    LoadScene("Burst", [](Scene& s) {
        for (int col = 0; col < 8; ++col)
            AddBox(s, "Cell", {-7.09f + col * 2.03f, 10.35f, 0}, {1.9f, 1.0f}, Material("Wire"));
    });
    Scene& scene = runtime().CurrentScene();
    SurfaceTarget straightTarget(720, 1280), changesTarget(720, 1280);
    SceneDrawer straight(straightTarget.renderer), changes(changesTarget.renderer);
    straight.KeepLayers(false);
    changes.DrawChangesOnly(true);
    std::vector<GameObject*> sparks;
    for (int frame = 0; frame < 6; ++frame) {
        // Forty sparks far apart appear at once, move once and go.
        if (frame == 2)
            for (int i = 0; i < 40; ++i) {
                const int row = i / 8, column = i % 8;
                sparks.push_back(&AddBox(
                    scene, "Spark",
                    {-8.0f + static_cast<float>(column) * 2.2f, -8.0f + static_cast<float>(row) * 3.0f, 0},
                    {0.3f, 0.3f}, Material("Spark"), 40));
            }
        if (frame == 3)
            for (GameObject* spark : sparks)
                spark->SetPosition(spark->Position() + Vec3{0.2f, 0.2f, 0});
        if (frame == 4)
            for (GameObject* spark : sparks)
                spark->SetActive(false);
        for (SceneDrawer* drawer : {&straight, &changes})
            drawer->Draw(scene, 720, 1280);
        for (SurfaceTarget* t : {&straightTarget, &changesTarget})
            SDL_RenderFlush(t->renderer);
        EXPECT_EQ(DifferentPixels(changesTarget.surface, straightTarget.surface), 0) << "frame " << frame;
        if (frame < 2) continue;
        EXPECT_FALSE(changes.LastStats().wholeFrame) << "frame " << frame;
        EXPECT_LE(changes.ChangedRects().size(), 32u) << "frame " << frame;
        EXPECT_LT(changes.LastStats().changedPixels, 720 * 1280 / 4) << "frame " << frame;
    }
}

struct CoverCase {
    const char* name;
    const char* sprite;
    UiRect rect;
    unsigned char alpha;
    bool hidesBackground;
};

// Shown by name in test listings.
void PrintTo(const CoverCase& c, std::ostream* os) {
    *os << c.name;
}

class BackgroundCoverTest : public testing_support::RuntimeTest,
                            public testing::WithParamInterface<CoverCase> {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // A full-picture look, as a game's backdrop is: every pixel opaque.
        ArtPainter::Register("TestBackdrop", {30, 110, 150, 255}, [](paint::Raster& r, paint::C4 base, bool) {
            r.Each([&](paint::P) { return base; });
        });
    }
};

// The background is left out only under a widget that hides every pixel of it: not under one that is
// translucent, has clear corners or falls short of the view's edge by a pixel.
TEST_P(BackgroundCoverTest, BackgroundIsLeftOutOnlyWhereNothingOfItShows) {
    const CoverCase c = GetParam();
    LoadScene("Cover", [&](Scene& s) {
        AddImage(s, "Cover", c.rect, {255, 255, 255, c.alpha}).sprite = c.sprite;
    });
    SurfaceTarget target(360, 640);
    SceneDrawer drawer(target.renderer);
    drawer.KeepLayers(false);
    drawer.Draw(runtime().CurrentScene(), 360, 640);
    EXPECT_EQ(drawer.LastStats().backgroundHidden, c.hidesBackground);
}

INSTANTIATE_TEST_SUITE_P(
    Covers, BackgroundCoverTest,
    testing::Values(CoverCase{"OpaquePicture", "TestBackdrop", {0, 0, 720, 1280}, 255, true},
                    CoverCase{"FlatColour", "", {0, 0, 720, 1280}, 255, true},
                    CoverCase{"Translucent", "TestBackdrop", {0, 0, 720, 1280}, 200, false},
                    CoverCase{"RoundedCorners", "Panel", {0, 0, 720, 1280}, 255, false},
                    CoverCase{"ShortOfTheBottom", "MenuBackground", {0, 0, 720, 1278}, 255, false}),
    [](const testing::TestParamInfo<CoverCase>& param) { return std::string(param.param.name); });

class MadeAheadTest : public testing_support::RuntimeTest, public testing::WithParamInterface<bool> {};

// A screen made ahead in the shortest steps (as the browser's start paints its first screen, a little
// per frame behind the page's loading line), and then its layers, is drawn without painting or
// layering anything, pixel for pixel as the frame made in one go: under the screen's own opaque
// picture, and with the background showing through a translucent one.
TEST_P(MadeAheadTest, AScreenMadeAheadInStepsIsTheScreenDrawnInOneGo) {
    const bool covered = GetParam();
    // A screen's own picture: every pixel opaque.
    ArtPainter::Register("TestScreen", {30, 110, 150, 255}, [](paint::Raster& r, paint::C4 base, bool) {
        r.Each([&](paint::P p) { return paint::Mix(base, paint::Rgb(10, 20, 40), p.y / r.h); });
    });
    LoadScene("Ahead", [&](Scene& s) {
        AddImage(s, "Cover", {0, 0, 720, 1280},
                 {255, 255, 255, static_cast<unsigned char>(covered ? 255 : 200)})
            .sprite = covered ? "TestScreen" : "Panel";
        AddBox(s, "Block", {-3, 4, 0}, {1.8f, 0.9f}, Material("Solid"));
        AddBox(s, "Ball", {2, -3, 0}, {0.8f, 0.8f}, Material("Ball"), 5).GetComponent<Renderer>()->shape =
            Shape::Circle;
        GameObject& title = s.CreateObject("Title");
        Text& text = title.AddComponent<Text>();
        text.rect = {60, 120, 600, 140};
        text.text = "Blocks";
        text.fontSize = 90;
        Button& play = s.CreateObject("Play").AddComponent<Button>();
        play.rect = {160, 900, 400, 130};
        play.label = "A label too long for its button";
    });
    Scene& scene = runtime().CurrentScene();
    SurfaceTarget oneGoTarget(720, 1280), aheadTarget(720, 1280);
    SceneDrawer oneGo(oneGoTarget.renderer), ahead(aheadTarget.renderer);
    int steps = 0;
    // Always past its time: each step makes one band of a picture or one line of text.
    while (!ahead.PrepareFrame(scene, 720, 1280, 0))
        ASSERT_LT(++steps, 5000);
    EXPECT_GT(steps, 10) << "a full-view picture is painted over several steps";
    EXPECT_TRUE(ahead.PrepareFrame(scene, 720, 1280, 0)) << "nothing is left to make";
    // Its layers made ahead too, the frame only copies them out.
    ahead.MakeLayersAhead(scene, 720, 1280);
    oneGo.Draw(scene, 720, 1280);
    ahead.Draw(scene, 720, 1280);
    EXPECT_TRUE(oneGo.LastStats().widgetsRebuilt);
    EXPECT_FALSE(ahead.LastStats().widgetsRebuilt);
    EXPECT_FALSE(ahead.LastStats().staticRebuilt);
    SDL_RenderFlush(oneGoTarget.renderer);
    SDL_RenderFlush(aheadTarget.renderer);
    EXPECT_GT(oneGo.LastStats().texturesMade, 3);
    EXPECT_EQ(ahead.LastStats().texturesMade, 0) << "the frame made ahead paints nothing";
    EXPECT_EQ(ahead.LastStats().backgroundHidden, covered);
    EXPECT_EQ(DifferentPixels(aheadTarget.surface, oneGoTarget.surface), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, MadeAheadTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "UnderItsOwnPicture" : "OverTheBackground");
                         });

int CountColour(const ScreenshotPixels& shot, UiRect r, Color c) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
            if (shot.At(x, y) == c) ++n;
    return n;
}

TEST_F(SceneDrawerTest, FocusedFieldCaretBlinksInGameTime) {
    InputField* field = nullptr;
    LoadScene("Field", [&](Scene& s) {
        field = &s.CreateObject("Lives").AddComponent<InputField>();
        field->rect = {100, 100, 400, 80};
        field->text = "3";
    });
    const Color caret{50, 90, 220, 255};
    EXPECT_EQ(CountColour(RenderScreenshot(), field->rect, caret), 0) << "no caret without the keyboard";
    field->SetFocused(true);
    EXPECT_GT(CountColour(RenderScreenshot(), field->rect, caret), 20);
    Frames(36); // 0.6 s: the caret is in its hidden half
    EXPECT_EQ(CountColour(RenderScreenshot(), field->rect, caret), 0);
    Frames(32); // 1.13 s: shown again
    EXPECT_GT(CountColour(RenderScreenshot(), field->rect, caret), 20);
}

TEST_F(SceneDrawerTest, HeldControlLooksPressedUntilReleased) {
    LoadScene("Control", [](Scene& s) {
        Image& control = AddImage(s, "PressLeft", {100, 1000, 200, 150}, {255, 255, 255, 255});
        control.sprite = "ArrowLeft";
    });
    SurfaceTarget target(720, 1280);
    SceneDrawer drawer(target.renderer);
    Scene& scene = runtime().CurrentScene();
    drawer.Draw(scene, 720, 1280);
    ASSERT_NE(PointerPressAt({200, 1075}), nullptr);
    EXPECT_TRUE(drawer.NeedsDraw(scene, 720, 1280));
    drawer.Draw(scene, 720, 1280);
    PointerRelease(Vec2{200, 1075});
    EXPECT_TRUE(drawer.NeedsDraw(scene, 720, 1280));
}

} // namespace
