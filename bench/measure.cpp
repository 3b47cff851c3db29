/*
 * Puts the gauge into a fixed scene, times blocks of its frames against blocks of the floor, and
 * prints the results as table rows. MeasureRatio is the core: it enters the scene, checks that the
 * floor forms the same texts, sizes a block and then alternates the two; PrintRatio and
 * PrintGrowth call it and print a dash where it gives no figure. Sim, Panel and the process
 * environment are shared global state, so a scene must be entered again after anything that
 * changes them.
 */
#include "measure.h"

#include <algorithm>
#include <stdio.h>
#include <string.h>
#include <vector>

#include "bench_host.h"
#include "process_environment.h"
#include "tuner/text.h"

const Scene Scenes[SCENE_COUNT] = {
    {"Standard", 0.0, 0x357, 0x000, "04560", " 357  ", " 456  "},
    {"Extended", 1.0, 0x234, 0x105, "13579", "1234.5", "1357.9"},
};

bool Enter(const Scene &s) {
    // Assigning the whole of Sim also resets the members not named here, lastEvent among them, so
    // nothing from an earlier scene or click carries over.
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

// Each hexadecimal digit of the scene's numbers is one decimal digit of the readout. In Extended,
// 0x234 gives 2, 3 and 4, and 0x105 gives the thousands 1 from its top digit and the tenths 5 from
// its lowest: 1234.5. The saved text holds its digits from thousands to tenths, so "13579" is
// 1357.9.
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
void FormText(bool extended, const ReadoutDigits &d, char *text) {
    // Both branches give six characters when each digit is 0 to 9, which with the terminator
    // exactly fills TEXT_ROOM. Standard leaves the thousands and tenths out.
    if (!extended)
        FormatText(text, TEXT_ROOM, "%s%d%d%d%s%s", " ", d.hundreds, d.tens, d.ones, " ", " ");
    else
        FormatText(text, TEXT_ROOM, "%d%d%d%d%s%d", d.thousands, d.hundreds, d.tens, d.ones, ".",
                   d.tenths);
}

void FloorOnce(const Scene &s, const Floor &f, char *active, char *standby) {
    SaveText(s.saved);
    FormText(f.extended, f.active, active);
    FormText(f.extended, f.standby, standby);
    // The timing loops never read the two texts; this keeps the compiler from treating the writes
    // to them as dead.
    Clobber();
}

bool FloorShowsScene(const Scene &s, const Floor &f) {
    char active[TEXT_ROOM], standby[TEXT_ROOM];
    FloorOnce(s, f, active, standby);
    return strcmp(active, s.activeText) == 0 && strcmp(standby, s.standbyText) == 0;
}

// The vector must not be empty, since the iterator is dereferenced unchecked.
double Fastest(const std::vector<double> &v) {
    return *std::min_element(v.begin(), v.end());
}

namespace {

// Takes a copy, so sorting leaves the caller's rounds in order. It needs at least one value; an
// odd count, such as the 301 and 101 rounds used below, has a true middle.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Frames in a block of about half a millisecond, at most a thousand: short
// enough that frames and floors meet the machine alike, long enough that
// reading the clock costs nothing.
int BlockFor(void) {
    const int probe = 100;
    double start    = Nanoseconds();
    for (int i = 0; i < probe; i++)
        RunFrame();
    double perFrame = (Nanoseconds() - start) / probe;
    // Frames of 2000 ns give blocks of 250; at 100 ns the 5000 is cut to 1000, and at 100000 ns
    // the 5 is raised to 10.
    return std::clamp(int(5e5 / perFrame), 10, 1000);
}

} // namespace

// Frames and floors in alternating blocks, so that a machine whose speed
// drifts (a shared or a virtual one) slows both alike: each round gives a
// ratio, and the median round's is reported.
bool MeasureRatio(const Scene &s, int rounds, Ratio &result) {
    Floor f = FloorOf(s);
    // The scene comes first, so that BlockFor probes frames of the scene to be timed. On failure
    // result is left untouched.
    if (!Enter(s) || !FloorShowsScene(s, f)) return false;
    int block = BlockFor();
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
    // The three figures may come from different rounds, so frame divided by floor need not equal
    // value.
    result = {Median(ratios), Fastest(frames), Fastest(floors)};
    return true;
}

const char *const ROW = "%-40s";

void PrintHeader(void) {
    printf(ROW, "operation, ns/op");
    for (const Scene &s : Scenes)
        printf(" %12s", s.name);
    printf("\n");
}

void PrintRow(const char *label, const double nanoseconds[SCENE_COUNT]) {
    printf(ROW, label);
    for (int sc = 0; sc < SCENE_COUNT; sc++) {
        if (nanoseconds[sc] < 0)
            printf(" %12s", "-");
        else
            printf(" %12.1f", nanoseconds[sc]);
    }
    printf("\n");
}

void PrintRatio(double goal) {
    Ratio r[SCENE_COUNT];
    bool measured[SCENE_COUNT];
    // A scene that fails leaves its r[sc] unset, so the loops below ask measured[sc] before they
    // read it.
    for (int sc = 0; sc < SCENE_COUNT; sc++)
        measured[sc] = MeasureRatio(Scenes[sc], 301, r[sc]);
    printf(ROW, "frame / floor, interleaved");
    for (int sc = 0; sc < SCENE_COUNT; sc++) {
        if (measured[sc])
            printf(" %12.2f", r[sc].value);
        else
            printf(" %12s", "-");
    }
    printf("\n");
    for (int sc = 0; sc < SCENE_COUNT; sc++)
        if (measured[sc])
            printf("  %s: frame %.1f ns, floor %.1f ns in the fastest round\n", Scenes[sc].name,
                   r[sc].frame, r[sc].floor);
    if (goal <= 0) return;
    printf("  goal, frame within %.2f x floor:", goal);
    for (int sc = 0; sc < SCENE_COUNT; sc++)
        printf("%s %s in %s", sc ? "," : "",
               !measured[sc]         ? "not measured"
               : r[sc].value <= goal ? "met"
                                     : "missed",
               Scenes[sc].name);
    printf("\n");
}

void RunSteps(long first, long count) {
    for (long i = first; i < first + count; i++) {
        // The phase follows from the step's absolute number, so a run split over several calls
        // goes through the same sequence. Step 3000 starts phase 3, Extended with gateA at 0; step
        // 4000 returns to Standard with gateA at 1.
        if (i % 1000 == 0) {
            long phase   = i / 1000;
            Sim.extended = phase % 2 ? 1.0 : 0.0;
            Sim.gateA    = phase % 4 == 3 ? 0.0 : 1.0;
            // The gauge is killed before its module is deinitialized, and the module is
            // initialized before the gauge is installed again.
            Panel.gauge->query();
            Panel.gauge->kill();
            Panel.linkage->deinit();
            Panel.linkage->init();
            Panel.gauge->install(0);
            Panel.gauge->initialize();
        }
        // The test also keeps the remainder from dividing by zero when there are no areas.
        if (Panel.areaCount > 0) Panel.areas[i % Panel.areaCount](0, 0);
        RunFrame();
    }
}

void PrintEnvironment(void) {
    // The scene's frames save the standby digits, so the gauge's variable exists when the count is
    // taken.
    Enter(Scenes[0]);
    printf("environment: %d variables, the gauge's included\n\n", EnvironmentSize());
}

namespace {

// A variable of typical size: a 16-character name and a 32-character value.
void AddVariable(int n) {
    char name[32];
    snprintf(name, sizeof name, "BENCH_EXTRA_%04d", n);
    SetVariable(name, "a value of thirty-two characters");
}

void RemoveVariable(int n) {
    char name[32];
    snprintf(name, sizeof name, "BENCH_EXTRA_%04d", n);
    SetVariable(name, nullptr);
}

} // namespace

// The gauge's variable comes after the others, as in a process that held
// its environment before it loaded the gauge: every write then looks past
// all of them.
void PrintGrowth(void) {
    // The sizes must ascend: added carries over from one to the next, so 200 adds only 150 to the
    // 50 already there.
    const int sizes[] = {0, 50, 200, 1000};
    printf("growth with the environment, 101 interleaved rounds: ns per frame and per floor in\n"
           "the fastest round, frame / floor in the median round:\n");
    // A scene's three columns take 3 + 9 + 1 + 9 + 1 + 6 = 29 characters, hence the padding that
    // sets the second name over its own columns.
    printf("%20s%-29s%s\n", "", Scenes[0].name, Scenes[1].name);
    printf("%5s %10s", "extra", "variables");
    for (int sc = 0; sc < SCENE_COUNT; sc++)
        printf("   %9s %9s %6s", "frame", "floor", "ratio");
    printf("\n");
    int added = 0;
    for (int size : sizes) {
        for (; added < size; added++)
            AddVariable(added);
        // Overwriting would keep the variable's old place; once removed, it is created anew by the
        // next save, after the extras.
        SetVariable(STANDBY_VARIABLE, nullptr);
        Ratio r[SCENE_COUNT];
        bool measured[SCENE_COUNT];
        for (int sc = 0; sc < SCENE_COUNT; sc++)
            measured[sc] = MeasureRatio(Scenes[sc], 101, r[sc]);
        printf("%5d %10d", size, EnvironmentSize());
        for (int sc = 0; sc < SCENE_COUNT; sc++) {
            if (measured[sc])
                printf("   %9.1f %9.1f %6.2f", r[sc].frame, r[sc].floor, r[sc].value);
            else
                printf("   %9s %9s %6s", "-", "-", "-");
        }
        printf("\n");
    }
    while (added > 0)
        RemoveVariable(--added);
}
