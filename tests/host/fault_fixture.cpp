// A tiny gauge module that breaks one of the host's rules on request, for
// gauge-host's fault tests. It is built from the binary interface alone. It
// takes its order from the saved standby variable, which gauge-host's
// `env set` writes, at the moment the rule is at stake (for its records'
// addresses and values, when it is loaded); with no order it behaves.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "abi/elements.h"
#include "abi/linkage.h"
#include "abi/mouse_areas.h"
#include "tuner/saved_standby.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <stdlib.h>
#include <unistd.h>
#endif

extern "C" {
PANEL_EXPORT extern LinkageRecord Linkage;
PANEL_EXPORT extern ImportRecord ImportTable;
}

static bool Ordered(const char *fault) {
    char order[32] = "";
#if defined(_WIN32)
    DWORD n = GetEnvironmentVariableA(STANDBY_VARIABLE, order, sizeof order);
    if (n >= sizeof order) return false;
#else
    const char *text = getenv(STANDBY_VARIABLE);
    if (!text || strlen(text) >= sizeof order) return false;
    strcpy(order, text);
#endif
    return strcmp(order, fault) == 0;
}

typedef void(PANEL_API *Routine)(void);

// Nothing of the module: no host may follow it.
static const uintptr_t BOGUS = 0x1234;

// A routine that lies in another library.
static Routine Elsewhere(void) {
#if defined(_WIN32)
    return reinterpret_cast<Routine>(GetTickCount);
#else
    return reinterpret_cast<Routine>(getpid);
#endif
}

static PanelHost *Host(void) {
    return ImportTable.host;
}

extern GaugeRecord Gauge;
extern PanelElement Background;
extern PanelElement Readout;

static PanelVariable Active = {.id = 16};
static PanelVariable Stray  = {.id = 99};

static double PANEL_API KnobCallback(uint32_t) {
    return Ordered("knob") ? 0.5 : 0.0;
}

// The host's guard bytes after a text's terminator.
enum { GUARD_BYTES = 16 };

static double PANEL_API ReadoutCallback(double value) {
    if (Ordered("overflow")) {
        memcpy(Readout.buffer, "123456789", 10); // three characters and a terminator too many
    } else if (Ordered("unterminated")) {
        memcpy(Readout.buffer, "1234567", 7); // the terminator's byte taken by a seventh
    } else {
        memcpy(Readout.buffer, "  42  ", 7);
    }
    if (Ordered("guard-end")) Readout.buffer[6 + GUARD_BYTES] = 'x'; // the last guard byte
    return Ordered("value") ? value + 1.0 : value;
}

static uint32_t PANEL_API Press(uint32_t, uint32_t) {
    return Ordered("mouse") ? 1 : 0;
}

static TextSettings Settings = {
    .width = 84, .height = 33, .textColour = 0x000000FF, .backgroundColour = 0, .length = 6};

PanelElement Knob = {
    .kind            = ELEMENT_ICON,
    .bitmap          = 8192,
    .x               = 244,
    .y               = 41,
    .owner           = &Gauge,
    .pictureCallback = KnobCallback,
    .pictureCount    = 2,
};

PanelElement Readout = {
    .kind         = ELEMENT_TEXT,
    .bitmap       = -1,
    .x            = 42,
    .y            = 7,
    .owner        = &Gauge,
    .textCallback = ReadoutCallback,
    .text         = &Settings,
};

static PanelElement *Children[] = {&Knob, &Readout, nullptr};

PanelElement Background = {
    .kind = ELEMENT_STATIC_PICTURE, .bitmap = 4096, .owner = &Gauge, .children = Children};

static PanelElement *Elements[] = {&Background, nullptr};

// An element the host cannot write its picture into: read-only once loaded.
static const PanelElement Frozen = {
    .kind = ELEMENT_STATIC_PICTURE, .bitmap = 4096, .owner = &Gauge, .children = Children};

static MouseArea Areas[] = {
    {.kind = AREA_OPEN, .cursor = -1},
    {.kind = AREA_CLICK, .x = 0, .y = 0, .width = 340, .height = 71, .routine = Press},
    {.kind = AREA_CLOSE, .cursor = -1},
    {.kind = AREA_END, .cursor = -1},
};
static MouseArea OtherAreas[4];
// One record more than the host takes of a list.
static MouseArea ManyAreas[257];
static GaugeRecord OtherGauge;

