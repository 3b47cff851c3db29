/*
 * Keeps the simulated ADF's variables as 64-bit patterns in one shared table and changes them as
 * events and cockpit switches ask. ApplyEvent stores a parameter, turns the knob or calls
 * StepActive, which unpacks the two frequency words into Digits, steps one group and packs them
 * again. Rows are reached by index, so the table's order is part of the contract. Values start as
 * zero bits, so the display counts as powered only after ResetVariables or a power toggle.
 */
#include "simulator.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "panel/panel_host.h"

// Held as integers so that a test for 1.0 compares bits exactly, with no float rules involved.
enum : uint64_t {
    BITS_ZERO = 0,
    BITS_ONE  = 0x3FF0000000000000u,
};

// The accessors below take rows 0 to 3 and the gates are rows 4 and 5: a row moved here must move
// there too.
SimVariable Variables[VARIABLE_COUNT] = {
    {"active", VAR_ACTIVE_FREQUENCY, WORD, 0},    {"extension", VAR_ACTIVE_EXTENSION, WORD, 0},
    {"extended", VAR_EXTENDED_TUNING, NUMBER, 0}, {"knob", VAR_KNOB_STATE, NUMBER, 0},
    {"gate_a", VAR_DISPLAY_GATE_A, NUMBER, 0},    {"gate_b", VAR_DISPLAY_GATE_B, NUMBER, 0},
};

static SimVariable &Active(void) {
    return Variables[0];
}
static SimVariable &Extension(void) {
    return Variables[1];
}
static SimVariable &ExtendedTuning(void) {
    return Variables[2];
}
static SimVariable &Knob(void) {
    return Variables[3];
}

// An ADF at 200 kHz in Standard, with its display powered.
void ResetVariables(void) {
    Active().value         = 0x200;
    Extension().value      = 0x0;
    ExtendedTuning().value = BITS_ZERO;
    Knob().value           = BITS_ZERO;
    Variables[4].value     = BITS_ONE;
    Variables[5].value     = BITS_ONE;
}

SimVariable *VariableById(int32_t id) {
    for (SimVariable &v : Variables)
        if (v.id == id) return &v;
    return nullptr;
}

// The id matches only as std::to_string writes it, so a leading zero or plus sign finds nothing.
SimVariable *VariableByName(const std::string &name) {
    for (SimVariable &v : Variables)
        if (name == v.name || name == std::to_string(v.id)) return &v;
    return nullptr;
}

double Number(const SimVariable &variable) {
    double number;
    // Copies the bits, where a cast would convert the integer's value. It makes sense for NUMBER
    // rows only.
    memcpy(&number, &variable.value, sizeof number);
    return number;
}

void ToggleKnob(void) {
    // Anything but an exact 1.0, 0.5 for one, turns to 1.0.
    Knob().value = Knob().value == BITS_ONE ? BITS_ZERO : BITS_ONE;
}

// Powered is what lights the readouts: both gates exactly 1.0.
void TogglePower(void) {
    // With just one gate at 1.0 this is false, so the toggle turns both on.
    bool powered       = Variables[4].value == BITS_ONE && Variables[5].value == BITS_ONE;
    Variables[4].value = powered ? BITS_ZERO : BITS_ONE;
    Variables[5].value = Variables[4].value;
}

// Extended as the gauge decides it: a value that is not a number counts as
// 0.0, like -0.0.
static bool IsExtended(void) {
    double mode = Number(ExtendedTuning());
    // Both comparisons are false for a NaN, which a plain test against 0.0 would take for
    // Extended.
    return mode < 0.0 || mode > 0.0;
}

void ToggleExtended(void) {
    ExtendedTuning().value = IsExtended() ? BITS_ZERO : BITS_ONE;
}

// The simulator's own active frequency, digit by digit; steps follow the
// same rules as the gauge's standby tuning.
struct Digits {
    int thousands, hundreds, tens, ones, tenths;
};

enum Group { HUNDREDS, TENS, ONES };

