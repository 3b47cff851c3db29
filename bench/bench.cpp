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
#include "panel/layout.h"
#include "process_environment.h"
#include "tuner/tuner.h"

namespace {

bool Enter(benchmark::State &state, const Scene &s) {
    if (Enter(s)) return true;
    char message[96];
    snprintf(message, sizeof message, "readouts [%s] [%s], not [%s] [%s]", ActiveText(),
             StandbyText(), s.activeText, s.standbyText);
    state.SkipWithError(message);
    return false;
}

void RunFrames(benchmark::State &state, const Scene &s, int) {
    if (!Enter(state, s)) return;
    for (auto _ : state)
        RunFrame();
}

void RunFloor(benchmark::State &state, const Scene &s, int) {
    Floor f = FloorOf(s);
    if (!FloorShowsScene(s, f)) {
        state.SkipWithError("the floor's texts are not the readouts'");
        return;
    }
    char active[TEXT_ROOM], standby[TEXT_ROOM];
    for (auto _ : state)
        FloorOnce(s, f, active, standby);
}

void RunSetenv(benchmark::State &state, const Scene &s, int) {
    for (auto _ : state)
        SaveText(s.saved);
}

void RunText(benchmark::State &state, bool extended, const ReadoutDigits &d) {
    char text[TEXT_ROOM];
    for (auto _ : state) {
        FormText(extended, d, text);
        Clobber();
    }
}

void RunActiveText(benchmark::State &state, const Scene &s, int) {
    Floor f = FloorOf(s);
    RunText(state, f.extended, f.active);
}

void RunStandbyText(benchmark::State &state, const Scene &s, int) {
    Floor f = FloorOf(s);
    RunText(state, f.extended, f.standby);
}

void RunTextCallback(benchmark::State &state, PanelElement *element) {
    double value = 0.5;
    for (auto _ : state) {
        value = element->textCallback(value);
        benchmark::DoNotOptimize(value);
    }
}

void RunActiveReadout(benchmark::State &state, const Scene &s, int) {
    if (Enter(state, s)) RunTextCallback(state, Panel.active);
}

void RunStandbyReadout(benchmark::State &state, const Scene &s, int) {
    if (Enter(state, s)) RunTextCallback(state, Panel.standby);
}

void RunKnobPicture(benchmark::State &state, const Scene &s, int) {
    if (!Enter(state, s)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(Panel.knob->pictureCallback(0));
}

// Clicks one area again and again, with no frame in between.
void RunClick(benchmark::State &state, const Scene &s, int area) {
    if (!Enter(state, s)) return;
    MouseRoutine routine = Panel.areas[area];
    for (auto _ : state)
        benchmark::DoNotOptimize(routine(0, 0));
}

struct Operation {
    const char *label;
    void (*run)(benchmark::State &, const Scene &, int area);
    MouseRoutine routine; // for a click: the routine whose area is clicked
};

const Operation Operations[] = {
    {"frame: update, generate, draw", RunFrames, nullptr},
    {"floor: setenv + both readout texts", RunFloor, nullptr},
    {"  setenv of the saved text", RunSetenv, nullptr},
    {"  FormatText, active readout text", RunActiveText, nullptr},
    {"  FormatText, standby readout text", RunStandbyText, nullptr},
    {"ActiveReadoutCallback", RunActiveReadout, nullptr},
    {"StandbyReadoutCallback", RunStandbyReadout, nullptr},
    {"KnobPictureCallback", RunKnobPicture, nullptr},
    {"SwapFrequencies", RunClick, SwapFrequencies},
    {"StandbyHundredsUp", RunClick, StandbyHundredsUp},
    {"StandbyTensUp", RunClick, StandbyTensUp},
    {"StandbyOnesUp", RunClick, StandbyOnesUp},
    {"StandbyHundredsDown", RunClick, StandbyHundredsDown},
    {"StandbyTensDown", RunClick, StandbyTensDown},
    {"StandbyOnesDown", RunClick, StandbyOnesDown},
    {"KnobClick", RunClick, KnobClick},
};
enum { OPERATION_COUNT = sizeof Operations / sizeof Operations[0] };

// The area of the host's list whose routine this is, or -1.
int AreaOf(MouseRoutine routine) {
    for (int i = 0; i < Panel.areaCount; i++)
        if (Panel.areas[i] == routine) return i;
    return -1;
}

std::string Key(int operation, int scene) {
    return std::to_string(operation) + "/" + Scenes[scene].name;
}

bool RegisterAll(void) {
    for (int op = 0; op < OPERATION_COUNT; op++) {
        const Operation &o = Operations[op];
        int area           = o.routine ? AreaOf(o.routine) : -1;
        if (o.routine && area < 0) {
            fprintf(stderr, "adf_bench: no click area calls %s\n", o.label);
            return false;
        }
        for (int sc = 0; sc < SCENE_COUNT; sc++) {
            auto run = [&o, sc, area](benchmark::State &s) { o.run(s, Scenes[sc], area); };
            benchmark::RegisterBenchmark(Key(op, sc).c_str(), run)
                ->ComputeStatistics("min", Fastest);
        }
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
