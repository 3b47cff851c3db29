// The panel started as the simulator starts it: the module loaded and
// handed the host's operations, its bitmaps read, then the gauge installed
// and initialized. gauge-host's start, the script's `reload` and the
// window's reload key all go this way. Each step fails with 1 at start-up.
#ifndef HOST_STARTUP_STARTUP_H
#define HOST_STARTUP_STARTUP_H

#include <string>

// With the simulator's variables set to their start values between the
// load and the install.
void StartPanel(const std::string &module);
// Kill, unload, then load the same module again, read its bitmaps and
// start it: the variables and the environment stay as they are.
void ReloadPanel(void);

#endif
