// The simulator's side of the ADF: its six variables and how it reacts to
// the events that the gauge sends.
#ifndef HOST_SIMULATOR_SIMULATOR_H
#define HOST_SIMULATOR_SIMULATOR_H

#include <stdint.h>
#include <string>

enum VariableKind { WORD, NUMBER };

struct SimVariable {
    const char *name;
    int32_t id;
    VariableKind kind;
    const char *help; // for `help`; a newline continues it under itself
    uint64_t value;   // a word, or the bits of a 64-bit float
};

enum { VARIABLE_COUNT = 6 };

// How many frames of a panel the simulator runs a second.
enum { FRAMES_A_SECOND = 18 };

// In the order that `vars` prints them.
extern SimVariable Variables[VARIABLE_COUNT];

// The same six by name.
struct NamedVariables {
    SimVariable &active, &extension, &extended, &knob, &gateA, &gateB;
};
extern const NamedVariables Sim;

void ResetVariables(void);
SimVariable *VariableById(int32_t id);
SimVariable *VariableByName(const std::string &name); // a name or a decimal id

double Number(const SimVariable &variable);
// The value as `vars` shows it: a word in upper-case hex, a float as
// FormatNumber gives it.
std::string ValueText(const SimVariable &variable);
// "name=value" for count variables from the first-th, in `vars`' order and
// words, a blank between.
std::string VariablesText(int first, int count);

void ApplyEvent(uint32_t event, uint32_t parameter);

// The simulator's active frequency from tenths of a kilohertz: both words,
// whatever the mode.
void TuneActive(uint32_t tenths);

// The switches of the simulator's own cockpit: the knob variable as the
// knob event turns it, the display power (both gates, 1.0 and 0.0) and
// Extended tuning (extended, 0.0 and 1.0).
void ToggleKnob(void);
void TogglePower(void);
void ToggleExtended(void);

#endif
