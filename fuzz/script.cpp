// Whole scripts through gauge-host's own script reader, against the module
// linked in: every input starts the host as gauge-host does (variables,
// load, install and initialize), runs the script in a session that reports
// a bad line and goes on, and unloads. The bitmaps, the same files for
// every input, are read once, before the first; a `reload` reads them
// again. Its pictures are drawn and encoded, then written nowhere (see
// linked_system.cpp). Standard output and error go nowhere; a finding is
// a script that gauge-host itself replays.
//
// A fault ends the program, which libFuzzer reports: the real module must
// keep every rule of the host, whatever the script does.
#include <stdio.h>
#include <string.h>

#include "host/io/output.h"
#include "host/io/stand_in_process.h"
#include "host/module/gauge.h"
#include "host/pictures/view.h"
#include "host/script/script.h"
#include "host/simulator/simulator.h"
#include "host/startup/startup.h"
#include "linked_system.h"

// From fuzz_host.h, whose names meet the host's here.
void HostBegin(void);

enum { MOST_FRAMES_DIGITS = 3 };

// Frame counts of at most three characters, so that no input takes longer
// than the run allows: frames, not the reader, would be what is measured.
static bool FewFrames(const char *text, size_t size) {
    bool frame = false;
    for (size_t i = 0; i < size;) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n') {
            i++;
            continue;
        }
        size_t start = i;
        while (i < size && text[i] != ' ' && text[i] != '\t' && text[i] != '\n')
            i++;
        if (frame && i - start > MOST_FRAMES_DIGITS) return false;
        frame = i - start == 5 && memcmp(text + start, "frame", 5) == 0;
    }
    return true;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    UseLinkedSystem();
    FILE *nowhere = fopen("/dev/null", "w");
    RedirectOutput(nowhere, nowhere);
    UseBitmapFolder(RESOURCES);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *text = reinterpret_cast<const char *>(data);
    if (size == 0 || !FewFrames(text, size)) return -1;
    HostBegin();
    // As gauge-host starts the panel: module, bitmaps, variables, gauge.
    StartPanel("TALVERN_ADF_Tuner");

    Session session;
    session.input     = fmemopen(const_cast<char *>(text), size, "rb");
    session.name      = "fuzz";
    session.forgiving = true;
    RunScript(session);
    fclose(session.input);
    UnloadGauge();
    FlushOutput();
    return 0;
}
