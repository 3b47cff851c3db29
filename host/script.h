// The script language: one command a line, checked whole before it runs.
#ifndef HOST_SCRIPT_H
#define HOST_SCRIPT_H

#include <stdint.h>
#include <stdio.h>
#include <string>

// name is what error messages call the input; scale is that of `png`. A bad
// line stops the program with status 2: the lines before it have run, it
// and those after it have not.
void RunScript(FILE *input, const std::string &name, bool prompt, int scale);

enum NumberResult { NUMBER_OK, NOT_A_NUMBER, DOES_NOT_FIT };

// A decimal or 0x hex integer with an optional sign, within low to high.
NumberResult ParseInteger(const std::string &text, int64_t low, int64_t high, int64_t &value);
// A decimal number, nan, inf, -inf, or bits: with 0x and 16 hex digits.
NumberResult ParseFloat(const std::string &text, uint64_t &bits);

#endif
