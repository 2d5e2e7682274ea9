// The clipboard: SDL's with a display, the process's own without; in a page also the browser's.
#include "engine/platform/Clipboard.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::clipboard {

namespace {
// Empty until the first Put made while SDL video is not running. Being a function-local static, it
// is made on first use and lasts for the whole run.
std::optional<std::string>& Own() {
    static std::optional<std::string> text;
    return text;
}
// Holds one answer at most: a newer paste replaces one that nobody has taken yet.
std::optional<Paste>& Arrived() {
    static std::optional<Paste> paste;
    return paste;
}
// Asked anew at each call, so text kept in Own() is no longer what Get returns once SDL video is
// up.
bool ProcessOwn() {
    return SDL_WasInit(SDL_INIT_VIDEO) == 0;
}
Paste FromThisProcess() {
    Paste paste;
    paste.text = Get(paste.error);
    return paste;
}

#ifdef __EMSCRIPTEN__
// clang-format off
EM_JS(void, WritePageClipboard, (const char* text), {
    var t = UTF8ToString(text);
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(t).catch(function () {});
});
// Returns 1 when a read was started, not when it succeeded; the text or the refusal comes later
// through tavrune_clipboard_arrived. 0 means no answer will follow.
EM_JS(int, ReadPageClipboard, (), {
    if (!navigator.clipboard || !navigator.clipboard.readText) return 0;
    navigator.clipboard.readText().then(function (t) {
        Module.ccall('tavrune_clipboard_arrived', null, ['string', 'number'], [String(t), 1]);
    }).catch(function () {
        Module.ccall('tavrune_clipboard_arrived', null, ['string', 'number'], ['', 0]);
    });
    return 1;
});
// clang-format on
#endif
} // namespace

bool Put(const std::string& text, std::string& error) {
#ifdef __EMSCRIPTEN__
    // The page's copy is extra: its failure is swallowed, and the result of Put depends only on
    // the copy made below.
    WritePageClipboard(text.c_str());
#endif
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
        // An empty string that was put counts as nothing to paste, as in the SDL branch.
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
    // SDL hands over a buffer the caller must release, so the text is copied before SDL_free.
    std::string text(raw);
    SDL_free(raw);
    if (text.empty()) {
        error = "the clipboard holds no text";
        return std::nullopt;
    }
    return text;
}

void RequestPaste() {
#ifdef __EMSCRIPTEN__
    // The page's clipboard answers later; without one, what this game copied serves.
    if (ReadPageClipboard()) return;
#endif
    Arrived() = FromThisProcess();
}

std::optional<Paste> TakePaste() {
    std::optional<Paste> out = std::move(Arrived());
    // A moved-from optional still holds a value; without the reset the next call would return a
    // hollow paste instead of nothing.
    Arrived().reset();
    return out;
}

} // namespace engine::clipboard

#ifdef __EMSCRIPTEN__
// Called by the page when its clipboard answered a paste; a refusal falls back on what this game
// copied itself.
extern "C" EMSCRIPTEN_KEEPALIVE void tavrune_clipboard_arrived(const char* text, int ok) {
    using namespace engine::clipboard;
    if (ok && text && *text) {
        Arrived() = Paste{std::string(text), {}};
        return;
    }
    Paste paste = FromThisProcess();
    if (!paste.text) paste.error = "the browser did not let the game read the clipboard";
    Arrived() = std::move(paste);
}
#endif
