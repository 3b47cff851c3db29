// What one host frame and one click cost the gauge, set beside the work that
// a frame cannot avoid, how many heap allocations they make, and how frame
// and floor grow with the process environment.
//
// A frame is run as a host runs it: update, generate(0), draw through the
// GaugeHeader that Linkage names, with the host's table in ImportTable; the
// module is linked in as the same objects that make TALVERN_ADF_Tuner.so.
// The floor is what no frame can avoid: the environment write of the saved
// text (setenv, as the module calls it) and forming both readout texts (the
// module's FormatText, with the readout callbacks' formats and arguments).
#include <benchmark/benchmark.h>

#include <map>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "bench_host.h"
#include "measure.h"
#include "operations.h"
#include "process_environment.h"

// The module's exports, linked in.
extern "C" {
extern LinkageRecord Linkage;
extern ImportRecord ImportTable;
}

namespace {

// Times an operation with Google Benchmark's own loop.
struct StateTimer {
    benchmark::State &state;

    template <typename Body> void Time(Body body) {
        for (auto _ : state)
            body();
    }
    template <typename T> void Keep(T &value) { benchmark::DoNotOptimize(value); }
    template <typename T> void Keep(const T &value) { benchmark::DoNotOptimize(value); }
    void Skip(const char *why) { state.SkipWithError(why); }
};

std::string Key(int operation, int scene) {
    return std::to_string(operation) + "/" + Scenes[scene].name;
}

bool RegisterAll(void) {
    int area[OPERATION_COUNT];
    if (!FindClickAreas(area)) return false;
    for (int op = 0; op < OPERATION_COUNT; op++)
        for (int sc = 0; sc < SCENE_COUNT; sc++) {
            auto run = [op, sc, a = area[op]](benchmark::State &state) {
                StateTimer t{state};
                TimeOperation(t, Operations[op], Scenes[sc], a);
            };
            benchmark::RegisterBenchmark(Key(op, sc).c_str(), run)
                ->ComputeStatistics("min", Fastest);
        }
    return true;
}

// Keeps the fastest of each benchmark's repetitions (time that noise adds
// is never taken away), or its one run when there are no repetitions.
class Collector : public benchmark::BenchmarkReporter {
  public:
    std::map<std::string, double> nanoseconds;

    bool ReportContext(const Context &) override { return true; }

    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.error_occurred) {
                fprintf(stderr, "adf_bench: %s: %s\n", run.benchmark_name().c_str(),
                        run.error_message.c_str());
                continue;
            }
            std::string key = run.run_name.function_name;
            bool fastest    = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            bool single     = run.run_type == Run::RT_Iteration && !aggregated.count(key);
            if (fastest || single)
                nanoseconds[key] = run.GetAdjustedCPUTime() * NanosecondsPer(run.time_unit);
            if (fastest) aggregated[key] = true;
        }
    }

  private:
    std::map<std::string, bool> aggregated;

    static double NanosecondsPer(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1.0;
        }
    }
};

void PrintTable(const Collector &c) {
    PrintHeader();
    for (int op = 0; op < OPERATION_COUNT; op++) {
        double nanoseconds[SCENE_COUNT];
        for (int sc = 0; sc < SCENE_COUNT; sc++) {
            auto found      = c.nanoseconds.find(Key(op, sc));
            nanoseconds[sc] = found == c.nanoseconds.end() ? -1.0 : found->second;
        }
        PrintRow(Operations[op].label, nanoseconds);
    }
}

AllocationTally CountAllocations(long steps) {
    Enter(Scenes[0]);
    AllocationTally before = CurrentTally();
    RunSteps(0, steps);
    AllocationTally after = CurrentTally();
    return {after.outside - before.outside, after.setenv - before.setenv};
}

// False when the module's own code allocated.
bool PrintAllocations(long steps) {
    if (!AllocationsCounted()) {
        printf("heap allocations: not counted in this build\n");
        return true;
    }
    AllocationTally t = CountAllocations(steps);
    printf("heap allocations in %ld frames and %ld clicks (%d areas in turn):\n", steps, steps,
           Panel.areaCount);
    printf("  module's own code  %llu\n", (unsigned long long)t.outside);
    printf("  inside setenv      %llu\n", (unsigned long long)t.setenv);
    return t.outside == 0;
}

// Frames, then floors, and nothing else: a run for valgrind --tool=callgrind,
// whose instruction counts per call show where a frame's time goes.
void Profile(long count) {
    for (const Scene &s : Scenes) {
        Floor f = FloorOf(s);
        if (!Enter(s)) return;
        for (long i = 0; i < count; i++)
            RunFrame();
        char active[TEXT_ROOM], standby[TEXT_ROOM];
        for (long i = 0; i < count; i++)
            FloorOnce(s, f, active, standby);
    }
}

const char USAGE[] = "usage: adf_bench [--allocations-only] [--steps=N] [--profile=N] "
                     "[benchmark flags]\n";

} // namespace

int main(int argc, char **argv) {
    // Short repetitions in random order, so that every row meets the
    // machine in each of its moods; later flags override these.
    static char repetitions[] = "--benchmark_repetitions=50";
    static char minTime[]     = "--benchmark_min_time=0.005";
    static char interleave[]  = "--benchmark_enable_random_interleaving=true";
    static char onlyFastest[] = "--benchmark_report_aggregates_only=true";
    std::vector<char *> args  = {argv[0], repetitions, minTime, interleave, onlyFastest};
    bool allocationsOnly      = false;
    long steps = 1000000, profile = 0;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--allocations-only") == 0)
            allocationsOnly = true;
        else if (strncmp(argv[i], "--steps=", 8) == 0)
            steps = atol(argv[i] + 8);
        else if (strncmp(argv[i], "--profile=", 10) == 0)
            profile = atol(argv[i] + 10);
        else if (strcmp(argv[i], "--help") == 0) {
            fputs(USAGE, stdout);
            return 0;
        } else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

    StartHost(&Linkage, &ImportTable);
    if (profile > 0) {
        Profile(profile);
        return 0;
    }
    if (allocationsOnly) return PrintAllocations(steps) ? 0 : 1;
    if (!RegisterAll()) return 1;
    PrintEnvironment();
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    PrintTable(collector);
    PrintRatio(0.0);
    bool clean = PrintAllocations(steps);
    PrintGrowth();
    return clean ? 0 : 1;
}
