#include "utf8.h"

// By the table of well-formed sequences: the first byte sets the length and
// the range of the second, which rules out the overlong forms, the
// surrogates and what lies past U+10FFFF; every later byte is 80 to BF.
size_t Utf8Character(const std::string &text, size_t at, uint32_t &point) {
    const unsigned char first = static_cast<unsigned char>(text[at]);
    size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (first < 0x80) {
        point = first;
        return 1;
    }
    if (first >= 0xC2 && first <= 0xDF)
        length = 2;
    else if (first >= 0xE0 && first <= 0xEF)
        length = 3, low = first == 0xE0 ? 0xA0 : 0x80, high = first == 0xED ? 0x9F : 0xBF;
    else if (first >= 0xF0 && first <= 0xF4)
        length = 4, low = first == 0xF0 ? 0x90 : 0x80, high = first == 0xF4 ? 0x8F : 0xBF;
    else
        return 0;
    if (text.size() - at < length) return 0;
    uint32_t code = first & (0x7F >> length);
    for (size_t i = 1; i < length; i++) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
        code = code << 6 | (next & 0x3F);
    }
    point = code;
    return length;
}

bool Utf16Length(const std::string &text, size_t &units) {
    units = 0;
    for (size_t at = 0; at < text.size();) {
        uint32_t point;
        size_t length = Utf8Character(text, at, point);
        if (length == 0) return false;
        units += point > 0xFFFF ? 2 : 1;
        at += length;
    }
    return true;
}
