// The build without a window: a native one that found no SDL2.
#include "window.h"

#include "host/io/messages.h"

const char *WindowMissing(void) {
    return "this build has no window: SDL2 was not found when it was built";
}

ExitStatus RunWindow(const WindowSettings &) {
    Fail(EXIT_BAD_USE, "--window: %s", WindowMissing());
}
