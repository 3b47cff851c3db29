// The receiver's own logic: the standby register and its tuning rules, the
// swap with the active frequency, the readout texts and the saved copy of
// the standby digits.
#ifndef TUNER_H
#define TUNER_H

#include <stdint.h>

#include "../abi/calling_convention.h"

// Five signed digits; readers never assume 0 to 9.
struct StandbyDigits {
    int8_t thousands;
    int8_t hundreds;
    int8_t tens;
    int8_t ones;
    int8_t tenths;
};

extern StandbyDigits StandbyRegister;

enum TuningMode { Standard, Extended };

TuningMode CurrentTuningMode(void);

uint32_t PANEL_API StandbyHundredsUp(uint32_t, uint32_t);
uint32_t PANEL_API StandbyTensUp(uint32_t, uint32_t);
uint32_t PANEL_API StandbyOnesUp(uint32_t, uint32_t);
uint32_t PANEL_API StandbyHundredsDown(uint32_t, uint32_t);
uint32_t PANEL_API StandbyTensDown(uint32_t, uint32_t);
uint32_t PANEL_API StandbyOnesDown(uint32_t, uint32_t);

uint32_t PANEL_API SwapFrequencies(uint32_t, uint32_t);

double PANEL_API ActiveReadoutCallback(double);
double PANEL_API StandbyReadoutCallback(double);

// Each readout's characters, without the terminator.
enum { READOUT_LENGTH = 6 };

// The text buffers that the host gave the two readout elements; the panel
// binding provides them, null before the host has.
char *ActiveReadoutBuffer(void);
char *StandbyReadoutBuffer(void);

// The standby digits into and out of the process environment.
void RestoreStandby(void);
void SaveStandby(void);

#endif
