// The builds without giflib: the Windows build, and a native build that
// found none.
#include "gif.h"

#include "host/io/messages.h"

const char *GifMissing(void) {
#ifdef _WIN32
    return "the Windows build writes no GIF; run the native build";
#else
    return "this build writes no GIF: giflib was not found when it was built";
#endif
}

void StartGif(int) {
    Fail(2, "--gif: %s", GifMissing());
}

void WriteGif(const std::string &) {
    Fail(2, "--gif: %s", GifMissing());
}
