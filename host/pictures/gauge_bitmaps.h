// The gauge's own bitmaps, as gauge-host knows them: the resource number
// of each, its file in a --resources folder and the size it must have.
// gauge-host knows the module through abi/ alone, so it keeps these here;
// the build copies the files of resources/ beside it.
#ifndef HOST_PICTURES_GAUGE_BITMAPS_H
#define HOST_PICTURES_GAUGE_BITMAPS_H

#include <stdint.h>

struct GaugeBitmap {
    int32_t number;
    const char *file;
    int width, height;
};

enum GaugePicture { FACEPLATE, KNOB_PUSHED, KNOB_PULLED, GAUGE_PICTURES };

inline constexpr GaugeBitmap GaugeBitmaps[GAUGE_PICTURES] = {
    {4096, "faceplate.bmp", 340, 71},
    {8192, "knob_pushed.bmp", 24, 24},
    {8195, "knob_pulled.bmp", 24, 24}, // an icon's second picture
};

#endif
