// The module's side of the host interface: its variable records, its
// exported records, and the calls it makes through the host's table.
#ifndef PANEL_MODULE_HOST_H
#define PANEL_MODULE_HOST_H

#include "panel_host.h"

extern "C" {
PANEL_EXPORT extern LinkageRecord Linkage;
PANEL_EXPORT extern ImportRecord ImportTable;
}

extern PanelVariable ActiveFrequency;
extern PanelVariable KnobState;
extern PanelVariable ActiveExtension;
extern PanelVariable ExtendedTuning;
extern PanelVariable DisplayGateA;
extern PanelVariable DisplayGateB;

// Null until the host has written its table; every call then does nothing.
inline PanelHost *Host() {
    return ImportTable.host;
}

inline void FetchVariable(PanelVariable &variable) {
    if (PanelHost *host = Host()) host->FetchVariable(&variable);
}

inline void SendEvent(uint32_t event, uint32_t parameter) {
    if (PanelHost *host = Host()) host->SendEvent(event, parameter);
}

#endif
