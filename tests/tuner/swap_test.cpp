// The FRQ button's swap: what it fetches, the events it sends with their
// parameters, and the digits it takes into the standby register.
#include <gtest/gtest.h>
#include <math.h>

#include "support/test_host.h"

namespace {

typedef std::vector<std::string> Calls;

// The swap takes zero of either sign and NaN as Standard and other values as Extended; the cases
// below add -0.0, NAN and -1.0 to these two.
const double STANDARD = 0.0, EXTENDED = 1.0;

// Written out as literal text, not built from the VAR_ constants, so a changed variable id makes
// the comparisons fail.
const std::string FETCH_FREQUENCY = "FetchVariable 16", FETCH_EXTENSION = "FetchVariable 18";

// Goes through Hex, like the host's own record, so the width of a literal does not matter: 0x009
// and 0x9 give the same text.
std::string SetFrequency(uint32_t bcd) {
    return "SendEvent 0x100B2 " + Hex(bcd);
}
// The parameter is unsigned 32-bit, so a negative sum appears wrapped: thousands and tenths of -1
// give -256 - 1 = -257, recorded as 0xFFFFFEFF.
std::string SetExtension(uint32_t bcd) {
    return "SendEvent 0x101FF " + Hex(bcd);
}

} // namespace

TEST(Swap, EventsAndRegisterInBothModes) {
    // The sent words are plain sums: hundreds * 256 + tens * 16 + ones, and thousands * 256 +
    // tenths. Digits 3, 5, 0 give 0x350. Out-of-range digits therefore borrow or carry into their
    // neighbours: hundreds 2 with tens and ones of -1 is 512 - 16 - 1 = 495, or 0x1EF.
    struct {
        const char *what;
        double mode; // as last fetched by a readout
        RegisterDigits before;
        uint32_t frequency, extension; // the host's active values
        // Compared whole and in order, so an extra fetch, a missing event or an event sent before
        // the fetches fails the case.
        Calls calls;
        RegisterDigits after;
    } cases[] = {
        {"Standard",
         STANDARD,
         {0, 3, 5, 0, 0},
         0x200,
         0x000,
         {FETCH_FREQUENCY, SetFrequency(0x350)},
         {0, 2, 0, 0, 0}},
        {"Extended, 1234.5 for 357.9",
         EXTENDED,
         {1, 2, 3, 4, 5},
         0x357,
         0x009,
         {FETCH_FREQUENCY, FETCH_EXTENSION, SetFrequency(0x234), SetExtension(0x105)},
         {0, 3, 5, 7, 9}},
        {"Extended, 200.0 for 1234.9",
         EXTENDED,
         {0, 2, 0, 0, 0},
         0x234,
         0x109,
         {FETCH_FREQUENCY, FETCH_EXTENSION, SetFrequency(0x200), SetExtension(0x000)},
         {1, 2, 3, 4, 9}},
        {"Standard leaves thousands and tenths",
         STANDARD,
         {1, 3, 5, 7, 4},
         0x200,
         0x109,
         {FETCH_FREQUENCY, SetFrequency(0x357)},
         {1, 2, 0, 0, 4}},
        {"Standard sends an uncorrected hundreds digit",
         STANDARD,
         {0, 1, 5, 0, 0},
         0x200,
         0,
         {FETCH_FREQUENCY, SetFrequency(0x150)},
         {0, 2, 0, 0, 0}},
        {"mode value -0.0 is Standard",
         -0.0,
         {0, 3, 5, 0, 0},
         0x200,
         0x109,
         {FETCH_FREQUENCY, SetFrequency(0x350)},
         {0, 2, 0, 0, 0}},
        {"mode value NaN is Standard",
         NAN,
         {0, 3, 5, 0, 0},
         0x200,
         0x109,
         {FETCH_FREQUENCY, SetFrequency(0x350)},
         {0, 2, 0, 0, 0}},
        {"mode value -1.0 is Extended",
         -1.0,
         {0, 3, 5, 0, 0},
         0x200,
         0x109,
         {FETCH_FREQUENCY, FETCH_EXTENSION, SetFrequency(0x350), SetExtension(0x000)},
         {1, 2, 0, 0, 9}},
        // Host fields are taken as 4-bit groups, 0 to 15, other bits dropped.
        {"host fields above 9",
         STANDARD,
         {0, 2, 0, 0, 0},
         0x2AB,
         0,
         {FETCH_FREQUENCY, SetFrequency(0x200)},
         {0, 2, 10, 11, 0}},
        {"host bits outside the fields",
         EXTENDED,
         {0, 2, 0, 0, 0},
         0xF357,
         0x1F9,
         {FETCH_FREQUENCY, FETCH_EXTENSION, SetFrequency(0x200), SetExtension(0x000)},
         {1, 3, 5, 7, 9}},
        {"host words all ones",
         EXTENDED,
         {0, 2, 0, 0, 0},
         0xFFFFFFFF,
         0xFFFFFFFF,
         {FETCH_FREQUENCY, FETCH_EXTENSION, SetFrequency(0x200), SetExtension(0x000)},
         {15, 15, 15, 15, 15}},
        // Standby digits outside 0 to 9 are added into the word, not masked.
        {"Standard ones 12",
         STANDARD,
         {0, 2, 0, 12, 0},
         0x200,
         0,
         {FETCH_FREQUENCY, SetFrequency(0x20C)},
         {0, 2, 0, 0, 0}},
        {"Extended tens and ones -1",
         EXTENDED,
         {0, 2, -1, -1, 0},
         0x200,
         0,
         {FETCH_FREQUENCY, FETCH_EXTENSION, SetFrequency(0x1EF), SetExtension(0x000)},
         {0, 2, 0, 0, 0}},
        {"Extended thousands and tenths -1",
         EXTENDED,
         {-1, 2, 0, 0, -1},
         0x200,
         0,
         {FETCH_FREQUENCY, FETCH_EXTENSION, SetFrequency(0x200), SetExtension(0xFFFFFEFF)},
         {0, 2, 0, 0, 0}},
        {"Extended digits at -128",
         EXTENDED,
         {-128, -128, -128, -128, -128},
         0x200,
         0,
         {FETCH_FREQUENCY, FETCH_EXTENSION, SetFrequency(0xFFFF7780), SetExtension(0xFFFF7F80)},
         {0, 2, 0, 0, 0}},
        {"Extended digits at 127",
         EXTENDED,
         {127, 127, 127, 127, 127},
         0x200,
         0,
         {FETCH_FREQUENCY, FETCH_EXTENSION, SetFrequency(0x876F), SetExtension(0x7F7F)},
         {0, 2, 0, 0, 0}},
    };
    // One host serves all cases without a Reset, so each pass has to set everything the swap
    // reads: register, mode and both active words.
    TestHost host;
    for (const auto &c : cases) {
        SetRegister(c.before);
        // Set in the module's own record, because the swap does not fetch the mode. Setting the
        // host's variable here would leave the record at its previous value.
        ExtendedTuning.value.number = c.mode;
        host.SetWord(VAR_ACTIVE_FREQUENCY, c.frequency);
        host.SetWord(VAR_ACTIVE_EXTENSION, c.extension);
        EXPECT_EQ(SwapFrequencies(0, 0), 0u) << c.what;
        // Take also empties the list, which keeps one case's calls out of the next.
        EXPECT_EQ(host.Take(), c.calls) << c.what;
        EXPECT_EQ(Register(), c.after) << c.what;
    }
}

