// Put before SDL (LD_PRELOAD), a display that refuses one step of showing
// the window, the one that WINDOW_REFUSED names: "open" the window,
// "surface" its surface, "picture" the picture's; every other call goes to
// SDL. What gauge-host does when the display fails it.
#include <SDL.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

static bool Refused(const char *step) {
    const char *refused = getenv("WINDOW_REFUSED");
    if (!refused || strcmp(refused, step) != 0) return false;
    SDL_SetError("the display refused the %s", step);
    return true;
}

template <class F> static F Real(const char *name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

extern "C" SDL_Window *SDL_CreateWindow(const char *title, int x, int y, int w, int h,
                                        Uint32 flags) {
    if (Refused("open")) return nullptr;
    return Real<SDL_Window *(*)(const char *, int, int, int, int, Uint32)>("SDL_CreateWindow")(
        title, x, y, w, h, flags);
}

extern "C" SDL_Surface *SDL_GetWindowSurface(SDL_Window *window) {
    if (Refused("surface")) return nullptr;
    return Real<SDL_Surface *(*)(SDL_Window *)>("SDL_GetWindowSurface")(window);
}

extern "C" SDL_Surface *SDL_CreateRGBSurfaceWithFormatFrom(void *pixels, int width, int height,
                                                           int depth, int pitch, Uint32 format) {
    if (Refused("picture")) return nullptr;
    return Real<SDL_Surface *(*)(void *, int, int, int, int, Uint32)>(
        "SDL_CreateRGBSurfaceWithFormatFrom")(pixels, width, height, depth, pitch, format);
}
