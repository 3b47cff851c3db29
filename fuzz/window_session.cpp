// The round trip that the contract promises for the window: a session of
// clicks, keys, mouse moves and frames, driven through gauge-host's own
// window core and recorded, then replayed as a script from the same start,
// prints the same lines and ends in the same `show` and `vars`. The
// window's layer is the stand-in below: no display, a clock that the input
// drives, and the input's events as what the user does. The keys that
// reach outside the program (the save key writes a file) are left out.
//
// Input: the window's settings (a byte that chooses a scale or a width and
// two more for the width, the frame rate, the clock's ticks a second, and
// the display's size), then events, each a byte and its operands; the end
// of the input closes the window.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fuzz_host.h"
#include "host/io/output.h"
#include "host/io/stand_in_process.h"
#include "host/module/gauge.h"
#include "host/pictures/view.h"
#include "host/script/script.h"
#include "host/startup/startup.h"
#include "host/window/core.h"
#include "host/window/record.h"
#include "host/window/window.h"
#include "linked_system.h"
#include "run_lines.h"

// Resampling to a width takes most of a session's time: one session in
// eight is drawn at a width, up to the faceplate's own.
const int WIDEST = 340, LARGE_DISPLAY = 4000;

static struct {
    Input in;
    uint64_t now, hz;
    int usableWidth, usableHeight;
    bool opened;
    int width, height;          // as opened
    const WindowEvents *events; // the core's, as opened
    bool over;                  // the mouse over the window, at x, y
    int x, y;
    bool ended;        // the window was told to end: it must not wait again
    std::string state; // show and vars as it ended
    FILE *nowhere, *errors, *live;
    char *errorText;
    size_t errorSize;
    int recording;    // a file in memory
    off_t recordedTo; // where the next session's lines begin
} S;

// Its message was held with the rest of standard error.
[[noreturn]] static void Ended(int status) {
    fflush(S.errors);
    fprintf(stderr, "%.*s", int(S.errorSize), S.errorText);
    HostEnded(status);
}

// What standard output gets from the script; a bad line is a finding.
static std::string RunLines(const std::string &script, FILE *after) {
    return RunLines(script, "replay", after, S.errors);
}

// ---- the window's layer

static const char *Missing(void) {
    return nullptr;
}

static void Usable(int &width, int &height) {
    width  = S.usableWidth;
    height = S.usableHeight;
}

static void Open(const WindowOpening &window) {
    CHECK(!S.opened && window.title && window.width > 0 && window.height > 0 && window.events);
    S.opened = true;
    S.width  = window.width;
    S.height = window.height;
    S.events = window.events;
}

static void Retitle(const char *title) {
    CHECK(S.opened && title);
}

static void Show(const Canvas &picture) {
    CHECK(S.opened && picture.width == S.width && picture.height == S.height);
    CHECK(picture.rgba.size() == size_t(S.width) * size_t(S.height) * 4);
}

static void Point(Pointer pointer) {
    CHECK(S.opened && pointer >= POINTER_ARROW && pointer < POINTERS);
}

static bool Mouse(int &x, int &y) {
    x = S.x, y = S.y;
    return S.over;
}

static uint64_t Now(void) {
    return S.now;
}

static uint64_t TicksPerSecond(void) {
    return S.hz;
}

static void Close(void) {
    CHECK(S.opened);
    S.opened = false;
}

enum Event { TIME, STALL, KEY, CLICK, MOUSE, LEAVE, EXPOSE, CLOSE, EVENTS };

// A pixel of the window or just beside it.
static void TakePixel(int &x, int &y) {
    x = int(S.in.Byte() | S.in.Byte() << 8) % (S.width + 20) - 10;
    y = int(S.in.Byte() | S.in.Byte() << 8) % (S.height + 20) - 10;
}

// Once the window was told to end, what it shows is the state to replay to.
static void End(void) {
    S.ended = true;
    S.state = RunLines("show\nvars\n", S.live);
}

static void Wait(uint32_t milliseconds) {
    CHECK(!S.ended);
    if (S.in.Empty()) {
        S.events->closed();
        End();
        return;
    }
    static const int keys[] = {'p', 'e', 'k', 'r', 'h', KEY_F1, 'q', KEY_ESCAPE, 'x'};
    switch (S.in.Byte() % EVENTS) {
    case TIME:
        S.now += (uint64_t(milliseconds) * S.hz + 999) / 1000;
        break;
    case STALL:
        S.now += S.in.Word() % (10 * S.hz + 1);
        break;
    case KEY: {
        int key = keys[S.in.Byte() % (sizeof keys / sizeof *keys)];
        S.events->key(key);
        if (key == 'q' || key == KEY_ESCAPE) End();
        break;
    }
    case CLICK: {
        int x, y;
        TakePixel(x, y);
        S.events->click(x, y);
        break;
    }
    case MOUSE:
        TakePixel(S.x, S.y);
        S.over = S.x >= 0 && S.y >= 0 && S.x < S.width && S.y < S.height;
        if (S.over) S.events->mouse(S.x, S.y);
        break;
    case LEAVE:
        S.over = false;
        break;
    case EXPOSE:
        S.events->exposed();
        break;
    case CLOSE:
        S.events->closed();
        End();
        break;
    }
}