// The readouts have been blank since the host switched modes: the swap
// still follows the mode last fetched, either way round.
TEST(Swap, ModeIsTheOneLastFetched) {
    TestHost host;
    host.SetWord(VAR_ACTIVE_FREQUENCY, 0x357);
    host.SetWord(VAR_ACTIVE_EXTENSION, 0x109);

    host.SetNumber(VAR_EXTENDED_TUNING, EXTENDED);
    // Host and record now disagree. Following the record keeps tenths at 5; following the host
    // would fetch the extension 0x109 and make them 9. Thousands cannot tell the two apart, being
    // 1 either way.
    ExtendedTuning.value.number = STANDARD;
    SetRegister({1, 2, 3, 4, 5});
    SwapFrequencies(0, 0);
    // The outer parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(host.Take(), (Calls{FETCH_FREQUENCY, SetFrequency(0x234)}));
    EXPECT_EQ(Register(), (RegisterDigits{1, 3, 5, 7, 5}));

    host.SetNumber(VAR_EXTENDED_TUNING, STANDARD);
    ExtendedTuning.value.number = EXTENDED;
    // The first swap left 1, 3, 5, 7, 5, so the register is loaded again. The host's words need no
    // reload, since without applyEvents the sent events do not alter them.
    SetRegister({1, 2, 3, 4, 5});
    SwapFrequencies(0, 0);
    EXPECT_EQ(host.Take(),
              (Calls{FETCH_FREQUENCY, FETCH_EXTENSION, SetFrequency(0x234), SetExtension(0x105)}));
    EXPECT_EQ(Register(), (RegisterDigits{1, 3, 5, 7, 9}));
}

