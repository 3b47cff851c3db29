// Forms the module's fixed-length texts. Each directive fills one field:
// %d a digit, written as its character when it is 0 to 9 and as '-'
// otherwise, so that no text outgrows its positions; %s a string copied
// unchanged; %6s a string right-aligned in six characters. No locale is
// consulted. Writes at most room - 1 characters and a terminator, nothing
// when out is null; returns the characters written.
#ifndef TUNER_TEXT_H
#define TUNER_TEXT_H

#include <stddef.h>

size_t FormatText(char *out, size_t room, const char *format, ...);

#endif
