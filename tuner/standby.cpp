/*
 * Steps one digit group of the shared standby register per click. Where the mode matters, it is
 * worked out again from the last value fetched into ExtendedTuning; nothing here asks the host for
 * a new one. Each routine steps first and then tests only the limit it is moving towards, so a
 * digit already out of range either walks back or wraps at once.
 */
#include "host_calls.h"
#include "tuner.h"

StandbyDigits StandbyRegister = {.thousands = 0, .hundreds = 2, .tens = 0, .ones = 0, .tenths = 0};

// An unordered comparison counts as equal: a value that is not a number
// gives Standard, like 0.0 and -0.0.
TuningMode CurrentTuningMode(void) {
    double value = ExtendedTuning.value.number;
    return value < 0.0 || value > 0.0 ? Extended : Standard;
}

// Digits step in 8 bits: 127 + 1 is -128.
static void StepUp(int8_t &digit) {
    digit = int8_t(digit + 1);
}
static void StepDown(int8_t &digit) {
    digit = int8_t(digit - 1);
}

uint32_t PANEL_API StandbyHundredsUp(uint32_t, uint32_t) {
    StandbyDigits &r = StandbyRegister;
    TuningMode mode  = CurrentTuningMode();
    StepUp(r.hundreds);
    if (mode == Standard) {
        if (r.hundreds > 9) r.hundreds = 2;
    } else {
        // The order matters for 1900.0: 10 becomes 0 here, so the next test leaves 1000.0 alone.
        // Reversed, it would give 200.0.
        if (r.hundreds > 9) r.hundreds = 0, r.thousands = 1;
        if (r.thousands == 1 && r.hundreds > 6) r.hundreds = 2, r.thousands = 0;
    }
    return 0;
}

uint32_t PANEL_API StandbyHundredsDown(uint32_t, uint32_t) {
    StandbyDigits &r = StandbyRegister;
    TuningMode mode  = CurrentTuningMode();
    StepDown(r.hundreds);
    if (mode == Standard) {
        if (r.hundreds < 2) r.hundreds = 9;
    } else {
        // 1000.0 gives hundreds -1 and becomes 900.0; 200.0 gives hundreds 1 and becomes 1600.0 on
        // the next line.
        if (r.thousands == 1 && r.hundreds < 0) r.hundreds = 9, r.thousands = 0;
        if (r.hundreds < 2 && r.thousands == 0) r.hundreds = 6, r.thousands = 1;
    }
    return 0;
}

uint32_t PANEL_API StandbyTensUp(uint32_t, uint32_t) {
    int8_t &tens = StandbyRegister.tens;
    StepUp(tens);
    if (tens > 9) tens = 0;
    return 0;
}

uint32_t PANEL_API StandbyTensDown(uint32_t, uint32_t) {
    int8_t &tens = StandbyRegister.tens;
    StepDown(tens);
    if (tens < 0) tens = 9;
    return 0;
}

// In Extended the ones areas step tenths, carrying into the ones digit but
// never on into the tens.
uint32_t PANEL_API StandbyOnesUp(uint32_t, uint32_t) {
    StandbyDigits &r = StandbyRegister;
    if (CurrentTuningMode() == Extended) {
        StepUp(r.tenths);
        if (r.tenths <= 9) return 0;
        r.tenths = 0;
    }
    StepUp(r.ones);
    if (r.ones > 9) r.ones = 0;
    return 0;
}

uint32_t PANEL_API StandbyOnesDown(uint32_t, uint32_t) {
    StandbyDigits &r = StandbyRegister;
    if (CurrentTuningMode() == Extended) {
        StepDown(r.tenths);
        if (r.tenths < 0) r.tenths = 9, StepDown(r.ones);
    } else {
        StepDown(r.ones);
    }
    // Serves both modes and runs even without a borrow, so negative ones become 9 on any
    // down-click.
    if (r.ones < 0) r.ones = 9;
    return 0;
}
