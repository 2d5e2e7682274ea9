// The generator's chain of delayed drops. Nothing cancels a scheduled call: a stop only makes the
// pending call end the chain, and every "ContinueGame" starts a chain of its own.
#include "game/actors/GeneratorItems.h"

#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/play/Bus.h"
#include "game/play/PlayNames.h"

namespace game {

const engine::MethodTable<GeneratorItems> GeneratorItems::Methods{
    {names::EndGame, &GeneratorItems::EndGame},     {names::GameOver, &GeneratorItems::GameOver},
    {names::PauseGame, &GeneratorItems::PauseGame}, {names::ContinueGame, &GeneratorItems::ContinueGame},
    {names::Generar, &GeneratorItems::Generar},
};

void GeneratorItems::Start() {
    Observe(*this, names::EndGame);
    Observe(*this, names::GameOver);
    Observe(*this, names::PauseGame);
    Observe(*this, names::ContinueGame);
    ScheduleNext();
}

void GeneratorItems::ScheduleNext() {
    Invoke(names::Generar, engine::Random::RangeFloat(TimeMin, TimeMax));
}

void GeneratorItems::GameOver() {
    End = true;
}
void GeneratorItems::EndGame() {
    End = true;
}
void GeneratorItems::PauseGame() {
    End = true;
}

void GeneratorItems::ContinueGame() {
    End = false;
    ScheduleNext();
}

void GeneratorItems::Generar() {
    if (End) return;
    if (Items.empty()) throw engine::EngineError("GeneratorItems has no item templates; no more items drop");
    const int index = engine::Random::RangeInt(0, static_cast<int>(Items.size()));
    engine::Runtime::Get().Spawn(Items[static_cast<size_t>(index)], gameObject().Position());
    ScheduleNext();
}

} // namespace game
