// Renderer data changes.
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"

namespace engine {

void Renderer::SetMaterial(const Material& value) {
    // Equal in both name and tint: nothing is stored and no change noted.
    if (value == material) return;
    material = value;
    GameObject::NoteChange();
}

void WorldText::SetText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    // Reached only when the text really differed.
    GameObject::NoteChange();
}

} // namespace engine
