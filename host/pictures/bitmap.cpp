/*
 * Turns an 8-bit palette bitmap held in memory into rows of red, green and blue bytes. ReadBmpFile
 * loads the bytes, ReadBmp checks and skips the file header, and it and ReadDib both end in
 * ParseDib, which checks the sizes before it reads a pixel.
 */
#include "bitmap.h"

#include "host/io/files.h"

enum : uint32_t {
    FILE_HEADER = 14,
    INFO_HEADER = 40,
    MAX_SIDE    = 4096,
};

// The top byte is made unsigned before the shift, since 128 or more moved up 24 bits would not fit
// a signed int.
static uint32_t Word(const uint8_t *p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
static uint16_t Half(const uint8_t *p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Every reader's way out: false, with the reason.
static bool NotRead(std::string &why, const std::string &reason) {
    why = reason;
    return false;
}

// pixels is the offset of the pixel rows from the start of the DIB, or 0 to
// take them straight after the palette, as a resource keeps them.
static bool ParseDib(const uint8_t *dib, size_t size, size_t pixels, Bitmap &bitmap,
                     std::string &why) {
    if (size < INFO_HEADER || Word(dib) < INFO_HEADER) return NotRead(why, "no bitmap header");
    uint32_t headerSize = Word(dib);
    // Held in 64 bits so that negating the lowest 32-bit height cannot overflow.
    int64_t width       = int32_t(Word(dib + 4));
    int64_t height      = int32_t(Word(dib + 8)); // negative for top row first
    uint16_t depth      = Half(dib + 14);
    uint32_t compress   = Word(dib + 16);
    uint32_t colours    = Word(dib + 32);
    if (depth != 8 || compress != 0) return NotRead(why, "not an uncompressed 8-bit bitmap");
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE)
        return NotRead(why, "bad size");
    // An 8-bit palette holds 256 colours at most; 0 says all of them.
    if (colours > 256) return NotRead(why, "more than 256 colours");
    if (colours == 0) colours = 256;
    // headerSize is compared first, because the subtraction would wrap if it were larger than
    // size.
    if (headerSize > size || colours * 4 > size - headerSize)
        return NotRead(why, "palette cut short");
    const uint8_t *palette = dib + headerSize;
    if (pixels == 0) pixels = headerSize + colours * 4;
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives (5 + 3) & ~3 = 8.
    size_t stride = (size_t(width) + 3) & ~size_t(3);
    if (pixels > size || stride * size_t(height) > size - pixels)
        return NotRead(why, "pixels cut short");

    bitmap.width  = int(width);
    bitmap.height = int(height);
    bitmap.rgb.assign(size_t(width) * size_t(height) * 3, 0);
    for (int y = 0; y < height; y++) {
        // Bottom-up rows are turned over: with a height of 3, output row 0 reads stored row 2.
        const uint8_t *row = dib + pixels + stride * size_t(topDown ? y : height - 1 - y);
        uint8_t *out       = &bitmap.rgb[size_t(y) * size_t(width) * 3];
        for (int x = 0; x < width; x++) {
            uint32_t index = row[x];
            // Possible when the palette has fewer than 256 colours. The bitmap is partly filled by
            // then, so its contents count only when the result is true.
            if (index >= colours) return NotRead(why, "pixel outside the palette");
            const uint8_t *quad = palette + index * 4; // blue, green, red, reserved
            *out++              = quad[2];
            *out++              = quad[1];
            *out++              = quad[0];
        }
    }
    return true;
}

bool ReadDib(const std::vector<uint8_t> &dib, Bitmap &bitmap, std::string &why) {
    return ParseDib(dib.data(), dib.size(), 0, bitmap, why);
}

bool ReadBmp(const std::vector<uint8_t> &bytes, Bitmap &bitmap, std::string &why) {
    if (bytes.size() < FILE_HEADER || bytes[0] != 'B' || bytes[1] != 'M')
        return NotRead(why, "not a BMP file");
    uint32_t offset = Word(&bytes[10]);
    // A smaller offset would wrap when FILE_HEADER is taken off it below.
    if (offset < FILE_HEADER) return NotRead(why, "bad pixel offset");
    return ParseDib(&bytes[FILE_HEADER], bytes.size() - FILE_HEADER, offset - FILE_HEADER, bitmap,
                    why);
}

bool ReadBmpFile(const std::string &path, Bitmap &bitmap, std::string &why) {
    std::vector<uint8_t> bytes;
    return ReadWholeFile(path, bytes, why) && ReadBmp(bytes, bitmap, why);
}
