// The six standby tuning routines in both modes, and how the mode is taken
// from the last fetched value of the tuning-mode variable.
#include <gtest/gtest.h>
#include <limits>
#include <math.h>

#include "support/test_host.h"

namespace {

// The calling convention is part of the pointer type. Without PANEL_API, a build where it differs
// from the default would refuse these routines or call them wrongly.
typedef uint32_t(PANEL_API *Routine)(uint32_t, uint32_t);

// Finds the name by comparing addresses, because a function pointer prints nothing useful in a
// failure message. A routine not listed here shows as "?".
const char *Name(Routine routine) {
    if (routine == StandbyHundredsUp) return "StandbyHundredsUp";
    if (routine == StandbyTensUp) return "StandbyTensUp";
    if (routine == StandbyOnesUp) return "StandbyOnesUp";
    if (routine == StandbyHundredsDown) return "StandbyHundredsDown";
    if (routine == StandbyTensDown) return "StandbyTensDown";
    if (routine == StandbyOnesDown) return "StandbyOnesDown";
    return "?";
}

// Gives RoutinesTouchNothingButTheRegister its loop. A routine missing from this list is not
// covered by that test.
const Routine AllRoutines[] = {StandbyHundredsUp,   StandbyTensUp,   StandbyOnesUp,
                               StandbyHundredsDown, StandbyTensDown, StandbyOnesDown};

// Values as the readouts would have fetched them into the mode's record.
const double STANDARD = 0.0, EXTENDED = 1.0;

// Writes the module's record directly instead of going through a fetch, so a case can choose its
// mode without causing a host call. Tests that expect an empty call list depend on this.
void SetMode(double value) {
    ExtendedTuning.value.number = value;
}

// One click and its outcome. Digits run from thousands to tenths, so {1, 6, 9, 0, 0} is 1690.0.
// The mode is held as the fetched number, not as a TuningMode, so each rule also passes through
// the conversion in CurrentTuningMode.
struct Rule {
    RegisterDigits before;
    Routine routine;
    double mode;
    RegisterDigits after;
};

// One host serves the whole list. Each rule sets both the register and the mode before its click,
// so rules can be added or reordered without affecting one another.
void CheckRules(std::initializer_list<Rule> rules) {
    TestHost host;
    for (const Rule &rule : rules) {
        SetRegister(rule.before);
        SetMode(rule.mode);
        Routine routine = rule.routine;
        EXPECT_EQ(routine(0, 0), 0u);
        // Compares all five digits, so a step that leaks into a neighbouring digit fails even when
        // the stepped digit is right.
        EXPECT_EQ(Register(), rule.after)
            << Name(routine) << " in " << (rule.mode == 0.0 ? "Standard" : "Extended") << " from "
            << rule.before;
    }
}

} // namespace

TEST(Tuning, StandardStepsWrapWithinTheirGroup) {
    // Hundreds cycle through 2 to 9: 9 steps to 10, which is above 9 and becomes 2, while 2 steps
    // down to 1, which is below 2 and becomes 9. Tens and ones cycle through 0 to 9, each without
    // touching the digit to its left.
    CheckRules({
        {{0, 2, 0, 0, 0}, StandbyHundredsUp, STANDARD, {0, 3, 0, 0, 0}},
        {{0, 9, 0, 0, 0}, StandbyHundredsUp, STANDARD, {0, 2, 0, 0, 0}},
        {{0, 2, 0, 0, 0}, StandbyHundredsDown, STANDARD, {0, 9, 0, 0, 0}},
        {{0, 9, 0, 0, 0}, StandbyHundredsDown, STANDARD, {0, 8, 0, 0, 0}},
        {{0, 2, 4, 0, 0}, StandbyTensUp, STANDARD, {0, 2, 5, 0, 0}},
        {{0, 2, 9, 0, 0}, StandbyTensUp, STANDARD, {0, 2, 0, 0, 0}},   // no carry into hundreds
        {{0, 2, 0, 0, 0}, StandbyTensDown, STANDARD, {0, 2, 9, 0, 0}}, // no borrow
        {{0, 2, 0, 4, 0}, StandbyOnesUp, STANDARD, {0, 2, 0, 5, 0}},
        {{0, 2, 0, 9, 0}, StandbyOnesUp, STANDARD, {0, 2, 0, 0, 0}},
        {{0, 2, 0, 0, 0}, StandbyOnesDown, STANDARD, {0, 2, 0, 9, 0}},
    });
}

