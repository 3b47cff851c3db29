// gauge-host's bitmap reader on any bytes: as a .bmp file and as a BITMAP
// resource (the same DIB without the file header). A bitmap that is taken
// must be whole: its size within bounds and three bytes for every pixel.
#include <stddef.h>
#include <stdint.h>
#include <vector>

#include "check.h"
#include "host/pictures/bitmap.h"

static void Check(bool taken, const Bitmap &bitmap, const std::string &why) {
    CHECK(taken == why.empty());
    if (!taken) return;
    CHECK(bitmap.width > 0 && bitmap.width <= 4096 && bitmap.height > 0 && bitmap.height <= 4096);
    CHECK(bitmap.rgb.size() == size_t(bitmap.width) * size_t(bitmap.height) * 3);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    Bitmap file, resource;
    std::string whyFile, whyResource;
    Check(ReadBmp(bytes, file, whyFile), file, whyFile);
    Check(ReadDib(bytes, resource, whyResource), resource, whyResource);
    return 0;
}
