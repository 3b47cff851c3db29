// gauge-host over a module whose addresses are all sound and whose values
// come from the input: the records lie in one writable part of a made-up
// image, the routines are this target's own, in a code part of their own.
// Each input runs start-up, then frames, views drawn at scales and widths,
// clicks and the lifecycle's calls, in the order the input gives; the
// routines may change a value on the way, as a module may. Every run ends
// in gauge-host's refusal, one "gauge-host: " line on standard error, or
// draws within its canvas, which AddressSanitizer and the sizes checked
// here watch.
//
// Input: the gauge's width; the element count (root and flat children);
// for each element its kind, bitmap, place, callbacks and text settings;
// the mouse areas; then actions, each a byte and what it takes. Numbers
// are mostly small, near the 340 by 71 faceplate, sometimes any 32 bits.
#include <stdio.h>
#include <string.h>

#include "check.h"
#include "host/io/output.h"
#include "host/io/stand_in_process.h"
#include "host/module/clicks.h"
#include "host/module/gauge.h"
#include "host/module/operations.h"
#include "host/pictures/view.h"
#include "host/simulator/simulator.h"
#include "input.h"

enum { ELEMENTS = 70, AREAS = 300, MOST_SIDE = 8192 };

static Input In;

// Mostly a place or size near the faceplate's, now and then any number.
static int32_t Number(void) {
    uint8_t b = In.Byte();
    return b < 240 ? int32_t(b * 2) - 40 : int32_t(In.Word());
}

// The module's records, all in one part of the image.
static struct Records {
    LinkageRecord linkage;
    ImportRecord imports;
    GaugeRecord gauge;
    PanelElement *list[2];
    PanelElement elements[ELEMENTS];
    PanelElement *children[ELEMENTS];
    TextSettings texts[ELEMENTS];
    FailureRecord failures[2];
    HighlightRecord highlights[2];
    MouseArea areas[AREAS];
    PanelVariable active;
    char name[8];
} R;

static struct {
    int count;                   // elements
    int32_t installed[ELEMENTS]; // each text's length at its install
    int nextText;                // the text element the host refreshes next
    bool areas;                  // install the mouse areas
} G;

static PanelHost *Host(void) {
    return R.imports.host;
}

static PanelElement *Root(void) {
    return &R.elements[0];
}

// A value of the records changed as a module might, between frames.
static void Change(void) {
    if (!(In.Byte() & 1)) return;
    uint8_t what    = In.Byte();
    int k           = In.Byte() % G.count;
    int32_t to      = Number();
    PanelElement &e = R.elements[k];
    switch (what % 7) {
    case 0:
        e.x = to;
        break;
    case 1:
        e.y = to;
        break;
    case 2:
        R.texts[k].width = to;
        break;
    case 3:
        R.texts[k].height = to;
        break;
    case 4:
        R.texts[k].length = to;
        break;
    case 5:
        R.gauge.width = uint32_t(to);
        break;
    case 6:
        (&R.areas[1 + k % 20].x)[what / 7 % 4] = to;
        break;
    }
}

static double PANEL_API KnobCallback(uint32_t) {
    return In.Byte() & 1 ? 1.0 : 0.0;
}

// Digits into the buffer of the text element that the host refreshes now:
// the next in tree order that has a callback.
static double PANEL_API ReadoutCallback(double value) {
    while (G.nextText < G.count &&
           (R.elements[G.nextText].kind != ELEMENT_TEXT || !R.elements[G.nextText].textCallback))
        G.nextText++;
    if (G.nextText == G.count) return value;
    int k      = G.nextText++;
    char *text = R.elements[k].buffer;
    int length = In.Byte() % 8;
    length     = length < G.installed[k] ? length : G.installed[k];
    for (int i = 0; i < length; i++)
        text[i] = "0123456789.- "[In.Byte() % 13];
    text[length] = '\0';
    return value;
}

static uint32_t PANEL_API Press(uint32_t, uint32_t) {
    return 0;
}

static uint32_t PANEL_API Query(void) {
    return Host()->QueryElements(Root());
}

