// The process environment, with the contract of the Windows calls on every
// build: the read gives 0 for a missing or empty variable, the length when
// the value and its terminator fit the buffer, else the room it would need.
#ifndef TUNER_ENVIRONMENT_H
#define TUNER_ENVIRONMENT_H

#include <stdint.h>

uint32_t ReadEnvironment(const char *name, char *buffer, uint32_t size);
void WriteEnvironment(const char *name, const char *text);

#endif
