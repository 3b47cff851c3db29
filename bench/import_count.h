// Counts the heap allocations of a loaded module's own code: its import
// entries for the C library's and KERNEL32's allocation functions are
// pointed at counting stand-ins, so only calls that the module itself makes
// through them are counted. Its entry for SetEnvironmentVariableA marks
// and for GetEnvironmentVariableA mark where the system's environment calls
// run; the allocations made inside them are counted apart, at the process
// heap's own allocator, where the system allows a hook there.
#ifndef BENCH_IMPORT_COUNT_H
#define BENCH_IMPORT_COUNT_H

#include <windows.h>

#include <stdint.h>
#include <string>

struct ImportTally {
    uint64_t module;    // through the module's own import entries
    uint64_t write;     // process heap, inside the module's environment write
    uint64_t read;      // and inside its environment read
    uint64_t elsewhere; // process heap, anywhere else on this thread, the
                        // module's own calls included
};

struct Redirection {
    std::string entries; // the entries redirected, "DLL name" each
    bool heapHooked;     // whether the environment calls' allocations are seen
};

Redirection StartCounting(HMODULE module);
void StopCounting(void);
ImportTally CurrentImportTally(void);

#endif
