// The play field's object templates: the eight board entries, the five items, the splash, the
// firework, the four block particles and the seven floating texts. Every effect removes itself.
#include "scenes/Templates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "game/actors/ChocoBlock.h"
#include "game/actors/EffectLifetime.h"
#include "game/actors/ItemStar.h"
#include "game/actors/ItemsManager.h"
#include "game/actors/SolidBlock.h"
#include "game/actors/TextInfoEfect.h"
#include "game/actors/UndesBlock.h"
#include "game/actors/WireBlock.h"
#include "game/play/PlayNames.h"
#include "scenes/ArtNames.h"
#include "scenes/PlayLayout.h"

#include <cmath>
#include <numbers>
#include <string>

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
namespace names = game::names;

Material Look(std::string_view art, Color color = {255, 255, 255, 255}) {
    return Material(std::string(art), color);
}

engine::Renderer& Draw(GameObject& object, Material material, engine::Shape shape, engine::Vec2 size,
                       int order) {
    auto& renderer = object.AddComponent<engine::Renderer>();
    renderer.material = std::move(material);
    renderer.shape = shape;
    renderer.size = size;
    renderer.order = order;
    return renderer;
}

// A board cell: drawn and solid, static (no body of its own: the ball moves, the board does not).
void BlockBody(GameObject& root, Material untouched) {
    Draw(root, std::move(untouched), engine::Shape::Box, {layout::BlockWidth, layout::BlockHeight}, 10);
    auto& collider = root.AddComponent<engine::BoxCollider>();
    collider.size = {layout::BlockWidth, layout::BlockHeight};
    collider.bounciness = layout::BallBounciness;
    collider.friction = 0;
}

void RegisterBlocks(engine::Runtime& runtime) {
    runtime.RegisterTemplate(std::string(layout::BlockWire), [](GameObject& root) {
        BlockBody(root, Look(art::Wire));
        root.AddComponent<game::WireBlock>();
    });
    runtime.RegisterTemplate(std::string(layout::BlockChoco), [](GameObject& root) {
        BlockBody(root, Look(art::Choco));
        auto& block = root.AddComponent<game::ChocoBlock>();
        block.Material2 = Look(art::Choco2);
    });
    runtime.RegisterTemplate(std::string(layout::BlockSolid), [](GameObject& root) {
        BlockBody(root, Look(art::Solid));
        auto& block = root.AddComponent<game::SolidBlock>();
        block.Material2 = Look(art::Solid2);
        block.Material3 = Look(art::Solid3);
    });
    runtime.RegisterTemplate(std::string(layout::BlockUndes), [](GameObject& root) {
        BlockBody(root, Look(art::Undes));
        auto& block = root.AddComponent<game::UndesBlock>();
        block.Material2 = Look(art::Undes2);
        block.Material3 = Look(art::Undes3);
        block.Material4 = Look(art::Undes4);
    });
    const std::string_view starPaths[3] = {layout::BlockStar1, layout::BlockStar2, layout::BlockStar3};
    const std::string_view starArt[3] = {art::StarBlock1, art::StarBlock2, art::StarBlock3};
    for (int star = 1; star <= 3; ++star) {
        const std::string_view look = starArt[star - 1];
        runtime.RegisterTemplate(std::string(starPaths[star - 1]), [star, look](GameObject& root) {
            BlockBody(root, Look(look));
            root.AddComponent<game::ItemStar>().StarNumber = star;
        });
    }
}

// A falling item: a trigger that moves by its own fall rule, so its body is kinematic.
void RegisterItem(engine::Runtime& runtime, std::string_view path, std::string_view look, int32_t code,
                  int32_t velocity) {
    runtime.RegisterTemplate(std::string(path), [look, code, velocity](GameObject& root) {
        Draw(root, Look(look), engine::Shape::Circle, {layout::ItemSize, layout::ItemSize}, 30);
        auto& body = root.AddComponent<engine::Rigidbody>();
        body.isKinematic = true;
        auto& collider = root.AddComponent<engine::BoxCollider>();
        collider.isTrigger = true;
        collider.size = {layout::ItemSize, layout::ItemSize};
        auto& item = root.AddComponent<game::ItemsManager>();
        item.CodItems = code;
        item.Velocity = velocity;
    });
}