static void StepUp(Digits &d, Group group, bool extended) {
    switch (group) {
    case HUNDREDS:
        d.hundreds++;
        if (!extended) {
            // Standard runs from 2 to 9 in the hundreds: 950 steps to 250.
            if (d.hundreds > 9) d.hundreds = 2;
            break;
        }
        // In Extended 950 steps to 1050, and 1650 would reach 1750, so it wraps to 250.
        if (d.hundreds > 9) d.hundreds = 0, d.thousands = 1;
        if (d.thousands == 1 && d.hundreds > 6) d.hundreds = 2, d.thousands = 0;
        break;
    case TENS:
        d.tens++;
        // No carry into the hundreds: 390 steps to 300.
        if (d.tens > 9) d.tens = 0;
        break;
    case ONES:
        if (extended) {
            // Extended steps by a tenth and carries into the ones but no further: 399.9 becomes
            // 390.0.
            d.tenths++;
            if (d.tenths <= 9) break;
            d.tenths = 0;
        }
        d.ones++;
        if (d.ones > 9) d.ones = 0;
        break;
    }
}

static void StepDown(Digits &d, Group group, bool extended) {
    switch (group) {
    case HUNDREDS:
        d.hundreds--;
        if (!extended) {
            if (d.hundreds < 2) d.hundreds = 9;
            break;
        }
        // The borrow comes first: 1050 becomes 950, which the next line then leaves alone. From
        // 250 the hundreds fall to 1 with no thousands, and it wraps to 1650.
        if (d.thousands == 1 && d.hundreds < 0) d.hundreds = 9, d.thousands = 0;
        if (d.hundreds < 2 && d.thousands == 0) d.hundreds = 6, d.thousands = 1;
        break;
    case TENS:
        d.tens--;
        if (d.tens < 0) d.tens = 9;
        break;
    case ONES:
        if (extended) {
            d.tenths--;
            // The borrow stops at the ones: 390.0 becomes 399.9.
            if (d.tenths < 0) d.tenths = 9, d.ones--;
        } else {
            d.ones--;
        }
        if (d.ones < 0) d.ones = 9;
        break;
    }
}

static int Nibble(uint64_t word, int shift) {
    return int((word >> shift) & 0xF);
}

// The digits back into active, and into extension when it is to change.
static void WriteActive(const Digits &d, bool extension) {
    // One hex digit for each decimal digit: 3, 6 and 9 give 873, which is 0x369.
    Active().value = uint32_t(d.hundreds * 256 + d.tens * 16 + d.ones);
    if (extension) Extension().value = uint32_t(d.thousands * 256 + d.tenths);
}

static void StepActive(Group group, bool up) {
    // Read once, so that the step and the write back go by the same mode. In Standard the
    // extension word stays untouched.
    bool extended = IsExtended();
    uint64_t a = Active().value, e = Extension().value;
    Digits d = {Nibble(e, 8), Nibble(a, 8), Nibble(a, 4), Nibble(a, 0), Nibble(e, 0)};
    if (up)
        StepUp(d, group, extended);
    else
        StepDown(d, group, extended);
    WriteActive(d, extended);
}

// 15103 gives active 0x510 and extension 0x103. The thousands take no remainder, so 99999 is the
// largest input that keeps them one decimal digit.
void TuneActive(uint32_t tenths) {
    Digits d = {
        .thousands = int(tenths / 10000),
        .hundreds  = int(tenths / 1000 % 10),
        .tens      = int(tenths / 100 % 10),
        .ones      = int(tenths / 10 % 10),
        .tenths    = int(tenths % 10),
    };
    WriteActive(d, true);
}

void ApplyEvent(uint32_t event, uint32_t parameter) {
    switch (event) {
    case EVENT_SET_ACTIVE_FREQUENCY:
        // Stored as it comes, with no check that its nibbles are decimal digits.
        Active().value = parameter;
        break;
    case EVENT_SET_ACTIVE_EXTENSION:
        Extension().value = parameter;
        break;
    case EVENT_KNOB_CLICK:
        ToggleKnob();
        break;
    case EVENT_ACTIVE_HUNDREDS_UP:
        StepActive(HUNDREDS, true);
        break;
    case EVENT_ACTIVE_TENS_UP:
        StepActive(TENS, true);
        break;
    case EVENT_ACTIVE_ONES_UP:
        StepActive(ONES, true);
        break;
    case EVENT_ACTIVE_HUNDREDS_DOWN:
        StepActive(HUNDREDS, false);
        break;
    case EVENT_ACTIVE_TENS_DOWN:
        StepActive(TENS, false);
        break;
    case EVENT_ACTIVE_ONES_DOWN:
        StepActive(ONES, false);
        break;
    default:
        break;
    }
}
