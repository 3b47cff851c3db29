#include "output.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host/system/system.h"

enum { BLOCK = 64 * 1024 };

static FILE *StandardOutput(void) {
    return stdout;
}

static FILE *StandardError(void) {
    return stderr;
}

static void AtProcessExit(void (*routine)(void)) {
    atexit(routine);
}

const ProcessOperations HostProcess = {
    .output = StandardOutput,
    .errors = StandardError,
    .end    = exit,
    .atEnd  = AtProcessExit,
};
const ProcessOperations *Process = &HostProcess;

static struct {
    std::string held;
    bool terminal;
    bool broken; // a write failed: nothing more is tried
    int status;  // the exit status asked for
    int ending;  // the status that the run ended with
} Out;

static FILE *OutputFile(void) {
    return Process->output();
}

static FILE *ErrorFile(void) {
    return Process->errors();
}

// 0, or the system's error.
static int WriteHeld(void) {
    if (Out.held.empty()) return 0;
    errno = 0;
    bool ok =
        System->write(OutputFile(), Out.held.data(), Out.held.size()) && !ferror(OutputFile());
    Out.held.clear();
    return ok ? 0 : errno ? errno : EIO;
}

// One line of gauge-host's on standard error, whole at once.
static void PutErrorLine(const std::string &text) {
    std::string line = "gauge-host: " + text + "\n";
    fwrite(line.data(), 1, line.size(), ErrorFile());
    fflush(ErrorFile());
}

// Once: after it nothing more is tried on standard output.
static void Report(int error) {
    Out.broken = true;
    Out.held.clear();
    PutErrorLine(std::string("standard output: cannot write: ") + Reason(error));
}

// What is held and what the C library's own calls wrote, once more at the
// process's exit itself, not at a run's end: a failure there still ends
// with a failure.
static void AtExit(void) {
    if (Out.broken) return;
    int error = WriteHeld();
    if (!error && (fflush(OutputFile()) != 0 || ferror(OutputFile()))) error = errno ? errno : EIO;
    if (!error) return;
    Report(error);
    _Exit(Out.ending ? Out.ending : EXIT_BAD_USE);
}

// The status that an interruption ends with.
static ExitStatus Interrupted(Interruption asked) {
    switch (asked) {
    case HUNG_UP:
        return EXIT_HUNG_UP;
    case INTERRUPTED:
        return EXIT_INTERRUPTED;
    case TERMINATED:
        return EXIT_TERMINATED;
    default:
        return EXIT_DONE;
    }
}

void EndIfInterrupted(void) {
    if (Interruption asked = System->interruption()) ExitHost(Interrupted(asked));
}

// From outside the run, which waits for input and writes nothing: what it
// holds is written at exit.
static void EndInterrupted(Interruption asked) {
    Process->end(Interrupted(asked));
}

void StartOutput(void) {
    Out.terminal = System->outputIsTerminal();
    Out.held.reserve(BLOCK);
    atexit(AtExit);
    System->endInterrupted(EndInterrupted);
}

void FlushOutput(void) {
    if (Out.broken) return;
    if (int error = WriteHeld()) {
        Report(error);
        ExitHost(EXIT_BAD_USE);
    }
}

void WriteOutput(const std::string &text) {
    if (Out.broken) return;
    Out.held += text;
    if (Out.terminal || Out.held.size() >= BLOCK) FlushOutput();
}

// A failure of standard output is told first; the line still follows.
void WriteErrorLine(const std::string &text) {
    if (!Out.broken)
        if (int error = WriteHeld()) Report(error);
    PutErrorLine(text);
}

// An interruption outranks what the run would have ended with.
void ExitHost(ExitStatus status) {
    if (Interruption asked = System->interruption()) status = Interrupted(asked);
    if (!Out.status) Out.status = status;
    FlushOutput();
    Out.ending = Out.status ? Out.status : Out.broken ? EXIT_BAD_USE : EXIT_DONE;
    Out.status = 0;
    Process->end(Out.ending);
    exit(Out.ending); // an end that returned
}