// The module's last bytes, placed there by the fixture's linker script: a
// list whose entries never end, read as element pointers or as mouse areas.
static const uintptr_t NEVER_ENDS                             = ~uintptr_t(0);
__attribute__((section(".tail"))) const uintptr_t Unended[16] = {
    NEVER_ENDS, NEVER_ENDS, NEVER_ENDS, NEVER_ENDS, NEVER_ENDS, NEVER_ENDS, NEVER_ENDS, NEVER_ENDS,
    NEVER_ENDS, NEVER_ENDS, NEVER_ENDS, NEVER_ENDS, NEVER_ENDS, NEVER_ENDS, NEVER_ENDS, NEVER_ENDS};

static uint32_t PANEL_API Query(void) {
    return Host()->QueryElements(Ordered("query-element") ? &Readout : &Background);
}

static void PANEL_API Install(uint32_t value) {
    Host()->InstallElements(&Background, value);
    Host()->RegisterVariable(Ordered("register") ? &Stray : &Active);
    char *picture    = static_cast<char *>(Background.picture);
    MouseArea *areas = Ordered("areas-unended")
                           ? reinterpret_cast<MouseArea *>(const_cast<uintptr_t *>(Unended))
                       : Ordered("areas-many") ? ManyAreas
                                               : Areas;
    Host()->InstallMouseAreas(areas, Ordered("areas-gauge") ? &OtherGauge : &Gauge,
                              Ordered("picture") ? picture : picture + 4);
    Host()->AttachMouseAreas(Areas, &Gauge);
}

static void PANEL_API Initialize(void) {
    Host()->InitializeElements(Ordered("initialize-element") ? &Readout : &Background);
}

static void PANEL_API Update(void) {
    if (Ordered("draw-routine")) Gauge.draw = reinterpret_cast<Routine>(BOGUS);
    if (Ordered("callback")) Knob.pictureCallback = reinterpret_cast<PictureCallback>(Elsewhere());
    if (Ordered("area-routine")) Areas[1].routine = reinterpret_cast<MouseRoutine>(BOGUS);
    if (Ordered("update-routine")) Gauge.update = reinterpret_cast<Routine>(BOGUS);
    if (Ordered("generate-routine"))
        Gauge.generate = reinterpret_cast<void(PANEL_API *)(uint32_t)>(BOGUS);
    if (Ordered("kill-routine")) Gauge.kill = reinterpret_cast<Routine>(BOGUS);
    // Values changed once the gauge runs.
    if (Ordered("knob-moved")) Knob.x = 0x7FFFFF00;
    if (Ordered("faceplate-shrunk")) Background.bitmap = 8192; // 24 by 24
    if (Ordered("box-grown")) Settings.height = 65; // a row past the faceplate
    if (Ordered("length-changed")) Settings.length = -1;
    if (Ordered("area-moved")) Areas[1].width = -5;
    Host()->UpdateElements(Ordered("element") ? &Readout : &Background);
    Host()->FetchVariable(Ordered("fetch") ? &Stray : &Active);
}

static void PANEL_API Generate(uint32_t value) {
    Host()->GenerateElements(&Background, value);
}
static void PANEL_API Draw(void) {
    Host()->DrawElements(&Background);
}

static void PANEL_API Kill(void) {
    Host()->DetachMouseAreas(Ordered("areas") ? OtherAreas : Areas, &Gauge);
    Host()->KillElements(&Background);
}

