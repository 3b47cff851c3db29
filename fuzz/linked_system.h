// The system of the script target: the native one, but with the module
// that is linked into the program, and no file written.
#ifndef FUZZ_LINKED_SYSTEM_H
#define FUZZ_LINKED_SYSTEM_H

// Points gauge-host's System at it.
void UseLinkedSystem(void);

#endif
