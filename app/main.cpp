// Tavrune Blocks: engine options, then the window loop (or a headless run).
#include "engine/core/Log.h"

int main() {
    engine::Log::Info("Tavrune Blocks");
    return 0;
}
