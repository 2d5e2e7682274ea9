// Font lookup and the per-size font cache.
#include "engine/render/Fonts.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

namespace engine {

namespace {

constexpr const char* RegularFile = "fonts/DejaVuSans.ttf";
constexpr const char* BoldFile = "fonts/DejaVuSans-Bold.ttf";

std::map<std::pair<int, bool>, TTF_Font*>& Cache() {
    static std::map<std::pair<int, bool>, TTF_Font*> cache;
    return cache;
}

// The face's one font and the size it is set to now.
struct Shared {
    TTF_Font* font = nullptr;
    int size = 0;
};
Shared& SharedFace(bool bold) {
    static Shared faces[2];
    return faces[bold ? 1 : 0];
}

bool& Reported() {
    static bool reported = false;
    return reported;
}

bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        if (!Reported())
            Log::Error(std::string("text cannot be drawn: SDL_ttf did not start: ") + TTF_GetError());
        Reported() = true;
        return false;
    }
    return true;
}

} // namespace

std::string Fonts::FontFile(bool bold) {
    namespace fs = std::filesystem;
    const char* relative = bold ? BoldFile : RegularFile;
    std::error_code ec;
    // The shipped folder the runtime was given, then the source tree's resources, then the system's copy.
    std::string shipped = Runtime::Get().GetResources().ShippedDirectory();
    if (!shipped.empty()) {
        fs::path p = fs::path(shipped) / relative;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    fs::path built = fs::path(TAVRUNE_RESOURCE_DIR) / relative;
    if (fs::is_regular_file(built, ec)) return built.string();
    fs::path system = fs::path("/usr/share/fonts/truetype/dejavu") / fs::path(relative).filename();
    if (fs::is_regular_file(system, ec)) return system.string();
    return {};
}

TTF_Font* Fonts::Get(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 4, 512);
    // One font per face, set to the size asked for: every size opened on its own would hold the face's
    // tables and a glyph cache each (some 150 kB a size, a dozen sizes on the screens). Whoever asks
    // uses the font at once, before asking for another size.
    Shared& shared = SharedFace(bold);
    if (shared.font) {
        if (shared.size == pixelSize) return shared.font;
        if (TTF_SetFontSize(shared.font, pixelSize) == 0) {
            shared.size = pixelSize;
            return shared.font;
        }
    }
    auto key = std::make_pair(pixelSize, bold);
    auto it = Cache().find(key);
    if (it != Cache().end()) return it->second;
    if (!EnsureTtf()) return nullptr;
    TTF_Font* font = nullptr;
    const std::string file = FontFile(bold);
    if (!file.empty()) font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font && !Reported()) {
        Reported() = true;
        Log::Error("text cannot be drawn: the font " + std::string(bold ? BoldFile : RegularFile) +
                   " is missing or unreadable" +
                   (file.empty() ? std::string() : ": " + std::string(TTF_GetError())));
    }
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (font && !shared.font) {
        shared.font = font;
        shared.size = pixelSize;
        return font;
    }
    // A size the shared font could not take keeps a font of its own.
    Cache()[key] = font;
    return font;
}

void Fonts::CloseAll() {
    for (auto& [key, font] : Cache())
        if (font) TTF_CloseFont(font);
    Cache().clear();
    for (bool bold : {false, true}) {
        Shared& shared = SharedFace(bold);
        if (shared.font) TTF_CloseFont(shared.font);
        shared = Shared{};
    }
}

} // namespace engine
