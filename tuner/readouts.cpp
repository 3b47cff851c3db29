#include "bcd.h"
#include "host_calls.h"
#include "text.h"
#include "tuner.h"

enum { READOUT_ROOM = READOUT_LENGTH + 1 }; // and the terminator

// The formats and their arguments are the gauge's designed ones, argument
// for argument: each blank and the point pass through %s, and a shut
// readout is six blanks padded by %6s, so that every text can be read
// against that design line by line.
#define SHUT_READOUT "      "
static_assert(sizeof SHUT_READOUT == READOUT_ROOM, "a shut readout fills every character");

// The display gate, on the gate values that the last update fetched: shut
// unless both are exactly 1.0, and then the readout is blank.
static bool DisplayGateOpen(char *text) {
    if (IsExactlyOne(DisplayGateA) && IsExactlyOne(DisplayGateB)) return true;
    FormatText(text, READOUT_ROOM, "%6s", SHUT_READOUT);
    return false;
}

// The three texts of a readout: Standard in whole kilohertz, Extended with
// the tenths, and Extended with the thousands place as well.
static void StandardText(char *text, int hundreds, int tens, int ones) {
    FormatText(text, READOUT_ROOM, "%s%d%d%d%s%s", " ", hundreds, tens, ones, " ", " ");
}

static void ExtendedText(char *text, int hundreds, int tens, int ones, int tenths) {
    FormatText(text, READOUT_ROOM, "%s%d%d%d%s%d", " ", hundreds, tens, ones, ".", tenths);
}

static void ThousandsText(char *text, int thousands, int hundreds, int tens, int ones, int tenths) {
    FormatText(text, READOUT_ROOM, "%d%d%d%d%s%d", thousands, hundreds, tens, ones, ".", tenths);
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
        StandardText(text, h, t, o);
    else if (extension < 0x100) // any bit from 8 up shows the thousands place
        ExtendedText(text, h, t, o, Nibble(extension, 0));
    else
        ThousandsText(text, Nibble(extension, 8), h, t, o, Nibble(extension, 0));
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
        StandardText(text, r.hundreds, r.tens, r.ones);
    } else if (r.thousands == 0) {
        ExtendedText(text, r.hundreds, r.tens, r.ones, r.tenths);
    } else {
        if (r.hundreds > 6) r.hundreds = 6;
        ThousandsText(text, r.thousands, r.hundreds, r.tens, r.ones, r.tenths);
    }
    return value;
}
