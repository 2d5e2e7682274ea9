// The game's font (DejaVu Sans, regular and bold, shipped in resources/fonts/), opened once per face
// with SDL2_ttf, set to each pixel size as it is asked for, and kept for the whole process.
#pragma once

#include <string>
#include <string_view>

typedef struct _TTF_Font TTF_Font; // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name for it

namespace engine {

class Fonts {
public:
    // The font at that pixel size, or null (logged once) when no font file could be opened. The font
    // is shared by every size of its face: use it before asking for another size.
    static TTF_Font* Get(int pixelSize, bool bold);
    // The file the regular or bold face is read from ("" when none was found).
    static std::string FontFile(bool bold);
    // Closes every font (tests and the end of the program).
    static void CloseAll();
};

} // namespace engine
