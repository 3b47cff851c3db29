#include "record.h"

#include <ctype.h>
#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "abi/variables.h"
#include "host/io/files.h"
#include "host/io/messages.h"
#include "host/io/output.h"
#include "host/module/gauge.h"
#include "host/system/system.h"

static struct {
    std::string path;
    FILE *file; // null once closed, or given up after a failed write
    bool counting;
    bool watching;   // the frame counter and the routine at the run's end are set
    uint64_t frames; // since the last line written
} Recording;

// The recording is given up at once, so that the exit that follows writes
// nothing more into it and says nothing more of it.
static void Broken(int why) {
    FILE *file     = Recording.file;
    Recording.file = nullptr;
    if (file) fclose(file);
    Fail(EXIT_BAD_USE, "%s", CannotWrite("--record", Recording.path, Reason(why)).c_str());
}

// Each line reaches the file at once: a session that ends in a fault is
// written up to it.
static void Write(const std::string &line) {
    std::string whole = line + "\n";
    if (!System->write(Recording.file, whole.data(), whole.size())) Broken(errno);
}

// A frame count takes at most a 32-bit word.
std::string FrameLines(uint64_t frames) {
    std::string lines;
    for (; frames > UINT32_MAX; frames -= UINT32_MAX)
        lines += "frame " + std::to_string(UINT32_MAX) + "\n";
    if (frames) lines += "frame " + std::to_string(frames) + "\n";
    return lines;
}

// The frames counted since the last line, as the lines that run them.
static std::string TakeFrames(void) {
    uint64_t frames  = Recording.frames;
    Recording.frames = 0;
    return FrameLines(frames);
}

static void WriteFrames(void) {
    std::string lines = TakeFrames();
    if (!lines.empty() && !System->write(Recording.file, lines.data(), lines.size())) Broken(errno);
}

static void CountFrame(void) {
    if (Recording.file && Recording.counting) Recording.frames++;
}

// A fault ends the run from wherever it is: the frames that led to it go
// into the file all the same. Only a write or a close that fails here is
// said, with its own reason; the exit status stays the fault's.
static void AtEnd(void) {
    FILE *file = Recording.file;
    if (!file) return;
    Recording.file    = nullptr;
    std::string lines = TakeFrames(), why;
    if (!WriteAndClose(file, lines.data(), lines.size(), why))
        PrintError("%s", CannotWrite("--record", Recording.path, why).c_str());
}

// A word of the command line as a shell reads it back; bytes outside
// printable ASCII as \xNN, so that the comment stays one line.
static std::string Quoted(const std::string &word) {
    bool plain = !word.empty();
    for (char c : word)
        plain &= isalnum((unsigned char)c) || strchr("-_./=:+,@%", c);
    if (plain) return word;
    std::string out = "'";
    for (unsigned char c : word) {
        char hex[8];
        snprintf(hex, sizeof hex, "\\x%02X", c);
        if (c == '\'')
            out += "'\\''";
        else if (c < 0x20 || c > 0x7E)
            out += hex;
        else
            out += char(c);
    }
    return out + "'";
}

// Opening the recording empties it: it must not be the script that is
// about to run, as when a session is replayed and recorded on.
void OpenRecording(const std::string &path, int argc, char **argv, const std::string &script) {
    if (!script.empty() && System->sameFile(path, script))
        Fail(EXIT_BAD_USE, "--record: %s is the script that runs first; record into another file",
             Escaped(path).c_str());
    Recording.path = path;
    // The same bytes on every system: a line ends in "\n" alone.
    Recording.file = System->open(path, "wb");
    if (!Recording.file) Broken(errno);
    Recording.counting  = false;
    Recording.frames    = 0;
    std::string command = "gauge-host";
    for (int i = 1; i < argc; i++)
        command.append(" ").append(Quoted(argv[i]));
    char when[64];
    time_t now = time(nullptr);
    strftime(when, sizeof when, "%Y-%m-%d at %H:%M:%S UTC", gmtime(&now));
    Write(std::string("# Recorded in gauge-host's window on ") + when + ", as run by");
    Write("#     " + command);
    if (script.empty()) {
        Write("# Run it with gauge-host to replay the session.");
    } else {
        std::string shown = script == "-" ? "<stdin>" : Quoted(script);
        Write("# The window opened on the state that " + shown + " left; to replay the");
        Write("# session, run that script and then this file, as one script.");
    }
    // Once, however many recordings a process makes.
    if (!Recording.watching)
        WatchFrames(CountFrame), Process->atEnd(AtEnd), Recording.watching = true;
}

void StartRecording(void) {
    Recording.counting = true;
    Recording.frames   = 0;
}

void RecordLine(const std::string &line) {
    if (!Recording.file) return;
    WriteFrames();
    Write(line);
}

// A word as `vars` shows it. A float is one of the two that the window
// sets, written as a user would write them, or else its exact bits.
void RecordSet(const SimVariable &variable) {
    std::string value;
    if (variable.kind == WORD)
        value = ValueText(variable);
    else if (variable.value == 0 || variable.value == ONE_BITS)
        value = variable.value ? "1.0" : "0.0";
    else {
        char bits[32];
        snprintf(bits, sizeof bits, "bits:0x%016" PRIX64, variable.value);
        value = bits;
    }
    RecordLine(std::string("set ") + variable.name + " " + value);
}

// A script line ends at a '#' or a line break and loses the blanks at its
// ends: a name with one of those cannot be replayed.
void RecordPng(const std::string &path) {
    bool plain = !path.empty() && path.find_first_of("#\r\n") == std::string::npos &&
                 path[0] != ' ' && path[0] != '\t' && path.back() != ' ' && path.back() != '\t';
    RecordLine(plain ? "png " + path : "# the panel saved as a PNG that no script line can name");
}

void EndRecording(void) {
    if (!Recording.file) return;
    WriteFrames();
    FILE *file     = Recording.file;
    Recording.file = nullptr;
    errno          = 0;
    if (fclose(file) != 0) Broken(errno);
}