static void PANEL_API Install(uint32_t value) {
    Host()->InstallElements(Root(), value);
    for (int k = 0; k < G.count; k++)
        G.installed[k] = R.elements[k].buffer ? R.texts[k].length : 0;
    Host()->RegisterVariable(&R.active);
    if (!G.areas) return;
    auto *picture = static_cast<char *>(Root()->picture); // none for a text
    Host()->InstallMouseAreas(R.areas, &R.gauge, picture ? picture + 4 : nullptr);
    Host()->AttachMouseAreas(R.areas, &R.gauge);
}

static void PANEL_API Initialize(void) {
    Host()->InitializeElements(Root());
}

static void PANEL_API Update(void) {
    Change();
    G.nextText = 0;
    Host()->UpdateElements(Root());
    Host()->FetchVariable(&R.active);
}

static void PANEL_API Generate(uint32_t value) {
    Host()->GenerateElements(Root(), value);
}

static void PANEL_API Draw(void) {
    Host()->DrawElements(Root());
}

static void PANEL_API Kill(void) {
    if (G.areas) Host()->DetachMouseAreas(R.areas, &R.gauge);
    Host()->KillElements(Root());
}

static const uintptr_t Routines[] = {
    reinterpret_cast<uintptr_t>(KnobCallback), reinterpret_cast<uintptr_t>(ReadoutCallback),
    reinterpret_cast<uintptr_t>(Press),        reinterpret_cast<uintptr_t>(Query),
    reinterpret_cast<uintptr_t>(Install),      reinterpret_cast<uintptr_t>(Initialize),
    reinterpret_cast<uintptr_t>(Update),       reinterpret_cast<uintptr_t>(Generate),
    reinterpret_cast<uintptr_t>(Draw),         reinterpret_cast<uintptr_t>(Kill),
};

// The records' part, and a code part from the first of the routines to
// the last, in address order.
static ModuleImage Image(void) {
    uintptr_t first = Routines[0], last = Routines[0];
    for (uintptr_t r : Routines)
        first = r < first ? r : first, last = r > last ? r : last;
    ImagePart code = {first, last + 1, EXECUTABLE};
    uintptr_t at   = reinterpret_cast<uintptr_t>(&R);
    ImagePart data = {at, at + sizeof R, READABLE | WRITABLE};
    ModuleImage image;
    image.parts =
        at < first ? std::vector<ImagePart>{data, code} : std::vector<ImagePart>{code, data};
    return image;
}

static void Build(void) {
    memset(&R, 0, sizeof R);
    memcpy(R.name, "fuzzed", 7);
    R.gauge         = {.version    = GAUGE_HEADER_VERSION,
                       .name       = R.name,
                       .elements   = R.list,
                       .query      = Query,
                       .install    = Install,
                       .initialize = Initialize,
                       .update     = Update,
                       .generate   = Generate,
                       .draw       = Draw,
                       .kill       = Kill,
                       .width      = In.Byte() & 1 ? In.Word() : 340};
    R.linkage       = {.moduleId = LINKAGE_MODULE_ID, .gauges = {&R.gauge, nullptr}};
    R.imports       = {.tableId = IMPORT_TABLE_ID};
    R.list[0]       = Root();
    R.active        = {.id = 16};
    R.failures[0]   = {.failure = 1, .reaction = 1};
    R.highlights[0] = {.selection = 1, .first = 0, .last = 1};

    static const int32_t kinds[]   = {ELEMENT_STATIC_PICTURE, ELEMENT_ICON, ELEMENT_TEXT, 7};
    static const int32_t bitmaps[] = {4096, 8192, 8195, 4097};
    G.count                        = 1 + In.Byte() % ELEMENTS;
    for (int k = 0; k < G.count; k++) {
        PanelElement &e = R.elements[k];
        TextSettings &t = R.texts[k];
        uint8_t b       = In.Byte();
        e               = {.kind     = kinds[b % 4],
                           .bitmap   = bitmaps[b / 4 % 4],
                           .x        = Number(),
                           .y        = Number(),
                           .owner    = &R.gauge,
                           .failures = b & 16 ? R.failures : nullptr};
        if (b & 32) e.pictureCallback = KnobCallback;
        if (b & 64) e.textCallback = ReadoutCallback;
        if (e.kind == ELEMENT_TEXT && !(b & 128)) e.text = &t;
        t = {.width            = Number(),
             .height           = Number(),
             .textColour       = In.Word(),
             .backgroundColour = In.Word(),
             .length           = In.Byte() % 16 - 2,
             .highlights       = b & 16 ? R.highlights : nullptr};
        if (k > 0) R.children[k - 1] = &e;
    }
    if (G.count > 1) Root()->children = R.children;

    uint8_t a  = In.Byte();
    G.areas    = a & 1;
    int clicks = a == 255 ? AREAS - 3 : a / 2 % 20;
    R.areas[0] = {.kind = AREA_OPEN, .cursor = CURSOR_NONE};
    for (int i = 1; i <= clicks; i++)
        R.areas[i] = {.kind    = AREA_CLICK,
                      .x       = Number(),
                      .y       = Number(),
                      .width   = Number(),
                      .height  = Number(),
                      .cursor  = CURSOR_HAND,
                      .routine = Press};
    R.areas[clicks + 1] = {.kind = AREA_CLOSE, .cursor = CURSOR_NONE};
    R.areas[clicks + 2] = {.kind = AREA_END, .cursor = CURSOR_NONE};
}

