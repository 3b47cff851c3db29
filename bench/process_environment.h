// The process environment as the benchmarks meet it: the save exactly as
// the module makes it on each system, and the variables that other code
// of the process adds around the gauge's. Each system's file
// (system_posix.cpp, system_win32.cpp) makes these calls its own way.
#ifndef BENCH_PROCESS_ENVIRONMENT_H
#define BENCH_PROCESS_ENVIRONMENT_H

#include "tuner/saved_standby.h"

// The module's own write of its saved text, out of line as the module's
// is (tuner/environment.h).
void SaveText(const char *text);

// The rows of the floor and of the save, named after the system's call.
extern const char FLOOR_LABEL[];
extern const char SAVE_LABEL[];

// A null value removes the variable.
void SetVariable(const char *name, const char *value);

// The variables the process holds now.
int EnvironmentSize(void);

#endif
