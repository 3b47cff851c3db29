// The script language: one command a line, checked whole before it runs.
#ifndef HOST_SCRIPT_H
#define HOST_SCRIPT_H

#include <stdint.h>
#include <stdio.h>
#include <string>

// Where the commands come from and how they run. A bad line stops the
// program with status 2 (the lines before it have run, it and those after
// it have not), unless the session forgives: then it is reported and
// skipped, as at a terminal.
struct Session {
    FILE *input      = stdin;
    std::string name = "<stdin>"; // what messages call the input
    bool terminal    = false;     // prompts, and forgives
    bool forgiving   = false;
    int scale        = 1; // that of `png`
};

// Returns at the end of the input or at `quit`.
void RunScript(const Session &session);

// The commands and the variables with their ids, as `help` lists them.
extern const char *const ScriptHelp;

enum NumberResult { NUMBER_OK, NOT_A_NUMBER, DOES_NOT_FIT };

// A decimal or 0x hex integer with an optional sign, within low to high.
NumberResult ParseInteger(const std::string &text, int64_t low, int64_t high, int64_t &value);
// A decimal number, nan, inf, -inf, or bits: with 0x and 16 hex digits.
NumberResult ParseFloat(const std::string &text, uint64_t &bits);

#endif
