// The checking host: the table of operations that gauge-host hands the
// module, each checked against the rules of the interface, and the records
// that its installs leave, which the panel view and the clicks read.
#ifndef HOST_MODULE_OPERATIONS_H
#define HOST_MODULE_OPERATIONS_H

#include <stdint.h>
#include <vector>

#include "abi/elements.h"
#include "abi/gauge_header.h"
#include "abi/host_operations.h"
#include "abi/mouse_areas.h"

// The most that the host takes of an element tree and of a mouse-area list.
enum { MAX_ELEMENTS = 64, MAX_AREAS = 256 };

// The table, checking every call against the records of gauge.
PanelHost *ServeGauge(GaugeRecord *gauge);
// Once its module is unloaded: no gauge, elements or areas; the texts stay
// for `show` until a new install replaces them.
void ForgetGauge(void);

// Each operation also printed as a line starting with "host ".
void TraceOperations(bool on);

// The last events that the gauge sent, oldest first, up to EVENTS_KEPT.
enum { EVENTS_KEPT = 8 };
struct SentEvent {
    uint32_t event, parameter;
};
int LastEvents(const SentEvent *&events);

// What the host stores in an element's loaded-picture field. The mouse
// areas are handed the address of its second word.
struct LoadedPicture {
    uint32_t tag; // "PICT"
    int32_t bitmap;
    int32_t choice; // the picture that the last callback chose
    PanelElement *element;
};

// A text element's buffer: the text, its terminator, then guard bytes that
// no callback may touch.
struct TextBuffer {
    PanelElement *element;
    int length;
    std::vector<char> bytes;
};

// What the installs have left, for the view, the readouts and the clicks.
struct Installed {
    bool elements;                    // installed, and not killed since
    std::vector<PanelElement *> tree; // pre-order, as installed
    LoadedPicture pictures[MAX_ELEMENTS];
    std::vector<TextBuffer> texts;
    const MouseArea *areas; // the list that was installed
    bool attached;
};
const Installed &InstalledRecords(void);

// The tree as the gauge's header names it now, read and checked.
std::vector<PanelElement *> GaugeTree(void);

#endif