TEST(Tuning, ExtendedStepsCountHundredsToSixteenAndTenths) {
    // Thousands and hundreds together count from 2 to 16. From 900.0 the hundreds reach 10 and
    // become 0 with thousands 1; from 1600.0 they reach 7, above the limit of 6, and the pair
    // returns to 200.0. The ones routines step tenths and carry or borrow through the ones digit,
    // but the tens digit stays put.
    CheckRules({
        {{0, 9, 0, 0, 0}, StandbyHundredsUp, EXTENDED, {1, 0, 0, 0, 0}},
        {{1, 0, 0, 0, 0}, StandbyHundredsUp, EXTENDED, {1, 1, 0, 0, 0}},
        {{1, 6, 0, 0, 0}, StandbyHundredsUp, EXTENDED, {0, 2, 0, 0, 0}},
        {{0, 2, 0, 0, 0}, StandbyHundredsDown, EXTENDED, {1, 6, 0, 0, 0}},
        {{1, 0, 0, 0, 0}, StandbyHundredsDown, EXTENDED, {0, 9, 0, 0, 0}},
        {{1, 1, 0, 0, 0}, StandbyHundredsDown, EXTENDED, {1, 0, 0, 0, 0}},
        {{0, 2, 0, 0, 4}, StandbyOnesUp, EXTENDED, {0, 2, 0, 0, 5}},
        {{0, 2, 0, 0, 9}, StandbyOnesUp, EXTENDED, {0, 2, 0, 1, 0}}, // 200.9 -> 201.0
        {{0, 2, 0, 9, 9}, StandbyOnesUp, EXTENDED, {0, 2, 0, 0, 0}}, // 209.9 -> 200.0
        {{0, 2, 0, 0, 4}, StandbyOnesDown, EXTENDED, {0, 2, 0, 0, 3}},
        {{0, 2, 0, 1, 0}, StandbyOnesDown, EXTENDED, {0, 2, 0, 0, 9}}, // 201.0 -> 200.9
        {{0, 2, 0, 0, 0}, StandbyOnesDown, EXTENDED, {0, 2, 0, 9, 9}}, // 200.0 -> 209.9
        {{1, 6, 9, 0, 0}, StandbyTensUp, EXTENDED, {1, 6, 0, 0, 0}},
        {{1, 6, 0, 0, 0}, StandbyTensDown, EXTENDED, {1, 6, 9, 0, 0}},
    });
}

