/* The floor for the whole-process figures: the least an SDL2 program can do with a window opened the
 * way the game opens it (720 x 1280, resizable, SDL's software renderer writing straight to the
 * window's surface, no accelerated texture in between). Nothing but SDL2 is linked.
 *
 *   floor rect   a 64 x 64 rect moved and shown every frame, 60 frames a second (the floor of play)
 *   floor wait   the first picture, then waiting on events (the floor of an idle screen)
 *   floor poll   the first picture, then events polled 60 times a second, nothing drawn
 *
 * Every mode shows a first picture of two colours at once, so a watcher sees its first pixel. It runs
 * until the window is closed or the process is ended. */
#include <SDL.h>

#include <stdio.h>
#include <string.h>

enum { Width = 720, Height = 1280, Side = 64, Fps = 60 };

static void fill(SDL_Surface* s, const SDL_Rect* r, Uint8 red, Uint8 green, Uint8 blue) {
    SDL_FillRect(s, r, SDL_MapRGB(s->format, red, green, blue));
}

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "rect";
    if (strcmp(mode, "rect") != 0 && strcmp(mode, "wait") != 0 && strcmp(mode, "poll") != 0) {
        fprintf(stderr, "usage: floor rect|wait|poll\n");
        return 2;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : NULL;
    SDL_Surface* surface = renderer ? SDL_GetWindowSurface(window) : NULL;
    if (!surface) {
        fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    /* The first picture: a backdrop and the rect on it. */
    SDL_Rect at = {Width / 2 - Side / 2, Height / 2 - Side / 2, Side, Side};
    fill(surface, NULL, 20, 24, 40);
    fill(surface, &at, 240, 200, 60);
    SDL_UpdateWindowSurface(window);

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 frame = frequency / Fps;
    Uint64 next = SDL_GetPerformanceCounter() + frame;
    int dx = 3, dy = 2;
    for (;;) {
        SDL_Event e;
        if (mode[0] == 'w') {
            if (!SDL_WaitEvent(&e)) break;
            if (e.type == SDL_QUIT) break;
            continue;
        }
        int quit = 0;
        while (SDL_PollEvent(&e))
            quit |= e.type == SDL_QUIT;
        if (quit) break;
        if (mode[0] == 'r') {
            /* Erase the rect where it was, draw it where it is, show both places. */
            SDL_Rect changed[2] = {at, at};
            fill(surface, &at, 20, 24, 40);
            if (at.x + dx < 0 || at.x + dx + Side > Width) dx = -dx;
            if (at.y + dy < 0 || at.y + dy + Side > Height) dy = -dy;
            at.x += dx;
            at.y += dy;
            fill(surface, &at, 240, 200, 60);
            changed[1] = at;
            SDL_UpdateWindowSurfaceRects(window, changed, 2);
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < next) SDL_Delay((Uint32)((next - now) * 1000 / frequency));
        next += frame;
        if (SDL_GetPerformanceCounter() > next + frame) next = SDL_GetPerformanceCounter() + frame;
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
