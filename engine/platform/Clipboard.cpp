// The clipboard: SDL's with a display, the process's own without.
#include "engine/platform/Clipboard.h"

#include <SDL.h>

namespace engine::clipboard {

namespace {
std::optional<std::string>& Own() {
    static std::optional<std::string> text;
    return text;
}
} // namespace

bool ProcessOwn() {
    return SDL_WasInit(SDL_INIT_VIDEO) == 0;
}

bool Put(const std::string& text, std::string& error) {
    if (ProcessOwn()) {
        Own() = text;
        return true;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

std::optional<std::string> Get(std::string& error) {
    if (ProcessOwn()) {
        if (!Own() || Own()->empty()) {
            error = "the clipboard is empty";
            return std::nullopt;
        }
        return Own();
    }
    if (!SDL_HasClipboardText()) {
        error = "the clipboard holds no text";
        return std::nullopt;
    }
    char* raw = SDL_GetClipboardText();
    if (!raw) {
        error = SDL_GetError();
        return std::nullopt;
    }
    std::string text(raw);
    SDL_free(raw);
    if (text.empty()) {
        error = "the clipboard holds no text";
        return std::nullopt;
    }
    return text;
}

} // namespace engine::clipboard
