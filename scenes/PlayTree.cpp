// The play tree: what the player sees and touches while a level runs. World objects are laid out in
// world units (see PlayLayout.h); the top bar and the on-screen controls on the 720 x 1280 canvas.
#include "scenes/PlayTree.h"

#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Widgets.h"
#include "game/actors/BallController.h"
#include "game/actors/Floor.h"
#include "game/actors/GeneratorItems.h"
#include "game/actors/ItemsDestroyer.h"
#include "game/actors/Patrol.h"
#include "game/actors/PlayerController.h"
#include "game/actors/TapSound.h"
#include "game/actors/TouchController.h"
#include "game/play/GameManager.h"
#include "game/play/PlayNames.h"
#include "scenes/ArtNames.h"
#include "scenes/Content.h"
#include "scenes/PlayLayout.h"

#include <string>

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::UiRect;
using engine::Vec3;
namespace names = game::names;

GameObject& Place(Scene& scene, GameObject& parent, std::string name, Vec3 position) {
    GameObject& object = scene.CreateObject(std::move(name), &parent);
    object.SetPosition(position);
    return object;
}

void Draw(GameObject& object, std::string_view art, engine::Shape shape, engine::Vec2 size, int order,
          engine::Color color = {255, 255, 255, 255}) {
    auto& renderer = object.AddComponent<engine::Renderer>();
    renderer.material = engine::Material(std::string(art), color);
    renderer.shape = shape;
    renderer.size = size;
    renderer.order = order;
}

engine::BoxCollider& Box(GameObject& object, engine::Vec2 size, bool trigger) {
    auto& collider = object.AddComponent<engine::BoxCollider>();
    collider.size = size;
    collider.isTrigger = trigger;
    collider.friction = 0;
    collider.bounciness = layout::BallBounciness;
    return collider;
}

// A wall the ball bounces off, with its splash and tap sound.
void Wall(Scene& scene, GameObject& root, std::string name, Vec3 position, engine::Vec2 size) {
    GameObject& wall = Place(scene, root, std::move(name), position);
    Draw(wall, art::Wall, engine::Shape::Box, size, 5);
    Box(wall, size, false);
    wall.AddComponent<game::TapSound>();
}

GameObject& Zone(Scene& scene, GameObject& root, std::string name, float y, float height) {
    GameObject& zone = Place(scene, root, std::move(name), {0, y, 0});
    Box(zone, {layout::ZoneWidth, height}, true);
    return zone;
}

engine::Text& Label(Scene& scene, GameObject& parent, std::string name, UiRect rect, std::string text,
                    float fontSize, engine::TextAlign align) {
    GameObject& object = scene.CreateObject(std::move(name), &parent);
    auto& label = object.AddComponent<engine::Text>();
    label.rect = rect;
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.align = align;
    label.bold = true;
    label.raycastTarget = false;
    return label;
}

engine::Image& Picture(Scene& scene, GameObject& parent, std::string name, UiRect rect, std::string_view art,
                       bool takesPointer = false) {
    GameObject& object = scene.CreateObject(std::move(name), &parent);
    auto& image = object.AddComponent<engine::Image>();
    image.rect = rect;
    image.sprite = engine::Sprite(std::string(art));
    image.raycastTarget = takesPointer;
    return image;
}

game::TouchController& Control(Scene& scene, GameObject& parent, std::string name, UiRect rect,
                               std::string_view art) {
    engine::Image& face = Picture(scene, parent, std::move(name), rect, art, true);
    face.color = {255, 255, 255, 210};
    return face.gameObject().AddComponent<game::TouchController>();
}

