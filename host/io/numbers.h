// The numbers that gauge-host reads, from its options and from script
// lines alike, and the text of a float that reads back to the same bits.
#ifndef HOST_IO_NUMBERS_H
#define HOST_IO_NUMBERS_H

#include <stddef.h>
#include <stdint.h>
#include <string>

// TOO_SMALL: a float of a value that would become zero.
enum NumberResult { NUMBER_OK, NOT_A_NUMBER, DOES_NOT_FIT, TOO_SMALL };

// A decimal or 0x hex integer with an optional sign, within low to high.
NumberResult ParseInteger(const std::string &text, int64_t low, int64_t high, int64_t &value);
// Decimal digits alone, within low to high: the number of an option.
NumberResult ParseDecimal(const std::string &text, int64_t low, int64_t high, int64_t &value);
// A decimal number, nan, -nan, inf, -inf, or bits: with 0x and 16 hex
// digits. Every text that FormatNumber gives reads back to its bits, a
// not-a-number as the quiet one of its sign.
NumberResult ParseFloat(const std::string &text, uint64_t &bits);

// Moves i past the decimal digits at it; false when there are none.
bool SkipDigits(const std::string &text, size_t &i);

// %.17g, with the not-a-numbers and infinities spelled alike on every build.
std::string FormatNumber(uint64_t bits);

#endif