void RegisterItems(engine::Runtime& runtime) {
    // The good items fall a little slower than the bomb: from the generator to the paddle takes about
    // 3 seconds, long enough to decide whether to leave the ball for them, short enough not to wait.
    RegisterItem(runtime, layout::ItemLoseLife, art::ItemLoseLife, game::ItemsManager::LifeLoss, 8);
    RegisterItem(runtime, layout::ItemLife, art::ItemLife, game::ItemsManager::ExtraLife, 7);
    RegisterItem(runtime, layout::ItemBall, art::ItemBall, game::ItemsManager::ExtraBall, 7);
    RegisterItem(runtime, layout::ItemCoin, art::ItemCoin, game::ItemsManager::Coin, 7);
    RegisterItem(runtime, layout::ItemSpeed, art::ItemSpeed, game::ItemsManager::Speed, 7);
}

game::EffectLifetime& Lifetime(GameObject& object, float seconds, engine::Vec3 drift = {}, float gravity = 0,
                               bool shrink = false) {
    auto& life = object.AddComponent<game::EffectLifetime>();
    life.Seconds = seconds;
    life.Drift = drift;
    life.Gravity = gravity;
    life.Shrink = shrink;
    return life;
}

// A burst of sparks flying out from the root; the root's lifetime removes them all together.
void Burst(GameObject& root, Material spark, int count, float speed, float gravity, float seconds,
           float size) {
    Lifetime(root, seconds);
    for (int i = 0; i < count; ++i) {
        const float angle =
            2 * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        // Alternate two speeds so the burst does not look like a ring.
        const float s = speed * (i % 2 == 0 ? 1.0f : 0.6f);
        GameObject& piece = root.OwnerScene().CreateObject("Spark", &root);
        Draw(piece, spark, engine::Shape::Circle, {size, size}, 40);
        Lifetime(piece, seconds, {std::cos(angle) * s, std::sin(angle) * s, 0}, gravity, true);
    }
}

void RegisterEffects(engine::Runtime& runtime) {
    runtime.RegisterTemplate(std::string(names::PrefabSplash), [](GameObject& root) {
        Draw(root, Look(art::Splash), engine::Shape::Circle, {1.0f, 1.0f}, 35);
        Lifetime(root, 0.25f, {}, 0, true);
    });
    runtime.RegisterTemplate(std::string(names::PrefabFirework), [](GameObject& root) {
        Draw(root, Look(art::Firework, {255, 236, 160, 255}), engine::Shape::Circle, {1.4f, 1.4f}, 38);
        Burst(root, Look(art::Spark, {255, 214, 90, 255}), 10, 7.0f, 4.0f, 0.6f, 0.35f);
    });
    struct Particle {
        std::string_view path;
        Color tint;
    };
    // Each kind's sparks take the colour of the block.
    const Particle particles[] = {
        {names::PrefabParticleWire, {120, 200, 255, 255}},
        {names::PrefabParticleChoco, {150, 90, 50, 255}},
        {names::PrefabParticleSolid, {170, 180, 195, 255}},
        {names::PrefabParticleUndes, {190, 110, 230, 255}},
    };
    for (const Particle& particle : particles) {
        const Color tint = particle.tint;
        runtime.RegisterTemplate(std::string(particle.path), [tint](GameObject& root) {
            Burst(root, Look(art::Spark, tint), 8, 4.5f, 14.0f, 0.7f, 0.45f);
        });
    }
    struct Floating {
        std::string_view path;
        std::string_view look;
    };
    const Floating texts[] = {
        {names::Efect1Coin, art::Float1Coin},       {names::Efect2Coin, art::Float2Coin},
        {names::Efect3Coin, art::Float3Coin},       {names::Efect1Life, art::Float1Life},
        {names::EfectRestLife, art::FloatRestLife}, {names::EfectNewBall, art::FloatNewBall},
        {names::EfectSpeed, art::FloatSpeed},
    };
    for (const Floating& text : texts) {
        const std::string_view look = text.look;
        runtime.RegisterTemplate(std::string(text.path), [look](GameObject& root) {
            Draw(root, Look(look), engine::Shape::Box, {2.0f, 0.9f}, 50);
            root.AddComponent<game::TextInfoEfect>();
        });
    }
}

} // namespace

void RegisterTemplates(engine::Runtime& runtime) {
    RegisterBlocks(runtime);
    RegisterItems(runtime);
    RegisterEffects(runtime);
}

} // namespace scenes
