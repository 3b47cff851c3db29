// The number readers of `set` and of the options: the texts they take,
// with the value each gives, and those they refuse, and why; and every
// float text that `vars` prints read back.
#include <gtest/gtest.h>

#include "host/io/numbers.h"

namespace {

// Runs tables of texts through ParseInteger, ParseDecimal and ParseFloat, and passes bit patterns
// through FormatNumber and back through ParseFloat. A table row holds a text, the result it should
// give and the value expected on success. Each loop compares the results first, by the words that
// ResultName gives them, and looks at the value only where both the reader and the row say
// NUMBER_OK. Floats are carried as their 64 bits throughout. The tests share no state, so they can
// run in any order and a row can be added on its own.
const char *ResultName(NumberResult r) {
    switch (r) {
    case NUMBER_OK:
        return "ok";
    case NOT_A_NUMBER:
        return "not a number";
    case DOES_NOT_FIT:
        return "does not fit";
    case TOO_SMALL:
        return "too small";
    }
    // A result added to the enum needs a case above: two different results without one would both
    // come out as "?" and compare equal in the tests.
    return "?";
}

// A word: within INT32_MIN to UINT32_MAX, as `set` reads one.
TEST(NumberReader, Words) {
    // The rows sit on both sides of each limit: 4294967295 is taken and 4294967296 is not, and
    // -0x80000000 is taken while -0x80000001 is not. The odd characters are the neighbours of the
    // digit ranges in ASCII: '/' comes just before '0', ':' just after '9', '@' just before 'A'
    // and '`' just before 'a', so a range check that is off by one lets one of them through.
    const struct {
        const char *text;
        NumberResult result;
        int64_t value;
    } cases[] = {
        {"0", NUMBER_OK, 0},
        {"9", NUMBER_OK, 9},
        {"10", NUMBER_OK, 10},
        {"007", NUMBER_OK, 7},
        {"+42", NUMBER_OK, 42},
        {"-0", NUMBER_OK, 0},
        {"-1", NUMBER_OK, -1},
        {"4294967295", NUMBER_OK, 4294967295},
        {"-2147483648", NUMBER_OK, -2147483648},
        {"0x0", NUMBER_OK, 0},
        {"0x9", NUMBER_OK, 9},
        {"0xa", NUMBER_OK, 10},
        {"0xF", NUMBER_OK, 15},
        {"0X1f", NUMBER_OK, 31},
        {"0x369", NUMBER_OK, 0x369},
        {"0xFFFFFFFF", NUMBER_OK, 0xFFFFFFFF},
        {"-0x10", NUMBER_OK, -16},
        {"+0x10", NUMBER_OK, 16},
        {"-0x80000000", NUMBER_OK, -2147483648},
        {"4294967296", DOES_NOT_FIT, 0},
        {"-2147483649", DOES_NOT_FIT, 0},
        {"0x100000000", DOES_NOT_FIT, 0},
        {"-0x80000001", DOES_NOT_FIT, 0},
        {"123456789012345678901234567890", DOES_NOT_FIT, 0},
        {"0x10000000000000001", DOES_NOT_FIT, 0}, // 1 once wrapped in 64 bits
        {"", NOT_A_NUMBER, 0},
        {"-", NOT_A_NUMBER, 0},
        {"+", NOT_A_NUMBER, 0},
        {"0x", NOT_A_NUMBER, 0},
        {"-0x", NOT_A_NUMBER, 0},
        {"1a", NOT_A_NUMBER, 0}, // a digit equal to the base
        {"9:", NOT_A_NUMBER, 0},
        {"1e3", NOT_A_NUMBER, 0},
        {"0x1g", NOT_A_NUMBER, 0}, // past the hex digits
        {"0x1G", NOT_A_NUMBER, 0},
        {"0x@", NOT_A_NUMBER, 0},
        {"0x`", NOT_A_NUMBER, 0},
        {"0x/", NOT_A_NUMBER, 0},
        {"1.5", NOT_A_NUMBER, 0},
        {"--1", NOT_A_NUMBER, 0},
        {"+-1", NOT_A_NUMBER, 0},
        {"0x-1", NOT_A_NUMBER, 0},
        {"x10", NOT_A_NUMBER, 0},
        {"00x10", NOT_A_NUMBER, 0},
        {"1 ", NOT_A_NUMBER, 0},
    };
    for (const auto &c : cases) {
        int64_t value  = 0;
        NumberResult r = ParseInteger(c.text, INT32_MIN, UINT32_MAX, value);
        // Comparing words makes a failure readable, and the quotes around the text show an empty
        // one or a trailing space.
        EXPECT_STREQ(ResultName(r), ResultName(c.result)) << '"' << c.text << '"';
        // The 0 in a refused row only fills the field and is not checked, so these tests say
        // nothing of what a reader leaves in its output when it refuses. Where the results differ,
        // the line above has already reported it.
        if (r == NUMBER_OK && c.result == NUMBER_OK) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(NumberReader, Floats) {
    // The expected values are bits because comparing doubles would hide what matters here: -0
    // equals 0, and a not-a-number does not equal even itself. For example, -1.5 has the sign bit,
    // the exponent field 0x3FF and the top fraction bit for the half, which gives
    // 0xBFF8000000000000. After "bits:0x", with a small x, exactly 16 hex digits of either case
    // must follow: 15 or 17 are refused, and so is a sign standing in for one of the 16.
    const struct {
        const char *text;
        NumberResult result;
        uint64_t bits;
    } cases[] = {
        {"0", NUMBER_OK, 0},
        {"1", NUMBER_OK, 0x3FF0000000000000},
        {"+1", NUMBER_OK, 0x3FF0000000000000},
        {"-1.5", NUMBER_OK, 0xBFF8000000000000},
        {"0.5", NUMBER_OK, 0x3FE0000000000000},
        {".5", NUMBER_OK, 0x3FE0000000000000},
        {"-.5", NUMBER_OK, 0xBFE0000000000000},
        {"5.", NUMBER_OK, 0x4014000000000000},
        {"0.1", NUMBER_OK, 0x3FB999999999999A},
        {"1e3", NUMBER_OK, 0x408F400000000000},
        {"1E+3", NUMBER_OK, 0x408F400000000000},
        {"1e-3", NUMBER_OK, 0x3F50624DD2F1A9FC},
        {"-0", NUMBER_OK, 0x8000000000000000},
        {"-0.0", NUMBER_OK, 0x8000000000000000},
        {"1.7976931348623157e308", NUMBER_OK, 0x7FEFFFFFFFFFFFFF},
        {"-1.7976931348623157e308", NUMBER_OK, 0xFFEFFFFFFFFFFFFF},
        {"2.2250738585072014e-308", NUMBER_OK, 0x0010000000000000},
        {"4.9406564584124654e-324", NUMBER_OK, 0x0000000000000001},
        {"-4.9406564584124654e-324", NUMBER_OK, 0x8000000000000001},
        {"0.30000000000000004", NUMBER_OK, 0x3FD3333333333334},
        {"nan", NUMBER_OK, 0x7FF8000000000000},
        {"inf", NUMBER_OK, 0x7FF0000000000000},
        {"-inf", NUMBER_OK, 0xFFF0000000000000},
        {"bits:0x3FF0000000000000", NUMBER_OK, 0x3FF0000000000000},
        {"bits:0x7ff0000000000001", NUMBER_OK, 0x7FF0000000000001},
        {"bits:0xFFFFFFFFFFFFFFFF", NUMBER_OK, 0xFFFFFFFFFFFFFFFF},
        {"bits:0x0000000000000000", NUMBER_OK, 0},
        {"1e309", DOES_NOT_FIT, 0},
        {"-1e309", DOES_NOT_FIT, 0},
        {"1.7976931348623159e308", DOES_NOT_FIT, 0},
        {"1e-400", TOO_SMALL, 0},
        {"-1e-400", TOO_SMALL, 0},
        {"2e-324", TOO_SMALL, 0}, // below half the smallest denormal
        {"3e-324", NUMBER_OK, 1}, // above it: the smallest
        {"0e-400", NUMBER_OK, 0}, // a zero written small is a zero
        {"-0.000e99", NUMBER_OK, 0x8000000000000000},
        {"-nan", NUMBER_OK, 0xFFF8000000000000},
        {"+nan", NOT_A_NUMBER, 0},
        {"+inf", NOT_A_NUMBER, 0},
        {"NaN", NOT_A_NUMBER, 0},
        {"Inf", NOT_A_NUMBER, 0},
        {"infinity", NOT_A_NUMBER, 0},
        {"nan(1)", NOT_A_NUMBER, 0},
        {"0x10", NOT_A_NUMBER, 0},
        {"0x1p3", NOT_A_NUMBER, 0},
        {"", NOT_A_NUMBER, 0},
        {".", NOT_A_NUMBER, 0},
        {"-", NOT_A_NUMBER, 0},
        {"e3", NOT_A_NUMBER, 0},
        {"1e", NOT_A_NUMBER, 0},
        {"1e+", NOT_A_NUMBER, 0},
        {"1.2.3", NOT_A_NUMBER, 0},
        {"1,5", NOT_A_NUMBER, 0},
        {"--1", NOT_A_NUMBER, 0},
        {"1 ", NOT_A_NUMBER, 0},
        {"bits:0x3FF000000000000", NOT_A_NUMBER, 0},
        {"bits:0x3FF00000000000000", NOT_A_NUMBER, 0},
        {"bits:0x3FF000000000000Z", NOT_A_NUMBER, 0},
        {"bits:3FF0000000000000", NOT_A_NUMBER, 0},
        {"bits:0X3FF0000000000000", NOT_A_NUMBER, 0},
        {"bits:0x-FF0000000000000", NOT_A_NUMBER, 0},
    };
    for (const auto &c : cases) {
        uint64_t bits  = 0;
        // No range is passed, unlike with the integer readers: the limits are those of a double. A
        // nonzero text that would round to zero is TOO_SMALL, while one that rounds to the
        // smallest denormal is taken.
        NumberResult r = ParseFloat(c.text, bits);
        EXPECT_STREQ(ResultName(r), ResultName(c.result)) << '"' << c.text << '"';
        if (r == NUMBER_OK && c.result == NUMBER_OK) {
            // A failed comparison prints both integers in decimal, so the message adds the bits
            // read in hex.
            EXPECT_EQ(bits, c.bits) << c.text << std::hex << ": 0x" << bits;
        }
    }
}

// An option's number: decimal digits only.
TEST(NumberReader, OptionNumbers) {
    // "0034" shows that leading zeros do not mean octal, which would make it 28 and out of range.
    // A sign is refused as NOT_A_NUMBER before any question of range, but twenty nines, more than
    // 64 bits hold, are still a number and so DOES_NOT_FIT.
    const struct {
        const char *text;
        NumberResult result;
        int64_t value;
    } cases[] = {
        {"34", NUMBER_OK, 34},      {"2720", NUMBER_OK, 2720},
        {"0034", NUMBER_OK, 34},    {"33", DOES_NOT_FIT, 0},
        {"2721", DOES_NOT_FIT, 0},  {"99999999999999999999", DOES_NOT_FIT, 0},
        {"0x100", NOT_A_NUMBER, 0}, {"0X100", NOT_A_NUMBER, 0},
        {"+256", NOT_A_NUMBER, 0},  {"-256", NOT_A_NUMBER, 0},
        {"256.0", NOT_A_NUMBER, 0}, {"2e3", NOT_A_NUMBER, 0},
        {"", NOT_A_NUMBER, 0},      {" 256", NOT_A_NUMBER, 0},
        {"25a", NOT_A_NUMBER, 0},
    };
    for (const auto &c : cases) {
        int64_t value  = 0;
        // Both bounds belong to the range: 34 and 2720 are taken, 33 and 2721 are not.
        NumberResult r = ParseDecimal(c.text, 34, 2720, value);
        EXPECT_STREQ(ResultName(r), ResultName(c.result)) << '"' << c.text << '"';
        if (r == NUMBER_OK && c.result == NUMBER_OK) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// The reader keeps every magnitude up to 2^40 whole, so a range may reach
// that far on either side; one past it fits none.
TEST(NumberReader, AtTwoToTheFortieth) {
    // The 1 is widened before the shift, since 40 is more than the width of a 32-bit int.
    const int64_t most = int64_t(1) << 40;
    const struct {
        const char *text;
        NumberResult result;
        int64_t value;
    } cases[] = {
        {"1099511627775", NUMBER_OK, most - 1}, {"1099511627776", NUMBER_OK, most},
        {"-1099511627776", NUMBER_OK, -most},   {"0x10000000000", NUMBER_OK, most},
        {"-0x10000000000", NUMBER_OK, -most},   {"1099511627777", DOES_NOT_FIT, 0},
        {"-1099511627777", DOES_NOT_FIT, 0},    {"0x10000000001", DOES_NOT_FIT, 0},
    };
    for (const auto &c : cases) {
        int64_t value  = 0;
        // The range ends exactly at the largest magnitude kept, so a reader that capped larger
        // ones at 2^40 would wrongly take 1099511627777 as in range.
        NumberResult r = ParseInteger(c.text, -most, most, value);
        EXPECT_STREQ(ResultName(r), ResultName(c.result)) << '"' << c.text << '"';
        if (r == NUMBER_OK && c.result == NUMBER_OK) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        // ParseDecimal takes neither a sign nor hex, so the results in those rows do not hold for
        // it; the three plain decimal rows go on. Reading text[1] relies on no row being empty.
        if (c.text[0] == '-' || c.text[1] == 'x') continue;
        r = ParseDecimal(c.text, 0, most, value);
        EXPECT_STREQ(ResultName(r), ResultName(c.result)) << "decimal \"" << c.text << '"';
        if (r == NUMBER_OK && c.result == NUMBER_OK) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// What `vars` prints for a value, `set` reads back to the same bits.
TEST(NumberReader, ReadsBackWhatVarsPrints) {
    // Neighbouring patterns differ in the last bit, so they catch a text with too few digits:
    // 0x3FF0000000000001 is about 1.0000000000000002, and at 15 significant digits it would read
    // back as 1.0.
    const uint64_t patterns[] = {
        0x0000000000000000, 0x8000000000000000,                     // zeros
        0x0000000000000001, 0x8000000000000001,                     // the smallest denormals
        0x000FFFFFFFFFFFFF, 0x800FFFFFFFFFFFFF,                     // the largest denormals
        0x0010000000000000, 0x8010000000000000,                     // the smallest normals
        0x7FEFFFFFFFFFFFFF, 0xFFEFFFFFFFFFFFFF,                     // the largest finite
        0x7FF0000000000000, 0xFFF0000000000000,                     // infinities
        0x7FF8000000000000, 0xFFF8000000000000,                     // the quiet not-a-numbers
        0x3FEFFFFFFFFFFFFF, 0x3FF0000000000000, 0x3FF0000000000001, // 1.0 and its neighbours
        0xBFEFFFFFFFFFFFFF, 0xBFF0000000000000, 0xBFF0000000000001,
        0x3FB999999999999A, // 0.1
    };
    for (uint64_t bits : patterns) {
        std::string text = FormatNumber(bits);
        uint64_t back    = 0;
        // The result is checked as well as the bits, because back starts at 0, which is already
        // the right answer for the first pattern.
        EXPECT_EQ(ParseFloat(text, back), NUMBER_OK) << text;
        EXPECT_EQ(back, bits) << text << std::hex << ": 0x" << back << " from 0x" << bits;
    }
}

// A not-a-number prints without its payload or its signalling bit: it
// reads back as the quiet one of its sign.
TEST(NumberReader, ReadsBackANotANumberByItsSign) {
    // Bit 51, 0x0008000000000000, marks a quiet not-a-number, and the bits below it are the
    // payload. So 0x7FF0000000000001, with bit 51 clear, comes back with it set and its low bit
    // gone. The "bits:" form does keep such a pattern, as a row in Floats shows.
    const struct {
        uint64_t bits, back;
    } cases[] = {
        {0x7FF0000000000001, 0x7FF8000000000000}, // signalling
        {0x7FF8000000000001, 0x7FF8000000000000}, // a payload
        {0x7FFFFFFFFFFFFFFF, 0x7FF8000000000000}, {0xFFF0000000000001, 0xFFF8000000000000},
        {0xFFFFFFFFFFFFFFFF, 0xFFF8000000000000},
    };
    for (const auto &c : cases) {
        std::string text = FormatNumber(c.bits);
        uint64_t back    = 0;
        EXPECT_EQ(ParseFloat(text, back), NUMBER_OK) << text;
        // Three rows expect the same 0x7FF8000000000000, so the message names the pattern that
        // each started from.
        EXPECT_EQ(back, c.back) << text << std::hex << ": 0x" << back << " from 0x" << c.bits;
    }
}

} // namespace
