#include "process_environment.h"

#include <string.h>

#ifdef _WIN32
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
#else
extern char **environ;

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
#endif
