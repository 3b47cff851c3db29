// What the receiver's logic reaches of the host: the module's records of
// the six host variables and the two calls it makes through the host's
// table. The panel binding defines the records and Host().
#ifndef TUNER_HOST_CALLS_H
#define TUNER_HOST_CALLS_H

#include <stdint.h>

#include "../abi/events.h"
#include "../abi/host_operations.h"
#include "../abi/variables.h"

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
