#include "resample.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

// Filtered in linear light, as the eye adds light: a thin bright line
// grows dimmer when it shrinks, not darker.
void Resample(const uint8_t *from, int fromWidth, int fromHeight, uint8_t *to, int toWidth,
              int toHeight) {
    stbir_resize_uint8_srgb(from, fromWidth, fromHeight, fromWidth * 4, to, toWidth, toHeight,
                            toWidth * 4, 4, 3, STBIR_FLAG_ALPHA_PREMULTIPLIED);
}
