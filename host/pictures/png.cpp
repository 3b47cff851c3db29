/*
 * Encodes the whole PNG in memory, Append collecting the encoder's output piece by piece, and
 * touches the file only once that has succeeded.
 */
#include "png.h"

#include <vector>

#include "host/io/files.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

static void Append(void *context, void *data, int size) {
    auto *bytes = static_cast<std::vector<unsigned char> *>(context);
    auto *from  = static_cast<unsigned char *>(data);
    bytes->insert(bytes->end(), from, from + size);
}

bool WritePng(const std::string &path, const Canvas &canvas, std::string &why) {
    std::vector<unsigned char> bytes;
    // Rows are packed, so the stride is four bytes times the width.
    if (!stbi_write_png_to_func(Append, &bytes, canvas.width, canvas.height, 4, canvas.rgba.data(),
                                canvas.width * 4)) {
        why = "the picture cannot be encoded";
        return false;
    }
    return WriteWholeFile(path, bytes.data(), bytes.size(), why);
}
