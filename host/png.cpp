/*
 * Encodes a canvas as packed four-byte RGBA rows and reports stb's nonzero as success.
 */
#include "png.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

bool WritePng(const char *path, const Canvas &canvas) {
    return stbi_write_png(path, canvas.width, canvas.height, 4, canvas.rgba.data(),
                          canvas.width * 4) != 0;
}
