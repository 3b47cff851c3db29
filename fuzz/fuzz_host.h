// What the module's fuzz targets add to gauge-host's own checking host
// (host/module/operations.h): the simulator's values and an order of calls
// taken from the input. The module is linked into the program, so its
// image is the program's own; every call it makes goes to the checking
// host's table and is judged by gauge-host's own rules. A fault ends the
// target with a finding, and so does a broken check of what the module
// gives back.
#ifndef FUZZ_HOST_H
#define FUZZ_HOST_H

#include <stddef.h>
#include <stdint.h>

#include "abi/linkage.h"
#include "check.h"
#include "input.h"

extern "C" {
extern LinkageRecord Linkage;
extern ImportRecord ImportTable;
}

// Once, before the first input: standard output goes nowhere, and gauge-host's
// end (a fault, a failure) is a finding.
void HostStart(void);

// Brings the module back to its load-time state through its own routines
// (an install, restore of the load-time digits, fetches of 0, kill),
// then leaves the host table unset, every simulator variable 0 and the
// environment variable removed: every input starts from the same state.
void HostBegin(void);
void HostAttach(bool attached); // the checking host's table into ImportTable, or null
// The n-th variable as `vars` lists them (taken modulo their count).
void HostSetValue(unsigned n, uint64_t bits);
// From now on, and after every install, the readouts' buffers are taken
// away again: the module must then write no readout text.
void HostWithholdBuffers(bool withheld);

// The gauge's routines, called through its records, with what they leave
// checked.
void CallQuery(void);
void CallInstall(uint32_t value);
void CallInitialize(void);
void CallUpdate(void);
void CallGenerate(uint32_t value);
void CallDraw(void);
void CallKill(void);
void CallModuleInit(void);
void CallModuleDeinit(void);
// A click through gauge-host's own dispatch, at a pixel of the index-th
// click area of the installed list.
void CallClick(unsigned index, uint32_t a, uint32_t b);
// One of the faceplate's children called with the argument, then the
// checking host's refresh, which judges what the call left.
void CallElementCallback(unsigned index, uint64_t argument);

// The process environment variable of the saved standby digits.
void SetSavedText(const char *text, size_t length);
void RemoveSavedText(void);
const char *SavedText(void); // null when the variable is missing
bool IsFiveDecimalDigits(const char *text, size_t length);

#endif
