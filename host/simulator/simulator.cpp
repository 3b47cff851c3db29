/*
 * Keeps a table of variables and changes them on events, toggles and tuning. A value is held as
 * raw bits and read by its kind, as a 32-bit word or as the bit pattern of a double. Sim names the
 * same entries, so a write through it shows in the lookups and in the printed text. The active
 * frequency is spread over two words, one hex digit for each decimal digit; a step unpacks them
 * into a Frequency, moves one group and packs them again.
 */
#include "simulator.h"

#include <inttypes.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "abi/events.h"
#include "abi/variables.h"
#include "host/io/numbers.h"

// The bits of 0.0, beside those of 1.0.
const uint64_t ZERO_BITS = 0;

// The order matters: Sim binds the entries by index and VariablesText prints them by index, so
// moving a row means changing Sim as well.
SimVariable Variables[VARIABLE_COUNT] = {
    {"active", VAR_ACTIVE_FREQUENCY, WORD,
     "32-bit word: hundreds, tens and ones, a hex digit each:\n0x369 is 369 kHz"},
    {"extension", VAR_ACTIVE_EXTENSION, WORD,
     "32-bit word: thousands and tenths, a hex digit each:\n"
     "0x103 with active 0x510 is 1510.3 kHz in Extended"},
    {"extended", VAR_EXTENDED_TUNING, NUMBER, "64-bit float: 0 Standard, anything else Extended"},
    {"knob", VAR_KNOB_STATE, NUMBER, "64-bit float: the VOL/OFF knob, 1.0 or 0.0"},
    {"gate_a", VAR_DISPLAY_GATE_A, NUMBER, "64-bit float: the displays show only while both gates"},
    {"gate_b", VAR_DISPLAY_GATE_B, NUMBER, "64-bit float: hold exactly 1.0"},
};

// These refer to the entries of Variables and are not copies, which is why values can be set
// through a const Sim.
const NamedVariables Sim = {
    .active    = Variables[0],
    .extension = Variables[1],
    .extended  = Variables[2],
    .knob      = Variables[3],
    .gateA     = Variables[4],
    .gateB     = Variables[5],
};

// An ADF at 200 kHz in Standard, with its display powered.
void ResetVariables(void) {
    // The digits 2, 0 and 0, not the number 200; an extension of 0 means no thousands and no
    // tenths.
    Sim.active.value    = 0x200;
    Sim.extension.value = 0x0;
    Sim.extended.value  = ZERO_BITS;
    Sim.knob.value      = ZERO_BITS;
    Sim.gateA.value     = ONE_BITS;
    Sim.gateB.value     = ONE_BITS;
}

SimVariable *VariableById(int32_t id) {
    for (SimVariable &v : Variables)
        if (v.id == id) return &v;
    return nullptr;
}

// An id matches only as its plain decimal text, so one written with a leading zero or in hex finds
// nothing.
SimVariable *VariableByName(const std::string &name) {
    for (SimVariable &v : Variables)
        if (name == v.name || name == std::to_string(v.id)) return &v;
    return nullptr;
}

double Number(const SimVariable &variable) {
    double number;
    // Takes the bits as they are. A cast would convert the integer instead and turn the bits of
    // 1.0 into about 4.6e18.
    memcpy(&number, &variable.value, sizeof number);
    return number;
}

std::string ValueText(const SimVariable &variable) {
    if (variable.kind == NUMBER) return FormatNumber(variable.value);
    char text[16];
    snprintf(text, sizeof text, "0x%" PRIX32, uint32_t(variable.value));
    return text;
}

std::string VariablesText(int first, int count) {
    std::string text;
    // The caller keeps first + count within VARIABLE_COUNT; nothing here checks it.
    for (int i = first; i < first + count; i++)
        text +=
            std::string(i == first ? "" : " ") + Variables[i].name + "=" + ValueText(Variables[i]);
    return text;
}

void ToggleKnob(void) {
    // Bits are compared, so anything but exactly 1.0 counts as off: 0.5 becomes 1.0.
    Sim.knob.value = Sim.knob.value == ONE_BITS ? ZERO_BITS : ONE_BITS;
}

// Powered is what lights the readouts: both gates exactly 1.0.
void TogglePower(void) {
    bool powered    = Sim.gateA.value == ONE_BITS && Sim.gateB.value == ONE_BITS;
    // If just one gate holds 1.0, powered is false and both go to 1.0, so the gates are equal
    // after any toggle.
    Sim.gateA.value = powered ? ZERO_BITS : ONE_BITS;
    Sim.gateB.value = Sim.gateA.value;
}

