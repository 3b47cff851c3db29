// The builds without giflib: the Windows build, and a native build that
// found none.
#include "gif.h"

#include "host/io/messages.h"

// Why this build has none, as its CMake found it.
const char *GifMissing(void) {
    return GIF_MISSING;
}

void StartGif(int) {
    Fail(EXIT_BAD_USE, "--gif: %s", GifMissing());
}

void WriteGif(const std::string &) {
    Fail(EXIT_BAD_USE, "--gif: %s", GifMissing());
}
