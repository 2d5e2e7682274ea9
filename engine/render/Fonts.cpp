// Font lookup and the per-size font cache.
#include "engine/render/Fonts.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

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

#if defined(__unix__)
// A font file as SDL_ttf reads it: each read at its own offset in one call. Through the stdio stream
// SDL opens, every glyph was a seek and a read, some two thousand calls of each for the menu's text.
struct FontStream {
    int fd = -1;
    Sint64 at = 0, size = 0;
};

FontStream& StreamOf(SDL_RWops* rw) {
    return *static_cast<FontStream*>(rw->hidden.unknown.data1);
}

SDL_RWops* OpenFontStream(const std::string& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SDL_SetError("%s cannot be opened: %s", file.c_str(), std::strerror(errno));
        return nullptr;
    }
    const off_t length = lseek(fd, 0, SEEK_END);
    SDL_RWops* rw = length >= 0 ? SDL_AllocRW() : nullptr;
    if (!rw) {
        if (length < 0) SDL_SetError("%s cannot be read: %s", file.c_str(), std::strerror(errno));
        close(fd);
        return nullptr;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = new FontStream{fd, 0, static_cast<Sint64>(length)};
    rw->size = [](SDL_RWops* stream) -> Sint64 { return StreamOf(stream).size; };
    rw->seek = [](SDL_RWops* stream, Sint64 offset, int whence) -> Sint64 {
        FontStream& f = StreamOf(stream);
        const Sint64 from = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? f.at : f.size;
        if (offset < -from) return SDL_SetError("a seek before the start of the font file");
        f.at = from + offset;
        return f.at;
    };
    rw->read = [](SDL_RWops* stream, void* out, size_t size, size_t count) -> size_t {
        FontStream& f = StreamOf(stream);
        if (size == 0 || count > SIZE_MAX / size) return 0;
        const size_t wanted = size * count;
        size_t got = 0;
        while (got < wanted) {
            const ssize_t n =
                pread(f.fd, static_cast<char*>(out) + got, wanted - got, f.at + static_cast<Sint64>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        f.at += static_cast<Sint64>(got);
        return got / size;
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* stream) -> int {
        FontStream* f = &StreamOf(stream);
        close(f->fd);
        delete f;
        SDL_FreeRW(stream);
        return 0;
    };
    return rw;
}
#else
SDL_RWops* OpenFontStream(const std::string& file) {
    return SDL_RWFromFile(file.c_str(), "rb");
}
#endif

TTF_Font* OpenFont(const std::string& file, int pixelSize) {
    SDL_RWops* stream = OpenFontStream(file);
    // The font closes the stream when it goes, or at once when it cannot be opened.
    return stream ? TTF_OpenFontRW(stream, 1, pixelSize) : nullptr;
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
    if (!file.empty()) font = OpenFont(file, pixelSize);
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
