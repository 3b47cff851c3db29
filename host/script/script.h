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

// Returns at the end of the input or at `quit`.
void RunScript(const Session &session);

#endif
