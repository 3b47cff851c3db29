// Standard output as gauge-host writes it: in blocks when it is not a
// terminal, a line at a time when it is, and every write checked. Before
// anything goes to standard error what is held is written, so the two
// streams keep their order.
#ifndef HOST_IO_OUTPUT_H
#define HOST_IO_OUTPUT_H

#include <stdio.h>
#include <string>

#include "exit_status.h"

// How a run of gauge-host meets its process, the one place that the core
// calls for it: where the two streams go, how the run ends, and what is
// done at its end. gauge-host's own table, HostProcess, is the standard
// streams, exit and atexit; a program that runs the core again and again in
// one process (a fuzz target, a test) points Process at a stand-in of its own,
// kept apart from the core (stand_in_process.h).
struct ProcessOperations {
    FILE *(*output)(void);
    FILE *(*errors)(void);
    // Ends the run with status and does not return.
    void (*end)(int status);
    // The routine is done at every end of a run, the last asked first.
    void (*atEnd)(void (*routine)(void));
};
extern const ProcessOperations HostProcess;
extern const ProcessOperations *Process;

// Once, before anything is written.
void StartOutput(void);
// Holds text for standard output; a full block is written at once.
void WriteOutput(const std::string &text);
// Writes what is held: at the end of a line on a terminal, before a prompt.
void FlushOutput(void);
// "gauge-host: " and the text, a line on standard error, after what
// standard output holds.
void WriteErrorLine(const std::string &text);
// Writes what is held and ends the run with status, or with 2 when standard
// output cannot take it; the next run, where the process goes on, starts
// with no status kept.
[[noreturn]] void ExitHost(ExitStatus status);
// Ends the run, as ExitHost does, once it was interrupted (Ctrl-C, SIGTERM,
// a closed terminal), with the interruption's status: called between
// frames and lines.
void EndIfInterrupted(void);

#endif
