#include "sdl_x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <stdio.h>

#include "host/io/messages.h"

static Window Watched; // the window's X id

static void Lost(const char *what) {
    Fail(EXIT_WINDOW_LOST, "--window: %s", what);
}

static const char *const Destroyed = "the window was destroyed by another program";

static int DisplayLost(Display *) {
    Lost("the connection to the display was lost");
    return 0;
}

// Any error ended the program before (SDL hands them on to Xlib's handler,
// which exits): a request on a window that is gone is the window destroyed
// from outside, any other the display's refusal.
static int DisplayError(Display *, XErrorEvent *error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) Lost(Destroyed);
    char why[64];
    snprintf(why, sizeof why, "the display refused a request (X error %d)", error->error_code);
    Lost(why);
    return 0;
}

void WatchDisplay(SDL_Window *window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Watched = info.info.x11.window;
    XSetIOErrorHandler(DisplayLost);
    XSetErrorHandler(DisplayError);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void SystemEvent(const SDL_SysWMmsg *message) {
    if (message->subsystem != SDL_SYSWM_X11) return;
    const XEvent &event = message->msg.x11.event;
    if (event.type == DestroyNotify && event.xdestroywindow.window == Watched) Lost(Destroyed);
}
