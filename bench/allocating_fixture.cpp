// A tiny gauge module that allocates where the gauge must not: every update
// through the C library, every click through KERNEL32's heap. The benchmark
// must count each of these calls as the module's own.
#include <stdlib.h>
#include <windows.h>

#include "abi/elements.h"
#include "abi/linkage.h"
#include "abi/mouse_areas.h"

extern "C" {
PANEL_EXPORT extern LinkageRecord Linkage;
PANEL_EXPORT extern ImportRecord ImportTable;
}

static void *volatile kept; // so that no allocation is optimized away

// Reads the table afresh on each call, because the pointer starts null and the host fills it in
// after the module loads. Query, Install, Initialize, Update, Generate, Draw and Kill all go
// through it, so none may run before then.
static PanelHost *Host(void) {
    return ImportTable.host;
}

// Declared ahead of its definition because the records refer to each other in a ring: each
// element's owner points here, and Gauge points back to the elements.
extern GaugeRecord Gauge;

static double PANEL_API KnobCallback(uint32_t) {
    return 0.0;
}

static double PANEL_API ReadoutCallback(double value) {
    return value;
}

static uint32_t PANEL_API Press(uint32_t, uint32_t) {
    // The block is freed through the volatile pointer, so a click makes one heap allocation and
    // leaves nothing in use.
    kept = HeapAlloc(GetProcessHeap(), 0, 16);
    HeapFree(GetProcessHeap(), 0, kept);
    return 0;
}

PanelElement Knob    = {.kind = ELEMENT_ICON, .owner = &Gauge, .pictureCallback = KnobCallback};
PanelElement Active  = {.kind = ELEMENT_TEXT, .owner = &Gauge, .textCallback = ReadoutCallback};
PanelElement Standby = {.kind = ELEMENT_TEXT, .owner = &Gauge, .textCallback = ReadoutCallback};

// The order counts: the benchmark's host takes the first text element in the tree as the active
// readout and the second as standby.
static PanelElement *Children[] = {&Knob, &Active, &Standby, nullptr};
static PanelElement Background  = {
     .kind = ELEMENT_STATIC_PICTURE, .owner = &Gauge, .children = Children};
static PanelElement *Elements[] = {&Background, nullptr};

static MouseArea Areas[] = {
    {.kind = AREA_OPEN},
    {.kind = AREA_CLICK, .width = 340, .height = 71, .routine = Press},
    {.kind = AREA_CLOSE},
    {.kind = AREA_END},
};

static uint32_t PANEL_API Query(void) {
    return Host()->QueryElements(&Background);
}

static void PANEL_API Install(uint32_t value) {
    Host()->InstallElements(&Background, value);
    Host()->InstallMouseAreas(Areas, &Gauge, nullptr);
}

static void PANEL_API Initialize(void) {
    Host()->InitializeElements(&Background);
}

static void PANEL_API Update(void) {
    // Comes before the host call, so 1000 updates make 1000 malloc calls whatever the host does
    // with the elements.
    kept = malloc(16);
    free(kept);
    Host()->UpdateElements(&Background);
}

static void PANEL_API Generate(uint32_t value) {
    Host()->GenerateElements(&Background, value);
}

static void PANEL_API Draw(void) {
    Host()->DrawElements(&Background);
}

static void PANEL_API Kill(void) {
    Host()->KillElements(&Background);
}

static void PANEL_API Nothing(void) {}

GaugeRecord Gauge = {
    .version    = GAUGE_HEADER_VERSION,
    .name       = "allocating fixture",
    .elements   = Elements,
    .query      = Query,
    .install    = Install,
    .initialize = Initialize,
    .update     = Update,
    .generate   = Generate,
    .draw       = Draw,
    .kill       = Kill,
    .width      = 340,
};

LinkageRecord Linkage = {
    .moduleId = LINKAGE_MODULE_ID, .init = Nothing, .deinit = Nothing, .gauges = {&Gauge, nullptr}};
// The host pointer is left out here and so starts null.
ImportRecord ImportTable = {.tableId = IMPORT_TABLE_ID};
