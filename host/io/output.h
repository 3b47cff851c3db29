// Standard output as gauge-host writes it: in blocks when it is not a
// terminal, a line at a time when it is, and every write checked. Before
// anything goes to standard error what is held is written, so the two
// streams keep their order.
#ifndef HOST_IO_OUTPUT_H
#define HOST_IO_OUTPUT_H

#include <stdio.h>
#include <string>

#include "exit_status.h"

// Once, before anything is written.
void StartOutput(void);
// Where the two go instead, for a program that runs scripts for another
// end: the fuzz target.
void RedirectOutput(FILE *output, FILE *errors);
// Holds text for standard output; a full block is written at once.
void WriteOutput(const std::string &text);
// Writes what is held: at the end of a line on a terminal, before a prompt.
void FlushOutput(void);
// A line on standard error, after what standard output holds.
void WriteErrorLine(const std::string &line);
// Writes what is held and ends with status, or with 2 when standard output
// cannot take it.
[[noreturn]] void ExitHost(ExitStatus status);
// Ends the run, as ExitHost does, once it was interrupted (Ctrl-C, SIGTERM,
// a closed terminal), with the interruption's status: called between
// frames and lines.
void EndIfInterrupted(void);
// What ExitHost ends with instead of exit: a fuzz target leaves for its next
// input (by a throw or a jump; the routine must not return), which then
// starts with no status kept.
void EndHostWith(void (*end)(int status));

#endif
