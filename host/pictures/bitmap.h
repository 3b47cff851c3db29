// The gauge's bitmaps: uncompressed 8-bit device-independent bitmaps with a
// palette, read from a .bmp file or from a BITMAP resource (the same DIB
// without the file header).
#ifndef HOST_PICTURES_BITMAP_H
#define HOST_PICTURES_BITMAP_H

#include <stdint.h>
#include <string>
#include <vector>

struct Bitmap {
    int width  = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // red, green and blue a pixel, top row first
};

// False with the reason in why when the bytes are not such a bitmap.
bool ReadDib(const std::vector<uint8_t> &dib, Bitmap &bitmap, std::string &why);
// A .bmp file: the file header, then the DIB.
bool ReadBmp(const std::vector<uint8_t> &bytes, Bitmap &bitmap, std::string &why);
bool ReadBmpFile(const std::string &path, Bitmap &bitmap, std::string &why);

#endif
