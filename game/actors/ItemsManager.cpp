// The item's fall and catch rules, with the effects of each item code in their fixed order.
#include "game/actors/ItemsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/play/Bus.h"
#include "game/play/PlayNames.h"

#include <string>

namespace game {

namespace {
void SpawnHere(engine::Component& item, std::string_view path) {
    engine::Runtime::Get().Spawn(engine::Prefab(std::string(path)), item.gameObject().Position());
}
// The sound selector of "SoundItemsCollect": the bomb for the life-loss item, the chime otherwise.
constexpr int32_t SoundBombs = 1;
constexpr int32_t SoundItems = 2;
} // namespace

void ItemsManager::Update() {
    engine::Vec3 position = gameObject().Position();
    position.y = position.y - engine::Time::DeltaTime() * static_cast<float>(Velocity);
    gameObject().SetPosition(position);
}

void ItemsManager::OnTriggerEnter(engine::GameObject& other) {
    if (other.Tag() == names::TagPlayer) {
        if (CodItems < LifeLoss || CodItems > Speed) return;
        // Caught already in this frame: the effect is taken once.
        if (gameObject().IsDestroyPending()) return;
        TakeEffect();
        Post(*this, names::SoundItemsCollect, CodItems == LifeLoss ? SoundBombs : SoundItems);
        gameObject().Destroy();
        gameObject().SetParent(nullptr, true);
    } else if (other.Tag() == names::TagDestroyer) {
        gameObject().Destroy();
    }
}

void ItemsManager::TakeEffect() {
    switch (CodItems) {
    case LifeLoss:
        SpawnHere(*this, names::PrefabFirework);
        SpawnHere(*this, names::EfectRestLife);
        Post(*this, names::ResLife);
        break;
    case ExtraLife:
        Post(*this, names::AddLife, 1);
        SpawnHere(*this, names::Efect1Life);
        break;
    case ExtraBall:
        Post(*this, names::DupliBallPlayer);
        SpawnHere(*this, names::EfectNewBall);
        break;
    case Coin:
        Post(*this, names::AddScore, 1);
        SpawnHere(*this, names::Efect1Coin);
        break;
    case Speed:
        SpawnHere(*this, names::EfectSpeed);
        Post(*this, names::AddBallForce, SpeedBoost);
        break;
    default:
        break;
    }
}

} // namespace game
