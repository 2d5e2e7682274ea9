// The item generator: at random intervals it drops a randomly chosen item template at its own place;
// the end of the game, a loss and a pause stop it, "ContinueGame" starts it again.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

#include <vector>

namespace game {

class GeneratorItems : public engine::ComponentT<GeneratorItems> {
public:
    static constexpr std::string_view ClassName = "GeneratorItems";

    std::vector<engine::Prefab> Items; // each entry an equal chance
    float TimeMin = 10.25f;            // shortest delay between drops, seconds
    float TimeMax = 20.5f;             // longest delay between drops, seconds

private:
    engine::Fresh<bool> End{false}; // true while dropping is stopped

public:
    void Start() override;

    void EndGame();
    void GameOver();
    void PauseGame();
    void ContinueGame();
    void Generar();

    bool Stopped() const { return End; }

    static const engine::MethodTable<GeneratorItems> Methods;

private:
    void ScheduleNext();
};

} // namespace game
