// A host stand-in for the fuzz targets. It reaches the module only through
// the two records the module exports, answers every operation with values
// the fuzzer chose, and checks every answer the module gives. A broken
// check aborts, which libFuzzer reports as a finding.
#ifndef FUZZ_HOST_H
#define FUZZ_HOST_H

#include <stddef.h>
#include <stdint.h>

#include "abi/elements.h"
#include "abi/events.h"
#include "abi/linkage.h"
#include "abi/mouse_areas.h"
#include "check.h"

extern "C" {
extern LinkageRecord Linkage;
extern ImportRecord ImportTable;
}

// The fuzzer's bytes, taken from the front; an exhausted input reads as 0.
struct Input {
    const uint8_t *at;
    const uint8_t *end;

    bool Empty() const { return at == end; }
    uint8_t Byte() { return at < end ? *at++ : 0; }
    uint32_t Word();
    uint64_t Bits();
    uint64_t Value(); // a float's bit pattern: one of a few telling values, or any
};

// The six host variables, in the order install registers them.
enum Variable {
    ACTIVE_FREQUENCY,
    KNOB_STATE,
    ACTIVE_EXTENSION,
    EXTENDED_TUNING,
    DISPLAY_GATE_A,
    DISPLAY_GATE_B,
    REGISTERED_VARIABLES,
};

// What the host hands out at install and does at each update.
struct HostOptions {
    bool buffers;   // text buffers for the readouts, else none
    bool picture;   // a loaded faceplate picture, else none
    bool refresh;   // UpdateElements calls every element callback, in tree order
    uint32_t query; // what QueryElements returns
};

// Brings the module back to its load-time state through its own routines
// (a quiet install, restore of the load-time digits, fetches of 0, kill),
// then leaves the host table unset and the environment variable removed:
// every input starts from the same state.
void HostBegin(void);
void HostAttach(bool attached); // the host table into ImportTable, or null
void HostSetOptions(HostOptions options);
void HostSetValue(Variable variable, uint64_t bits);

// The gauge's routines, called through its records, with their answers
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
void CallMouseRoutine(unsigned index, uint32_t a, uint32_t b); // of the installed click areas
void CallElementCallback(unsigned index, uint64_t argument);   // of the faceplate's children

// The process environment variable of the saved standby digits.
void SetSavedText(const char *text, size_t length);
void RemoveSavedText(void);
const char *SavedText(void); // null when the variable is missing
bool IsFiveDecimalDigits(const char *text, size_t length);

#endif
