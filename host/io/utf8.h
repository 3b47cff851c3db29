// UTF-8 as the text of both systems is read: a character's bytes at a
// place in a text, and its length as Windows counts it.
#ifndef HOST_IO_UTF8_H
#define HOST_IO_UTF8_H

#include <stddef.h>
#include <stdint.h>
#include <string>

// The number of bytes of the character that begins at text[at], its code
// point in point; 0 where the bytes there are no UTF-8 (a stray or cut
// sequence, an overlong form, a surrogate, or past U+10FFFF).
size_t Utf8Character(const std::string &text, size_t at, uint32_t &point);

// The text's length in UTF-16 units, a character past U+FFFF counting two;
// false when the text is not UTF-8 throughout.
bool Utf16Length(const std::string &text, size_t &units);

#endif
