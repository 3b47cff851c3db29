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
    uint64_t whole;  // the bytes of the lines written whole
} Recording;

// Lines into the file whole or not at all: a write that fails part way
// (a full disk) is cut back, so that the file ends at its last whole line
// and replays. False with errno set.
static bool WriteLines(const std::string &lines) {
    if (System->write(Recording.file, lines.data(), lines.size())) {
        Recording.whole += lines.size();
        return true;
    }
    int error = errno;
    System->cut(Recording.file, Recording.whole);
    errno = error;
    return false;
}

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
    if (!WriteLines(line + "\n")) Broken(errno);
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
    if (!lines.empty() && !WriteLines(lines)) Broken(errno);
}

static void CountFrame(void) {
    if (Recording.file && Recording.counting) Recording.frames++;
}

// A fault ends the run from wherever it is: the frames that led to it go
// into the file all the same. Only a write or a close that fails here is
// said, with its own reason; the exit status stays the fault's.
static void AtEnd(void) {
    if (!Recording.file) return;
    std::string lines = TakeFrames(), why;
    bool written      = lines.empty() || WriteLines(lines);
    if (!written) why = Reason(errno);
    FILE *file     = Recording.file;
    Recording.file = nullptr;
    if (!written)
        fclose(file);
    else
        written = WriteAndClose(file, "", 0, why); // a full disk may show only now
    if (!written) PrintError("%s", CannotWrite("--record", Recording.path, why).c_str());
}

// A word of the command line as a shell reads it back, shown as messages
// show it, so that the comment stays one line.
static std::string Quoted(const std::string &word) {
    bool plain = !word.empty();
    for (char c : word)
        plain &= isalnum((unsigned char)c) || strchr("-_./=:+,@%", c);
    if (plain) return word;
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return Escaped(out) + "'";
}

// Opening the recording empties it: the options' check has made sure that
// it is none of the files that the run reads.
void OpenRecording(const std::string &path, int argc, char **argv, const std::string &script) {
    Recording.path = path;
    // The same bytes on every system: a line ends in "\n" alone.
    Recording.file = System->open(path, "wb");
    if (!Recording.file) Broken(errno);
    Recording.counting  = false;
    Recording.frames    = 0;
    Recording.whole     = 0;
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

// A replay writes no file: the save is said in a comment, its path
// escaped as in a message, so that the comment stays one line.
void RecordSaved(const std::string &path, int width, int height) {
    RecordLine("# the window saved the panel, " + std::to_string(width) + " by " +
               std::to_string(height) + " pixels, as " + Escaped(path));
}

// A replay ends by printing the state that the session ended in.
static void WriteEndState(void) {
    Write("show");
    Write("vars");
}

void EndRecording(void) {
    if (!Recording.file) return;
    WriteFrames();
    WriteEndState();
    FILE *file     = Recording.file;
    Recording.file = nullptr;
    errno          = 0;
    if (fclose(file) != 0) Broken(errno);
}
