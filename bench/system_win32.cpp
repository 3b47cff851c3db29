// What the benchmarks take from Windows: the clock and the process
// environment (measure.h, process_environment.h).
#include <string.h>
#include <windows.h>

#include "measure.h"
#include "process_environment.h"

#define SAVE_CALL "SetEnvironmentVariableA"
const char FLOOR_LABEL[] = "floor: " SAVE_CALL " + texts";
const char SAVE_LABEL[]  = "  " SAVE_CALL ", saved text";

double Nanoseconds(void) {
    static double unit;
    if (unit == 0.0) {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        unit = 1e9 / double(frequency.QuadPart);
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * unit;
}

void SaveText(const char *text) {
    SetEnvironmentVariableA(STANDBY_VARIABLE, text);
}

void SetVariable(const char *name, const char *value) {
    SetEnvironmentVariableA(name, value);
}

// Entries that begin with '=' are the per-drive directories that Windows
// keeps in the block, not variables.
int EnvironmentSize(void) {
    char *block = GetEnvironmentStringsA();
    int count   = 0;
    for (const char *p = block; *p; p += strlen(p) + 1)
        if (*p != '=') count++;
    FreeEnvironmentStringsA(block);
    return count;
}
