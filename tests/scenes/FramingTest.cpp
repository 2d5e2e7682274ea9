// The camera the game gives the engine frames every cell of the board, the paddle's range and the
// walls, with world y pointing up.
#include "tests/common/TestRuntime.h"

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/View.h"
#include "game/actors/PlayerController.h"
#include "game/levels/Board.h"
#include "scenes/PlayLayout.h"

namespace {

using namespace engine;

class FramingTest : public testing_support::GameTest {};

Color CellColour(int column, int row) {
    return Color{static_cast<unsigned char>(30 + column * 25), static_cast<unsigned char>(20 + row * 30), 210,
                 255};
}

TEST_F(FramingTest, CameraFramesEveryBoardCellThePaddleRangeAndTheWalls) {
    LoadScene("Board", [](Scene& s) {
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 8; ++col) {
                GameObject& o = s.CreateObject("Cell");
                o.SetPosition({game::levels::ColumnX[col], game::levels::RowY[row], 0});
                auto& r = o.AddComponent<Renderer>();
                r.material = Material("", CellColour(col, row));
                r.size = {1.8f, 0.9f};
            }
    });
    ScreenshotPixels shot = RenderScreenshot(720, 1280);
    ViewLayout view = ViewLayout::Fit(720, 1280);
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 8; ++col) {
            Vec2 p = view.WorldToPixel({game::levels::ColumnX[col], game::levels::RowY[row]});
            ASSERT_TRUE(view.InsideView(p)) << "cell " << col << "," << row;
            EXPECT_EQ(shot.At(static_cast<int>(p.x), static_cast<int>(p.y)), CellColour(col, row))
                << "cell " << char('A' + col) << row + 1;
        }
    // The paddle's range, the walls and the top wall are in view too.
    namespace layout = scenes::layout;
    const float paddleReach = game::PlayerController::ClampX;
    for (Vec2 w :
         {Vec2{-paddleReach, layout::PaddleStart.y}, Vec2{paddleReach, layout::PaddleStart.y},
          Vec2{-layout::WallInnerX, 1.0f}, Vec2{layout::WallInnerX, 1.0f}, Vec2{0.0f, layout::TopInnerY}})
        EXPECT_TRUE(view.InsideView(view.WorldToPixel(w))) << w.x << "," << w.y;
    // World y points up: row 1 is above row 7 on screen.
    EXPECT_LT(view.WorldToPixel({0, game::levels::RowY[0]}).y,
              view.WorldToPixel({0, game::levels::RowY[6]}).y);
}

} // namespace
