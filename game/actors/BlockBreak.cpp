// The shared break sequence of the four block kinds, in its fixed order.
#include "game/actors/BlockBreak.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "game/play/Bus.h"
#include "game/play/PlayNames.h"

#include <string>

namespace game {

// BreakBlock and AlreadyBroken share the pending-destroy flag: Destroy sets it, the guard reads
// it, so callers must ask before they break.
void BreakBlock(engine::Component& block, const BlockBreakLook& look, int32_t score) {
    engine::Runtime& runtime = engine::Runtime::Get();
    engine::GameObject& object = block.gameObject();
    for (std::string_view path : {names::PrefabFirework, look.particle, look.coin})
        runtime.Spawn(engine::Prefab(std::string(path)), object.Position());
    // Destroy only marks the object, which is why it can still be detached and post below.
    object.Destroy();
    // Detached before the score goes out, so a listener counting blocks then no longer finds it.
    object.SetParent(nullptr, true);
    Post(block, names::AddScore, score);
    Post(block, look.sound);
}

bool AlreadyBroken(const engine::Component& block) {
    return block.gameObject().IsDestroyPending();
}

void SetBlockLook(engine::Component& block, const engine::Material& material) {
    block.gameObject().RequireComponent<engine::Renderer>().SetMaterial(material);
}

} // namespace game
