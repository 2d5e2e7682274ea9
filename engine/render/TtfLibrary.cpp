// SDL2_ttf on the desktop, loaded by the first call that needs it. With FreeType, HarfBuzz and what
// they link it is ten libraries, and mapping and relocating them at exec came before the window's
// first picture, which has no text. The calls the engine makes are defined here and hand over to the
// library's own. Where it cannot be loaded, TTF_Init fails with the reason and text is not drawn.
#include <SDL.h>
#include <SDL_ttf.h>

#include <dlfcn.h>

#include <string>

namespace {

void* handle = nullptr;
bool tried = false;
std::string failure;

// The library, loaded on first use.
void* Ttf() {
    if (!tried) {
        tried = true;
        for (const char* soname : {"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"})
            if ((handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL))) break;
        if (!handle) {
            const char* why = dlerror();
            failure = std::string("SDL_ttf could not be loaded: ") + (why ? why : "not found");
        }
    }
    return handle;
}

template <class Call> Call Find(const char* name) {
    Call call = Ttf() ? reinterpret_cast<Call>(dlsym(handle, name)) : nullptr;
    if (handle && !call) failure = std::string("SDL_ttf lacks ") + name;
    return call;
}

// What a call that could not be made says through TTF_GetError.
void SayWhy() {
    SDL_SetError("%s", failure.c_str());
}

} // namespace

// Each call is looked up once; one that cannot be made answers as the library does on failure.
#define TAVRUNE_TTF_CALL(name, failed, ...)                                                                  \
    static const auto call = Find<decltype(&name)>(#name);                                                   \
    if (!call) {                                                                                             \
        SayWhy();                                                                                            \
        return failed;                                                                                       \
    }                                                                                                        \
    return call(__VA_ARGS__)

int TTF_Init(void) {
    TAVRUNE_TTF_CALL(TTF_Init, -1);
}

int TTF_WasInit(void) {
    // Asked at exit too: a library never loaded was never started.
    if (!handle) return 0;
    TAVRUNE_TTF_CALL(TTF_WasInit, 0);
}

void TTF_Quit(void) {
    if (!handle) return;
    static const auto call = Find<decltype(&TTF_Quit)>("TTF_Quit");
    if (call) call();
}

TTF_Font* TTF_OpenFontRW(SDL_RWops* src, int freesrc, int ptsize) {
    static const auto call = Find<decltype(&TTF_OpenFontRW)>("TTF_OpenFontRW");
    if (!call) {
        // Closed as the library would close it.
        if (freesrc && src) SDL_RWclose(src);
        SayWhy();
        return nullptr;
    }
    return call(src, freesrc, ptsize);
}

void TTF_CloseFont(TTF_Font* font) {
    static const auto call = Find<decltype(&TTF_CloseFont)>("TTF_CloseFont");
    if (call) call(font);
}

int TTF_SetFontSize(TTF_Font* font, int ptsize) {
    TAVRUNE_TTF_CALL(TTF_SetFontSize, -1, font, ptsize);
}

void TTF_SetFontHinting(TTF_Font* font, int hinting) {
    static const auto call = Find<decltype(&TTF_SetFontHinting)>("TTF_SetFontHinting");
    if (call) call(font, hinting);
}

void TTF_SetFontWrappedAlign(TTF_Font* font, int align) {
    static const auto call = Find<decltype(&TTF_SetFontWrappedAlign)>("TTF_SetFontWrappedAlign");
    if (call) call(font, align);
}

int TTF_FontHeight(const TTF_Font* font) {
    TAVRUNE_TTF_CALL(TTF_FontHeight, 0, font);
}

int TTF_SizeUTF8(TTF_Font* font, const char* text, int* w, int* h) {
    TAVRUNE_TTF_CALL(TTF_SizeUTF8, -1, font, text, w, h);
}

SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
    TAVRUNE_TTF_CALL(TTF_RenderUTF8_Blended, nullptr, font, text, fg);
}

SDL_Surface* TTF_RenderUTF8_Blended_Wrapped(TTF_Font* font, const char* text, SDL_Color fg,
                                            Uint32 wrapLength) {
    TAVRUNE_TTF_CALL(TTF_RenderUTF8_Blended_Wrapped, nullptr, font, text, fg, wrapLength);
}
