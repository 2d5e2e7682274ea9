// The item's fall and catch rules, and the effects the items table's rows name, each with its steps in
// their fixed order.
#include "game/actors/ItemsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/play/Bus.h"
#include "game/play/PlayNames.h"

#include <algorithm>
#include <map>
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
// The boost of the speed item.
constexpr int32_t SpeedBoost = 350;

// What a caught item does, under the name an items table row gives: its steps, then the sound.
struct ItemEffect {
    std::string_view name;
    int32_t sound; // the data of "SoundItemsCollect"
    void (*take)(ItemsManager& item);
};

constexpr ItemEffect Effects[] = {
    {"LifeLoss", SoundBombs,
     [](ItemsManager& item) {
         SpawnHere(item, names::PrefabFirework);
         SpawnHere(item, names::EfectRestLife);
         Post(item, names::ResLife);
     }},
    {"ExtraLife", SoundItems,
     [](ItemsManager& item) {
         Post(item, names::AddLife, 1);
         SpawnHere(item, names::Efect1Life);
     }},
    {"ExtraBall", SoundItems,
     [](ItemsManager& item) {
         Post(item, names::DupliBallPlayer);
         SpawnHere(item, names::EfectNewBall);
     }},
    {"Coin", SoundItems,
     [](ItemsManager& item) {
         Post(item, names::AddScore, 1);
         SpawnHere(item, names::Efect1Coin);
     }},
    {"Speed", SoundItems,
     [](ItemsManager& item) {
         SpawnHere(item, names::EfectSpeed);
         Post(item, names::AddBallForce, SpeedBoost);
     }},
};

constexpr bool NamesAreUnique(std::span<const ItemEffect> list) {
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j)
            if (list[i].name == list[j].name) return false;
    return true;
}
static_assert(NamesAreUnique(Effects), "an item effect is written twice");

const ItemEffect* EffectNamed(std::string_view name) {
    const auto* found = std::find_if(std::begin(Effects), std::end(Effects),
                                     [name](const ItemEffect& e) { return e.name == name; });
    return found == std::end(Effects) ? nullptr : found;
}

// The codes of the game's items table and their effects (none for a row whose name has no effect).
struct Table {
    std::map<int32_t, const ItemEffect*> effects;
    int32_t last = 0;
};

Table& Kinds() {
    static Table table;
    return table;
}

// Logs a code the table does not know, once per code and process.
void WarnUnknown(int32_t code, std::string_view why) {
    static std::set<int32_t> warned;
    if (warned.insert(code).second)
        engine::Log::Warning("item code " + std::to_string(code) + " " + std::string(why) +
                             ": caught without effect");
}
} // namespace

void ItemsManager::SetKinds(std::span<const Kind> kinds) {
    Table table;
    for (const Kind& kind : kinds) {
        const ItemEffect* effect = EffectNamed(kind.effect);
        if (!effect)
            engine::Log::Error("item code " + std::to_string(kind.code) + ": no item effect named \"" +
                               std::string(kind.effect) + "\"");
        table.effects[kind.code] = effect;
        table.last = std::max(table.last, kind.code);
    }
    Kinds() = std::move(table);
}

int32_t ItemsManager::LastCode() {
    return Kinds().last;
}

bool ItemsManager::HasEffect(std::string_view effect) {
    return EffectNamed(effect) != nullptr;
}

void ItemsManager::Update() {
    engine::Vec3 position = gameObject().Position();
    position.y = position.y - engine::Time::DeltaTime() * static_cast<float>(Velocity);
    gameObject().SetPosition(position);
}

void ItemsManager::OnTriggerEnter(engine::GameObject& other) {
    if (other.Tag() == names::TagPlayer) {
        if (CodItems < 1 || CodItems > LastCode()) {
            WarnUnknown(CodItems, "is not in the items table (1 to " + std::to_string(LastCode()) + ")");
            return;
        }
        const auto found = Kinds().effects.find(CodItems);
        const ItemEffect* effect = found == Kinds().effects.end() ? nullptr : found->second;
        // Caught already in this frame: the effect is taken once.
        if (gameObject().IsDestroyPending()) return;
        if (!effect) {
            // A row whose effect is missing (logged at start-up) is caught with the chime alone.
            WarnUnknown(CodItems, "has no effect in the item manager");
        } else {
            effect->take(*this);
        }
        Post(*this, names::SoundItemsCollect, effect ? effect->sound : SoundItems);
        gameObject().Destroy();
        gameObject().SetParent(nullptr, true);
    } else if (other.Tag() == names::TagDestroyer) {
        gameObject().Destroy();
    }
}

} // namespace game