// The field behind everything, the walls (left, right and top) and, below the paddle, the strip that
// takes missed items, the floor volume and the zones below it.
void BuildField(Scene& scene, GameObject& gameRoot) {
    GameObject& field =
        Place(scene, gameRoot, "Field", {0, (layout::TopInnerY + layout::WallBottomY) / 2, 0});
    Draw(field, art::Background, engine::Shape::Box,
         {2 * layout::WallInnerX, layout::TopInnerY - layout::WallBottomY}, -100);

    const float wallHeight = layout::TopInnerY + layout::WallThickness - layout::WallBottomY;
    const float wallMidY = (layout::TopInnerY + layout::WallThickness + layout::WallBottomY) / 2;
    const float sideX = layout::WallInnerX + layout::WallThickness / 2;
    Wall(scene, gameRoot, "WallLeft", {-sideX, wallMidY, 0}, {layout::WallThickness, wallHeight});
    Wall(scene, gameRoot, "WallRight", {sideX, wallMidY, 0}, {layout::WallThickness, wallHeight});
    Wall(scene, gameRoot, "WallTop", {0, layout::TopInnerY + layout::WallThickness / 2, 0},
         {2 * (layout::WallInnerX + layout::WallThickness), layout::WallThickness});

    GameObject& catcher = Zone(scene, gameRoot, "ItemCatcher", layout::ItemCatchY, layout::ItemCatchHeight);
    catcher.SetTag(std::string(names::TagDestroyer));
    GameObject& floor = Zone(scene, gameRoot, "Floor", layout::FloorY, layout::FloorHeight);
    floor.AddComponent<game::Floor>();
    GameObject& destroyer = Zone(scene, gameRoot, "Destroyer", layout::DestroyerY, layout::DestroyerHeight);
    destroyer.SetTag(std::string(names::TagDestroyer));
    destroyer.AddComponent<game::ItemsDestroyer>();
}

// The on-screen controls along the bottom of the canvas.
struct Controls {
    game::TouchController& left;
    game::TouchController& start;
    game::TouchController& right;
};

Controls BuildControls(Scene& scene, GameObject& gameRoot) {
    GameObject& controls = scene.CreateObject("Controls", &gameRoot);
    game::TouchController& left = Control(scene, controls, "PressLeft", {16, 1112, 210, 152}, art::ArrowLeft);
    game::TouchController& start =
        Control(scene, controls, "PressStart", {255, 1112, 210, 152}, art::LaunchIcon);
    game::TouchController& right =
        Control(scene, controls, "PressRight", {494, 1112, 210, 152}, art::ArrowRight);
    return {left, start, right};
}

// The paddle with the main ball resting on it as its first child.
void BuildPaddleAndBall(Scene& scene, GameObject& gameRoot, const Controls& controls) {
    GameObject& paddle = Place(scene, gameRoot, "Paddle", layout::PaddleStart);
    paddle.SetTag(std::string(names::TagPlayer));
    Draw(paddle, art::Paddle, engine::Shape::Box, {layout::PaddleWidth, layout::PaddleHeight}, 20);
    paddle.AddComponent<engine::Rigidbody>().isKinematic = true;
    Box(paddle, {layout::PaddleWidth, layout::PaddleHeight}, false);
    auto& player = paddle.AddComponent<game::PlayerController>();
    player.PressLeft = controls.left;
    player.PressRight = controls.right;

    GameObject& ball = scene.CreateObject("Ball", &paddle);
    ball.SetLocalPosition({0, layout::BallRestLocalY, 0});
    ball.SetTag(std::string(names::TagBall));
    Draw(ball, art::Ball, engine::Shape::Circle, {2 * layout::BallRadius, 2 * layout::BallRadius}, 25);
    auto& body = ball.AddComponent<engine::Rigidbody>();
    body.isKinematic = true;
    body.mass = layout::BallMass;
    body.continuous = true;
    body.layer = 1;
    body.collidesWithBodiesOfSameLayer = false;
    auto& circle = ball.AddComponent<engine::CircleCollider>();
    circle.radius = layout::BallRadius;
    circle.friction = 0;
    circle.bounciness = layout::BallBounciness;
    auto& ballController = ball.AddComponent<game::BallController>();
    ballController.Bar = paddle;
    ballController.PressStart = controls.start;
}

// The item generator, swept along under the top wall.
void BuildGenerator(Scene& scene, GameObject& gameRoot) {
    GameObject& generatorObject = Place(scene, gameRoot, "GeneratorItems", {0, layout::GeneratorY, 0});
    auto& generator = generatorObject.AddComponent<game::GeneratorItems>();
    // Odds by entries: each item kind as many times as its weight in the items table.
    for (const content::ItemKind& item : content::Items())
        for (int i = 0; i < item.weight; ++i)
            generator.Items.push_back(std::string(item.path));
    auto& sweep = generatorObject.AddComponent<game::Patrol>();
    sweep.MinX = -layout::GeneratorSweepX;
    sweep.MaxX = layout::GeneratorSweepX;
    sweep.Speed = layout::GeneratorSweepSpeed;
}

// What the level play controller shows its state in.
struct Hud {
    engine::Text& score;
    engine::Text& life;
    engine::Text& level;
    engine::Image& star1;
    engine::Image& star2;
    engine::Image& star3;
    engine::Button& pause;
};

