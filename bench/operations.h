// The operations that both benchmarks time, in the order of their table:
// one list for the native program, which times them with Google Benchmark
// over the linked-in objects, and for the Windows one, which times blocks
// of them over the loaded module. Each program brings a timer with three
// members: Time(body) runs the body as often as it measures, Keep(value)
// keeps a result from being optimized away, Skip(why) gives up a figure.
#ifndef BENCH_OPERATIONS_H
#define BENCH_OPERATIONS_H

#include <stdint.h>
#include <stdio.h>

#include "bench_host.h"
#include "measure.h"
#include "process_environment.h"

enum OperationKind {
    FRAMES,
    FLOOR,
    SAVE,
    ACTIVE_TEXT,
    STANDBY_TEXT,
    ACTIVE_READOUT,
    STANDBY_READOUT,
    KNOB_PICTURE,
    CLICK,
};

// A click names its area by what one click and a frame do in the Standard
// scene (357 active, 456 standby): the event that the gauge sends last, and
// the standby readout afterwards.
struct Operation {
    const char *label;
    OperationKind kind;
    uint32_t event;
    const char *standby;
};

enum { OPERATION_COUNT = 16 };
extern const Operation Operations[OPERATION_COUNT];

// The one area of each click that does what it says, -1 for the other
// operations; false, with a message, where no one area does.
bool FindClickAreas(int area[OPERATION_COUNT]);

template <typename Timer> bool EnterScene(Timer &t, const Scene &s) {
    if (Enter(s)) return true;
    char message[96];
    snprintf(message, sizeof message, "readouts [%s] [%s], not [%s] [%s]", ActiveText(),
             StandbyText(), s.activeText, s.standbyText);
    t.Skip(message);
    return false;
}

template <typename Timer> void TimeText(Timer &t, bool extended, const ReadoutDigits &d) {
    char text[TEXT_ROOM];
    t.Time([&] {
        FormText(extended, d, text);
        Clobber();
    });
}

template <typename Timer> void TimeTextCallback(Timer &t, PanelElement *element) {
    double value = 0.5;
    t.Time([&] {
        value = element->textCallback(value);
        t.Keep(value);
    });
}

// Prepares the scene, then times the operation in it; a click is made on
// one area again and again, with no frame in between.
template <typename Timer>
void TimeOperation(Timer &t, const Operation &o, const Scene &s, int area) {
    switch (o.kind) {
    case FRAMES:
        if (EnterScene(t, s)) t.Time([] { RunFrame(); });
        break;
    case FLOOR: {
        Floor f = FloorOf(s);
        if (!FloorShowsScene(s, f)) {
            t.Skip("the floor's texts are not the readouts'");
            break;
        }
        char active[TEXT_ROOM], standby[TEXT_ROOM];
        t.Time([&] { FloorOnce(s, f, active, standby); });
        break;
    }
    case SAVE:
        t.Time([&] { SaveText(s.saved); });
        break;
    case ACTIVE_TEXT: {
        Floor f = FloorOf(s);
        TimeText(t, f.extended, f.active);
        break;
    }
    case STANDBY_TEXT: {
        Floor f = FloorOf(s);
        TimeText(t, f.extended, f.standby);
        break;
    }
    case ACTIVE_READOUT:
        if (EnterScene(t, s)) TimeTextCallback(t, Panel.active);
        break;
    case STANDBY_READOUT:
        if (EnterScene(t, s)) TimeTextCallback(t, Panel.standby);
        break;
    case KNOB_PICTURE:
        if (EnterScene(t, s)) t.Time([&t] { t.Keep(Panel.knob->pictureCallback(0)); });
        break;
    case CLICK:
        if (EnterScene(t, s)) {
            MouseRoutine routine = Panel.areas[area];
            t.Time([&t, routine] { t.Keep(routine(0, 0)); });
        }
        break;
    }
}

#endif
