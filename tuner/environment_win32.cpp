/*
 * Hands both operations straight to Windows, returning the read's result unchanged.
 */
#include "environment.h"

#include <windows.h>

uint32_t ReadEnvironment(const char *name, char *buffer, uint32_t size) {
    return GetEnvironmentVariableA(name, buffer, size);
}

void WriteEnvironment(const char *name, const char *text) {
    SetEnvironmentVariableA(name, text);
}
