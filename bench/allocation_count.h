// Counts heap allocations in the whole program: every malloc, calloc,
// realloc and aligned allocation (operator new comes through malloc), with
// those made inside setenv kept apart, since the platform's environment call
// may allocate where the gauge's own code must not.
#ifndef BENCH_ALLOCATION_COUNT_H
#define BENCH_ALLOCATION_COUNT_H

#include <stdint.h>

struct AllocationTally {
    uint64_t outside; // everything but setenv
    uint64_t setenv;
};

// False in a build whose sanitizer owns the allocator: nothing is counted.
bool AllocationsCounted(void);
AllocationTally CurrentTally(void);

#endif
