// Every value of every standby digit through every tuning routine, in both
// modes, against the tuning rules written out below on their own: the whole
// register is compared after each click. The pairs of digits that a routine
// couples (thousands with hundreds, ones with tenths) are run through all
// 65536 combinations. A second view checks, for every register that a mode
// can show, that each click is the frequency step the tuner's table gives.
#include <gtest/gtest.h>

#include "support/test_host.h"

namespace {

// ---- The rules, step by step, on plain ints

struct Reg {
    int thousands, hundreds, tens, ones, tenths;
    bool operator==(const Reg &) const = default;
};

// A digit is a signed 8-bit value: 127 steps up to -128 and back.
int Up(int digit) {
    return digit == 127 ? -128 : digit + 1;
}
int Down(int digit) {
    return digit == -128 ? 127 : digit - 1;
}

void RuleHundredsUp(Reg &r, bool extended) {
    r.hundreds = Up(r.hundreds);
    if (!extended) {
        if (r.hundreds > 9) r.hundreds = 2;
        return;
    }
    if (r.hundreds > 9) {
        r.hundreds  = 0;
        r.thousands = 1;
    }
    if (r.thousands == 1 && r.hundreds > 6) {
        r.hundreds  = 2;
        r.thousands = 0;
    }
}

void RuleHundredsDown(Reg &r, bool extended) {
    r.hundreds = Down(r.hundreds);
    if (!extended) {
        if (r.hundreds < 2) r.hundreds = 9;
        return;
    }
    if (r.thousands == 1 && r.hundreds < 0) {
        r.hundreds  = 9;
        r.thousands = 0;
    }
    if (r.hundreds < 2 && r.thousands == 0) {
        r.hundreds  = 6;
        r.thousands = 1;
    }
}

void RuleTensUp(Reg &r, bool) {
    r.tens = Up(r.tens);
    if (r.tens > 9) r.tens = 0;
}

void RuleTensDown(Reg &r, bool) {
    r.tens = Down(r.tens);
    if (r.tens < 0) r.tens = 9;
}

void RuleOnesUp(Reg &r, bool extended) {
    if (extended) {
        r.tenths = Up(r.tenths);
        if (r.tenths <= 9) return;
        r.tenths = 0;
    }
    r.ones = Up(r.ones);
    if (r.ones > 9) r.ones = 0;
}

// Unlike the up rule, the ones digit is tested on every click.
void RuleOnesDown(Reg &r, bool extended) {
    if (extended) {
        r.tenths = Down(r.tenths);
        if (r.tenths < 0) {
            r.tenths = 9;
            r.ones   = Down(r.ones);
        }
    } else {
        r.ones = Down(r.ones);
    }
    if (r.ones < 0) r.ones = 9;
}

struct Routine {
    const char *name;
    uint32_t(PANEL_API *click)(uint32_t, uint32_t);
    void (*rule)(Reg &, bool);
};

const Routine Routines[] = {
    {"StandbyHundredsUp", StandbyHundredsUp, RuleHundredsUp},
    {"StandbyTensUp", StandbyTensUp, RuleTensUp},
    {"StandbyOnesUp", StandbyOnesUp, RuleOnesUp},
    {"StandbyHundredsDown", StandbyHundredsDown, RuleHundredsDown},
    {"StandbyTensDown", StandbyTensDown, RuleTensDown},
    {"StandbyOnesDown", StandbyOnesDown, RuleOnesDown},
};

// The registers the sweeps start from, with the swept digits replaced:
// the load-time value, the top of Extended, digits left over from the
// other mode, and digits far outside 0 to 9.
const Reg Bases[] = {
    {0, 2, 0, 0, 0}, {1, 6, 9, 9, 9}, {1, 0, 5, 5, 5}, {2, 9, 9, 0, 9}, {-1, 12, -3, 127, -128},
};

int &Digit(Reg &r, int index) {
    int *digits[] = {&r.thousands, &r.hundreds, &r.tens, &r.ones, &r.tenths};
    return *digits[index];
}

void Load(const Reg &r) {
    StandbyRegister = {int8_t(r.thousands), int8_t(r.hundreds), int8_t(r.tens), int8_t(r.ones),
                       int8_t(r.tenths)};
}

Reg Stored() {
    const StandbyDigits &s = StandbyRegister;
    return {s.thousands, s.hundreds, s.tens, s.ones, s.tenths};
}

std::string Show(const Reg &r) {
    char text[64];
    snprintf(text, sizeof text, "(%d, %d, %d, %d, %d)", r.thousands, r.hundreds, r.tens, r.ones,
             r.tenths);
    return text;
}

// The mode is read from the last value the readouts fetched; the routines
// call no host.
class Exhaustive : public testing::Test {
  protected:
    void SetUp() override { ImportTable.host = nullptr; }
    void TearDown() override {
        ExtendedTuning.value.number = 0.0;
        StandbyRegister             = {0, 2, 0, 0, 0};
    }

