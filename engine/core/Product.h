// The names the product goes by on disk and in messages. The game gives them before anything reads
// them (ApplicationHooks::product; a test program's set-up); the engine writes none of its own, and
// without the game's it uses these plain ones.
#pragma once

#include <string>

namespace engine {

struct ProductNames {
    std::string title = "Game";      // what people read: --help, the name in messages
    std::string slug = "game";       // files and folders: the data and install folders, "<slug>.log",
                                     // "<slug>.lock", the stores' first lines, the program's name
    std::string dataFolder = "Game"; // the folder in the data directory that holds Resources/
};

void SetProduct(ProductNames names);
const ProductNames& Product();

} // namespace engine
