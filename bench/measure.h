// What both benchmarks measure the same way, whether the gauge is linked in
// or loaded from the module file: the scenes, the floor that no frame can
// avoid, frame against floor in interleaved rounds, the run of clicks and
// frames that every routine takes part in, and how the frame and the floor
// grow with the process environment.
#ifndef BENCH_MEASURE_H
#define BENCH_MEASURE_H

#include <stdint.h>
#include <vector>

enum { TEXT_ROOM = 7 };

struct ReadoutDigits {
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

enum { SCENE_COUNT = 2 };
extern const Scene Scenes[SCENE_COUNT];

// Sets the scene up through the host and runs the two frames after which
// the readouts show it: the first fetches the gates, the second the mode.
bool Enter(const Scene &s);

// The digits that the two readout callbacks format in a scene.
struct Floor {
    bool extended;
    ReadoutDigits active;
    ReadoutDigits standby;
};

Floor FloorOf(const Scene &s);

// A readout text as the callbacks form it, with the module's formatter.
void FormText(bool extended, const ReadoutDigits &d, char *text);

// The environment write of the saved text, as the module makes it, and
// both readout texts.
void FloorOnce(const Scene &s, const Floor &f, char *active, char *standby);

// The floor forms exactly the texts that the readouts show.
bool FloorShowsScene(const Scene &s, const Floor &f);

// A monotonic clock.
double Nanoseconds(void);

// Where the compiler must assume that memory has been read and written.
inline void Clobber(void) {
    asm volatile("" : : : "memory");
}

// The least of some timings: time that noise adds is never taken away.
double Fastest(const std::vector<double> &v);

struct Ratio {
    double value; // the median round's frame / floor
    double frame; // the fastest round's, ns per frame
    double floor; // the fastest round's, ns per floor
};

bool MeasureRatio(const Scene &s, int rounds, Ratio &result);

// The table's layout: an operation and its figure in each scene, a
// negative figure where there is none.
void PrintHeader(void);
void PrintRow(const char *label, const double nanoseconds[SCENE_COUNT]);
// With a goal above 0, says in which scenes the ratio meets it.
void PrintRatio(double goal);

// Steps first to first + count - 1 of a run that clicks every area in turn
// with a frame after each click; every thousand steps the mode changes, the
// display is blanked for one step in four, and the gauge is queried,
// killed, installed and initialized again, so that every routine and every
// path runs.
void RunSteps(long first, long count);

// How many variables the process holds, the gauge's among them: the
// environment write scans them all, so their number moves the floor.
void PrintEnvironment(void);

// Frame and floor as other code of the process adds variables.
void PrintGrowth(void);

#endif
