/*
 * Plays the host's side of the panel interface with fixed static storage. StartHost hands the
 * gauge a table of the routines here, then installs and initializes it; from then on the gauge's
 * fetches read Sim and its events write Sim, so a click's effect shows at the next fetch.
 * Installing fills Panel with click routines and StartHost adds the elements, which the frame and
 * text helpers rely on, so StartHost must come first. Several table entries do nothing.
 */
#include "bench_host.h"

#include <string.h>

#include "process_environment.h"

Simulator Sim;
BenchPanel Panel;

namespace {

enum { READOUT_ROOM = 8 }; // six characters, terminator, one spare

char readoutBuffers[2][READOUT_ROOM];
uint32_t loadedPicture[4]; // stands for the faceplate's picture record
// The latest callback results; lastText also feeds the next text callback's argument.
double lastPicture, lastText;

uint32_t PANEL_API HostQueryElements(PanelElement *) {
    return 0;
}

// Gives the two text elements blank buffers, the faceplate its picture.
void PANEL_API HostInstallElements(PanelElement *faceplate, uint32_t) {
    faceplate->picture = loadedPicture;
    int texts          = 0;
    // The count restarts at each install, so the same two buffers are handed out again in tree
    // order; a third text element would get none. The seven bytes copied are six blanks and the
    // terminator.
    for (PanelElement *const *child = faceplate->children; *child; child++) {
        PanelElement *e = *child;
        if (e->kind == ELEMENT_TEXT && texts < 2) {
            e->buffer = readoutBuffers[texts++];
            memcpy(e->buffer, "      ", 7);
        }
    }
}

void PANEL_API HostInitializeElements(PanelElement *) {}

// Refreshes the children in tree order: knob picture, then the readouts.
void PANEL_API HostUpdateElements(PanelElement *faceplate) {
    for (PanelElement *const *child = faceplate->children; *child; child++) {
        PanelElement *e = *child;
        if (e->pictureCallback) lastPicture = e->pictureCallback(0);
        // The argument differs from the last result by 1. With callbacks that return their
        // argument, the first frame passes 1 and 2, the second 3 and 4.
        if (e->textCallback) lastText = e->textCallback(lastText + 1.0);
    }
}

void PANEL_API HostGenerateElements(PanelElement *, uint32_t) {}
void PANEL_API HostDrawElements(PanelElement *) {}
void PANEL_API HostKillElements(PanelElement *) {}

// Rebuilds the routine list from empty. The list must hold AREA_CLOSE or AREA_END, since nothing
// else stops the scan; click areas beyond AREA_ROUTINE_MAX are left out.
void PANEL_API HostInstallMouseAreas(MouseArea *areas, GaugeRecord *, void *) {
    Panel.areaCount = 0;
    for (MouseArea *a = areas; a->kind != AREA_CLOSE && a->kind != AREA_END; a++)
        if (a->kind == AREA_CLICK && Panel.areaCount < AREA_ROUTINE_MAX)
            Panel.areas[Panel.areaCount++] = a->routine;
}

void PANEL_API HostAttachMouseAreas(MouseArea *, GaugeRecord *) {}
void PANEL_API HostDetachMouseAreas(MouseArea *, GaugeRecord *) {}

uint32_t PANEL_API HostSendEvent(uint32_t event, uint32_t parameter) {
    // Recorded for every event, including those that the switch leaves without effect.
    Sim.lastEvent = event;
    switch (event) {
    case EVENT_SET_ACTIVE_FREQUENCY:
        Sim.active = parameter;
        break;
    case EVENT_SET_ACTIVE_EXTENSION:
        Sim.extension = parameter;
        break;
    case EVENT_KNOB_CLICK:
        // Exactly 1.0 becomes 0.0 and any other value becomes 1.0, so the state stays one that
        // IsExactlyOne can judge.
        Sim.knob = Sim.knob == 1.0 ? 0.0 : 1.0;
        break;
    }
    return 1;
}

uint32_t PANEL_API HostRegisterVariable(PanelVariable *) {
    return 1;
}

uint32_t PANEL_API HostFetchVariable(PanelVariable *variable) {
    // Selection is by id alone, so registration order plays no part. The word cases write only the
    // first four bytes of the value, the number cases all eight; an unknown id leaves the value as
    // it was, yet still returns 1.
    switch (variable->id) {
    case VAR_ACTIVE_FREQUENCY:
        variable->value.word = Sim.active;
        break;
    case VAR_ACTIVE_EXTENSION:
        variable->value.word = Sim.extension;
        break;
    case VAR_EXTENDED_TUNING:
        variable->value.number = Sim.extended;
        break;
    case VAR_KNOB_STATE:
        variable->value.number = Sim.knob;
        break;
    case VAR_DISPLAY_GATE_A:
        variable->value.number = Sim.gateA;
        break;
    case VAR_DISPLAY_GATE_B:
        variable->value.number = Sim.gateB;
        break;
    }
    return 1;
}

// Slots not named here, such as hostHead and the unused words, are zero.
PanelHost Table = {
    .QueryElements      = HostQueryElements,
    .InstallElements    = HostInstallElements,
    .InitializeElements = HostInitializeElements,
    .UpdateElements     = HostUpdateElements,
    .GenerateElements   = HostGenerateElements,
    .DrawElements       = HostDrawElements,
    .KillElements       = HostKillElements,
    .InstallMouseAreas  = HostInstallMouseAreas,
    .AttachMouseAreas   = HostAttachMouseAreas,
    .DetachMouseAreas   = HostDetachMouseAreas,
    .SendEvent          = HostSendEvent,
    .RegisterVariable   = HostRegisterVariable,
    .FetchVariable      = HostFetchVariable,
};

} // namespace

void StartHost(LinkageRecord *linkage, ImportRecord *imports) {
    // Must precede install, because the gauge reaches its host only through this pointer.
    imports->host = &Table;
    // Fields not named, extension and lastEvent, become 0. Read as BCD, 0x200 has the digits 0200;
    // both gates start at exactly 1.0.
    Sim           = {.active = 0x200, .extended = 0.0, .knob = 0.0, .gateA = 1.0, .gateB = 1.0};
    Panel.linkage = linkage;
    Panel.gauge   = linkage->gauges[0];
    PanelElement *faceplate = Panel.gauge->elements[0];
    Panel.gauge->install(0);
    for (PanelElement *const *child = faceplate->children; *child; child++) {
        PanelElement *e = *child;
        if (e->pictureCallback) Panel.knob = e;
        // Panel.active starts null as static storage, so the first element with a text callback
        // takes it and a later one becomes standby.
        if (e->textCallback && !Panel.active)
            Panel.active = e;
        else if (e->textCallback)
            Panel.standby = e;
    }
    Panel.gauge->initialize();
}

void RestoreFrom(const char *saved) {
    // The text must be in the environment before initialize runs, as that is where the gauge picks
    // it up.
    SaveText(saved);
    Panel.gauge->initialize();
}

// Returns the live buffer, not a copy: a later update may change the text behind the pointer.
const char *ActiveText(void) {
    return Panel.active->buffer;
}
const char *StandbyText(void) {
    return Panel.standby->buffer;
}
