// What one host frame and one click cost the shipped gauge, the 32-bit
// TALVERN_ADF_Tuner.gau loaded with LoadLibraryA and reached only through
// its exports Linkage and ImportTable, set beside the work that a frame
// cannot avoid; how many heap allocations its own code makes; whether the
// process's memory grows over a long run; and how frame and floor grow with
// the process environment.
//
// The floor: SetEnvironmentVariableA of the saved text, as the module calls
// it, and both readout texts formed by the module's formatter (its source,
// built by the same compiler with the module's options). Each row is timed
// in blocks of at least 2 ms, 30 times in a random order, and the fastest
// block gives its figure: time that noise adds is never taken away.
#include <windows.h>

#define PSAPI_VERSION 2
#include <psapi.h>

#include <algorithm>
#include <random>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "bench_host.h"
#include "import_count.h"
#include "measure.h"
#include "operations.h"
#include "process_environment.h"

namespace {

const double RATIO_GOAL = 1.05;

// Times an operation in one block of count runs; a negative time where the
// scene cannot be set up.
struct BlockTimer {
    long count;
    double nanoseconds = -1.0;

    template <typename Body> void Time(Body body) {
        double start = Nanoseconds();
        for (long i = 0; i < count; i++)
            body();
        nanoseconds = Nanoseconds() - start;
    }
    // Every call leaves the loaded module, so none is optimized away.
    template <typename T> void Keep(const T &) {}
    void Skip(const char *) { nanoseconds = -1.0; }
};

int opArea[OPERATION_COUNT];

double TimeBlock(int op, int scene, long count) {
    BlockTimer t{count};
    TimeOperation(t, Operations[op], Scenes[scene], opArea[op]);
    return t.nanoseconds;
}

const int REPETITIONS          = 30;
const double BLOCK_NANOSECONDS = 2e6;

// The runs that take a block at least 2 ms, or -1.
long Calibrate(int row, int scene) {
    for (long count = 16;; count *= 2) {
        double t = TimeBlock(row, scene, count);
        if (t < 0) return -1;
        if (t >= BLOCK_NANOSECONDS) return count;
    }
}

void PrintTable(void) {
    struct Block {
        int row, scene;
        long count;
    };
    std::vector<Block> blocks;
    double fastest[OPERATION_COUNT][SCENE_COUNT];
    for (int r = 0; r < OPERATION_COUNT; r++)
        for (int sc = 0; sc < SCENE_COUNT; sc++) {
            long count     = Calibrate(r, sc);
            fastest[r][sc] = count < 0 ? -1.0 : 1e300;
            for (int i = 0; count > 0 && i < REPETITIONS; i++)
                blocks.push_back({r, sc, count});
        }
    std::shuffle(blocks.begin(), blocks.end(), std::mt19937(20261218));
    for (const Block &b : blocks) {
        double t                = TimeBlock(b.row, b.scene, b.count) / double(b.count);
        fastest[b.row][b.scene] = std::min(fastest[b.row][b.scene], t);
    }
    PrintHeader();
    for (int r = 0; r < OPERATION_COUNT; r++)
        PrintRow(Operations[r].label, fastest[r]);
}

// Bytes and blocks in use in all of the process's heaps, the C library's
// included.
struct HeapUse {
    uint64_t bytes, blocks;
};

HeapUse HeapsInUse(void) {
    HANDLE heaps[64];
    DWORD count = std::min<DWORD>(GetProcessHeaps(64, heaps), 64);
    HeapUse use = {0, 0};
    for (DWORD h = 0; h < count; h++) {
        PROCESS_HEAP_ENTRY entry = {};
        if (!HeapLock(heaps[h])) continue;
        while (HeapWalk(heaps[h], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) use.bytes += entry.cbData, use.blocks++;
        HeapUnlock(heaps[h]);
    }
    return use;
}

struct Memory {
    HeapUse heap;
    uint64_t workingSet, privateBytes;
};

Memory ProcessMemory(void) {
    PROCESS_MEMORY_COUNTERS c = {};
    c.cb                      = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    return {HeapsInUse(), c.WorkingSetSize, c.PagefileUsage};
}

void PrintMemoryRow(const char *label, uint64_t before, uint64_t after) {
    printf("  %-22s %14llu %14llu %+10lld\n", label, (unsigned long long)before,
           (unsigned long long)after, (long long)(after - before));
}

// False when the module's own code allocated. With memory set, the run goes
// on to ten times its steps, and the process's memory after both is shown.
bool PrintAllocations(HMODULE module, long steps, bool memory) {
    Enter(Scenes[0]);
    Redirection r      = StartCounting(module);
    ImportTally before = CurrentImportTally();
    RunSteps(0, steps);
    ImportTally after = CurrentImportTally();
    StopCounting();
    printf("heap allocations in %ld frames and %ld clicks (%d areas in turn):\n", steps, steps,
           Panel.areaCount);
    printf("  module's own code               %llu (its entries: %s)\n",
           (unsigned long long)(after.module - before.module),
           r.entries.empty() ? "no allocation function" : r.entries.c_str());
    if (r.heapHooked) {
        printf("  inside SetEnvironmentVariableA  %llu\n",
               (unsigned long long)(after.write - before.write));
        printf("  inside GetEnvironmentVariableA  %llu\n",
               (unsigned long long)(after.read - before.read));
        printf("  elsewhere on the thread         %llu\n",
               (unsigned long long)(after.elsewhere - before.elsewhere));
    } else {
        printf("  inside the environment calls    not counted: the heap takes no hook here\n");
    }
    if (memory) {
        Memory first = ProcessMemory();
        RunSteps(steps, 9 * steps);
        Memory last = ProcessMemory();
        printf("process memory after %ld and after %ld frames and clicks:\n", steps, 10 * steps);
        PrintMemoryRow("heap bytes in use", first.heap.bytes, last.heap.bytes);
        PrintMemoryRow("heap blocks in use", first.heap.blocks, last.heap.blocks);
        PrintMemoryRow("working set, bytes", first.workingSet, last.workingSet);
        PrintMemoryRow("private bytes", first.privateBytes, last.privateBytes);
        bool same = last.heap.bytes == first.heap.bytes && last.heap.blocks == first.heap.blocks;
        printf("  goal, no growth in the heaps: %s\n", same ? "met" : "missed");
    }
    return after.module == before.module;
}

std::string ModuleBesideProgram(void) {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string p(path, length < sizeof path ? length : 0);
    size_t slash = p.find_last_of("\\/");
    return (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) +
           "TALVERN_ADF_Tuner.gau";
}

const char USAGE[] = "usage: adf_bench [--module=PATH] [--allocations-only] [--steps=N]\n";

} // namespace

int main(int argc, char **argv) {
    std::string path     = ModuleBesideProgram();
    bool allocationsOnly = false;
    long steps           = 1000000;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--allocations-only") == 0)
            allocationsOnly = true;
        else if (strncmp(argv[i], "--steps=", 8) == 0 && atol(argv[i] + 8) > 0)
            steps = atol(argv[i] + 8);
        else if (strncmp(argv[i], "--module=", 9) == 0)
            path = argv[i] + 9;
        else {
            fputs(USAGE, strcmp(argv[i], "--help") == 0 ? stdout : stderr);
            return strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) {
        fprintf(stderr, "adf_bench: %s: cannot load (error %lu)\n", path.c_str(), GetLastError());
        return 1;
    }
    auto linkage = reinterpret_cast<LinkageRecord *>(GetProcAddress(module, "Linkage"));
    auto imports = reinterpret_cast<ImportRecord *>(GetProcAddress(module, "ImportTable"));
    if (!linkage || !imports) {
        fprintf(stderr, "adf_bench: %s: no Linkage or ImportTable\n", path.c_str());
        return 1;
    }
    StartHost(linkage, imports);
    if (allocationsOnly) return PrintAllocations(module, steps, false) ? 0 : 1;
    if (!FindClickAreas(opArea)) return 1;

    printf("module: %s\n", path.c_str());
    PrintEnvironment();
    PrintTable();
    PrintRatio(RATIO_GOAL);
    bool clean = PrintAllocations(module, steps, true);
    PrintGrowth();
    return clean ? 0 : 1;
}
