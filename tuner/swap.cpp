#include "bcd.h"
#include "host_calls.h"
#include "tuner.h"

// Built by addition without masking: a digit outside 0 to 9 spills into
// its neighbours exactly as the host will read it.
static uint32_t FrequencyBcd(const StandbyDigits &r) {
    return uint32_t(256 * r.hundreds + 16 * r.tens + r.ones);
}

static uint32_t ExtensionBcd(const StandbyDigits &r) {
    return uint32_t(256 * r.thousands + r.tenths);
}

static void TakeFrequency(StandbyDigits &r, uint32_t frequency) {
    r.hundreds = int8_t(Nibble(frequency, 8));
    r.tens     = int8_t(Nibble(frequency, 4));
    r.ones     = int8_t(Nibble(frequency, 0));
}

// The mode is decided once, after the frequency fetch; the old active values
// are copied before any event, since the host applies events at once.
uint32_t PANEL_API SwapFrequencies(uint32_t, uint32_t) {
    StandbyDigits &r = StandbyRegister;
    FetchVariable(ActiveFrequency);
    if (CurrentTuningMode() == Standard) {
        uint32_t oldFrequency = ActiveFrequency.value.word;
        SendEvent(EVENT_SET_ACTIVE_FREQUENCY, FrequencyBcd(r));
        TakeFrequency(r, oldFrequency);
        return 0;
    }
    FetchVariable(ActiveExtension);
    uint32_t oldFrequency = ActiveFrequency.value.word;
    uint32_t oldExtension = ActiveExtension.value.word;
    uint32_t frequency    = FrequencyBcd(r);
    uint32_t extension    = ExtensionBcd(r);
    SendEvent(EVENT_SET_ACTIVE_FREQUENCY, frequency);
    SendEvent(EVENT_SET_ACTIVE_EXTENSION, extension);
    r.thousands = int8_t(Nibble(oldExtension, 8));
    TakeFrequency(r, oldFrequency);
    r.tenths = int8_t(Nibble(oldExtension, 0));
    return 0;
}