// A drawing within its canvas, at the size asked for.
static void Drawn(int scale, int width) {
    PanelView view = CurrentView();
    CHECK(view.width >= 1 && view.height >= 1);
    Canvas canvas;
    DrawPanel(view, scale, canvas);
    if (width) {
        CHECK(canvas.width == width);
        CHECK(canvas.height == HeightAtWidth(view.width, view.height, width));
    } else {
        CHECK(canvas.width == view.width * scale && canvas.height == view.height * scale);
    }
    CHECK(canvas.width <= MOST_SIDE && canvas.height <= MOST_SIDE);
    CHECK(canvas.rgba.size() == size_t(canvas.width) * size_t(canvas.height) * 4);
}

// The largest pictures are drawn only by a byte of 248 or more, and no
// wider than 1000 pixels: their pixels take most of a run's time (the
// widest, 2720, is the drawing test's).
static void Act(void) {
    static const int widths[] = {LEAST_WIDTH, 170, 341};
    for (int n = In.Byte() % 24; n > 0; n--) {
        uint8_t b = In.Byte();
        bool most = b >= 248;
        switch (b % 8) {
        case 0:
        case 1:
            RunFrame();
            break;
        case 2:
            DrawAtWidth(0), Drawn(most ? 8 : 1 + b / 8 % 3, 0);
            break;
        case 3: {
            int width = most ? 1000 : widths[b / 8 % 3];
            DrawAtWidth(width), Drawn(1, width);
            break;
        }
        case 4: {
            int32_t x = Number();
            Click(x, Number());
            break;
        }
        case 5:
            GaugeQuery();
            break;
        case 6:
            GaugeKill(), GaugeInstall(0);
            break;
        case 7:
            GaugeUpdate();
            break;
        }
    }
}

// What ExitHost ends with here: back to the input's start.
struct Ended {
    int status;
};
static void End(int status) {
    throw Ended{status};
}

static char ErrorText[512]; // standard error of one input
static FILE *Errors;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Errors = fmemopen(ErrorText, sizeof ErrorText, "w");
    RedirectOutput(fopen("/dev/null", "w"), Errors);
    EndHostWith(End);
    UseBitmapFolder(RESOURCES);
    LoadBitmaps();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    In.at  = data;
    In.end = data + size;
    Build();
    memset(ErrorText, 0, sizeof ErrorText);
    rewind(Errors);
    ForgetGauge();
    ResetVariables();
    DrawAtWidth(0);
    try {
        ServeModule("fuzzed.gau", nullptr, &R.linkage, &R.imports, Image());
        MeasureFaceplate();
        StartGauge();
        Act();
    } catch (const Ended &ended) {
        fflush(Errors);
        CHECK(ended.status == 1 || ended.status == 3);
        CHECK(strncmp(ErrorText, "gauge-host: ", 12) == 0);
        CHECK(strchr(ErrorText, '\n') == strrchr(ErrorText, '\n')); // one line
    }
    return 0;
}