TEST(Tuning, CombinationsTheModeCannotShow) {
    // Standard leaves the thousands digit out of its tests. An up-step checks only for more than
    // 9, so hundreds 0 simply becomes 1, while a down-step gives -1, which is below 2 and becomes
    // 9. In Extended, 1900.0 goes up to 1000.0 because the test for 10 runs before the test for
    // more than 6, but 1700.0 reaches 8 and falls to 200.0. With thousands 2 neither down-step
    // test applies, so the hundreds run on below 0.
    CheckRules({
        // Standard, left over from Extended: thousands and tenths stay.
        {{1, 0, 5, 5, 5}, StandbyHundredsUp, STANDARD, {1, 1, 5, 5, 5}},
        {{1, 1, 5, 5, 5}, StandbyHundredsUp, STANDARD, {1, 2, 5, 5, 5}},
        {{1, 0, 5, 5, 5}, StandbyHundredsDown, STANDARD, {1, 9, 5, 5, 5}},
        {{1, 1, 5, 5, 5}, StandbyHundredsDown, STANDARD, {1, 9, 5, 5, 5}},
        {{1, 0, 5, 5, 5}, StandbyTensUp, STANDARD, {1, 0, 6, 5, 5}},
        {{1, 0, 5, 5, 5}, StandbyOnesDown, STANDARD, {1, 0, 5, 4, 5}},
        {{0, 2, 0, 9, 5}, StandbyOnesUp, STANDARD, {0, 2, 0, 0, 5}},
        // Extended, thousands 1 with hundreds above 6, as a swap leaves it.
        {{1, 9, 0, 0, 0}, StandbyHundredsUp, EXTENDED, {1, 0, 0, 0, 0}},
        {{1, 7, 0, 0, 0}, StandbyHundredsUp, EXTENDED, {0, 2, 0, 0, 0}},
        {{1, 9, 0, 0, 0}, StandbyHundredsDown, EXTENDED, {1, 8, 0, 0, 0}},
        {{1, 7, 0, 0, 0}, StandbyHundredsDown, EXTENDED, {1, 6, 0, 0, 0}},
        // Extended, thousands 0 with hundreds 0 or 1.
        {{0, 0, 0, 0, 0}, StandbyHundredsUp, EXTENDED, {0, 1, 0, 0, 0}},
        {{0, 1, 0, 0, 0}, StandbyHundredsUp, EXTENDED, {0, 2, 0, 0, 0}},
        {{0, 0, 0, 0, 0}, StandbyHundredsDown, EXTENDED, {1, 6, 0, 0, 0}},
        {{0, 1, 0, 0, 0}, StandbyHundredsDown, EXTENDED, {1, 6, 0, 0, 0}},
        // Extended, thousands neither 0 nor 1: up reaches 1000.0, down never
        // wraps.
        {{2, 8, 0, 0, 0}, StandbyHundredsUp, EXTENDED, {2, 9, 0, 0, 0}},
        {{2, 9, 0, 0, 0}, StandbyHundredsUp, EXTENDED, {1, 0, 0, 0, 0}},
        {{-1, 9, 0, 0, 0}, StandbyHundredsUp, EXTENDED, {1, 0, 0, 0, 0}},
        {{2, 1, 0, 0, 0}, StandbyHundredsDown, EXTENDED, {2, 0, 0, 0, 0}},
        {{2, 0, 0, 0, 0}, StandbyHundredsDown, EXTENDED, {2, -1, 0, 0, 0}},
        {{2, -1, 0, 0, 0}, StandbyHundredsDown, EXTENDED, {2, -2, 0, 0, 0}},
        {{-1, 2, 0, 0, 0}, StandbyHundredsDown, EXTENDED, {-1, 1, 0, 0, 0}},
    });
}

