// Screenshots without a window: a PNG of the scene as drawn, and a clear error when it cannot be written.
#include "tests/common/TestRuntime.h"

#include "engine/core/Error.h"
#include "engine/core/Scene.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Widgets.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

using namespace engine;

namespace {

// Draws small scenes into image files with no window and reads the PNG back through SDL_image, so
// size and colour are checked on the written file itself. Each test loads its scene before asking
// for a screenshot. Failures must arrive as EngineError.
class ScreenshotTest : public testing_support::RuntimeTest {};

TEST_F(ScreenshotTest, WritesAPngOfTheSceneAsDrawn) {
    LoadScene("Shot", [](Scene& s) {
        auto& image = s.CreateObject("Half").AddComponent<Image>();
        image.rect = {0, 0, 720, 640};
        image.color = {10, 120, 230, 255};
    });
    const std::string path = dataDir + "/shot.png";
    SaveScreenshot(path, 360, 640);
    ASSERT_TRUE(std::filesystem::exists(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 360);
    EXPECT_EQ(loaded->h, 640);
    // The loaded surface may have another pixel layout; after conversion each pixel is one 32-bit
    // value.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    const auto* row = static_cast<const uint32_t*>(argb->pixels);
    // The mask drops alpha; colour 10, 120, 230 is 0x0A, 0x78, 0xE6.
    EXPECT_EQ(row[10] & 0xFFFFFFu, 0x0A78E6u);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(loaded);
}

TEST_F(ScreenshotTest, FailuresThrowWithTheFileName) {
    LoadScene("Empty", [](Scene&) {});
    try {
        SaveScreenshot(dataDir + "/no/such/folder/shot.png");
        // FAIL returns from the test, so the zero-width check below is then skipped.
        FAIL() << "expected an error";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("shot.png"), std::string::npos);
    }
    EXPECT_THROW(RenderScreenshot(0, 100), EngineError);
}

} // namespace
