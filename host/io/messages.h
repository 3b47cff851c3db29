// What gauge-host says: lines on standard output, "gauge-host: ..." on
// standard error, and the input shown inside them so that it reaches the
// terminal harmless and short.
#ifndef HOST_IO_MESSAGES_H
#define HOST_IO_MESSAGES_H

#include <string>

#include "exit_status.h"

// One line on standard output.
void PrintLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
// "gauge-host: ..." on standard error.
void PrintError(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The same, then exit with status.
[[noreturn]] void Fail(ExitStatus status, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
// "gauge-host: FILE:LINE: fault: ..." while a script line runs, else
// "gauge-host: fault: ...", then exit with 3.
[[noreturn]] void Fault(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The script line that runs now, for fault lines; an empty file for none.
void RunningLine(const std::string &file, int line);

enum { SHOWN_CHARACTERS = 40 };
// A token from the input as a message shows it: as it is written where it
// is UTF-8, a control character's bytes and each byte that is not UTF-8 as
// \xNN, and cut after SHOWN_CHARACTERS characters with "...".
std::string Shown(const std::string &token);
// The same, not cut: for the paths a message must name whole.
std::string Escaped(const std::string &text);

#endif