TEST(Tuning, DigitsOutsideZeroToNine) {
    // These results follow from stepping first and then testing only the limit in the direction of
    // travel. Tens 12 goes up to 13 and wraps to 0, but goes down to 11 because a down-step has no
    // upper test. In the Extended ones group, ones -3 with tenths 5 stays -3 on the way up, where
    // the routine returns before looking at ones, and becomes 9 on the way down.
    CheckRules({
        // Above 9: an up-step wraps at once, a down-step walks back.
        {{0, 2, 12, 0, 0}, StandbyTensUp, STANDARD, {0, 2, 0, 0, 0}},
        {{0, 12, 0, 0, 0}, StandbyHundredsUp, STANDARD, {0, 2, 0, 0, 0}},
        {{0, 12, 0, 0, 0}, StandbyHundredsUp, EXTENDED, {1, 0, 0, 0, 0}},
        {{0, 2, 12, 0, 0}, StandbyTensDown, STANDARD, {0, 2, 11, 0, 0}},
        {{0, 2, 11, 0, 0}, StandbyTensDown, EXTENDED, {0, 2, 10, 0, 0}},
        {{0, 2, 10, 0, 0}, StandbyTensDown, STANDARD, {0, 2, 9, 0, 0}},
        {{0, 12, 0, 0, 0}, StandbyHundredsDown, STANDARD, {0, 11, 0, 0, 0}},
        {{0, 12, 0, 0, 0}, StandbyHundredsDown, EXTENDED, {0, 11, 0, 0, 0}},
        {{0, 2, 0, 12, 0}, StandbyOnesDown, STANDARD, {0, 2, 0, 11, 0}},
        // Below 0: an up-step walks back, a down-step wraps at once.
        {{0, 2, 0, -3, 0}, StandbyOnesUp, STANDARD, {0, 2, 0, -2, 0}},
        {{0, 2, 0, -3, 0}, StandbyOnesDown, STANDARD, {0, 2, 0, 9, 0}},
        {{0, -3, 0, 0, 0}, StandbyHundredsDown, STANDARD, {0, 9, 0, 0, 0}},
        {{0, -3, 0, 0, 0}, StandbyHundredsUp, STANDARD, {0, -2, 0, 0, 0}},
        {{0, 2, -3, 0, 0}, StandbyTensUp, EXTENDED, {0, 2, -2, 0, 0}},
        {{0, 2, -3, 0, 0}, StandbyTensDown, EXTENDED, {0, 2, 9, 0, 0}},
        // Extended ones group: up tests ones only after a carry, down on
        // every click.
        {{0, 2, 0, -3, 5}, StandbyOnesUp, EXTENDED, {0, 2, 0, -3, 6}},
        {{0, 2, 0, -3, 5}, StandbyOnesDown, EXTENDED, {0, 2, 0, 9, 4}},
        {{0, 2, 0, 12, 5}, StandbyOnesUp, EXTENDED, {0, 2, 0, 12, 6}},
        {{0, 2, 0, 12, 9}, StandbyOnesUp, EXTENDED, {0, 2, 0, 0, 0}},
        {{0, 2, 0, 12, 5}, StandbyOnesDown, EXTENDED, {0, 2, 0, 12, 4}},
        {{0, 2, 0, 0, 12}, StandbyOnesUp, EXTENDED, {0, 2, 0, 1, 0}},
        {{0, 2, 0, 0, -3}, StandbyOnesDown, EXTENDED, {0, 2, 0, 9, 9}},
    });
}

TEST(Tuning, DigitsStepInEightBitsWithSignedTests) {
    // The result is stored in eight bits before it is tested: 127 + 1 becomes -128, which is not
    // above 9, so no wrap follows. Likewise -128 - 1 becomes 127, which is not below the lower
    // limit. A wider digit type would make these cases wrap instead. In the last row the tenths go
    // from 0 to 9 and the borrow takes ones from -128 to 127.
    CheckRules({
        {{0, 2, 127, 0, 0}, StandbyTensUp, STANDARD, {0, 2, -128, 0, 0}},
        {{0, 2, -128, 0, 0}, StandbyTensDown, STANDARD, {0, 2, 127, 0, 0}},
        {{0, 127, 0, 0, 0}, StandbyHundredsUp, STANDARD, {0, -128, 0, 0, 0}},
        {{0, -128, 0, 0, 0}, StandbyHundredsDown, STANDARD, {0, 127, 0, 0, 0}},
        {{0, 127, 0, 0, 0}, StandbyHundredsUp, EXTENDED, {0, -128, 0, 0, 0}},
        {{1, -128, 0, 0, 0}, StandbyHundredsDown, EXTENDED, {1, 127, 0, 0, 0}},
        {{0, 2, 0, 127, 0}, StandbyOnesUp, STANDARD, {0, 2, 0, -128, 0}},
        {{0, 2, 0, 0, 127}, StandbyOnesUp, EXTENDED, {0, 2, 0, 0, -128}},
        {{0, 2, 0, -128, 0}, StandbyOnesDown, EXTENDED, {0, 2, 0, 127, 9}},
    });
}

