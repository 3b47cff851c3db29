// A script run by gauge-host's own reader and commands, in a fuzz target,
// and what it printed taken back as text.
#ifndef FUZZ_RUN_LINES_H
#define FUZZ_RUN_LINES_H

#include <stdio.h>
#include <stdlib.h>
#include <string>

#include "check.h"
#include "host/io/output.h"
#include "host/io/stand_in_process.h"
#include "host/script/script.h"

// The lines of script, named name in messages, errors going to errors;
// standard output goes to after once they have run.
inline std::string RunLines(const std::string &script, const char *name, FILE *after,
                            FILE *errors) {
    FlushOutput();
    char *text  = nullptr;
    size_t size = 0;
    FILE *out   = open_memstream(&text, &size);
    CHECK(out);
    RedirectOutput(out, errors);
    Session session;
    session.input = fmemopen(const_cast<char *>(script.data()), script.size(), "rb");
    session.name  = name;
    CHECK(session.input);
    RunScript(session);
    fclose(session.input);
    FlushOutput();
    RedirectOutput(after, errors);
    fclose(out);
    std::string printed(text, size);
    free(text);
    return printed;
}

#endif
