// Steps the game screen's panels share: the button sound, and the way back to the map.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace game {

// Posts "SoundButton" with no data, `sender` as its sender.
void PostSoundButton(engine::Component& sender);

// Back to the map, in order: "SoundButton", map tree shown, play tree hidden, the own panel hidden,
// then "Game" loaded anew (at the end of the frame; the steps before it shape that last frame).
void BackToTheMap(engine::Component& panel, const engine::Ref<engine::GameObject>& MAPA,
                  const engine::Ref<engine::GameObject>& GAME);

// As BackToTheMap, and the new "Game" opens with the intro panel of `level` (Next, Retry).
void OnToTheIntro(engine::Component& panel, const engine::Ref<engine::GameObject>& MAPA,
                  const engine::Ref<engine::GameObject>& GAME, int32_t level);

// What a try's ways back to the map read and do: they lead to the editor, which takes up the level
// again. The own panel is hidden, then "LevelCreator" loaded.
inline constexpr std::string_view TryMapLabel = "Editor";
void BackToTheEditor(engine::Component& panel);
// Relabels the panel's "ButtonMap" control "Editor".
void LabelMapControlsForATry(const engine::Ref<engine::GameObject>& panel);

} // namespace game
