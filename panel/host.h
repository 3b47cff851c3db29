// The module's side of the host interface: its variable records and the
// calls it makes through the host's table. The receiver's logic reaches the
// host through this header alone.
#ifndef PANEL_MODULE_HOST_H
#define PANEL_MODULE_HOST_H

#include "host_interface.h"

extern PanelVariable ActiveFrequency;
extern PanelVariable KnobState;
extern PanelVariable ActiveExtension;
extern PanelVariable ExtendedTuning;
extern PanelVariable DisplayGateA;
extern PanelVariable DisplayGateB;

// The table that the host wrote into ImportTable; null until it has, and
// every call then does nothing.
PanelHost *Host(void);

inline void FetchVariable(PanelVariable &variable) {
    if (PanelHost *host = Host()) host->FetchVariable(&variable);
}

inline void SendEvent(uint32_t event, uint32_t parameter) {
    if (PanelHost *host = Host()) host->SendEvent(event, parameter);
}

#endif
