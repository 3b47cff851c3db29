// Resampling a picture to another size.
#ifndef HOST_PICTURES_RESAMPLE_H
#define HOST_PICTURES_RESAMPLE_H

#include <stdint.h>

// Four bytes a pixel, red, green, blue and an opaque alpha, rows packed.
void Resample(const uint8_t *from, int fromWidth, int fromHeight, uint8_t *to, int toWidth,
              int toHeight);

#endif
