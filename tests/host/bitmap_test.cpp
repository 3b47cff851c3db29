// The bitmap reader on bitmaps that a --resources folder may hold beside the
// three the gauge ships (all 8-bit, grey, 256 colours, widths of 4k): small
// ones crafted here byte by byte, each read as a resource's DIB or as a .bmp
// file, against the colours its palette gives or the reason it is refused.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>
#include <vector>

#include "host/pictures/bitmap.h"

namespace {

// Colour i of every palette: no two of its bytes alike for the indices
// used, so that a byte taken from the wrong place shows.
uint8_t Blue(int i) {
    return uint8_t(i);
}
uint8_t Green(int i) {
    return uint8_t(255 - i);
}
uint8_t Red(int i) {
    return uint8_t(i ^ 0x55);
}

struct Crafted {
    uint32_t headerSize = 40;
    int32_t width = 0, height = 0; // height < 0: top row first
    uint32_t colours = 0;          // the header's colour count
    int palette      = 0;          // the colours written
    std::vector<uint8_t> rows;     // indices, top row first
    size_t size       = 0;         // the DIB cut to so many bytes; 0: whole
    size_t gap        = 0;         // in a file: bytes between palette and rows
    uint16_t depth    = 8;         // bits a pixel
    uint32_t compress = 0;
};

void Put(std::vector<uint8_t> &out, uint32_t word, int bytes) {
    for (int i = 0; i < bytes; i++)
        out.push_back(uint8_t(word >> 8 * i));
}

// The header, the palette, then the rows, bottom row first unless the
// height is negative, each padded to four bytes with an index that no
// palette here holds.
std::vector<uint8_t> Dib(const Crafted &c) {
    std::vector<uint8_t> dib;
    Put(dib, c.headerSize, 4);
    Put(dib, uint32_t(c.width), 4);
    Put(dib, uint32_t(c.height), 4);
    Put(dib, 1, 2); // planes
    Put(dib, c.depth, 2);
    Put(dib, c.compress, 4);
    dib.insert(dib.end(), 12, 0); // the pixels' size, the resolution
    Put(dib, c.colours, 4);
    Put(dib, 0, 4); // the colours that matter: all
    dib.resize(c.headerSize < 40 ? 40 : c.headerSize, 0);
    for (int i = 0; i < c.palette; i++)
        dib.insert(dib.end(), {Blue(i), Green(i), Red(i), 0});
    dib.resize(dib.size() + c.gap, 0xEE);
    int rows = c.height < 0 ? -c.height : c.height;
    for (int r = 0; r < rows; r++) {
        int y = c.height < 0 ? r : rows - 1 - r;
        for (int x = 0; x < c.width; x++)
            dib.push_back(c.rows.at(size_t(y * c.width + x)));
        while ((dib.size() - c.headerSize - size_t(c.palette) * 4 - c.gap) % 4)
            dib.push_back(0xF0);
    }
    if (c.size) dib.resize(c.size);
    return dib;
}

std::vector<uint8_t> File(const Crafted &c) {
    std::vector<uint8_t> dib = Dib(c), file = {'B', 'M'};
    Put(file, uint32_t(14 + dib.size()), 4);
    Put(file, 0, 4);
    Put(file, uint32_t(14 + c.headerSize + size_t(c.palette) * 4 + c.gap), 4);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

std::vector<uint8_t> Colours(const std::vector<uint8_t> &indices) {
    std::vector<uint8_t> rgb;
    for (uint8_t i : indices)
        rgb.insert(rgb.end(), {Red(i), Green(i), Blue(i)});
    return rgb;
}

const struct Case {
    const char *what;
    Crafted bitmap;
    const char *refused; // null: read, each pixel its palette colour
} Cases[] = {
    {"a colour count of 0 means 256", {40, 2, 1, 0, 256, {0, 255}}, nullptr},
    {"a colour count of 0 wants all 256", {40, 2, 1, 0, 16, {0, 15}}, "palette cut short"},
    {"16 colours", {40, 3, 2, 16, 16, {15, 0, 7, 8, 1, 14}}, nullptr},
    {"257 colours", {40, 2, 1, 257, 257, {0, 1}}, "more than 256 colours"},
    {"a colour count in the top byte", {40, 2, 1, 0x01000002, 2, {0, 1}}, "more than 256 colours"},
    {"2 colours", {40, 2, 1, 2, 2, {1, 0}}, nullptr},
    {"a pixel past a short palette", {40, 2, 1, 2, 2, {1, 2}}, "pixel outside the palette"},
    {"width 5, rows padded to 8", {40, 5, 2, 5, 5, {0, 1, 2, 3, 4, 4, 3, 2, 1, 0}}, nullptr},
    {"width 1, rows padded to 4", {40, 1, 3, 3, 3, {2, 0, 1}}, nullptr},
    {"width 9, top row first",
     {40, 9, -2, 9, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
     nullptr},
    {"the last row's padding cut",
     {40, 5, 1, 5, 5, {0, 1, 2, 3, 4}, 40 + 20 + 5},
     "pixels cut short"},
    {"a larger header, the palette after it", {124, 2, 1, 2, 2, {1, 0}}, nullptr},
    {"a header of 39 bytes", {39, 2, 1, 2, 2, {1, 0}}, "no bitmap header"},
    {"a header and nothing after it", {40, 2, 1, 2, 2, {1, 0}, 40}, "palette cut short"},
    {"4 bits a pixel", {40, 2, 1, 2, 2, {1, 0}, 0, 0, 4}, "not an uncompressed 8-bit bitmap"},
    {"compressed", {40, 2, 1, 2, 2, {1, 0}, 0, 0, 8, 1}, "not an uncompressed 8-bit bitmap"},
    {"no width", {40, 0, 1, 2, 2, {}}, "bad size"},
    {"no height", {40, 2, 0, 2, 2, {}}, "bad size"},
    {"a header larger than the bitmap", {0x10000, 2, 1, 2, 0, {1, 0}, 44}, "palette cut short"},
    {"a palette cut short", {40, 1, 1, 4, 4, {0}, 40 + 15}, "palette cut short"},
    // A palette that ends exactly at the end leaves no room for the row.
    {"a palette that fills the bitmap", {40, 1, 1, 4, 4, {0}, 40 + 16}, "pixels cut short"},
    {"the widest", {40, 4096, 1, 2, 2, std::vector<uint8_t>(4096, 1)}, nullptr},
    {"the tallest, top row first", {40, 1, -4096, 2, 2, std::vector<uint8_t>(4096, 1)}, nullptr},
    {"the tallest", {40, 1, 4096, 2, 2, std::vector<uint8_t>(4096, 1)}, nullptr},
    {"one wider", {40, 4097, 1, 2, 2, std::vector<uint8_t>(4097, 1)}, "bad size"},
    {"one taller", {40, 1, 4097, 2, 2, std::vector<uint8_t>(4097, 1)}, "bad size"},
    {"one taller, top row first", {40, 1, -4097, 2, 2, std::vector<uint8_t>(4097, 1)}, "bad size"},
};

TEST(BitmapReader, CraftedResources) {
    for (const Case &c : Cases) {
        Bitmap bitmap;
        std::string why;
        bool read = ReadDib(Dib(c.bitmap), bitmap, why);
        if (c.refused) {
            EXPECT_FALSE(read) << c.what;
            EXPECT_EQ(why, c.refused) << c.what;
            continue;
        }
        ASSERT_TRUE(read) << c.what << ": " << why;
        EXPECT_EQ(bitmap.width, c.bitmap.width) << c.what;
        EXPECT_EQ(bitmap.height, abs(c.bitmap.height)) << c.what;
        EXPECT_EQ(bitmap.rgb, Colours(c.bitmap.rows)) << c.what;
    }
}

// A file's rows start where its header says, after a gap or none.
TEST(BitmapReader, CraftedFiles) {
    for (size_t gap : {0, 3, 64}) {
        for (const Case &c : Cases) {
            Crafted crafted = c.bitmap;
            crafted.gap     = gap;
            Bitmap bitmap;
            std::string why;
            bool read        = ReadBmp(File(crafted), bitmap, why);
            std::string what = std::string(c.what) + ", gap " + std::to_string(gap);
            if (c.refused) {
                EXPECT_FALSE(read) << what;
                EXPECT_EQ(why, c.refused) << what;
                continue;
            }
            ASSERT_TRUE(read) << what << ": " << why;
            EXPECT_EQ(bitmap.rgb, Colours(c.bitmap.rows)) << what;
        }
    }
}

} // namespace