GaugeRecord Gauge = {
    .version    = 610,
    .name       = "fault fixture",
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

LinkageRecord Linkage    = {.moduleId = 0x13, .gauges = {&Gauge, nullptr}};
ImportRecord ImportTable = {.tableId = 0x0F};

// A routine of the gauge's header left null by name.
static const struct {
    const char *order;
    size_t offset;
} Lacking[] = {
    {"lacks-query", offsetof(GaugeRecord, query)},
    {"lacks-install", offsetof(GaugeRecord, install)},
    {"lacks-initialize", offsetof(GaugeRecord, initialize)},
    {"lacks-update", offsetof(GaugeRecord, update)},
    {"lacks-generate", offsetof(GaugeRecord, generate)},
    {"lacks-draw", offsetof(GaugeRecord, draw)},
    {"lacks-kill", offsetof(GaugeRecord, kill)},
};

// A child list of more elements than the host takes.
static PanelElement *LongChildren[66];

// Records broken before the host first looks at them.
static bool BreakRecords(void) {
    if (Ordered("linkage")) Linkage.deinit = reinterpret_cast<Routine>(BOGUS);
    if (Ordered("header"))
        Linkage.gauges[0] = reinterpret_cast<GaugeRecord *>(reinterpret_cast<char *>(&Gauge) + 1);
    if (Ordered("routine")) Gauge.draw = Elsewhere();
    if (Ordered("data-routine")) Gauge.update = reinterpret_cast<Routine>(&Settings);
    if (Ordered("frozen")) Elements[0] = const_cast<PanelElement *>(&Frozen);
    if (Ordered("elements"))
        Gauge.elements = reinterpret_cast<PanelElement **>(const_cast<uintptr_t *>(Unended));
    const auto *unended = reinterpret_cast<const char *>(Unended);
    if (Ordered("name-outside")) Gauge.name = reinterpret_cast<const char *>(BOGUS);
    if (Ordered("name-unended")) Gauge.name = unended;
    if (Ordered("failures-unended"))
        Knob.failures = reinterpret_cast<FailureRecord *>(const_cast<char *>(unended));
    if (Ordered("highlights-unended"))
        Settings.highlights = reinterpret_cast<HighlightRecord *>(const_cast<char *>(unended));
    if (Ordered("tree-long")) {
        for (PanelElement *&child : LongChildren)
            child = &Knob;
        LongChildren[65]    = nullptr;
        Background.children = LongChildren;
    }
    if (Ordered("tree-loop")) Children[1] = &Background;
    if (Ordered("child-outside")) Children[1] = reinterpret_cast<PanelElement *>(BOGUS);
    if (Ordered("no-elements")) Gauge.elements = nullptr;
    if (Ordered("empty-elements")) Elements[0] = nullptr;
    if (Ordered("no-gauge")) Linkage.gauges[0] = nullptr;
    for (const auto &l : Lacking)
        if (Ordered(l.order))
            memset(reinterpret_cast<char *>(&Gauge) + l.offset, 0, sizeof(Routine));
    if (Ordered("query-elsewhere"))
        Gauge.query = reinterpret_cast<uint32_t(PANEL_API *)(void)>(Elsewhere());
    if (Ordered("kill-elsewhere")) Gauge.kill = Elsewhere();
    if (Ordered("no-text-callback")) Readout.textCallback = nullptr;
    // Values that do not fit the 340 by 71 faceplate or gauge-host's limits.
    if (Ordered("knob-far")) Knob.x = 0x7FFFFF00;
    if (Ordered("knob-far-scaled")) Knob.x = 0x10000000;
    if (Ordered("box-huge")) Settings.width = Settings.height = 0x7FFFFFFF;
    if (Ordered("length-negative")) Settings.length = -1;
    if (Ordered("length-long")) Settings.length = 257;
    if (Ordered("no-settings")) Readout.text = nullptr;
    if (Ordered("text-first")) Elements[0] = &Readout;
    if (Ordered("text-first-wide")) Elements[0] = &Readout, Gauge.width = 0xFFFFFFFF;
    if (Ordered("text-first-7fff")) Elements[0] = &Readout, Gauge.width = 0x7FFFFFFF;
    if (Ordered("area-far")) Areas[1].x = 0x7FFFFF00;
    if (Ordered("areas-many")) {
        for (MouseArea &a : ManyAreas)
            a = {.kind = AREA_CLICK, .x = 0, .y = 0, .width = 1, .height = 1, .routine = Press};
        ManyAreas[0]   = Areas[0];
        ManyAreas[255] = Areas[2];
        ManyAreas[256] = Areas[3];
    }
    return true;
}
static bool Broken = BreakRecords();
