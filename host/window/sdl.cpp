// The live window's layer for SDL2: the native build's.
#include <SDL.h>
#include <fcntl.h>
#include <string.h>
#include <string>
#include <unistd.h>

#include "core.h"
#include "host/io/messages.h"

static struct {
    SDL_Window *window;
    SDL_Cursor *cursors[POINTERS];
} S;

// SDL's video drivers, tried in turn, print their own complaints (a
// missing XDG_RUNTIME_DIR, for one): what fails is told by the message of
// the host, so they go nowhere.
static int InitVideoQuietly(void) {
    fflush(stderr);
    int saved = dup(2), nowhere = open("/dev/null", O_WRONLY);
    if (saved >= 0 && nowhere >= 0) dup2(nowhere, 2);
    int result = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (saved >= 0 && nowhere >= 0) dup2(saved, 2);
    if (saved >= 0) close(saved);
    if (nowhere >= 0) close(nowhere);
    return result;
}

// Asked before the script runs, so that a machine with no display refuses
// at once; the video stays up for the window.
static const char *Missing(void) {
    static std::string missing;
    // The system's own window framebuffer: the canvas's pixels as they are,
    // and no renderer that would make the window anew for itself.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (InitVideoQuietly() != 0) {
        missing = std::string("cannot open a window: ") + SDL_GetError();
        return missing.c_str();
    }
    // With no display SDL falls back on drivers that show nothing, unless
    // they are asked for by name.
    const char *driver = SDL_GetCurrentVideoDriver(), *wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy")) &&
        !(wanted && strstr(wanted, driver)))
        missing = "no display to show a window on (neither DISPLAY nor WAYLAND_DISPLAY names one "
                  "that answers)";
    return missing.empty() ? nullptr : missing.c_str();
}

// The first display's, less its panels and docks; the window manager's
// frame is not known before the window is.
static void Usable(int &width, int &height) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0 && SDL_GetDisplayBounds(0, &r) != 0)
        r.w = r.h = 1 << 20;
    width  = r.w;
    height = r.h;
}

// SDL has no up and down arrows among its system cursors.
static SDL_Cursor *ArrowCursor(bool down) {
    ArrowPicture a = Arrow(down);
    return SDL_CreateCursor(a.dark, a.mask, 16, 16, a.hotX, a.hotY);
}

static void Open(const char *title, int width, int height) {
    S.window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                height, SDL_WINDOW_SHOWN);
    if (!S.window) Fail(2, "--window: cannot open a window: %s", SDL_GetError());
    S.cursors[POINTER_ARROW] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    S.cursors[POINTER_UP]    = ArrowCursor(false);
    S.cursors[POINTER_DOWN]  = ArrowCursor(true);
    S.cursors[POINTER_HAND]  = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    if (S.cursors[POINTER_ARROW]) SDL_SetCursor(S.cursors[POINTER_ARROW]);
}

static void Retitle(const char *title) {
    SDL_SetWindowTitle(S.window, title);
}

static void Show(const Canvas &picture) {
    SDL_Surface *target = SDL_GetWindowSurface(S.window);
    if (!target) Fail(2, "--window: the window has no surface: %s", SDL_GetError());
    SDL_Surface *source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t *>(picture.rgba.data()), picture.width, picture.height, 32,
        picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!source) Fail(2, "--window: %s", SDL_GetError());
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(S.window);
}

static void Point(Pointer pointer) {
    if (S.cursors[pointer]) SDL_SetCursor(S.cursors[pointer]);
}

static bool Mouse(int &x, int &y) {
    if (SDL_GetMouseFocus() != S.window) return false;
    SDL_GetMouseState(&x, &y);
    return true;
}

static uint64_t Now(void) {
    return SDL_GetPerformanceCounter();
}

static uint64_t TicksPerSecond(void) {
    return SDL_GetPerformanceFrequency();
}

static void Key(const SDL_KeyboardEvent &key) {
    if (key.repeat) return;
    SDL_Keycode sym = key.keysym.sym;
    if (sym >= 'a' && sym <= 'z') WindowKey(int(sym));
    if (sym == SDLK_ESCAPE) WindowKey(KEY_ESCAPE);
    if (sym == SDLK_F1) WindowKey(KEY_F1);
}

static void Handle(const SDL_Event &e) {
    switch (e.type) {
    case SDL_QUIT:
        WindowClosed();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            WindowClosed();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            WindowExposed();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        Key(e.key);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) WindowClick(e.button.x, e.button.y);
        break;
    case SDL_MOUSEMOTION:
        WindowMouse(e.motion.x, e.motion.y);
        break;
    default:
        break;
    }
}

// Waits in SDL for the first event, for no longer than the milliseconds;
// then takes the rest that came with it.
static void Wait(uint32_t milliseconds) {
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, int(milliseconds))) return;
    Handle(e);
    while (SDL_PollEvent(&e))
        Handle(e);
}

// The window is hidden, not destroyed, and the display left to close with
// the program: SDL's wait wakes itself by a message to the window through
// a second connection to the display, and one that arrived after the
// window was gone would end the program with an X error.
static void Close(void) {
    SDL_HideWindow(S.window);
}

const WindowOperations WindowSystem = {
    .missing        = Missing,
    .usable         = Usable,
    .open           = Open,
    .retitle        = Retitle,
    .show           = Show,
    .point          = Point,
    .mouse          = Mouse,
    .now            = Now,
    .ticksPerSecond = TicksPerSecond,
    .wait           = Wait,
    .close          = Close,
};
