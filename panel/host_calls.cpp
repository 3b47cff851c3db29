// The module's records of the host variables and the table the host wrote
// into ImportTable, through which the tuner makes its calls.
#include "layout.h"

#include "../tuner/host_calls.h"

PanelVariable ActiveFrequency = {.id = VAR_ACTIVE_FREQUENCY};
PanelVariable KnobState       = {.id = VAR_KNOB_STATE};
PanelVariable ActiveExtension = {.id = VAR_ACTIVE_EXTENSION};
PanelVariable ExtendedTuning  = {.id = VAR_EXTENDED_TUNING};
PanelVariable DisplayGateA    = {.id = VAR_DISPLAY_GATE_A};
PanelVariable DisplayGateB    = {.id = VAR_DISPLAY_GATE_B};

PanelHost *Host(void) {
    return ImportTable.host;
}
