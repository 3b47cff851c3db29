// The process environment as the benchmarks meet it: the save exactly as
// the module makes it on each platform, and the variables that other code
// of the process adds around the gauge's.
#ifndef BENCH_PROCESS_ENVIRONMENT_H
#define BENCH_PROCESS_ENVIRONMENT_H

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#endif

#include "tuner/saved_standby.h"

// The module's own write of its saved text.
inline void SaveText(const char *text) {
#ifdef _WIN32
    SetEnvironmentVariableA(STANDBY_VARIABLE, text);
#else
    setenv(STANDBY_VARIABLE, text, 1);
#endif
}

// A null value removes the variable.
void SetVariable(const char *name, const char *value);

// The variables the process holds now.
int EnvironmentSize(void);

#endif