    // One click from `before`, compared with the rule; the first few
    // differences are reported, not all of them.
    void Click(const Routine &routine, bool extended, const Reg &before) {
        ExtendedTuning.value.number = extended ? 1.0 : 0.0;
        Load(before);
        uint32_t result = routine.click(0x12345678, 0xFFFFFFFF);
        Reg expected    = before;
        routine.rule(expected, extended);
        checked++;
        if (result == 0 && Stored() == expected) return;
        if (++differences > 10) return;
        ADD_FAILURE() << routine.name << (extended ? " in Extended" : " in Standard") << " from "
                      << Show(before) << " gives " << Show(Stored()) << " and returns " << result
                      << ", the rule " << Show(expected) << " and 0";
    }

    long checked     = 0;
    long differences = 0;
};

TEST_F(Exhaustive, EveryValueOfEveryDigitThroughEveryRoutine) {
    for (const Routine &routine : Routines)
        for (bool extended : {false, true})
            for (const Reg &base : Bases)
                for (int digit = 0; digit < 5; digit++)
                    for (int value = -128; value <= 127; value++) {
                        Reg before           = base;
                        Digit(before, digit) = value;
                        Click(routine, extended, before);
                    }
    EXPECT_EQ(differences, 0) << "of " << checked << " clicks";
}

TEST_F(Exhaustive, EveryPairOfCoupledDigitsThroughTheirRoutines) {
    struct Coupling {
        int first, second; // digit indices
        const Routine *routines[2];
    } couplings[] = {
        {0, 1, {&Routines[0], &Routines[3]}}, // thousands and hundreds
        {3, 4, {&Routines[2], &Routines[5]}}, // ones and tenths
    };
    for (const Coupling &coupling : couplings)
        for (const Routine *routine : coupling.routines)
            for (bool extended : {false, true})
                for (const Reg &base : {Bases[0], Bases[4]})
                    for (int a = -128; a <= 127; a++)
                        for (int b = -128; b <= 127; b++) {
                            Reg before                     = base;
                            Digit(before, coupling.first)  = a;
                            Digit(before, coupling.second) = b;
                            Click(*routine, extended, before);
                        }
    EXPECT_EQ(differences, 0) << "of " << checked << " clicks";
}

// ---- The table's view: each click is a step of the frequency

// Standard counts whole kilohertz, 200 to 999; Extended tenths, 200.0 to
// 1699.9, with the pair thousands and hundreds counting the hundreds of
// kilohertz from 2 to 16.
int Wrapped(int value, int low, int high) {
    int span = high - low + 1;
    return low + ((value - low) % span + span) % span;
}

Reg TableStep(const Reg &r, int routine, bool extended) {
    Reg next  = r;
    int group = extended ? 10 * r.thousands + r.hundreds : r.hundreds; // hundreds of kHz
    switch (routine) {
    case 0:
    case 3:
        group = Wrapped(group + (routine == 0 ? 1 : -1), 2, extended ? 16 : 9);
        if (extended) next.thousands = group / 10;
        next.hundreds = extended ? group % 10 : group;
        break;
    case 1:
    case 4:
        next.tens = Wrapped(r.tens + (routine == 1 ? 1 : -1), 0, 9);
        break;
    case 2:
    case 5:
        if (extended) { // tenths of kHz within the ones digit: 0.0 to 9.9
            int tenths  = Wrapped(10 * r.ones + r.tenths + (routine == 2 ? 1 : -1), 0, 99);
            next.ones   = tenths / 10;
            next.tenths = tenths % 10;
        } else {
            next.ones = Wrapped(r.ones + (routine == 2 ? 1 : -1), 0, 9);
        }
        break;
    }
    return next;
}

TEST_F(Exhaustive, EveryShownFrequencyStepsAsTheTableSays) {
    for (bool extended : {false, true})
        for (int group = 2; group <= (extended ? 16 : 9); group++)
            for (int tens = 0; tens <= 9; tens++)
                for (int ones = 0; ones <= 9; ones++)
                    for (int tenths = 0; tenths <= 9; tenths++) {
                        // Standard keeps whatever Extended left in the other two.
                        Reg before = extended ? Reg{group / 10, group % 10, tens, ones, tenths}
                                              : Reg{tenths % 2, group, tens, ones, tenths};
                        for (int routine = 0; routine < 6; routine++) {
                            ExtendedTuning.value.number = extended ? 1.0 : 0.0;
                            Load(before);
                            Routines[routine].click(0, 0);
                            Reg expected = TableStep(before, routine, extended);
                            checked++;
                            if (Stored() == expected || ++differences > 10) continue;
                            ADD_FAILURE() << Routines[routine].name
                                          << (extended ? " in Extended" : " in Standard")
                                          << " from " << Show(before) << " gives " << Show(Stored())
                                          << ", the table " << Show(expected);
                        }
                    }
    EXPECT_EQ(differences, 0) << "of " << checked << " clicks";
}

} // namespace
