// What one host frame and one click cost the gauge, set beside the work that
// a frame cannot avoid, and how many heap allocations they make.
//
// A frame is run as a host runs it: update, generate(0), draw through the
// GaugeHeader that Linkage names, with the host's table in ImportTable; the
// module is linked in as the same objects that make TALVERN_ADF_Tuner.so.
// The floor is what no frame can avoid: the environment write of the saved
// text (setenv, as the module calls it) and forming both readout texts (the
// module's FormatText, with the readout callbacks' formats and arguments).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <time.h>
#include <vector>

#include "allocation_count.h"
#include "bench_host.h"
#include "panel/layout.h"
#include "tuner/text.h"
#include "tuner/tuner.h"

namespace {

enum { TEXT_ROOM = 7 };

struct Digits {
    int thousands, hundreds, tens, ones, tenths;
};

// A state of the simulator and the gauge, and what the readouts show in it.
// Each mode takes its longest path: Extended with a thousands digit in both
// readouts.
struct Scene {
    const char *name;
    double extended;
    uint32_t active;
    uint32_t extension;
    const char *saved; // the standby digits; every update writes this text
    const char *activeText;
    const char *standbyText;
};

const Scene Scenes[] = {
    {"Standard", 0.0, 0x357, 0x000, "04560", " 357  ", " 456  "},
    {"Extended", 1.0, 0x234, 0x105, "13579", "1234.5", "1357.9"},
};
enum { SCENE_COUNT = sizeof Scenes / sizeof Scenes[0] };

// Sets the scene up through the host and runs the two frames after which
// the readouts show it: the first fetches the gates, the second the mode.
bool Enter(const Scene &s) {
    Sim = {.active    = s.active,
           .extension = s.extension,
           .extended  = s.extended,
           .knob      = 0.0,
           .gateA     = 1.0,
           .gateB     = 1.0};
    RestoreFrom(s.saved);
    RunFrame();
    RunFrame();
    return strcmp(ActiveText(), s.activeText) == 0 && strcmp(StandbyText(), s.standbyText) == 0;
}

bool Enter(benchmark::State &state, const Scene &s) {
    if (Enter(s)) return true;
    char message[96];
    snprintf(message, sizeof message, "readouts [%s] [%s], not [%s] [%s]", ActiveText(),
             StandbyText(), s.activeText, s.standbyText);
    state.SkipWithError(message);
    return false;
}

// The digits that the two readout callbacks format in a scene.
struct Floor {
    bool extended;
    Digits active;
    Digits standby;
};

Floor FloorOf(const Scene &s) {
    auto nibble   = [](uint32_t v, int shift) { return int((v >> shift) & 0xF); };
    const char *d = s.saved;
    return {
        .extended = s.extended != 0.0,
        .active   = {nibble(s.extension, 8), nibble(s.active, 8), nibble(s.active, 4),
                     nibble(s.active, 0), nibble(s.extension, 0)},
        .standby  = {d[0] - '0', d[1] - '0', d[2] - '0', d[3] - '0', d[4] - '0'},
    };
}

// Standard, and Extended with a thousands digit, as the callbacks form them.
void FormText(bool extended, const Digits &d, char *text) {
    if (!extended)
        FormatText(text, TEXT_ROOM, "%s%d%d%d%s%s", " ", d.hundreds, d.tens, d.ones, " ", " ");
    else
        FormatText(text, TEXT_ROOM, "%d%d%d%d%s%d", d.thousands, d.hundreds, d.tens, d.ones, ".",
                   d.tenths);
}

void FloorOnce(const Scene &s, const Floor &f, char *active, char *standby) {
    setenv(STANDBY_VARIABLE, s.saved, 1);
    FormText(f.extended, f.active, active);
    FormText(f.extended, f.standby, standby);
    benchmark::ClobberMemory();
}

// The floor forms exactly the texts that the readouts show.
bool FloorShowsScene(const Scene &s, const Floor &f) {
    char active[TEXT_ROOM], standby[TEXT_ROOM];
    FloorOnce(s, f, active, standby);
    return strcmp(active, s.activeText) == 0 && strcmp(standby, s.standbyText) == 0;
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
        setenv(STANDBY_VARIABLE, s.saved, 1);
}

void RunText(benchmark::State &state, bool extended, const Digits &d) {
    char text[TEXT_ROOM];
    for (auto _ : state) {
        FormText(extended, d, text);
        benchmark::ClobberMemory();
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

double Fastest(const std::vector<double> &v) {
    return *std::min_element(v.begin(), v.end());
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

double Nanoseconds(void) {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

struct Ratio {
    double value; // the median round's frame / floor
    double frame; // the fastest round's, ns per frame
    double floor; // the fastest round's, ns per floor
};

// Frames and floors in alternating blocks of a few hundred microseconds, so
// that a machine whose speed drifts (a shared or a virtual one) slows both
// alike: each round gives a ratio, and the median round's is reported.
bool MeasureRatio(const Scene &s, Ratio &result) {
    const int rounds = 301, block = 1000;
    Floor f = FloorOf(s);
    if (!Enter(s) || !FloorShowsScene(s, f)) return false;
    char active[TEXT_ROOM], standby[TEXT_ROOM];
    std::vector<double> frames, floors, ratios;
    for (int round = 0; round < rounds; round++) {
        double start = Nanoseconds();
        for (int i = 0; i < block; i++)
            RunFrame();
        double middle = Nanoseconds();
        for (int i = 0; i < block; i++)
            FloorOnce(s, f, active, standby);
        double end = Nanoseconds();
        frames.push_back((middle - start) / block);
        floors.push_back((end - middle) / block);
        ratios.push_back((middle - start) / (end - middle));
    }
    std::sort(ratios.begin(), ratios.end());
    result = {ratios[ratios.size() / 2], Fastest(frames), Fastest(floors)};
    return true;
}

const char *const ROW     = "%-38s";
const char *const NUMBER  = " %12.1f";
const char *const MISSING = " %12s";

void PrintTable(const Collector &c) {
    printf("%-38s %12s %12s\n", "operation, ns/op", Scenes[0].name, Scenes[1].name);
    for (int op = 0; op < OPERATION_COUNT; op++) {
        printf(ROW, Operations[op].label);
        for (int sc = 0; sc < SCENE_COUNT; sc++) {
            auto found = c.nanoseconds.find(Key(op, sc));
            if (found == c.nanoseconds.end())
                printf(MISSING, "-");
            else
                printf(NUMBER, found->second);
        }
        printf("\n");
    }
}

void PrintRatio(void) {
    Ratio r[SCENE_COUNT];
    bool measured[SCENE_COUNT];
    for (int sc = 0; sc < SCENE_COUNT; sc++)
        measured[sc] = MeasureRatio(Scenes[sc], r[sc]);
    printf(ROW, "frame / floor, interleaved");
    for (int sc = 0; sc < SCENE_COUNT; sc++) {
        if (measured[sc])
            printf(" %12.2f", r[sc].value);
        else
            printf(MISSING, "-");
    }
    printf("\n");
    for (int sc = 0; sc < SCENE_COUNT; sc++)
        if (measured[sc])
            printf("  %s: frame %.1f ns, floor %.1f ns in the fastest round\n", Scenes[sc].name,
                   r[sc].frame, r[sc].floor);
}

// Every area's routine in turn with a frame after each click; every
// thousand steps the mode changes, the display is blanked for one step in
// four, and the gauge is queried, killed, installed and initialized again,
// so that every routine and every path runs.
AllocationTally CountAllocations(long steps) {
    Enter(Scenes[0]);
    AllocationTally before = CurrentTally();
    for (long i = 0; i < steps; i++) {
        if (i % 1000 == 0) {
            long phase   = i / 1000;
            Sim.extended = phase % 2 ? 1.0 : 0.0;
            Sim.gateA    = phase % 4 == 3 ? 0.0 : 1.0;
            Panel.gauge->query();
            Panel.gauge->kill();
            Linkage.deinit();
            Linkage.init();
            Panel.gauge->install(0);
            Panel.gauge->initialize();
        }
        Panel.areas[i % Panel.areaCount](0, 0);
        RunFrame();
    }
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

    StartHost();
    if (profile > 0) {
        Profile(profile);
        return 0;
    }
    if (!allocationsOnly) {
        if (!RegisterAll()) return 1;
        Collector collector;
        benchmark::RunSpecifiedBenchmarks(&collector);
        PrintTable(collector);
        PrintRatio();
    }
    return PrintAllocations(steps) ? 0 : 1;
}
