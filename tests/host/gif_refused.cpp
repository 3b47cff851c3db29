// Put before giflib (LD_PRELOAD), an encoder that cannot start, as when
// it finds no memory: what gauge-host does when a GIF cannot be made.
#include <gif_lib.h>

extern "C" GifFileType *EGifOpen(void *, OutputFunc, int *error) {
    if (error) *error = E_GIF_ERR_NOT_ENOUGH_MEM;
    return nullptr;
}
