// The live window in two halves. The core is the same on every system: the
// keys, the status line and the help, the recording, the cursor choice,
// the size that fits the display and the host's frame clock. A system's
// layer (SDL natively, the Windows API on Windows) opens the window, shows
// the core's pictures and waits for what the user does. The calls run one
// way: the core calls the layer through one table of operations, and the
// layer tells the core what happened through the table of events that the
// core hands it as the window opens, naming nothing of the core.
#ifndef HOST_WINDOW_CORE_H
#define HOST_WINDOW_CORE_H

#include <stdint.h>

#include "host/pictures/draw.h"

// The colour under the status line, and of any room a system gives the
// window beyond the picture: 0x00RRGGBB.
enum : uint32_t { WINDOW_BACKGROUND = 0x202020 };

// The cursors that the areas' cursor values choose.
enum Pointer { POINTER_ARROW, POINTER_UP, POINTER_DOWN, POINTER_HAND, POINTERS };

// A key as the core knows it: a letter by its lower-case character, and
// these two.
enum { KEY_ESCAPE = 0x1B, KEY_F1 = 0x101 };

// The up and down arrows, which no system has among its cursors, are drawn
// by the core and handed to the layer: 16 by 16, as masks of one bit a
// pixel, a row two bytes, the leftmost pixel the high bit: opaque in mask,
// black where dark is set too, white elsewhere in mask.
struct ArrowPicture {
    uint8_t dark[32], mask[32];
    int hotX, hotY;
};

// What the layer tells the core, in window pixels.
struct WindowEvents {
    void (*key)(int key);
    void (*click)(int x, int y);
    void (*mouse)(int x, int y);
    // The window must be shown anew: uncovered, moved, resized.
    void (*exposed)(void);
    void (*closed)(void);
};

// What a window opens with.
struct WindowOpening {
    const char *title;
    int width, height;
    ArrowPicture up, down;      // the cursors of POINTER_UP and POINTER_DOWN
    const WindowEvents *events; // for as long as the window is open
};

struct WindowOperations {
    // Null when this machine can show a window, else why not; asked once,
    // before the script runs, and the answer kept.
    const char *(*missing)(void);
    // The largest inside of a window that the display shows whole.
    void (*usable)(int &width, int &height);
    // Fails with 2 when no window can be opened.
    void (*open)(const WindowOpening &window);
    void (*retitle)(const char *title);
    // The picture, the window's size, into the window.
    void (*show)(const Canvas &picture);
    void (*point)(Pointer pointer);
    // False when the mouse is not over the window.
    bool (*mouse)(int &x, int &y);
    // A steady clock: its ticks now, and how many make a second.
    uint64_t (*now)(void);
    uint64_t (*ticksPerSecond)(void);
    // Sleeps until something happens or the milliseconds have passed, and
    // tells the window's events of each thing that happened.
    void (*wait)(uint32_t milliseconds);
    void (*close)(void);
};

// The system's layer.
extern const WindowOperations WindowSystem;

#endif
