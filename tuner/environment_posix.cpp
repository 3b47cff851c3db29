#include "environment.h"

#include <stdlib.h>
#include <string.h>

// As GetEnvironmentVariableA: a value that does not fit leaves the buffer
// as it was; one that fits is copied with its terminator, an empty one too.
uint32_t ReadEnvironment(const char *name, char *buffer, uint32_t size) {
    const char *value = getenv(name);
    if (!value) return 0;
    size_t length = strlen(value);
    if (length >= size) return uint32_t(length + 1);
    memcpy(buffer, value, length + 1);
    return uint32_t(length);
}

void WriteEnvironment(const char *name, const char *text) {
    setenv(name, text, 1);
}