// Extended as the gauge decides it: a value that is not a number counts as
// 0.0, like -0.0.
static bool IsExtended(void) {
    double mode = Number(Sim.extended);
    return mode < 0.0 || mode > 0.0;
}

void ToggleExtended(void) {
    Sim.extended.value = IsExtended() ? ZERO_BITS : ONE_BITS;
}

// The simulator's own active frequency, digit by digit; steps follow the
// same rules as the gauge's standby tuning.
struct Frequency {
    int thousands, hundreds, tens, ones, tenths;
};

enum Group { HUNDREDS, TENS, ONES };

static void StepUp(Frequency &d, Group group, bool extended) {
    switch (group) {
    case HUNDREDS:
        d.hundreds++;
        if (!extended) {
            // Standard stays within 200 to 999: 950 steps to 250.
            if (d.hundreds > 9) d.hundreds = 2;
            break;
        }
        // Extended goes on past 999: 950 steps to 1050, and 1650 wraps to 250.
        if (d.hundreds > 9) d.hundreds = 0, d.thousands = 1;
        if (d.thousands == 1 && d.hundreds > 6) d.hundreds = 2, d.thousands = 0;
        break;
    case TENS:
        d.tens++;
        if (d.tens > 9) d.tens = 0;
        break;
    case ONES:
        if (extended) {
            // Tenths carry into the ones, but the ones wrap without a carry into the tens: 369.9
            // steps to 360.0.
            d.tenths++;
            if (d.tenths <= 9) break;
            d.tenths = 0;
        }
        d.ones++;
        if (d.ones > 9) d.ones = 0;
        break;
    }
}

static void StepDown(Frequency &d, Group group, bool extended) {
    switch (group) {
    case HUNDREDS:
        d.hundreds--;
        if (!extended) {
            if (d.hundreds < 2) d.hundreds = 9;
            break;
        }
        // 1050 steps to 950, and 250 wraps to 1650. After the first line has set hundreds to 9 the
        // second cannot apply in the same step.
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
            // The borrow stops at the ones, so 360.0 steps to 369.9.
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
static void WriteActive(const Frequency &d, bool extension) {
    // 3, 6 and 9 pack as 3 * 256 + 6 * 16 + 9 = 0x369. The whole word is replaced, so bits above
    // the three digits do not survive a step.
    Sim.active.value = uint32_t(d.hundreds * 256 + d.tens * 16 + d.ones);
    if (extension) Sim.extension.value = uint32_t(d.thousands * 256 + d.tenths);
}

static void StepActive(Group group, bool up) {
    bool extended = IsExtended();
    uint64_t a = Sim.active.value, e = Sim.extension.value;
    // In the order of Frequency's fields: active 0x510 with extension 0x103 unpacks to 1, 5, 1, 0
    // and 3.
    Frequency d = {Nibble(e, 8), Nibble(a, 8), Nibble(a, 4), Nibble(a, 0), Nibble(e, 0)};
    if (up)
        StepUp(d, group, extended);
    else
        StepDown(d, group, extended);
    // In Standard the extension is not written, so its thousands and tenths are still there when
    // Extended is switched on.
    WriteActive(d, extended);
}

// 15103 splits into 1, 5, 1, 0 and 3, giving active 0x510 and extension 0x103. Both words are
// written in either mode, and the mode itself is left alone. tenths must stay below 100000 for the
// thousands to be one digit; `tune` passes at most 16999.
void TuneActive(uint32_t tenths) {
    Frequency d = {
        .thousands = int(tenths / 10000),
        .hundreds  = int(tenths / 1000 % 10),
        .tens      = int(tenths / 100 % 10),
        .ones      = int(tenths / 10 % 10),
        .tenths    = int(tenths % 10),
    };
    WriteActive(d, true);
}

// The two set events store the parameter as it comes, without a look at its digits. The others
// ignore it, and an unknown event changes nothing.
void ApplyEvent(uint32_t event, uint32_t parameter) {
    switch (event) {
    case EVENT_SET_ACTIVE_FREQUENCY:
        Sim.active.value = parameter;
        break;
    case EVENT_SET_ACTIVE_EXTENSION:
        Sim.extension.value = parameter;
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
