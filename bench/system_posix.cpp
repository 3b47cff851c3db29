// What the benchmarks take from a POSIX system: the clock and the process
// environment (measure.h, process_environment.h).
#include <stdlib.h>
#include <time.h>

#include "measure.h"
#include "process_environment.h"

extern char **environ;

const char FLOOR_LABEL[] = "floor: setenv + both readout texts";
const char SAVE_LABEL[]  = "  setenv of the saved text";

double Nanoseconds(void) {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

void SaveText(const char *text) {
    setenv(STANDBY_VARIABLE, text, 1);
}

void SetVariable(const char *name, const char *value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

int EnvironmentSize(void) {
    int count = 0;
    for (char **p = environ; *p; p++)
        count++;
    return count;
}
