// The item's fall and catch rules, with the effects of each item code in their fixed order.
#include "game/actors/ItemsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/play/Bus.h"
#include "game/play/PlayNames.h"

#include <set>
#include <string>

namespace game {

namespace {
void SpawnHere(engine::Component& item, std::string_view path) {
    engine::Runtime::Get().Spawn(engine::Prefab(std::string(path)), item.gameObject().Position());
}
// The sound selector of "SoundItemsCollect": the bomb for the life-loss item, the chime otherwise.
constexpr int32_t SoundBombs = 1;
constexpr int32_t SoundItems = 2;

int32_t& Last() {
    static int32_t last = ItemsManager::Speed;
    return last;
}

// Logs a code the table does not know, once per code and process.
void WarnUnknown(int32_t code, std::string_view why) {
    static std::set<int32_t> warned;
    if (warned.insert(code).second)
        engine::Log::Warning("item code " + std::to_string(code) + " " + std::string(why) +
                             ": caught without effect");
}
} // namespace

void ItemsManager::SetLastCode(int32_t code) {
    Last() = code;
}

int32_t ItemsManager::LastCode() {
    return Last();
}

void ItemsManager::Update() {
    engine::Vec3 position = gameObject().Position();
    position.y = position.y - engine::Time::DeltaTime() * static_cast<float>(Velocity);
    gameObject().SetPosition(position);
}

void ItemsManager::OnTriggerEnter(engine::GameObject& other) {
    if (other.Tag() == names::TagPlayer) {
        if (CodItems < LifeLoss || CodItems > LastCode()) {
            WarnUnknown(CodItems, "is not in the items table (1 to " + std::to_string(LastCode()) + ")");
            return;
        }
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
        WarnUnknown(CodItems, "has no effect in the item manager");
        break;
    }
}

} // namespace game
