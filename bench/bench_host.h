// A minimal panel host for measuring the gauge: it keeps the simulator's six
// variables, gives the readouts their buffers, refreshes the elements in tree
// order inside UpdateElements, applies the events that set the active
// frequency and toggle the knob, and does nothing else. Generate and draw
// cost it nothing, so a frame measures the gauge's own work. It reaches the
// gauge only through the exported Linkage and ImportTable, whether linked in
// or loaded from the module file.
#ifndef BENCH_HOST_H
#define BENCH_HOST_H

#include "abi/elements.h"
#include "abi/events.h"
#include "abi/linkage.h"
#include "abi/mouse_areas.h"

enum { AREA_ROUTINE_MAX = 16 };

// The simulator's values behind the six variables.
struct Simulator {
    uint32_t active;
    uint32_t extension;
    double extended;
    double knob;
    double gateA;
    double gateB;
    uint32_t lastEvent; // the last event the gauge sent
};

struct BenchPanel {
    LinkageRecord *linkage;
    GaugeRecord *gauge;
    PanelElement *knob;                   // the picture element with a callback
    PanelElement *active;                 // the first text element in the tree
    PanelElement *standby;                // the second
    MouseRoutine areas[AREA_ROUTINE_MAX]; // click areas in list order
    int areaCount;
};

extern Simulator Sim;
extern BenchPanel Panel;

// Starts the gauge as gauge-host does: the table into ImportTable, the
// simulator's start values, install(0), initialize.
void StartHost(LinkageRecord *linkage, ImportRecord *imports);

// The standby digits from a saved text of five digits, through the
// environment and the gauge's initialize routine.
void RestoreFrom(const char *saved);

// update, generate(0), draw.
inline void RunFrame(void) {
    Panel.gauge->update();
    Panel.gauge->generate(0);
    Panel.gauge->draw();
}

// What the readout buffers hold now.
const char *ActiveText(void);
const char *StandbyText(void);

#endif