// The old values are copied before the events, which this host applies at
// once; the module's own records keep the old values until the next fetch.
// A second swap exchanges back, with no readout refresh between.
TEST(Swap, TwoSwapsExchangeBack) {
    struct {
        double mode;
        RegisterDigits standby;
        uint32_t frequency, extension;
        RegisterDigits swapped;
    } cases[] = {
        {EXTENDED, {1, 2, 3, 4, 5}, 0x357, 0x009, {0, 3, 5, 7, 9}},
        {STANDARD, {0, 9, 8, 7, 0}, 0x234, 0x000, {0, 2, 3, 4, 0}},
    };
    TestHost host;
    // Without this the second swap would fetch the original words again and the register would
    // stay at the swapped digits.
    host.applyEvents = true;
    for (const auto &c : cases) {
        ExtendedTuning.value.number = c.mode;
        SetRegister(c.standby);
        host.SetWord(VAR_ACTIVE_FREQUENCY, c.frequency);
        host.SetWord(VAR_ACTIVE_EXTENSION, c.extension);
        // For 1, 2, 3, 4, 5 this is 512 + 48 + 4 = 0x234, and the extension is 256 + 5 = 0x105. In
        // Standard no extension event goes out, so the host's extension is expected to stay as
        // set.
        uint32_t sentFrequency = 256 * c.standby.hundreds + 16 * c.standby.tens + c.standby.ones;
        uint32_t sentExtension =
            c.mode == EXTENDED ? 256 * c.standby.thousands + c.standby.tenths : c.extension;

        SwapFrequencies(0, 0);
        EXPECT_EQ(Register(), c.swapped) << c.standby;
        EXPECT_EQ(host.values[VAR_ACTIVE_FREQUENCY], sentFrequency) << c.standby;
        EXPECT_EQ(host.values[VAR_ACTIVE_EXTENSION], sentExtension) << c.standby;
        // The host already holds the new word while the record still has the old one, so the
        // second swap succeeds only by fetching again.
        EXPECT_EQ(ActiveFrequency.value.word, c.frequency) << c.standby;
        // A Standard swap does not fetch the extension, so its record is left from the case
        // before: 0x105 from the second Extended swap, not this case's 0x000.
        if (c.mode == EXTENDED) {
            EXPECT_EQ(ActiveExtension.value.word, c.extension) << c.standby;
        }

        // In the first case this fetches 0x234 and 0x105, giving back 1, 2, 3, 4, 5, and sends
        // 0x357 and 0x009. The exchange is lossless because each digit fits its 4-bit field; a
        // digit of -1 would not come back.
        SwapFrequencies(0, 0);
        EXPECT_EQ(Register(), c.standby);
        EXPECT_EQ(host.values[VAR_ACTIVE_FREQUENCY], c.frequency);
        EXPECT_EQ(host.values[VAR_ACTIVE_EXTENSION], c.extension);
    }
}

// The swap looks at neither its arguments nor the display gates.
TEST(Swap, IgnoresArgumentsAndDisplayGates) {
    TestHost host;
    for (bool shown : {false, true}) {
        host.PowerDisplay(shown);
        ExtendedTuning.value.number = EXTENDED;
        // Reloaded on each pass, because the swap before it leaves 0, 3, 5, 7, 9 in the register.
        SetRegister({1, 2, 3, 4, 5});
        host.SetWord(VAR_ACTIVE_FREQUENCY, 0x357);
        host.SetWord(VAR_ACTIVE_EXTENSION, 0x009);
        // The arguments are arbitrary nonzero values, unlike the zeros passed elsewhere, so a
        // result or event parameter derived from them would show up here.
        EXPECT_EQ(SwapFrequencies(0xFFFFFFFF, 0x12345678), 0u);
        EXPECT_EQ(host.Take(), (Calls{FETCH_FREQUENCY, FETCH_EXTENSION, SetFrequency(0x234),
                                      SetExtension(0x105)}))
            << "display " << (shown ? "on" : "off");
        EXPECT_EQ(Register(), (RegisterDigits{0, 3, 5, 7, 9}));
    }
}
