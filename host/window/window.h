// The live panel window: the panel as DrawPanel draws it, host frames at
// a steady rate, the gauge's mouse areas under the mouse and the
// simulator's switches on the keyboard. The native build with SDL2 and
// the Windows build have one.
#ifndef HOST_WINDOW_WINDOW_H
#define HOST_WINDOW_WINDOW_H

#include <string>

#include "host/io/exit_status.h"
#include "host/simulator/simulator.h"

// Where the save key writes when no --png is given.
#define WINDOW_PNG "gauge-host.png"

struct WindowSettings {
    int scale = 1;
    int width = 0;               // 0: at the scale
    int rate  = FRAMES_A_SECOND; // host frames a second
    std::string png;             // where the save key writes; empty: WINDOW_PNG
    std::string name;            // the module's, for the title
};

// Null when this build has the window; else why it has none.
const char *WindowMissing(void);

// Shows the started gauge until the user quits or closes the window, then
// kills the gauge and unloads the module; returns the exit status: 2 when
// a save in the window failed, else 0.
ExitStatus RunWindow(const WindowSettings &settings);

#endif