const WindowOperations WindowSystem = {
    .missing        = Missing,
    .usable         = Usable,
    .open           = Open,
    .retitle        = Retitle,
    .show           = Show,
    .point          = Point,
    .mouse          = Mouse,
    .now            = Now,
    .ticksPerSecond = TicksPerSecond,
    .wait           = Wait,
    .close          = Close,
};

// ---- the session and its replay

// As gauge-host starts the panel: module, bitmaps, variables, gauge.
static void StartHost(void) {
    HostBegin();
    StartPanel("TALVERN_ADF_Tuner");
}

static off_t RecordingSize(void) {
    struct stat st;
    CHECK(fstat(S.recording, &st) == 0);
    return st.st_size;
}

// What the session wrote into the recording. The recording writes on from
// where it was, so once read its bytes are let go of, leaving a hole.
static std::string Recorded(void) {
    off_t size = RecordingSize();
    std::string text(size_t(size - S.recordedTo), '\0');
    CHECK(pread(S.recording, text.data(), text.size(), S.recordedTo) == ssize_t(text.size()));
    CHECK(ftruncate(S.recording, 0) == 0);
    S.recordedTo = size;
    return text;
}

static WindowSettings TakeSettings(void) {
    static const uint64_t clocks[] = {1000, 1000000000, 18, 7};
    WindowSettings settings;
    uint8_t size = S.in.Byte();
    unsigned w   = S.in.Byte() | S.in.Byte() << 8;
    if ((size & 7) == 7)
        settings.width = int(LEAST_WIDTH) + int(w % unsigned(WIDEST - LEAST_WIDTH + 1));
    else
        settings.scale = 1 + (size >> 3) % 2;
    settings.rate  = 1 + S.in.Byte() % 100;
    S.hz           = clocks[S.in.Byte() % 4];
    bool small     = S.in.Byte() & 1;
    S.usableWidth  = small ? int(S.in.Byte() | S.in.Byte() << 8) % 800 : LARGE_DISPLAY;
    S.usableHeight = small ? int(S.in.Byte() | S.in.Byte() << 8) % 300 : LARGE_DISPLAY;
    settings.name  = "fuzz";
    return settings;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    HostStart();
    EndHostWith(Ended);
    S.nowhere = fopen("/dev/null", "w");
    S.errors  = open_memstream(&S.errorText, &S.errorSize);
    CHECK(S.nowhere && S.errors);
    RedirectOutput(S.nowhere, S.errors);
    UseBitmapFolder(RESOURCES); // where each start reads the bitmaps

    S.recording = memfd_create("recording", 0);
    CHECK(S.recording >= 0);
    char program[] = "gauge-host";
    char *argv[]   = {program, nullptr};
    OpenRecording("/proc/self/fd/" + std::to_string(S.recording), 1, argv, "");
    Recorded(); // its heading
    // The recording is the one file the target writes; from here on the
    // module is the one linked in, and nothing else is written.
    UseLinkedSystem();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fflush(S.errors);
    fseek(S.errors, 0, SEEK_SET);
    S.errorSize = 0;
    S.in        = {data, data + size};
    S.now       = 1000;
    S.over = S.ended        = false;
    WindowSettings settings = TakeSettings();

    StartHost();
    char *text = nullptr;
    size_t n   = 0;
    S.live     = open_memstream(&text, &n);
    CHECK(S.live);
    RedirectOutput(S.live, S.errors);
    StartRecording();
    CHECK(RunWindow(settings) == 0 && S.ended && !S.opened);
    RecordLine("# the window closed");
    FlushOutput();
    RedirectOutput(S.nowhere, S.errors);
    fclose(S.live);
    std::string live = std::string(text, n) + S.state;
    free(text);

    std::string script = Recorded();
    StartHost();
    std::string replayed = RunLines(script + "show\nvars\n", S.nowhere);
    UnloadGauge();
    if (replayed != live) {
        fprintf(stderr, "fuzz: the session printed\n%s\nfuzz: its recording\n%s\nfuzz: printed\n%s",
                live.c_str(), script.c_str(), replayed.c_str());
        Broken("a recorded session replays to the same state", __FILE__, __LINE__);
    }
    return 0;
}