// The top bar: score, lives, the three stars over the level number, and the pause control. The pause
// control is a thumb's size (44 CSS pixels) even on a phone held sideways, where the field is 390 CSS
// pixels tall: 146 canvas units.
Hud BuildHud(Scene& scene, GameObject& gameRoot) {
    GameObject& hud = scene.CreateObject("HUD", &gameRoot);
    Picture(scene, hud, "TopBar", {0, 0, 720, 150}, art::Panel).color = {20, 24, 48, 200};
    Picture(scene, hud, "CoinIcon", {16, 44, 60, 60}, art::CoinIcon);
    // Score and lives shrink to stay on one line in their boxes, whatever 32-bit value they show.
    engine::Text& score = Label(scene, hud, "TextScore", {82, 40, 150, 70}, "0", 50, engine::TextAlign::Left);
    score.shrinkToFit = true;
    Picture(scene, hud, "HeartIcon", {236, 44, 60, 60}, art::HeartIcon);
    engine::Text& life = Label(scene, hud, "TextLife", {302, 40, 112, 70}, "0", 50, engine::TextAlign::Left);
    life.shrinkToFit = true;
    engine::Image& star1 = Picture(scene, hud, "Star1", {424, 8, 44, 44}, art::StarEmpty);
    engine::Image& star2 = Picture(scene, hud, "Star2", {470, 8, 44, 44}, art::StarEmpty);
    engine::Image& star3 = Picture(scene, hud, "Star3", {516, 8, 44, 44}, art::StarEmpty);
    Label(scene, hud, "LevelLabel", {420, 56, 144, 32}, "LEVEL", 24, engine::TextAlign::Center);
    engine::Text& level =
        Label(scene, hud, "Numlevel", {420, 86, 144, 58}, "", 50, engine::TextAlign::Center);
    level.shrinkToFit = true;
    GameObject& pauseObject = scene.CreateObject("ButtonPause", &hud);
    auto& pause = pauseObject.AddComponent<engine::Button>();
    pause.rect = {570, 2, 146, 146};
    pause.sprite = engine::Sprite(std::string(art::PauseIcon));
    // P, Escape and the controller's Start pause; the focus never rests on it during play, so the
    // arrows and Space stay the paddle's and the ball's.
    pause.focusable = false;
    pause.cancel = true;
    pause.shortcutAction = "pause"; // P and Start unless the player bound others
    return {score, life, level, star1, star2, star3, pause};
}

// The level play controller, alone on its object: nothing that observes "EndGame" may share it.
void BuildGameManager(Scene& scene, GameObject& gameRoot, const Hud& hud, GameObject& board) {
    GameObject& managerObject = scene.CreateObject("GameManager", &gameRoot);
    auto& manager = managerObject.AddComponent<game::GameManager>();
    manager.TextScore = hud.score;
    manager.TextLife = hud.life;
    manager.Numlevel = hud.level;
    manager.BlockContend = board;
    manager.Star1 = hud.star1.gameObject();
    manager.SpriteStar1 = engine::Sprite(std::string(art::StarEarned1));
    manager.Star2 = hud.star2.gameObject();
    manager.SpriteStar2 = engine::Sprite(std::string(art::StarEarned2));
    manager.Star3 = hud.star3.gameObject();
    manager.SpriteStar3 = engine::Sprite(std::string(art::StarEarned3));
    // The block templates by cell code (entry 0 is never placed).
    for (const content::BlockKind& block : content::Blocks()) {
        const size_t code = static_cast<size_t>(block.code);
        if (manager.Block.size() <= code) manager.Block.resize(code + 1);
        manager.Block[code] = engine::Prefab(std::string(block.path));
    }
    hud.pause.Wire(manager, &game::GameManager::Pause, "Pause");
}

} // namespace

// The objects are made in this order; it is the order of the scene tree.
void BuildPlayTree(Scene& scene, GameObject& gameRoot) {
    BuildField(scene, gameRoot);
    // The board container: blocks are placed in it when the level starts.
    GameObject& board = Place(scene, gameRoot, "BlockContend", {0, 0, 0});
    const Controls controls = BuildControls(scene, gameRoot);
    BuildPaddleAndBall(scene, gameRoot, controls);
    BuildGenerator(scene, gameRoot);
    const Hud hud = BuildHud(scene, gameRoot);
    BuildGameManager(scene, gameRoot, hud, board);
}

} // namespace scenes
