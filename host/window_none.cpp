// The builds without a window: the Windows build, and a native build that
// found no SDL2.
#include "window.h"

#include "messages.h"

const char *WindowMissing(void) {
#ifdef _WIN32
    return "the Windows build has no window; run the native build";
#else
    return "this build has no window: SDL2 was not found when it was built";
#endif
}

int RunWindow(const WindowSettings &) {
    Fail(2, "--window: %s", WindowMissing());
}
