#include "bcd.h"
#include "host_calls.h"
#include "text.h"
#include "tuner.h"

enum { READOUT_ROOM = 7 }; // six characters and the terminator

// The display gate, on the gate values that the last update fetched: shut
// unless both are exactly 1.0, and then the readout is blank.
static bool DisplayGateOpen(char *text) {
    if (IsExactlyOne(DisplayGateA) && IsExactlyOne(DisplayGateB)) return true;
    FormatText(text, READOUT_ROOM, "%6s", "      ");
    return false;
}

double PANEL_API ActiveReadoutCallback(double value) {
    char *text = ActiveReadoutBuffer();
    if (!DisplayGateOpen(text)) return value;
    FetchVariable(ActiveFrequency);
    FetchVariable(ActiveExtension);
    FetchVariable(ExtendedTuning);
    uint32_t frequency = ActiveFrequency.value.word;
    uint32_t extension = ActiveExtension.value.word;
    int h = Nibble(frequency, 8), t = Nibble(frequency, 4), o = Nibble(frequency, 0);
    if (CurrentTuningMode() == Standard)
        FormatText(text, READOUT_ROOM, "%s%d%d%d%s%s", " ", h, t, o, " ", " ");
    else if (extension < 0x100) // any bit from 8 up shows the thousands place
        FormatText(text, READOUT_ROOM, "%s%d%d%d%s%d", " ", h, t, o, ".", Nibble(extension, 0));
    else
        FormatText(text, READOUT_ROOM, "%d%d%d%d%s%d", Nibble(extension, 8), h, t, o, ".",
                   Nibble(extension, 0));
    return value;
}

// Corrects the hundreds digit that the mode cannot show, for good: the
// tuning, the swap and the save go on from the corrected digit.
double PANEL_API StandbyReadoutCallback(double value) {
    char *text = StandbyReadoutBuffer();
    if (!DisplayGateOpen(text)) return value;
    FetchVariable(ExtendedTuning);
    StandbyDigits &r = StandbyRegister;
    if (CurrentTuningMode() == Standard) {
        if (r.hundreds < 2) r.hundreds = 2;
        FormatText(text, READOUT_ROOM, "%s%d%d%d%s%s", " ", r.hundreds, r.tens, r.ones, " ", " ");
    } else if (r.thousands == 0) {
        FormatText(text, READOUT_ROOM, "%s%d%d%d%s%d", " ", r.hundreds, r.tens, r.ones, ".",
                   r.tenths);
    } else {
        if (r.hundreds > 6) r.hundreds = 6;
        FormatText(text, READOUT_ROOM, "%d%d%d%d%s%d", r.thousands, r.hundreds, r.tens, r.ones, ".",
                   r.tenths);
    }
    return value;
}