TEST(Tuning, SuccessiveClicksWalkTheWholeRange) {
    // Unlike the single-click rules, each click here starts from the register the previous one
    // left. The full upward walks show the cycle lengths: eight clicks from 200 back to 200 in
    // Standard, fifteen from 200.0 through 1600.0 back to 200.0 in Extended.
    struct Walk {
        Routine routine;
        double mode;
        std::vector<RegisterDigits> registers; // the first is the start
    } walks[] = {
        {StandbyHundredsUp,
         STANDARD,
         {{0, 2, 0, 0, 0},
          {0, 3, 0, 0, 0},
          {0, 4, 0, 0, 0},
          {0, 5, 0, 0, 0},
          {0, 6, 0, 0, 0},
          {0, 7, 0, 0, 0},
          {0, 8, 0, 0, 0},
          {0, 9, 0, 0, 0},
          {0, 2, 0, 0, 0}}},
        {StandbyHundredsDown, STANDARD, {{0, 2, 0, 0, 0}, {0, 9, 0, 0, 0}, {0, 8, 0, 0, 0}}},
        {StandbyHundredsUp,
         EXTENDED,
         {{0, 2, 0, 0, 0},
          {0, 3, 0, 0, 0},
          {0, 4, 0, 0, 0},
          {0, 5, 0, 0, 0},
          {0, 6, 0, 0, 0},
          {0, 7, 0, 0, 0},
          {0, 8, 0, 0, 0},
          {0, 9, 0, 0, 0},
          {1, 0, 0, 0, 0},
          {1, 1, 0, 0, 0},
          {1, 2, 0, 0, 0},
          {1, 3, 0, 0, 0},
          {1, 4, 0, 0, 0},
          {1, 5, 0, 0, 0},
          {1, 6, 0, 0, 0},
          {0, 2, 0, 0, 0}}},
        {StandbyHundredsDown,
         EXTENDED,
         {{0, 2, 0, 0, 0}, {1, 6, 0, 0, 0}, {1, 5, 0, 0, 0}, {1, 4, 0, 0, 0}}},
        {StandbyOnesUp,
         EXTENDED,
         {{0, 2, 0, 8, 8}, {0, 2, 0, 8, 9}, {0, 2, 0, 9, 0}, {0, 2, 0, 9, 1}}},
        {StandbyTensDown, STANDARD, {{0, 2, 1, 0, 0}, {0, 2, 0, 0, 0}, {0, 2, 9, 0, 0}}},
        {StandbyTensDown,
         STANDARD,
         {{0, 2, 12, 0, 0}, {0, 2, 11, 0, 0}, {0, 2, 10, 0, 0}, {0, 2, 9, 0, 0}}},
        {StandbyHundredsDown,
         EXTENDED,
         {{2, 1, 0, 0, 0}, {2, 0, 0, 0, 0}, {2, -1, 0, 0, 0}, {2, -2, 0, 0, 0}}},
    };
    TestHost host;
    for (const Walk &walk : walks) {
        SetRegister(walk.registers[0]);
        SetMode(walk.mode);
        // Starts at 1 because entry 0 was loaded as the starting register. The register is not
        // reloaded between clicks, so one wrong step can make later clicks in the same walk fail
        // too; read the first failure first.
        for (size_t i = 1; i < walk.registers.size(); i++) {
            walk.routine(0, 0);
            EXPECT_EQ(Register(), walk.registers[i])
                << Name(walk.routine) << " click " << i << " from " << walk.registers[0];
        }
    }
}

// Standard only when the value compares equal to 0.0: -0.0 and a value that
// is not a number do too.
TEST(Tuning, ModeComesFromTheLastFetchedValue) {
    // The smallest positive double. It makes sure the comparison with 0.0 has no tolerance, and it
    // would also fail if denormals were being treated as zero.
    const double DENORMAL = std::numeric_limits<double>::denorm_min();
    struct {
        double value;
        TuningMode mode;
    } cases[] = {
        {0.0, Standard},      {-0.0, Standard},      {NAN, Standard},
        {-NAN, Standard},     {1.0, Extended},       {0.5, Extended},
        {-1.0, Extended},     {DENORMAL, Extended},  {-DENORMAL, Extended},
        {INFINITY, Extended}, {-INFINITY, Extended}, {std::numeric_limits<double>::max(), Extended},
    };
    TestHost host;
    for (const auto &c : cases) {
        SetMode(c.value);
        EXPECT_EQ(CurrentTuningMode(), c.mode) << c.value;
        // 900.0 tells the modes apart in one click: up gives 200.0 in Standard and 1000.0 in
        // Extended. This checks that the routine itself obeys the mode, not just that
        // CurrentTuningMode reports it.
        SetRegister({0, 9, 0, 0, 0});
        StandbyHundredsUp(0, 0);
        RegisterDigits after =
            c.mode == Standard ? RegisterDigits{0, 2, 0, 0, 0} : RegisterDigits{1, 0, 0, 0, 0};
        EXPECT_EQ(Register(), after) << c.value;
    }
    EXPECT_TRUE(host.calls.empty()) << "the mode is never fetched by the tuning routines";
}

