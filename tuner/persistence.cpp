#include "environment.h"
#include "saved_standby.h"
#include "text.h"
#include "tuner.h"

enum { SAVED_LENGTH = 5 };

static bool IsDecimal(char c) {
    return c >= '0' && c <= '9';
}

// Takes back only a text of exactly five decimal digits; anything else
// leaves the register as it is, like a missing variable.
void RestoreStandby(void) {
    char text[SAVED_LENGTH + 1];
    if (ReadEnvironment(STANDBY_VARIABLE, text, sizeof text) != SAVED_LENGTH) return;
    for (int i = 0; i < SAVED_LENGTH; i++)
        if (!IsDecimal(text[i])) return;
    StandbyRegister = {
        .thousands = int8_t(text[0] - '0'),
        .hundreds  = int8_t(text[1] - '0'),
        .tens      = int8_t(text[2] - '0'),
        .ones      = int8_t(text[3] - '0'),
        .tenths    = int8_t(text[4] - '0'),
    };
}

// A digit outside 0 to 9 is saved as '-', a text the restore refuses.
void SaveStandby(void) {
    const StandbyDigits &r = StandbyRegister;
    char text[SAVED_LENGTH + 1];
    FormatText(text, sizeof text, "%d%d%d%d%d", r.thousands, r.hundreds, r.tens, r.ones, r.tenths);
    WriteEnvironment(STANDBY_VARIABLE, text);
}
