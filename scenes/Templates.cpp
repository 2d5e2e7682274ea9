// The play field's object templates: the eight board entries, the five items, the splash, the
// firework, the four block particles and the seven floating texts. Every effect removes itself.
#include "scenes/Templates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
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
#include "scenes/Content.h"
#include "scenes/PlayLayout.h"

#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
namespace names = game::names;

// The texture name is copied into a string of its own, so the material does not depend on the view
// passed in. Without a colour the look is opaque white.
Material Look(std::string_view art, Color color = {255, 255, 255, 255}) {
    return Material(std::string(art), color);
}

// The material comes by value: a caller's temporary is moved in, while Burst's shared spark is
// copied for each piece. The orders in this code form one scale: blocks 10, items 30, splash 35,
// firework 38, sparks 40, floating texts 50. Place a new template by its neighbours on it.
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

// The block components the blocks table may name, each with how it takes its row (its looks after
// each hit, its sparks, its star). The one list: a kind whose component is not here is logged at start-up.
using BlockComponentMaker = void (*)(GameObject& root, const content::BlockKind& block);
// The makers are lambdas that capture nothing, so they convert to plain function pointers and the
// table can be built at compile time.
struct BlockComponent {
    std::string_view name;
    BlockComponentMaker make;
};

// BlockBody already draws looks[0], so the makers hand on the later looks only. A WireBlock row
// therefore needs one look, ChocoBlock two, SolidBlock three and UndesBlock four. An ItemStar row
// passes its star number and no particle.
constexpr BlockComponent BlockComponents[] = {
    {game::WireBlock::ClassName,
     [](GameObject& root, const content::BlockKind& block) {
         root.AddComponent<game::WireBlock>().Particle = block.particle;
     }},
    {game::ChocoBlock::ClassName,
     [](GameObject& root, const content::BlockKind& block) {
         auto& choco = root.AddComponent<game::ChocoBlock>();
         choco.Particle = block.particle;
         choco.Material2 = Look(block.looks[1]);
     }},
    {game::SolidBlock::ClassName,
     [](GameObject& root, const content::BlockKind& block) {
         auto& solid = root.AddComponent<game::SolidBlock>();
         solid.Particle = block.particle;
         solid.Material2 = Look(block.looks[1]);
         solid.Material3 = Look(block.looks[2]);
     }},
    {game::UndesBlock::ClassName,
     [](GameObject& root, const content::BlockKind& block) {
         auto& undes = root.AddComponent<game::UndesBlock>();
         undes.Particle = block.particle;
         undes.Material2 = Look(block.looks[1]);
         undes.Material3 = Look(block.looks[2]);
         undes.Material4 = Look(block.looks[3]);
     }},
    {game::ItemStar::ClassName,
     [](GameObject& root, const content::BlockKind& block) {
         root.AddComponent<game::ItemStar>().StarNumber = block.starNumber;
     }},
};

// Compares each pair once; an empty or one-entry list counts as unique. The lookup in
// AddBlockComponent stops at the first match, so a second entry with the same name would never be
// reached.
constexpr bool NamesAreUnique(std::span<const BlockComponent> list) {
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j)
            if (list[i].name == list[j].name) return false;
    return true;
}
static_assert(NamesAreUnique(BlockComponents), "a block component is listed twice");

void AddBlockComponent(GameObject& root, const content::BlockKind& block) {
    for (const BlockComponent& component : BlockComponents)
        if (component.name == block.kind) return component.make(root, block);
    // Reached only when no entry matched. The block then keeps the drawing and collider from
    // BlockBody but has no behaviour component.
    engine::Log::Error("block template " + std::string(block.path) + ": no block component \"" +
                       std::string(block.kind) + "\"");
}

void RegisterBlocks(engine::Runtime& runtime) {
    for (const content::BlockKind& block : content::Blocks()) {
        const content::BlockKind* row = &block; // the table lives for the process
        // The closure holds just the row pointer and reads looks and kind when it runs. The body
        // is added first, so the renderer and collider are already on the root when the block
        // component arrives.
        runtime.RegisterTemplate(std::string(block.path), [row](GameObject& root) {
            BlockBody(root, Look(row->looks[0]));
            AddBlockComponent(root, *row);
        });
    }
}

// A falling item: a trigger that moves by its own fall rule, so its body is kinematic.
void RegisterItem(engine::Runtime& runtime, std::string_view path, std::string_view look, int32_t code,
                  int32_t velocity) {
    // The path is copied, but the look is captured as a view: the text behind it must outlive the
    // registered template.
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
    std::vector<game::ItemsManager::Kind> kinds;
    for (const content::ItemKind& item : content::Items()) {
        // The same code goes into the item's template and into the kinds list, which ties a built
        // item to its name. Both come from one row, so they cannot drift apart.
        RegisterItem(runtime, item.path, item.look, item.code, item.fallSpeed);
        kinds.push_back({item.code, item.name});
    }
    game::ItemsManager::SetKinds(kinds);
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
void Burst(GameObject& root, const Material& spark, int count, float speed, float gravity, float seconds,
           float size) {
    // The root gets the same seconds as its pieces but no shrink, so anything drawn on the root
    // itself, such as the firework's flash, is not asked to shrink.
    Lifetime(root, seconds);
    // The half step centres each spark in its slice of the circle. With 8 sparks the angles are
    // 22.5, 67.5 and so on to 337.5 degrees; at speed 4.5 the first drifts by about (4.16, 1.72),
    // and the second, slowed to 2.7, by about (1.03, 2.49). A count of zero skips the loop, so
    // nothing is divided by it.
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
        // Burst also gives this root its 0.6 second lifetime, so a separate Lifetime call here
        // would add a second EffectLifetime.
        Burst(root, Look(art::Spark, {255, 214, 90, 255}), 10, 7.0f, 4.0f, 0.6f, 0.35f);
    });
    // Each kind's sparks take the colour of the block.
    for (const content::BlockKind& block : content::Blocks()) {
        // A block without a particle has no effect to register; going on would register a template
        // under an empty name.
        if (block.particle.empty()) continue;
        // The colour is copied into the closure, so this builder does not refer back to the row.
        const Color tint = block.particleTint;
        runtime.RegisterTemplate(std::string(block.particle), [tint](GameObject& root) {
            Burst(root, Look(art::Spark, tint), 8, 4.5f, 14.0f, 0.7f, 0.45f);
        });
    }
    // The runtime is captured by reference only for the calls below; the stored builder keeps just
    // the look. No Lifetime is added, which leaves the end of the text to TextInfoEfect.
    auto floating = [&runtime](const content::FloatingText& text) {
        const std::string_view look = text.look;
        runtime.RegisterTemplate(std::string(text.path), [look](GameObject& root) {
            Draw(root, Look(look), engine::Shape::Box, {2.0f, 0.9f}, 50);
            root.AddComponent<game::TextInfoEfect>();
        });
    };
    for (const content::ItemKind& item : content::Items())
        floating(item.floating);
    for (const content::FloatingText& text : content::ScoreTexts())
        floating(text);
}

} // namespace

// None of the three steps reads what another registered. The particle names that blocks carry
// match the effects because RegisterBlocks and RegisterEffects walk the same block table.
void RegisterTemplates(engine::Runtime& runtime) {
    RegisterBlocks(runtime);
    RegisterItems(runtime);
    RegisterEffects(runtime);
}

} // namespace scenes
