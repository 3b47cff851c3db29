// The live window's layer for SDL2: the native build's.
#include <SDL.h>
#include <fcntl.h>
#include <string.h>
#include <string>
#include <unistd.h>

#include "core.h"
#include "host/io/messages.h"
#include "sdl_x11.h"

static struct {
    SDL_Window *handle;
    SDL_Cursor *cursors[POINTERS];
    const WindowEvents *events; // the core's, told what the window sees
} Window;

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
    // Ctrl-C and SIGTERM are gauge-host's own, in the script before the
    // window as in the window: SDL would make them a quit that waits for
    // the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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

static SDL_Cursor *ArrowCursor(const ArrowPicture &a) {
    return SDL_CreateCursor(a.dark, a.mask, 16, 16, a.hotX, a.hotY);
}

static void Open(const WindowOpening &window) {
    Window.events = window.events;
    Window.handle = SDL_CreateWindow(window.title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     window.width, window.height, SDL_WINDOW_SHOWN);
    if (!Window.handle) Fail(EXIT_BAD_USE, "--window: cannot open a window: %s", SDL_GetError());
    Window.cursors[POINTER_ARROW] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    Window.cursors[POINTER_UP]    = ArrowCursor(window.up);
    Window.cursors[POINTER_DOWN]  = ArrowCursor(window.down);
    Window.cursors[POINTER_HAND]  = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    if (Window.cursors[POINTER_ARROW]) SDL_SetCursor(Window.cursors[POINTER_ARROW]);
    WatchDisplay(Window.handle);
}

static void Retitle(const char *title) {
    SDL_SetWindowTitle(Window.handle, title);
}

static void Show(const Canvas &picture) {
    SDL_Surface *target = SDL_GetWindowSurface(Window.handle);
    if (!target) Fail(EXIT_BAD_USE, "--window: the window has no surface: %s", SDL_GetError());
    SDL_Surface *source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t *>(picture.rgba.data()), picture.width, picture.height, 32,
        picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!source) Fail(EXIT_BAD_USE, "--window: %s", SDL_GetError());
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(Window.handle);
}

static void Point(Pointer pointer) {
    if (Window.cursors[pointer]) SDL_SetCursor(Window.cursors[pointer]);
}

static bool Mouse(int &x, int &y) {
    if (SDL_GetMouseFocus() != Window.handle) return false;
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
    if (sym >= 'a' && sym <= 'z') Window.events->key(int(sym));
    if (sym == SDLK_ESCAPE) Window.events->key(KEY_ESCAPE);
    if (sym == SDLK_F1) Window.events->key(KEY_F1);
}

static void Handle(const SDL_Event &e) {
    switch (e.type) {
    case SDL_QUIT:
        Window.events->closed();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Window.events->closed();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            Window.events->exposed();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        Key(e.key);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) Window.events->click(e.button.x, e.button.y);
        break;
    case SDL_MOUSEMOTION:
        Window.events->mouse(e.motion.x, e.motion.y);
        break;
    case SDL_SYSWMEVENT:
        SystemEvent(e.syswm.msg);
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
    SDL_HideWindow(Window.handle);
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
