// A fuzz target's checks: a broken one says which and aborts, which
// libFuzzer reports as a finding.
#ifndef FUZZ_CHECK_H
#define FUZZ_CHECK_H

#include <stdio.h>
#include <stdlib.h>

[[noreturn]] inline void Broken(const char *what, const char *file, int line) {
    fprintf(stderr, "fuzz: broken check: %s (%s:%d)\n", what, file, line);
    abort();
}

#define CHECK(condition) ((condition) ? (void)0 : Broken(#condition, __FILE__, __LINE__))

// gauge-host's end (see EndHostWith) in a target that must never reach it:
// its message is already on standard error.
[[noreturn]] inline void HostEnded(int status) {
    fprintf(stderr, "fuzz: gauge-host ended with status %d\n", status);
    abort();
}

#endif
