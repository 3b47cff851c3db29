// A stand-in for the process that a run of gauge-host meets, for a program
// that runs the core again and again in one process: the fuzz targets and
// the window's tests. Kept apart from the core, which calls only Process; each
// routine here points Process at the stand-in.
#ifndef HOST_IO_STAND_IN_PROCESS_H
#define HOST_IO_STAND_IN_PROCESS_H

#include <stdio.h>

// Where the two streams go instead; null: the standard one.
void RedirectOutput(FILE *output, FILE *errors);
// What a run's end leaves by, after the routines asked for at its end:
// a throw or a jump to the program's next run (it must not return), or
// exit, as it is until this is called.
void EndHostWith(void (*end)(int status));

#endif
