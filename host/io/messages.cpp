#include "messages.h"

#include <stdarg.h>
#include <stdio.h>
#include <vector>

#include "output.h"

static struct {
    std::string file;
    int line;
} Running;

static std::string Format(const char *format, va_list args) {
    char small[512];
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
    if (c >= 0x20 && c < 0x7F) {
        out += char(c);
        return;
    }
    static const char hex[] = "0123456789ABCDEF";
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
}

std::string Escaped(const std::string &text) {
    std::string out;
    for (char c : text)
        Escape(out, static_cast<unsigned char>(c));
    return out;
}

std::string Shown(const std::string &token) {
    if (token.size() <= SHOWN_BYTES) return Escaped(token);
    return Escaped(token.substr(0, SHOWN_BYTES)) + "...";
}
