// The simulator steps its own active frequency by the rules that the
// gauge's standby tuning applies to the standby register. The two are
// written apart (gauge-host links nothing of the module), so here each
// checks the other: every digit state that the host's words can hold,
// through each of the six stepping events against the matching standby
// routine, in both modes. The named wraps and the other events follow as
// tables of words, so that a fault made alike in both still shows.
#include <gtest/gtest.h>
#include <limits>
#include <math.h>
#include <string.h>

#include "host/simulator/simulator.h"
#include "tuner/host_calls.h"
#include "tuner/tuner.h"

namespace {

// The shape that the standby routines share, so that one loop can call them through a pointer.
// PANEL_API is part of the type, as the pointer has to carry the calling convention that the
// routines were declared with. The tests pass 0 for both arguments.
typedef uint32_t(PANEL_API *Routine)(uint32_t, uint32_t);

// Each row pairs an event on the active frequency with the routine that should do the same to the
// standby digits. The name only labels failures. A new stepping event needs its row here to be
// compared at all.
const struct Step {
    uint32_t event;
    Routine routine;
    const char *name;
} Steps[] = {
    {EVENT_ACTIVE_HUNDREDS_UP, StandbyHundredsUp, "hundreds up"},
    {EVENT_ACTIVE_TENS_UP, StandbyTensUp, "tens up"},
    {EVENT_ACTIVE_ONES_UP, StandbyOnesUp, "ones up"},
    {EVENT_ACTIVE_HUNDREDS_DOWN, StandbyHundredsDown, "hundreds down"},
    {EVENT_ACTIVE_TENS_DOWN, StandbyTensDown, "tens down"},
    {EVENT_ACTIVE_ONES_DOWN, StandbyOnesDown, "ones down"},
};

// Copies the representation with memcpy instead of converting the number, so the sign of -0.0 and
// the exact form of a NaN survive. 1.0 gives 0x3FF0000000000000.
uint64_t Bits(double number) {
    uint64_t bits;
    memcpy(&bits, &number, sizeof bits);
    return bits;
}

// Both sides in one mode: the simulator's variable and the record that the
// gauge's readouts would have fetched.
void SetMode(double value) {
    // The simulator's variable takes the number as its bit pattern, the gauge's record takes it as
    // a double. Both have to change together, or the two sides would step in different modes and
    // every difference would look like a stepping fault.
    Sim.extended.value          = Bits(value);
    ExtendedTuning.value.number = value;
}

// The words that the register's digits make, each digit at its place, in
// 32-bit two's complement where one has fallen below 0.
uint32_t ActiveOf(const StandbyDigits &r) {
    // Added and not joined with |, because a digit may be negative: hundreds 2, tens 9, ones 5
    // make 0x295, while hundreds -1 with zeros below make -256, which is 0xFFFFFF00.
    return uint32_t(r.hundreds * 256 + r.tens * 16 + r.ones);
}
uint32_t ExtensionOf(const StandbyDigits &r) {
    // Thousands sit at bit 8 and tenths at bit 0, with nothing between: thousands 1 and tenths 9
    // make 0x109.
    return uint32_t(r.thousands * 256 + r.tenths);
}

// Every hex digit in each of the five places: 2^20 states a step and mode.
TEST(ActiveStepping, AgreesWithStandbyTuningOverEveryDigitState) {
    for (bool extended : {false, true}) {
        SetMode(extended ? 1.0 : 0.0);
        for (const Step &step : Steps) {
            int wrong = 0;
            for (uint32_t state = 0; state < 1u << 20; state++) {
                // The low 12 bits of the state are hundreds, tens and ones, the next four the
                // thousands, the top four the tenths. State 0x91699 gives active 0x699 and
                // extension 0x109, the frequency 1699.9.
                uint32_t active = state & 0xFFF, e = (state >> 12 & 15) << 8 | state >> 16;
                Sim.active.value    = active;
                Sim.extension.value = e;
                // The same state as digits, in the order thousands, hundreds, tens, ones, tenths.
                // The two shifts by 8 need no mask, since active is at most 0xFFF and e at most
                // 0xF0F. Setting both sides anew for each state keeps one wrong result from
                // spoiling the next.
                StandbyRegister = {int8_t(e >> 8), int8_t(active >> 8), int8_t(active >> 4 & 15),
                                   int8_t(active & 15), int8_t(e & 15)};
                ApplyEvent(step.event, 0);
                step.routine(0, 0);
                // Read only after the routine has run, when the register holds the stepped digits.
                uint32_t wantActive    = ActiveOf(StandbyRegister);
                // In Standard the event has to leave the extension word as it was, so it is
                // compared with e and not with the register's thousands and tenths.
                uint32_t wantExtension = extended ? ExtensionOf(StandbyRegister) : e;
                if (Sim.active.value == wantActive && Sim.extension.value == wantExtension)
                    continue;
                // A broken rule can fail in a great many of the 1,048,576 states, so only the
                // first five are printed for each step and mode, while the count goes on for the
                // check after the loop.
                if (++wrong <= 5)
                    ADD_FAILURE() << (extended ? "Extended " : "Standard ") << step.name
                                  << " from active 0x" << std::hex << active << " extension 0x" << e
                                  << ": simulator gives 0x" << Sim.active.value << " 0x"
                                  << Sim.extension.value << ", standby tuning 0x" << wantActive
                                  << " 0x" << wantExtension;
            }
            EXPECT_EQ(wrong, 0) << step.name;
        }
    }
}

// The pair that a table row gives and Apply returns. The defaulted comparison lets EXPECT_EQ check
// both words at once, and the operator below prints them in hex when they differ.
struct Words {
    uint32_t active, extension;
    bool operator==(const Words &) const = default;
};
std::ostream &operator<<(std::ostream &out, const Words &w) {
    return out << std::hex << "active 0x" << w.active << " extension 0x" << w.extension;
}

// The words as an event leaves them.
Words Apply(double mode, Words before, uint32_t event, uint32_t parameter = 0) {
    // Sets the simulator's side only. The gauge's record keeps its earlier mode, and the knob
    // keeps its value, so a test that looks at either has to set it itself.
    Sim.extended.value  = Bits(mode);
    Sim.active.value    = before.active;
    Sim.extension.value = before.extension;
    ApplyEvent(event, parameter);
    // The casts take the low 32 bits of each word, which is what the tables state.
    return {uint32_t(Sim.active.value), uint32_t(Sim.extension.value)};
}

const double STANDARD = 0.0, EXTENDED = 1.0;

TEST(ActiveStepping, WrapsAndBitsOutsideTheDigits) {
    // Expected words are written out by hand, without the standby routines. In Extended the ones
    // events move by a tenth: 200.9 up gives 201.0, the tenths carrying into the ones. The ones
    // never carry into the tens, so 1699.9 up gives 1690.0 and 200.0 down gives 209.9.
    const struct {
        const char *what;
        double mode;
        // May hold bits that belong to no digit. Stepping drops them: extension 0xFF1203 is read
        // as thousands 2 and tenths 3, and a tenth up leaves 0x204.
        Words before;
        uint32_t event;
        Words after;
    } cases[] = {
        {"hundreds past 9 to 2", STANDARD, {0x950, 0}, EVENT_ACTIVE_HUNDREDS_UP, {0x250, 0}},
        {"hundreds below 2 to 9", STANDARD, {0x250, 0}, EVENT_ACTIVE_HUNDREDS_DOWN, {0x950, 0}},
        {"tens 8 to 9", STANDARD, {0x285, 0}, EVENT_ACTIVE_TENS_UP, {0x295, 0}},
        {"tens 9 to 0, hundreds kept", STANDARD, {0x295, 0}, EVENT_ACTIVE_TENS_UP, {0x205, 0}},
        {"tens 0 to 9", STANDARD, {0x205, 0}, EVENT_ACTIVE_TENS_DOWN, {0x295, 0}},
        {"tens 1 to 0", STANDARD, {0x215, 0}, EVENT_ACTIVE_TENS_DOWN, {0x205, 0}},
        {"ones 9 to 0, tens kept", STANDARD, {0x299, 0}, EVENT_ACTIVE_ONES_UP, {0x290, 0}},
        {"ones 0 to 9", STANDARD, {0x290, 0}, EVENT_ACTIVE_ONES_DOWN, {0x299, 0}},
        {"extension untouched in Standard",
         STANDARD,
         {0x299, 0x1F05},
         EVENT_ACTIVE_ONES_UP,
         {0x290, 0x1F05}},
        {"tens 12 wraps at once", STANDARD, {0x2C0, 0}, EVENT_ACTIVE_TENS_UP, {0x200, 0}},
        {"tens 12 falls by one", STANDARD, {0x2C0, 0}, EVENT_ACTIVE_TENS_DOWN, {0x2B0, 0}},
        {"bits above active's digits dropped",
         STANDARD,
         {0xFFFF0345, 7},
         EVENT_ACTIVE_TENS_UP,
         {0x355, 7}},
        {"900.0 to 1000.0", EXTENDED, {0x900, 0}, EVENT_ACTIVE_HUNDREDS_UP, {0x000, 0x100}},
        {"1000.0 to 900.0", EXTENDED, {0x000, 0x100}, EVENT_ACTIVE_HUNDREDS_DOWN, {0x900, 0}},
        {"1100.0 to 1000.0", EXTENDED, {0x100, 0x100}, EVENT_ACTIVE_HUNDREDS_DOWN, {0x000, 0x100}},
        {"1600.0 past 1699.9 to 200.0",
         EXTENDED,
         {0x600, 0x100},
         EVENT_ACTIVE_HUNDREDS_UP,
         {0x200, 0}},
        {"1699.9 to 299.9", EXTENDED, {0x699, 0x109}, EVENT_ACTIVE_HUNDREDS_UP, {0x299, 0x009}},
        {"200.0 below to 1600.0", EXTENDED, {0x200, 0}, EVENT_ACTIVE_HUNDREDS_DOWN, {0x600, 0x100}},
        {"1699.9 to 1690.0", EXTENDED, {0x699, 0x109}, EVENT_ACTIVE_ONES_UP, {0x690, 0x100}},
        {"200.9 to 201.0", EXTENDED, {0x200, 0x009}, EVENT_ACTIVE_ONES_UP, {0x201, 0}},
        {"tenths below 0 borrow", EXTENDED, {0x201, 0}, EVENT_ACTIVE_ONES_DOWN, {0x200, 0x009}},
        {"200.0 to 209.9, not 199.9", EXTENDED, {0x200, 0}, EVENT_ACTIVE_ONES_DOWN, {0x209, 0x009}},
        {"tens alike in Extended", EXTENDED, {0x690, 0x100}, EVENT_ACTIVE_TENS_UP, {0x600, 0x100}},
        {"thousands 2: hundreds below 0, two's complement",
         EXTENDED,
         {0x000, 0x200},
         EVENT_ACTIVE_HUNDREDS_DOWN,
         {0xFFFFFF00, 0x200}},
        {"bits above extension's digits dropped",
         EXTENDED,
         {0x345, 0xFF1203},
         EVENT_ACTIVE_ONES_UP,
         {0x345, 0x204}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Apply(c.mode, c.before, c.event), c.after) << c.what;
}

// The simulator and the gauge read the mode alike: a value that compares
// equal to 0.0, or not at all, is Standard.
TEST(ActiveStepping, ModeFromTheExtendedVariable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Chosen around the comparison with 0.0: both zeros and both NaNs must give Standard, and the
    // smallest denormal must still give Extended, though a tolerance or a conversion to float
    // would make it 0.
    const struct {
        double value;
        bool extended;
    } cases[] = {
        {0.0, false},
        {-0.0, false},
        {nan, false},
        {-nan, false},
        {0.5, true},
        {-1.0, true},
        {std::numeric_limits<double>::denorm_min(), true},
        {HUGE_VAL, true},
        {-HUGE_VAL, true},
    };
    for (const auto &c : cases) {
        // Starting from 900.5, a step of hundreds up tells the modes apart in both words: Extended
        // carries to 1000.5, Standard wraps the 9 to 2 and leaves the extension alone.
        Words want = c.extended ? Words{0x000, 0x105} : Words{0x200, 0x005};
        EXPECT_EQ(Apply(c.value, {0x900, 0x005}, EVENT_ACTIVE_HUNDREDS_UP), want) << c.value;
        // Apply gave the value to the simulator only, so the gauge's record needs it before
        // CurrentTuningMode is asked.
        SetMode(c.value);
        EXPECT_EQ(CurrentTuningMode() == Extended, c.extended) << c.value;
    }
}

TEST(Events, SetTheWordsToggleTheKnobOrChangeNothing) {
    const uint64_t ONE = Bits(1.0), ZERO = Bits(0.0);
    const struct {
        const char *what;
        uint32_t event, parameter;
        // Kept as bits, since a NaN never compares equal to itself as a double, and 0.0 and -0.0
        // would compare equal although the knob must end as exactly one of the patterns.
        uint64_t knob;
        // Rows that should change nothing expect the starting words 0x510 and 0x103. The two set
        // events store the parameter whole, 0x12345 included, where stepping would cut it to its
        // digits.
        Words after;
        uint64_t knobAfter;
    } cases[] = {
        {"set active", EVENT_SET_ACTIVE_FREQUENCY, 0x12345, ZERO, {0x12345, 0x103}, ZERO},
        {"set extension", EVENT_SET_ACTIVE_EXTENSION, 0xFFFFFEFF, ZERO, {0x510, 0xFFFFFEFF}, ZERO},
        {"knob 1.0 to 0.0", EVENT_KNOB_CLICK, 0, ONE, {0x510, 0x103}, ZERO},
        {"knob 0.0 to 1.0", EVENT_KNOB_CLICK, 0, ZERO, {0x510, 0x103}, ONE},
        {"knob -0.0 to 1.0", EVENT_KNOB_CLICK, 0, Bits(-0.0), {0x510, 0x103}, ONE},
        {"knob 0.5 to 1.0", EVENT_KNOB_CLICK, 0, Bits(0.5), {0x510, 0x103}, ONE},
        {"knob not a number to 1.0", EVENT_KNOB_CLICK, 0, 0x7FF8000000000000u, {0x510, 0x103}, ONE},
        {"between the up events", 0x10073, 0, ONE, {0x510, 0x103}, ONE},
        {"below the down events", 0x10081, 0, ONE, {0x510, 0x103}, ONE},
        {"beside set active", 0x100B3, 0x350, ONE, {0x510, 0x103}, ONE},
        {"beside the knob", 0x10137, 0, ONE, {0x510, 0x103}, ONE},
        {"zero", 0, 0, ONE, {0x510, 0x103}, ONE},
    };
    for (const auto &c : cases) {
        // Set before Apply, which leaves the knob alone, and read again after it, so the two
        // checks have to stay in this order.
        Sim.knob.value = c.knob;
        EXPECT_EQ(Apply(EXTENDED, {0x510, 0x103}, c.event, c.parameter), c.after) << c.what;
        EXPECT_EQ(Sim.knob.value, c.knobAfter) << c.what;
    }
}

} // namespace
