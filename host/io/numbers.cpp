/*
 * Turns text into integers and doubles and back, and tells text that is no number from a number
 * out of range. The integer readers collect an unsigned magnitude first, then compare the signed
 * value with the caller's range. Floats are handed over as their 64 bits, so that infinities and
 * not-a-numbers can be given exactly.
 */
#include "numbers.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The digits of base from i to the end. A magnitude beyond 2^40 fits in
// none of the ranges asked for, and stays in 64 bits however long.
static NumberResult Magnitude(const std::string &text, size_t i, int base, uint64_t &magnitude) {
    if (i == text.size()) return NOT_A_NUMBER;
    magnitude = 0;
    bool huge = false;
    for (; i < text.size(); i++) {
        int d = HexDigit(text[i]);
        // HexDigit knows sixteen digits, so base sets the limit here: a is 10 and is refused in
        // decimal. A bad digit after a huge magnitude still gives NOT_A_NUMBER.
        if (d < 0 || d >= base) return NOT_A_NUMBER;
        magnitude = magnitude * uint64_t(base) + uint64_t(d);
        // Once set it stays set, since further digits can wrap magnitude round to a small value.
        huge |= magnitude > (uint64_t(1) << 40);
    }
    return huge ? DOES_NOT_FIT : NUMBER_OK;
}

static NumberResult Within(int64_t number, int64_t low, int64_t high, int64_t &value) {
    // Set even when the number does not fit, so a caller must go by the result.
    value = number;
    return number < low || number > high ? DOES_NOT_FIT : NUMBER_OK;
}

NumberResult ParseInteger(const std::string &text, int64_t low, int64_t high, int64_t &value) {
    size_t i      = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    // For -0x1F, i is 1 here and 3 after the prefix; Magnitude gives 31 and the number is -31. A
    // bare 0x leaves no digits and is NOT_A_NUMBER.
    if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
        base = 16;
        i += 2;
    }
    uint64_t magnitude;
    NumberResult r = Magnitude(text, i, base, magnitude);
    if (r != NUMBER_OK) return r;
    // The magnitude is at most 2^40 here, so neither the cast nor the minus can overflow.
    return Within(negative ? -int64_t(magnitude) : int64_t(magnitude), low, high, value);
}

NumberResult ParseDecimal(const std::string &text, int64_t low, int64_t high, int64_t &value) {
    uint64_t magnitude;
    NumberResult r = Magnitude(text, 0, 10, magnitude);
    return r != NUMBER_OK ? r : Within(int64_t(magnitude), low, high, value);
}

bool SkipDigits(const std::string &text, size_t &i) {
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        i++;
    return i > start;
}

// [+-] digits [. [digits]] or [+-] . digits, then [e [+-] digits]: what
// strtod reads, without its hex and word forms.
static bool IsDecimal(const std::string &text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) i++;
    bool whole = SkipDigits(text, i), fraction = false;
    if (i < text.size() && text[i] == '.') {
        i++;
        fraction = SkipDigits(text, i);
    }
    if (!whole && !fraction) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        i++;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) i++;
        if (!SkipDigits(text, i)) return false;
    }
    return i == text.size();
}

NumberResult ParseFloat(const std::string &text, uint64_t &bits) {
    static const struct {
        const char *text;
        uint64_t bits;
    } words[] = {
        {"nan", 0x7FF8000000000000u},
        {"-nan", 0xFFF8000000000000u},
        {"inf", 0x7FF0000000000000u},
        {"-inf", 0xFFF0000000000000u},
    };
    for (const auto &w : words)
        if (text == w.text) {
            bits = w.bits;
            return NUMBER_OK;
        }
    if (text.compare(0, 7, "bits:0x") == 0) {
        // Exactly 16 digits, so that all 64 bits are given: bits:0x3FF0000000000000 is 1.0.
        if (text.size() != 7 + 16) return NOT_A_NUMBER;
        bits = 0;
        for (size_t i = 7; i < text.size(); i++) {
            int d = HexDigit(text[i]);
            if (d < 0) return NOT_A_NUMBER;
            bits = bits << 4 | uint64_t(d);
        }
        return NUMBER_OK;
    }
    // strtod gets no end pointer and would stop silently at trailing text, so the whole form is
    // checked first.
    if (!IsDecimal(text)) return NOT_A_NUMBER;
    // strtod turns 1e-400 into 0; its 1 stands before the e, so the test below gives TOO_SMALL. In
    // 0e5 the 5 comes after the e, and 0.0 has neither, so both are accepted as zero.
    double number = strtod(text.c_str(), nullptr);
    if (isinf(number)) return DOES_NOT_FIT;
    // Only digits that are all zeros make a zero.
    if (number == 0 && text.find_first_of("123456789") < text.find_first_of("eE")) return TOO_SMALL;
    memcpy(&bits, &number, sizeof bits);
    return NUMBER_OK;
}

std::string FormatNumber(uint64_t bits) {
    double number;
    memcpy(&number, &bits, sizeof number);
    if (isnan(number)) return signbit(number) ? "-nan" : "nan";
    if (isinf(number)) return number < 0 ? "-inf" : "inf";
    char text[40];
    // 17 significant digits tell any two doubles apart: 0.1 prints as 0.10000000000000001 and
    // reads back to the same bits.
    snprintf(text, sizeof text, "%.17g", number);
    return text;
}
