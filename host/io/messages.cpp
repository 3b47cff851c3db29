/*
 * Formats printf-style messages and hands them to the output layer; Fail and Fault then end the
 * run through ExitHost. RunningLine sets the position that Fault puts before its message, and it
 * holds until the next call. Format passes text on as it stands, so input has to go through Shown
 * or Escaped before it becomes an argument.
 */
#include "messages.h"

#include <stdarg.h>
#include <stdio.h>
#include <vector>

#include "output.h"
#include "utf8.h"

static struct {
    std::string file;
    int line;
} Running;

static std::string Format(const char *format, va_list args) {
    char small[512];
    // The first vsnprintf uses up args, so a second pass needs its own copy. A text of 511 bytes
    // fits in small with its final null; one of 512 is formatted again into 513 bytes. A negative
    // result gives an empty text.
    va_list again;
    va_copy(again, args);
    int n = vsnprintf(small, sizeof small, format, args);
    std::string text;
    if (n >= 0 && size_t(n) < sizeof small) {
        text = small;
    } else if (n >= 0) {
        std::vector<char> big(size_t(n) + 1);
        vsnprintf(big.data(), big.size(), format, again);
        text = big.data();
    }
    va_end(again);
    return text;
}

void PrintLine(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = Format(format, args);
    va_end(args);
    WriteOutput(line + '\n');
}

void PrintError(const char *format, ...) {
    va_list args;
    va_start(args, format);
    WriteErrorLine(Format(format, args));
    va_end(args);
}

void Fail(ExitStatus status, const char *format, ...) {
    va_list args;
    va_start(args, format);
    WriteErrorLine(Format(format, args));
    va_end(args);
    ExitHost(status);
}

void Fault(const char *format, ...) {
    std::string where;
    if (!Running.file.empty()) where = Running.file + ":" + std::to_string(Running.line) + ": ";
    va_list args;
    va_start(args, format);
    WriteErrorLine(where + "fault: " + Format(format, args));
    va_end(args);
    ExitHost(EXIT_FAULT);
}

void RunningLine(const std::string &file, int line) {
    Running.file = file;
    Running.line = line;
}

static void Escape(std::string &out, unsigned char c) {
    static const char hex[] = "0123456789ABCDEF";
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
}

// A control character: C0, DEL or C1, which a terminal may act on.
static bool IsControl(uint32_t point) {
    return point < 0x20 || (point >= 0x7F && point < 0xA0);
}

// At most most characters of text as a message shows them, each character
// as it is written and each control character's bytes, or a byte that is
// not UTF-8, as \xNN; true when the text had more.
static bool Show(const std::string &text, size_t most, std::string &out) {
    size_t shown = 0, at = 0;
    for (; at < text.size() && shown < most; shown++) {
        uint32_t point;
        size_t length = Utf8Character(text, at, point);
        // A length of 0 marks a byte that is not UTF-8; it is stepped over alone, so the loop
        // always advances. A control character of two bytes, C2 85, comes out as \xC2\x85 and
        // still counts as one shown.
        if (length == 0 || IsControl(point)) {
            for (size_t end = at + (length ? length : 1); at < end; at++)
                Escape(out, static_cast<unsigned char>(text[at]));
            continue;
        }
        out.append(text, at, length);
        at += length;
    }
    return at < text.size();
}

std::string Escaped(const std::string &text) {
    std::string out;
    // A character takes at least one byte, so the size in bytes is a limit that never cuts.
    Show(text, text.size(), out);
    return out;
}

std::string Shown(const std::string &token) {
    std::string out;
    // Exactly 40 characters pass uncut; with 41, the first 40 are followed by the dots.
    if (Show(token, SHOWN_CHARACTERS, out)) out += "...";
    return out;
}
