// Registration of all scenes and templates, in one place so none can be dropped by the linker.
#include "scenes/Registry.h"

namespace scenes {

void RegisterAll(engine::Runtime& runtime) {
    (void)runtime;
}

} // namespace scenes