// The routines ignore their arguments, return 0, call no host operation and
// work whether or not the readouts show digits.
TEST(Tuning, RoutinesTouchNothingButTheRegister) {
    // The first pair is the reference for the other two, which set all bits or only a few,
    // including the top one.
    const uint32_t arguments[][2] = {{0, 0}, {0xFFFFFFFF, 0xFFFFFFFF}, {1, 0x80000000}};
    TestHost host;
    for (bool shown : {false, true}) {
        host.PowerDisplay(shown);
        for (double mode : {STANDARD, EXTENDED}) {
            for (Routine routine : AllRoutines) {
                RegisterDigits results[3];
                for (int i = 0; i < 3; i++) {
                    // Every digit that gets stepped starts at 5, far from any wrap, so each
                    // routine must change the register in both modes. It is reloaded for each
                    // argument pair so that the three results can be compared.
                    SetRegister({0, 5, 5, 5, 5});
                    SetMode(mode);
                    EXPECT_EQ(routine(arguments[i][0], arguments[i][1]), 0u) << Name(routine);
                    results[i] = Register();
                }
                // Without this check, a routine that did nothing would pass the two comparisons
                // below.
                EXPECT_NE(results[0], (RegisterDigits{0, 5, 5, 5, 5})) << Name(routine);
                EXPECT_EQ(results[1], results[0]) << Name(routine);
                EXPECT_EQ(results[2], results[0]) << Name(routine);
            }
        }
    }
    EXPECT_TRUE(host.calls.empty());
}

// The host switches to Extended while the readouts are blank: the clicks
// keep the Standard rules until a readout shows digits and fetches the mode.
TEST(Tuning, ModeFollowsTheHostOnlyThroughTheReadouts) {
    TestHost host;
    // Room for six characters and the terminator, which is what the readouts write. The callbacks
    // below write through these pointers.
    char active[7], standby[7];
    ActiveReadoutText.buffer  = active;
    StandbyReadoutText.buffer = standby;
    // Changes the host's variable, not the module's record of it, so the next click still goes
    // from 900 to 200.
    host.SetNumber(VAR_EXTENDED_TUNING, 1.0);

    SetRegister({0, 9, 0, 0, 0});
    StandbyHundredsUp(0, 0);
    EXPECT_EQ(Register(), (RegisterDigits{0, 2, 0, 0, 0}));

    host.PowerDisplay(false);
    // With the gate shut, both callbacks blank their text and return before reaching the fetch of
    // the mode, so the record keeps its old value.
    ActiveReadoutCallback(0.0);
    StandbyReadoutCallback(0.0);
    SetRegister({0, 9, 0, 0, 0});
    StandbyHundredsUp(0, 0);
    EXPECT_EQ(Register(), (RegisterDigits{0, 2, 0, 0, 0})) << "a blank readout fetches nothing";

    host.PowerDisplay(true);
    // One readout is enough, since either callback fetches the mode once the gate is open. The
    // register is loaded after the call because this callback can itself rewrite the hundreds
    // digit.
    StandbyReadoutCallback(0.0);
    SetRegister({0, 9, 0, 0, 0});
    StandbyHundredsUp(0, 0);
    // The same click from 900.0 now carries into the thousands, which shows that the fetched mode
    // has reached the tuning.
    EXPECT_EQ(Register(), (RegisterDigits{1, 0, 0, 0, 0}));
}
