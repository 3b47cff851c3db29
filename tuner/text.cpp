/*
 * Expands a small set of directives into a caller's buffer. FormatText walks the format and the
 * helpers write through Put, which drops characters once the cursor reaches the place kept for the
 * terminator. A cut text therefore still ends properly, and the returned length counts only what
 * was stored.
 */
#include "text.h"

#include <stdarg.h>
#include <string.h>

namespace {

struct Output {
    char *at;
    char *end; // the terminator's place
};

void Put(Output &out, char c) {
    if (out.at < out.end) *out.at++ = c;
}

void PutString(Output &out, const char *s, size_t width) {
    // Padding starts from the string's length, so "ab" gets four spaces and a longer string gets
    // none.
    for (size_t n = strlen(s); n < width; n++)
        Put(out, ' ');
    while (*s)
        Put(out, *s++);
}

char DigitCharacter(int digit) {
    return digit >= 0 && digit <= 9 ? char('0' + digit) : '-';
}

} // namespace

size_t FormatText(char *text, size_t room, const char *format, ...) {
    if (!text || room == 0) return 0;
    Output out = {text, text + room - 1};
    va_list args;
    va_start(args, format);
    for (const char *f = format; *f; f++) {
        if (*f != '%') {
            Put(out, *f);
        } else if (f[1] == 'd') {
            Put(out, DigitCharacter(va_arg(args, int)));
            f++;
        } else if (f[1] == 's') {
            PutString(out, va_arg(args, const char *), 0);
            f++;
        } else if (f[1] == '6' && f[2] == 's') {
            PutString(out, va_arg(args, const char *), 6);
            f += 2;
        } else {
            Put(out, *f);
        }
    }
    va_end(args);
    *out.at = '\0';
    return size_t(out.at - text);
}
