// The script language: one command a line, checked whole before it runs.
#ifndef HOST_SCRIPT_SCRIPT_H
#define HOST_SCRIPT_SCRIPT_H

#include <stdio.h>
#include <string>

// Where the commands come from and how they run. A bad line stops the
// program with status 2 (the lines before it have run, it and those after
// it have not), unless the session forgives: then it is reported and
// skipped, as at a terminal.
struct Session {
    FILE *input      = stdin;
    std::string name = "<stdin>"; // what messages call the input
    bool terminal    = false;     // input typed at a terminal: forgives
    bool prompts     = false;     // "> " before each line
    bool forgiving   = false;
    int scale        = 1; // that of `png`
};

// The most bytes a line holds before its line end: more than the longest
// line that means anything, an `env set` with the longest text that the
// Windows environment takes (32,742 UTF-16 units, each at most 3 bytes of
// UTF-8). A longer line is bad as soon as it passes this, and the rest of
// it is never held.
enum { LONGEST_LINE = 128 * 1024 };

// Returns at the end of the input or at `quit`.
void RunScript(const Session &session);

#endif
