// SDL's X11 driver, under the SDL layer: a window destroyed by another
// program (xdotool windowclose, windowkill) or a display that went away
// ends the session in gauge-host's words, with its own status and the
// recording kept whole. Xlib would print its own words and exit with 1,
// the status of a module that cannot be used; and SDL tells nothing of a
// window destroyed.
#ifndef HOST_WINDOW_SDL_X11_H
#define HOST_WINDOW_SDL_X11_H

#include <SDL.h>

#if defined(GAUGE_HOST_X11)
// Once the window is open: its X id kept, Xlib's handlers of errors
// replaced, and the X events asked for.
void WatchDisplay(SDL_Window *window);
// An X event, which tells of the window's destruction.
void SystemEvent(const SDL_SysWMmsg *message);
#else
static inline void WatchDisplay(SDL_Window *) {}
static inline void SystemEvent(const SDL_SysWMmsg *) {}
#endif

#endif
