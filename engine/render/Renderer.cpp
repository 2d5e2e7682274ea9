// Renderer data changes.
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"

namespace engine {

void Renderer::SetMaterial(const Material& value) {
    if (value == material) return;
    material = value;
    GameObject::NoteChange();
}

} // namespace engine
