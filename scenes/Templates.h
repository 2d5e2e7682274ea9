// The object templates of the play field: the block templates of the board, the falling items, and
// the effects ("Prefabs/..." and the floating texts "Efect/...").
#pragma once

#include "engine/core/Runtime.h"

namespace scenes {

// Registers every play field template with the runtime (once per runtime).
void RegisterTemplates(engine::Runtime& runtime);

} // namespace scenes
