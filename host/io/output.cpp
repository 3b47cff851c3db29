#include "output.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host/system/system.h"

enum { BLOCK = 64 * 1024 };

static struct {
    FILE *out, *err; // null: the standard streams
    std::string held;
    bool terminal;
    bool broken; // a write failed: nothing more is tried
    int status;  // the exit status asked for
} O;

static FILE *Out(void) {
    return O.out ? O.out : stdout;
}

static FILE *Err(void) {
    return O.err ? O.err : stderr;
}

// 0, or the system's error.
static int WriteHeld(void) {
    if (O.held.empty()) return 0;
    errno    = 0;
    size_t n = fwrite(O.held.data(), 1, O.held.size(), Out());
    bool ok  = n == O.held.size() && fflush(Out()) == 0 && !ferror(Out());
    O.held.clear();
    return ok ? 0 : errno ? errno : EIO;
}

// Once: after it nothing more is tried on standard output.
static void Report(int error) {
    O.broken = true;
    O.held.clear();
    fprintf(Err(), "gauge-host: standard output: cannot write: %s\n", strerror(error));
    fflush(Err());
}

// What is held and what the C library's own calls wrote, once more at
// exit: a failure there still ends with a failure.
static void AtExit(void) {
    if (O.broken) return;
    int error = WriteHeld();
    if (!error && (fflush(Out()) != 0 || ferror(Out()))) error = errno ? errno : EIO;
    if (!error) return;
    Report(error);
    _Exit(O.status ? O.status : 2);
}

void RedirectOutput(FILE *output, FILE *errors) {
    O.out = output;
    O.err = errors;
}

void StartOutput(void) {
    O.terminal = OutputIsTerminal();
    O.held.reserve(BLOCK);
    atexit(AtExit);
}

void FlushOutput(void) {
    if (O.broken) return;
    if (int error = WriteHeld()) {
        Report(error);
        ExitHost(2);
    }
}

void WriteOutput(const std::string &text) {
    if (O.broken) return;
    O.held += text;
    if (O.terminal || O.held.size() >= BLOCK) FlushOutput();
}

// A failure of standard output is told first; the line still follows.
void WriteErrorLine(const std::string &line) {
    if (!O.broken)
        if (int error = WriteHeld()) Report(error);
    fwrite(line.data(), 1, line.size(), Err());
    fputc('\n', Err());
    fflush(Err());
}

static void (*End)(int status) = exit;

void EndHostWith(void (*end)(int status)) {
    End = end;
}

void ExitHost(int status) {
    if (!O.status) O.status = status;
    FlushOutput();
    End(O.status ? O.status : O.broken ? 2 : 0);
    exit(O.status);
}
